/*
 * Implements the rectangle operations that need more than an inline body. The coordinate
 * constructors and edge setters all end in normalize, while setSize, translate and inflate use the
 * wrapping helpers and leave the edges as computed.
 */
#include "gui/Geometry.h"

#include <algorithm>
#include <cstdint>

namespace lt::gui {

CRect::CRect(int left, int top, int right, int bottom) : m_left(left), m_top(top), m_right(right), m_bottom(bottom) {
    normalize();
}

CRect::CRect(const CPoint& topLeft, const CPoint& bottomRight)
    : CRect(topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()) {}

// Edges come from wrapping addition and are normalised by the delegated constructor, which is what
// mirrors a negative size.
CRect::CRect(const CPoint& topLeft, const CSize& size)
    : CRect(topLeft.x(), topLeft.y(), wrappingAdd(topLeft.x(), size.width()), wrappingAdd(topLeft.y(), size.height())) {
}

CPoint CRect::center() const {
    // The sums are taken wide, so even edges near the int limits have their true midpoint.
    return {static_cast<int>((std::int64_t{m_left} + m_right) / 2),
            static_cast<int>((std::int64_t{m_top} + m_bottom) / 2)};
}

void CRect::setSize(const CSize& size) {
    m_right = wrappingAdd(m_left, size.width());
    m_bottom = wrappingAdd(m_top, size.height());
}

bool CRect::contains(const CPoint& point) const {
    // Each test is inclusive, so (0, 0, 10, 10) contains (10, 10).
    return m_left <= point.x() && point.x() <= m_right && m_top <= point.y() && point.y() <= m_bottom;
}

bool CRect::intersects(const CRect& other) const {
    // True unless one rectangle lies wholly beyond an edge of the other; (0, 0, 10, 10) and (10,
    // 0, 20, 10) meet at x = 10 and intersect.
    return !(m_left > other.m_right || m_right < other.m_left || m_top > other.m_bottom || m_bottom < other.m_top);
}

CRect& CRect::setTopLeft(int x, int y) {
    m_left = x;
    m_top = y;
    return normalize();
}

CRect& CRect::setBottomRight(int x, int y) {
    m_right = x;
    m_bottom = y;
    return normalize();
}

CRect& CRect::setCoords(int left, int top, int right, int bottom) {
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    return normalize();
}

CRect& CRect::setCoords(const CPoint& topLeft, const CPoint& bottomRight) {
    return setCoords(topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y());
}

CRect& CRect::include(const CPoint& point) {
    // The else branches rely on left <= right: a point left of the rectangle cannot also lie right
    // of it.
    if (point.x() < m_left)
        m_left = point.x();
    else if (point.x() > m_right)
        m_right = point.x();
    if (point.y() < m_top)
        m_top = point.y();
    else if (point.y() > m_bottom)
        m_bottom = point.y();
    return *this;
}

CRect& CRect::unite(const CRect& other) {
    include(other.topLeft());
    return include(other.bottomRight());
}

CRect& CRect::translate(int dx, int dy) {
    // Each edge wraps on its own, so width and height stay the same even across the int limits.
    m_left = wrappingAdd(m_left, dx);
    m_right = wrappingAdd(m_right, dx);
    m_top = wrappingAdd(m_top, dy);
    m_bottom = wrappingAdd(m_bottom, dy);
    return *this;
}

CRect& CRect::inflate(int left, int top, int right, int bottom) {
    // Negative amounts move edges inwards and may invert: (0, 0, 10, 10) inflated by -6 becomes
    // (6, 6, 4, 4).
    m_left = wrappingSub(m_left, left);
    m_top = wrappingSub(m_top, top);
    m_right = wrappingAdd(m_right, right);
    m_bottom = wrappingAdd(m_bottom, bottom);
    return *this;
}

CRect& CRect::normalize() {
    // Both pairs are taken by value before any edge changes.
    const auto [left, right] = std::minmax({m_left, m_right});
    const auto [top, bottom] = std::minmax({m_top, m_bottom});
    m_left = left;
    m_right = right;
    m_top = top;
    m_bottom = bottom;
    return *this;
}

} // namespace lt::gui
