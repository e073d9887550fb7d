/*
 * Keeps a brush as a plain description (a colour, a style and an optional pattern pixmap) and
 * makes a native brush only in realize. realize caches the handle in a Native side that it creates
 * on first use. brushDescription maps the description to a native descriptor, with the pattern
 * taking precedence over the style. realize passes that descriptor to the cache, whose factory
 * lambda creates the matching native brush. Copies and assignments carry only the description, so
 * each CBrush object has its own native side.
 */
#include "gui/Brush.h"

#include "gui/Pixmap.h"

namespace lt::gui {

struct CBrush::Native : CBrushImpl {
    // Shares the bitmap the native pattern brush was made from, so that handle stays taken while the brush is cached
    // under it: a later bitmap can never come back on the same handle and be answered with the old pattern.
    CPixmap madeFrom;
};

namespace {

// What pixmap() answers for a brush without a pattern. Never destroyed, so a brush read during the program's exit
// still finds it.
const CPixmap& noPattern() {
    static const CPixmap* const none = new CPixmap();
    return *none;
}

} // namespace

CBrushImpl::~CBrushImpl() = default;

CBrush::CBrush() : m_style(CBrushStyle::SolidPattern) {}

CBrush::CBrush(const CBrushStyle& style) : m_style(style) {}

CBrush::CBrush(const CColor& color, const CBrushStyle& style) : m_color(color), m_style(style) {}

CBrush::CBrush(const CColor& color, const CPixmap& pattern)
    : m_color(color), m_style(CBrushStyle::SolidPattern), m_pattern(std::make_unique<CPixmap>(pattern)) {}

CBrush::CBrush(const CBrush& other)
    : m_color(other.m_color), m_style(other.m_style),
      m_pattern(other.m_pattern ? std::make_unique<CPixmap>(*other.m_pattern) : nullptr) {}

CBrush& CBrush::operator=(const CBrush& other) {
    m_style = other.m_style;
    m_color = other.m_color;
    // Assigns into the existing pattern copy when there is one, rather than allocating a new one.
    if (other.m_pattern)
        setPixmap(*other.m_pattern);
    else
        m_pattern.reset();
    return *this;
}

CBrush::~CBrush() = default;

CBrushStyle CBrush::style() const {
    return m_style;
}
void CBrush::setStyle(const CBrushStyle& style) {
    m_style = style;
}
const CColor& CBrush::color() const {
    return m_color;
}
void CBrush::setColor(const CColor& color) {
    m_color = color;
}

const CPixmap& CBrush::pixmap() const {
    return m_pattern ? *m_pattern : noPattern();
}
void CBrush::setPixmap(const CPixmap& pattern) {
    if (m_pattern)
        *m_pattern = pattern;
    else
        m_pattern = std::make_unique<CPixmap>(pattern);
}

bool operator==(const CBrush& a, const CBrush& b) {
    // Because a pattern brush keeps the style SolidPattern, it compares equal to a plain solid
    // brush of the same colour.
    return &a == &b || (a.m_style == b.m_style && a.m_color == b.m_color);
}

std::optional<native::SBrushDesc> brushDescription(const CBrush& brush) {
    // Checked first, so a brush given a pattern realises as a pattern even if its style was later
    // set to NoBrush.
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
    // A style with no entry here, such as the dense patterns, reaches the nullopt below.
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
    if (!m_native)
        m_native = std::make_unique<Native>();
    // With no description the cache is left untouched, so whatever native brush was made earlier
    // stays in use.
    if (const std::optional<native::SBrushDesc> desc = brushDescription(*this)) {
        m_native->realizeAs(*desc, [this](const native::SBrushDesc& d) {
            // Set before the handle is made. For BS_PATTERN it is the pattern itself, so its
            // bitmap stays held while cached; otherwise it is an empty pixmap, which lets go of a
            // pattern bitmap held from an earlier realisation.
            m_native->madeFrom = d.style == BS_PATTERN ? pixmap() : CPixmap();
            switch (d.style) {
            case BS_NULL:
                return CCountedHandle<HBRUSH>(native::nullBrush(), nullptr);
            case BS_HATCHED:
                return CCountedHandle<HBRUSH>(native::createHatchBrush(d.hatch, d.color));
            case BS_PATTERN:
                return CCountedHandle<HBRUSH>(native::createPatternBrush(d.pattern));
            default:
                // BS_SOLID lands here.
                return CCountedHandle<HBRUSH>(native::createSolidBrush(d.color));
            }
        });
    }
    return *m_native;
}

} // namespace lt::gui
