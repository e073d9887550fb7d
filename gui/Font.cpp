/*
 * Keeps a font as a plain description and makes its native font on demand. Copies, assignment and
 * equality deal in the description alone, never in the native object. realize turns the
 * description into a native record for the current screen through fontDescription, and hands it to
 * a CFontImpl created at the first call.
 */
#include "gui/Font.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace lt::gui {

CFontImpl::~CFontImpl() = default;

CFont::CFont() = default;

CFont::CFont(std::string family, int pointSize, bool bold, bool italic, bool underline, bool strikeOut, int weight,
             int angle)
    : m_desc{std::move(family), pointSize, bold, italic, underline, strikeOut, weight, angle} {}

// m_native starts null, so the copy makes its own native font at its first realize.
CFont::CFont(const CFont& other) : m_desc(other.m_desc) {}

// m_native is kept, so the next realize hands the existing CFontImpl the new description.
CFont& CFont::operator=(const CFont& other) {
    m_desc = other.m_desc;
    return *this;
}

CFont::~CFont() = default;

const std::string& CFont::family() const {
    return m_desc.family;
}
void CFont::setFamily(const std::string& family) {
    m_desc.family = family;
}
int CFont::pointSize() const {
    return m_desc.pointSize;
}
void CFont::setPointSize(int pointSize) {
    m_desc.pointSize = pointSize;
}
bool CFont::bold() const {
    return m_desc.bold;
}
void CFont::setBold(bool bold) {
    m_desc.bold = bold;
}
bool CFont::italic() const {
    return m_desc.italic;
}
void CFont::setItalic(bool italic) {
    m_desc.italic = italic;
}
bool CFont::underline() const {
    return m_desc.underline;
}
void CFont::setUnderline(bool underline) {
    m_desc.underline = underline;
}
bool CFont::strikeOut() const {
    return m_desc.strikeOut;
}
void CFont::setStrikeOut(bool strikeOut) {
    m_desc.strikeOut = strikeOut;
}
int CFont::weight() const {
    return m_desc.weight;
}
void CFont::setWeight(int weight) {
    m_desc.weight = weight;
}
int CFont::angle() const {
    return m_desc.angle;
}
void CFont::setAngle(int angle) {
    m_desc.angle = angle;
}

bool operator==(const CFont& a, const CFont& b) {
    return a.m_desc == b.m_desc;
}

native::SFontDesc fontDescription(const CFont& font, const native::SScreenFontInfo& screen) {
    native::SFontDesc desc;
    // Rounded half away from zero, as the system's multiply-divide does; out of range the system answers -1.
    const std::int64_t scaled = std::int64_t{font.pointSize()} * screen.pixelsPerInchY;
    // Adding or taking 36, half of 72, before the truncating division rounds halves away from
    // zero: 11 points at 120 pixels per inch gives (1320 + 36) / 72 = 18.
    const std::int64_t pixels = scaled >= 0 ? (scaled + 36) / 72 : (scaled - 36) / 72;
    // Negated, so the value asks for a character height; an out-of-range count becomes -(-1), a
    // height of 1.
    desc.height = pixels > INT32_MAX || pixels < INT32_MIN ? 1 : static_cast<std::int32_t>(-pixels);
    desc.escapement =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{font.angle()} * 10, INT32_MIN, INT32_MAX));
    desc.weight = font.bold() ? FW_BOLD : FW_NORMAL;
    desc.italic = font.italic() ? 1 : 0;
    desc.underline = font.underline() ? 1 : 0;
    desc.strikeOut = font.strikeOut() ? 1 : 0;
    desc.charSet = static_cast<std::uint8_t>(screen.charSet);
    const std::string& face = font.family();
    // At most one element fewer than the array holds is copied, so a longer face is cut.
    std::copy_n(face.begin(), std::min(face.size(), desc.faceName.size() - 1), desc.faceName.begin());
    return desc;
}

const CFontImpl& CFont::realize() const {
    const native::SFontDesc desc = fontDescription(*this, native::screenFontInfo());
    if (!m_native)
        m_native = std::make_unique<CFontImpl>();
    m_native->realizeAs(desc, [](const native::SFontDesc& d) { return CCountedHandle<HFONT>(native::createFont(d)); });
    return *m_native;
}

} // namespace lt::gui
