#include "gui/Brush.h"

#include "gui/Pixmap.h"

namespace lt::gui {

struct CBrush::Impl : CBrushImpl {
    CColor color;
    CBrushStyle style = CBrushStyle::SolidPattern;
    // Shares the pattern's bitmap.
    CPixmap pattern;
    // Shares the bitmap the native pattern brush was made from, so that handle stays taken while the brush is cached
    // under it: a later bitmap can never come back on the same handle and be answered with the old pattern.
    CPixmap madeFrom;
};

CBrushImpl::~CBrushImpl() = default;

CBrush::CBrush() : m_impl(std::make_unique<Impl>()) {}

CBrush::CBrush(const CBrushStyle& style) : CBrush() {
    m_impl->style = style;
}

CBrush::CBrush(const CColor& color, const CBrushStyle& style) : CBrush(style) {
    m_impl->color = color;
}

CBrush::CBrush(const CColor& color, const CPixmap& pattern) : CBrush() {
    m_impl->color = color;
    m_impl->pattern = pattern;
}

CBrush::CBrush(const CBrush& other) : CBrush(other.m_impl->color, other.m_impl->style) {
    m_impl->pattern = other.m_impl->pattern;
}

CBrush& CBrush::operator=(const CBrush& other) {
    m_impl->style = other.m_impl->style;
    m_impl->color = other.m_impl->color;
    m_impl->pattern = other.m_impl->pattern;
    return *this;
}

CBrush::~CBrush() = default;

CBrushStyle CBrush::style() const {
    return m_impl->style;
}
void CBrush::setStyle(const CBrushStyle& style) {
    m_impl->style = style;
}
const CColor& CBrush::color() const {
    return m_impl->color;
}
void CBrush::setColor(const CColor& color) {
    m_impl->color = color;
}

const CPixmap& CBrush::pixmap() const {
    return m_impl->pattern;
}
void CBrush::setPixmap(const CPixmap& pattern) {
    m_impl->pattern = pattern;
}

bool operator==(const CBrush& a, const CBrush& b) {
    return a.m_impl == b.m_impl || (a.m_impl->style == b.m_impl->style && a.m_impl->color == b.m_impl->color);
}

std::optional<native::SBrushDesc> brushDescription(const CBrush& brush) {
    if (!brush.pixmap().isNull())
        return native::SBrushDesc{BS_PATTERN, 0, 0, brush.pixmap().impl()->bitmap()};
    const CBrushStyle style = brush.style();
    if (style == CBrushStyle::NoBrush)
        return native::SBrushDesc{BS_NULL, 0, 0};
    if (style == CBrushStyle::SolidPattern)
        return native::SBrushDesc{BS_SOLID, brush.color().rgb(), 0};
    struct SHatch {
        const CBrushStyle& style;
        int hatch;
    };
    const SHatch hatches[] = {
        {CBrushStyle::HorPattern, HS_HORIZONTAL},  {CBrushStyle::VerPattern, HS_VERTICAL},
        {CBrushStyle::CrossPattern, HS_CROSS},     {CBrushStyle::BDiagPattern, HS_BDIAGONAL},
        {CBrushStyle::FDiagPattern, HS_FDIAGONAL}, {CBrushStyle::DiagCrossPattern, HS_DIAGCROSS},
    };
    for (const SHatch& h : hatches) {
        if (style == h.style)
            return native::SBrushDesc{BS_HATCHED, brush.color().rgb(), h.hatch};
    }
    return std::nullopt;
}

const CBrushImpl& CBrush::realize() const {
    if (const std::optional<native::SBrushDesc> desc = brushDescription(*this)) {
        m_impl->realizeAs(*desc, [this](const native::SBrushDesc& d) {
            m_impl->madeFrom = d.style == BS_PATTERN ? m_impl->pattern : CPixmap();
            switch (d.style) {
            case BS_NULL:
                return CCountedHandle<HBRUSH>(native::nullBrush(), nullptr);
            case BS_HATCHED:
                return CCountedHandle<HBRUSH>(native::createHatchBrush(d.hatch, d.color));
            case BS_PATTERN:
                return CCountedHandle<HBRUSH>(native::createPatternBrush(d.pattern));
            default:
                return CCountedHandle<HBRUSH>(native::createSolidBrush(d.color));
            }
        });
    }
    return *m_impl;
}

} // namespace lt::gui
