/*
 * Holds a pen's description as plain values and turns it into native GDI pen flags on request.
 * realize() recomputes the description with penDescription each time. It then hands that
 * description to a lazily made CPenImpl, together with a factory that creates the handle from it.
 * Copying and assignment carry only the description, never the native side.
 */
#include "gui/Pen.h"

namespace lt::gui {

CPenImpl::~CPenImpl() = default;

CPen::CPen() : CPen(CColor(), 0, CPenStyle::Solid) {}

CPen::CPen(const CColor& color, int width, const CPenStyle& style)
    : CPen(color, width, style, CPenCapStyle::Flat, CPenJoinStyle::Miter) {}

CPen::CPen(const CColor& color, int width, const CPenStyle& style, const CPenCapStyle& cap, const CPenJoinStyle& join)
    : m_desc{color, width, style, cap, join} {}

// m_native is left empty, so the copy makes its own native pen on its first realize.
CPen::CPen(const CPen& other) : m_desc(other.m_desc) {}

// This pen's native side stays, and its next realize is given the new description.
CPen& CPen::operator=(const CPen& other) {
    m_desc = other.m_desc;
    return *this;
}

CPen::~CPen() = default;

const CPenStyle& CPen::style() const {
    return m_desc.style;
}
void CPen::setStyle(const CPenStyle& style) {
    m_desc.style = style;
}
int CPen::width() const {
    return m_desc.width;
}
void CPen::setWidth(int width) {
    m_desc.width = width;
}
const CColor& CPen::color() const {
    return m_desc.color;
}
void CPen::setColor(const CColor& color) {
    m_desc.color = color;
}
const CPenCapStyle& CPen::capStyle() const {
    return m_desc.cap;
}
void CPen::setCapStyle(const CPenCapStyle& cap) {
    m_desc.cap = cap;
}
const CPenJoinStyle& CPen::joinStyle() const {
    return m_desc.join;
}
void CPen::setJoinStyle(const CPenJoinStyle& join) {
    m_desc.join = join;
}

bool operator==(const CPen& a, const CPen& b) {
    const CPen::SDescription& x = a.m_desc;
    const CPen::SDescription& y = b.m_desc;
    // The identity test settles a pen compared with itself at once; otherwise all five fields must
    // match.
    return &a == &b ||
           (x.style == y.style && x.cap == y.cap && x.join == y.join && x.width == y.width && x.color == y.color);
}

native::SPenDesc penDescription(const CPen& pen) {
    // Starts at solid, so Solid and any style not listed below map to PS_SOLID.
    DWORD style = PS_SOLID;
    if (pen.style() == CPenStyle::NoPen)
        style = PS_NULL;
    else if (pen.style() == CPenStyle::Dash)
        style = PS_DASH;
    else if (pen.style() == CPenStyle::Dot)
        style = PS_DOT;
    else if (pen.style() == CPenStyle::DashDot)
        style = PS_DASHDOT;
    else if (pen.style() == CPenStyle::DashDotDot)
        style = PS_DASHDOTDOT;

    // Starts at round: only Flat and Square map to anything else.
    DWORD cap = PS_ENDCAP_ROUND;
    if (pen.capStyle() == CPenCapStyle::Flat)
        cap = PS_ENDCAP_FLAT;
    else if (pen.capStyle() == CPenCapStyle::Square)
        cap = PS_ENDCAP_SQUARE;

    DWORD join = PS_JOIN_ROUND;
    if (pen.joinStyle() == CPenJoinStyle::Miter)
        join = PS_JOIN_MITER;
    else if (pen.joinStyle() == CPenJoinStyle::Bevel)
        join = PS_JOIN_BEVEL;

    // Only width 1 is cosmetic. For example, width 3, Dash, Flat and Miter give PS_GEOMETRIC |
    // PS_DASH | PS_ENDCAP_FLAT | PS_JOIN_MITER with width 3.
    const DWORD type = pen.width() == 1 ? PS_COSMETIC : PS_GEOMETRIC;
    return native::SPenDesc{type | style | cap | join, static_cast<DWORD>(pen.width()), pen.color().rgb()};
}

const CPenImpl& CPen::realize() const {
    // Computed on every call, so each realize sees the pen's current fields.
    const native::SPenDesc desc = penDescription(*this);
    if (!m_native)
        m_native = std::make_unique<CPenImpl>();
    // The lambda turns a description into a counted pen handle for the cache to hold.
    m_native->realizeAs(desc, [](const native::SPenDesc& d) { return CCountedHandle<HPEN>(native::createPen(d)); });
    return *m_native;
}

} // namespace lt::gui
