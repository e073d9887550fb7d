#include "gui/Font.h"

#include <algorithm>
#include <cstdint>

namespace lt::gui {

struct CFont::Impl : CFontImpl {
    std::string family;
    int pointSize = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int weight = 50;
    int angle = 0;

    void copyDescription(const Impl& other) {
        family = other.family;
        pointSize = other.pointSize;
        bold = other.bold;
        italic = other.italic;
        underline = other.underline;
        strikeOut = other.strikeOut;
        weight = other.weight;
        angle = other.angle;
    }
};

CFontImpl::~CFontImpl() = default;

CFont::CFont() : m_impl(std::make_unique<Impl>()) {}

CFont::CFont(std::string family, int pointSize, bool bold, bool italic, bool underline, bool strikeOut, int weight,
             int angle)
    : m_impl(std::make_unique<Impl>()) {
    m_impl->family = std::move(family);
    m_impl->pointSize = pointSize;
    m_impl->bold = bold;
    m_impl->italic = italic;
    m_impl->underline = underline;
    m_impl->strikeOut = strikeOut;
    m_impl->weight = weight;
    m_impl->angle = angle;
}

CFont::CFont(const CFont& other) : m_impl(std::make_unique<Impl>()) {
    m_impl->copyDescription(*other.m_impl);
}

CFont& CFont::operator=(const CFont& other) {
    m_impl->copyDescription(*other.m_impl);
    return *this;
}

CFont::~CFont() = default;

const std::string& CFont::family() const {
    return m_impl->family;
}
void CFont::setFamily(const std::string& family) {
    m_impl->family = family;
}
int CFont::pointSize() const {
    return m_impl->pointSize;
}
void CFont::setPointSize(int pointSize) {
    m_impl->pointSize = pointSize;
}
bool CFont::bold() const {
    return m_impl->bold;
}
void CFont::setBold(bool bold) {
    m_impl->bold = bold;
}
bool CFont::italic() const {
    return m_impl->italic;
}
void CFont::setItalic(bool italic) {
    m_impl->italic = italic;
}
bool CFont::underline() const {
    return m_impl->underline;
}
void CFont::setUnderline(bool underline) {
    m_impl->underline = underline;
}
bool CFont::strikeOut() const {
    return m_impl->strikeOut;
}
void CFont::setStrikeOut(bool strikeOut) {
    m_impl->strikeOut = strikeOut;
}
int CFont::weight() const {
    return m_impl->weight;
}
void CFont::setWeight(int weight) {
    m_impl->weight = weight;
}
int CFont::angle() const {
    return m_impl->angle;
}
void CFont::setAngle(int angle) {
    m_impl->angle = angle;
}

bool operator==(const CFont& a, const CFont& b) {
    const CFont::Impl& x = *a.m_impl;
    const CFont::Impl& y = *b.m_impl;
    return x.family == y.family && x.pointSize == y.pointSize && x.bold == y.bold && x.italic == y.italic &&
           x.underline == y.underline && x.strikeOut == y.strikeOut && x.weight == y.weight && x.angle == y.angle;
}

native::SFontDesc fontDescription(const CFont& font, const native::SScreenFontInfo& screen) {
    native::SFontDesc desc;
    // Rounded half away from zero, as the system's multiply-divide does; out of range the system answers -1.
    const std::int64_t scaled = std::int64_t{font.pointSize()} * screen.pixelsPerInchY;
    const std::int64_t pixels = scaled >= 0 ? (scaled + 36) / 72 : (scaled - 36) / 72;
    desc.height = pixels > INT32_MAX || pixels < INT32_MIN ? 1 : static_cast<std::int32_t>(-pixels);
    desc.escapement =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{font.angle()} * 10, INT32_MIN, INT32_MAX));
    desc.weight = font.bold() ? FW_BOLD : FW_NORMAL;
    desc.italic = font.italic() ? 1 : 0;
    desc.underline = font.underline() ? 1 : 0;
    desc.strikeOut = font.strikeOut() ? 1 : 0;
    desc.charSet = static_cast<std::uint8_t>(screen.charSet);
    const std::string& face = font.family();
    std::copy_n(face.begin(), std::min(face.size(), desc.faceName.size() - 1), desc.faceName.begin());
    return desc;
}

const CFontImpl& CFont::realize() const {
    const native::SFontDesc desc = fontDescription(*this, native::screenFontInfo());
    m_impl->realizeAs(desc, [](const native::SFontDesc& d) { return CCountedHandle<HFONT>(native::createFont(d)); });
    return *m_impl;
}

} // namespace lt::gui
