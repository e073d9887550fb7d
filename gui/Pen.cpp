#include "gui/Pen.h"

namespace lt::gui {

struct CPen::Impl : CPenImpl {
    CColor color;
    int width = 0;
    CPenStyle style = CPenStyle::Solid;
    CPenCapStyle cap = CPenCapStyle::Flat;
    CPenJoinStyle join = CPenJoinStyle::Miter;

    void copyDescription(const Impl& other) {
        style = other.style;
        cap = other.cap;
        join = other.join;
        width = other.width;
        color = other.color;
    }
};

CPenImpl::~CPenImpl() = default;

CPen::CPen() : m_impl(std::make_unique<Impl>()) {}

CPen::CPen(const CColor& color, int width, const CPenStyle& style) : m_impl(std::make_unique<Impl>()) {
    m_impl->color = color;
    m_impl->width = width;
    m_impl->style = style;
}

CPen::CPen(const CColor& color, int width, const CPenStyle& style, const CPenCapStyle& cap, const CPenJoinStyle& join)
    : CPen(color, width, style) {
    m_impl->cap = cap;
    m_impl->join = join;
}

CPen::CPen(const CPen& other) : m_impl(std::make_unique<Impl>()) {
    m_impl->copyDescription(*other.m_impl);
}

CPen& CPen::operator=(const CPen& other) {
    m_impl->copyDescription(*other.m_impl);
    return *this;
}

CPen::~CPen() = default;

const CPenStyle& CPen::style() const {
    return m_impl->style;
}
void CPen::setStyle(const CPenStyle& style) {
    m_impl->style = style;
}
int CPen::width() const {
    return m_impl->width;
}
void CPen::setWidth(int width) {
    m_impl->width = width;
}
const CColor& CPen::color() const {
    return m_impl->color;
}
void CPen::setColor(const CColor& color) {
    m_impl->color = color;
}
const CPenCapStyle& CPen::capStyle() const {
    return m_impl->cap;
}
void CPen::setCapStyle(const CPenCapStyle& cap) {
    m_impl->cap = cap;
}
const CPenJoinStyle& CPen::joinStyle() const {
    return m_impl->join;
}
void CPen::setJoinStyle(const CPenJoinStyle& join) {
    m_impl->join = join;
}

bool operator==(const CPen& a, const CPen& b) {
    const CPen::Impl& x = *a.m_impl;
    const CPen::Impl& y = *b.m_impl;
    return &x == &y ||
           (x.style == y.style && x.cap == y.cap && x.join == y.join && x.width == y.width && x.color == y.color);
}

native::SPenDesc penDescription(const CPen& pen) {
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

    const DWORD type = pen.width() == 1 ? PS_COSMETIC : PS_GEOMETRIC;
    return native::SPenDesc{type | style | cap | join, static_cast<DWORD>(pen.width()), pen.color().rgb()};
}

const CPenImpl& CPen::realize() const {
    const native::SPenDesc desc = penDescription(*this);
    m_impl->realizeAs(desc, [](const native::SPenDesc& d) { return CCountedHandle<HPEN>(native::createPen(d)); });
    return *m_impl;
}

} // namespace lt::gui
