#pragma once

#include "gui/GuiExport.h"
#include <cstdint>

namespace lt::gui {

// Edge arithmetic wraps like the machine does instead of overflowing, so a rectangle pushed far out of range keeps
// working with defined (if meaningless) coordinates.
constexpr int wrappingAdd(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr int wrappingSub(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// A position in the logical units of the device it is used with (pixels on screen); y grows downwards.
class CPoint {
public:
    constexpr CPoint() = default;
    constexpr CPoint(int x, int y) : m_x(x), m_y(y) {}

    constexpr int x() const { return m_x; }
    constexpr int y() const { return m_y; }

    friend constexpr bool operator==(const CPoint&, const CPoint&) = default;

private:
    int m_x = 0;
    int m_y = 0;
};

// An extent. Nothing clamps it: 0 and negative widths and heights are kept as given.
class CSize {
public:
    constexpr CSize() = default;
    constexpr CSize(int width, int height) : m_width(width), m_height(height) {}

    // Null only when both extents are 0: a size of 0 by 5 is not null.
    constexpr bool isNull() const { return m_width == 0 && m_height == 0; }
    constexpr int width() const { return m_width; }
    constexpr int height() const { return m_height; }

    void clear() { m_width = m_height = 0; }
    void setSize(int width, int height) {
        m_width = width;
        m_height = height;
    }
    void setWidth(int width) { m_width = width; }
    void setHeight(int height) { m_height = height; }

    CSize& add(int widthDelta, int heightDelta) {
        m_width = wrappingAdd(m_width, widthDelta);
        m_height = wrappingAdd(m_height, heightDelta);
        return *this;
    }
    CSize& operator+=(const CSize& other) { return add(other.m_width, other.m_height); }

    friend constexpr bool operator==(const CSize&, const CSize&) = default;

private:
    int m_width = 0;
    int m_height = 0;
};

// A rectangle stored as its four edges; width is right - left with no added 1. The coordinate constructors and the
// edge setters normalise (left <= right, top <= bottom); setSize, translate and inflate do not, and isValid tells
// whether such a rectangle came out inverted. contains and intersects count all four edges as inside, although the
// paint engine fills up to but not including right and bottom.
class NOL_GUI_API CRect {
public:
    constexpr CRect() = default;
    CRect(int left, int top, int right, int bottom);
    CRect(const CPoint& topLeft, const CPoint& bottomRight);
    // A negative size gives the mirrored rectangle: (10, 10) with (-4, 3) is (6, 10, 10, 13).
    CRect(const CPoint& topLeft, const CSize& size);

    constexpr int left() const { return m_left; }
    constexpr int top() const { return m_top; }
    constexpr int right() const { return m_right; }
    constexpr int bottom() const { return m_bottom; }
    constexpr CPoint topLeft() const { return {m_left, m_top}; }
    constexpr CPoint bottomRight() const { return {m_right, m_bottom}; }
    // Each halving rounds toward zero: the centre of (-3, -3, 0, 0) is (-1, -1).
    CPoint center() const;
    constexpr int width() const { return wrappingSub(m_right, m_left); }
    constexpr int height() const { return wrappingSub(m_bottom, m_top); }
    constexpr CSize size() const { return {width(), height()}; }

    // Moves right and bottom so the rectangle has this size; may leave it inverted.
    void setSize(const CSize& size);

    bool contains(const CPoint& point) const;
    // Rectangles that only share an edge or a corner intersect.
    bool intersects(const CRect& other) const;
    // Both extents 0.
    constexpr bool isNull() const { return m_left == m_right && m_top == m_bottom; }
    // Not inverted; a rectangle of zero width or height is valid.
    constexpr bool isValid() const { return m_right >= m_left && m_bottom >= m_top; }

    CRect& setTopLeft(int x, int y);
    CRect& setTopLeft(const CPoint& point) { return setTopLeft(point.x(), point.y()); }
    CRect& setBottomRight(int x, int y);
    CRect& setBottomRight(const CPoint& point) { return setBottomRight(point.x(), point.y()); }
    CRect& setCoords(int left, int top, int right, int bottom);
    CRect& setCoords(const CPoint& topLeft, const CPoint& bottomRight);

    // Grows a normalised rectangle just enough to hold the point.
    CRect& include(const CPoint& point);
    // Includes the other's two corners: the bounding box of two normalised rectangles.
    CRect& unite(const CRect& other);
    CRect& translate(int dx, int dy);
    CRect& translate(const CPoint& offset) { return translate(offset.x(), offset.y()); }
    // Moves every edge outwards by the amounts (inwards when negative); never normalises.
    CRect& inflate(int horizontal, int vertical) { return inflate(horizontal, vertical, horizontal, vertical); }
    CRect& inflate(int left, int top, int right, int bottom);
    CRect& normalize();

    friend constexpr bool operator==(const CRect&, const CRect&) = default;

private:
    int m_left = 0;
    int m_top = 0;
    int m_right = 0;
    int m_bottom = 0;
};

} // namespace lt::gui
