/*
 * Tests the integer rectangle and size types: which operations order a rectangle's edges and which
 * leave it inverted, how edges count for containment and intersection, and how the arithmetic
 * wraps near the int limits. The PrintTo overloads let gtest print rectangles and points as
 * coordinates when an expectation fails. Rectangle cases run from a table; each builds its
 * rectangle in a lambda and compares it with one made from ordered edges and with an expected
 * validity.
 */
#include "gui/Geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <ostream>

namespace lt::gui {
// Failures print the edges.
void PrintTo(const CRect& r, std::ostream* os) {
    *os << "(" << r.left() << ", " << r.top() << ", " << r.right() << ", " << r.bottom() << ")";
}
void PrintTo(const CPoint& p, std::ostream* os) {
    *os << "(" << p.x() << ", " << p.y() << ")";
}
} // namespace lt::gui

namespace lt::gui::GeometryTest {

namespace {

struct SRectCase {
    const char* what;
    // Each case is built lazily, so it runs under its own SCOPED_TRACE.
    std::function<CRect()> make;
    CRect expected; // built from already ordered edges
    // Whether isValid should hold; it is false for inverted results.
    bool valid;
};

// The constructors and edge setters normalise; setSize, translate and inflate leave an inverted rectangle as it is.
TEST(RectTest, NormalisedByConstructorsAndEdgeSettersOnly) {
    // The helper starts from an empty rectangle at the origin and moves each edge with inflate,
    // which does not normalise, so raw(10, 10, 5, 15) really has left 10 and right 5.
    const auto raw = [](int l, int t, int r, int b) { return CRect().setCoords(0, 0, 0, 0).inflate(-l, -t, r, b); };
    const SRectCase cases[] = {
        {"edges in any order", [] { return CRect(10, 20, 0, 5); }, CRect(0, 5, 10, 20), true},
        {"two points", [] { return CRect(CPoint(4, 9), CPoint(1, 2)); }, CRect(1, 2, 4, 9), true},
        {"point and negative size", [] { return CRect(CPoint(10, 10), CSize(-4, 3)); }, CRect(6, 10, 10, 13), true},
        {"setTopLeft past the bottom right", [] { return CRect(0, 0, 10, 10).setTopLeft(15, 3); }, CRect(10, 3, 15, 10),
         true},
        {"setBottomRight before the top left", [] { return CRect(5, 5, 10, 10).setBottomRight(CPoint(0, 20)); },
         CRect(0, 5, 5, 20), true},
        {"setCoords by points", [] { return CRect().setCoords(CPoint(3, 3), CPoint(-3, -3)); }, CRect(-3, -3, 3, 3),
         true},
        {"setSize negative",
         [] {
             CRect r(10, 10, 20, 20);
             // A width of -5 from left 10 puts right at 5, left of the left edge, and it stays
             // that way.
             r.setSize(CSize(-5, 5));
             return r;
         },
         raw(10, 10, 5, 15), false},
        {"inflate by a negative amount", [] { return CRect(0, 0, 10, 10).inflate(-6, 0); }, raw(6, 0, 4, 10), false},
        {"inflate per edge", [] { return CRect(0, 0, 10, 10).inflate(1, 2, 3, 4); }, CRect(-1, -2, 13, 14), true},
        {"translate keeps an inverted rectangle", [] { return CRect(0, 0, 10, 10).inflate(-6, 0).translate(1, 1); },
         raw(7, 1, 5, 11), false},
        {"translate by a point", [] { return CRect(0, 0, 1, 1).translate(CPoint(-5, 5)); }, CRect(-5, 5, -4, 6), true},
        {"normalize", [] { return CRect(0, 0, 10, 10).inflate(-6, 0).normalize(); }, CRect(4, 0, 6, 10), true},
        {"include left and below", [] { return CRect(0, 0, 10, 10).include(CPoint(-5, 15)); }, CRect(-5, 0, 10, 15),
         true},
        {"include inside", [] { return CRect(0, 0, 10, 10).include(CPoint(5, 5)); }, CRect(0, 0, 10, 10), true},
        {"unite", [] { return CRect(0, 0, 2, 2).unite(CRect(5, -3, 6, 1)); }, CRect(0, -3, 6, 2), true},
    };
    for (const SRectCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CRect r = c.make();
        EXPECT_EQ(r, c.expected);
        EXPECT_EQ(r.isValid(), c.valid);
    }
    // The raw helper really builds the edges it is given.
    const CRect inverted = raw(10, 10, 5, 15);
    EXPECT_EQ(inverted.left(), 10);
    EXPECT_EQ(inverted.right(), 5);
    // Width is right minus left even when that is negative.
    EXPECT_EQ(inverted.width(), -5);
    EXPECT_EQ(inverted.height(), 5);
}

TEST(RectTest, ContainsAndIntersectsCountTheEdgesAsInside) {
    const CRect r(0, 0, 10, 10);
    EXPECT_EQ(r.width(), 10);
    EXPECT_EQ(r.height(), 10);
    EXPECT_EQ(r.size(), CSize(10, 10));
    // The far corner (10, 10) is inside, so contains is inclusive on all four edges.
    EXPECT_TRUE(r.contains(CPoint(10, 10)));
    EXPECT_TRUE(r.contains(CPoint(0, 0)));
    EXPECT_FALSE(r.contains(CPoint(11, 5)));
    EXPECT_FALSE(r.contains(CPoint(5, -1)));

    EXPECT_TRUE(r.intersects(CRect(10, 0, 20, 10)));  // shared edge
    EXPECT_TRUE(r.intersects(CRect(10, 10, 20, 20))); // shared corner
    EXPECT_TRUE(r.intersects(CRect(-5, -5, 30, 30))); // around it
    EXPECT_FALSE(r.intersects(CRect(11, 0, 20, 10))); // right of it
    EXPECT_FALSE(r.intersects(CRect(0, -9, 10, -1))); // above it
    // The test gives the same answer with its operands swapped.
    EXPECT_FALSE(CRect(11, 0, 20, 10).intersects(r));
}

TEST(RectTest, NullValidAndCentre) {
    EXPECT_TRUE(CRect(5, 5, 5, 5).isNull());
    EXPECT_TRUE(CRect(5, 5, 5, 5).isValid());
    EXPECT_FALSE(CRect(5, 5, 5, 6).isNull());
    EXPECT_TRUE(CRect().isNull());
    EXPECT_EQ(CRect(1, 1, 4, 4).center(), CPoint(2, 2));
    EXPECT_EQ(CRect(-3, -3, 0, 0).center(), CPoint(-1, -1)); // halves round toward zero
    // The midpoint of INT_MAX - 1 and INT_MAX comes out as INT_MAX - 1, without overflow from
    // adding the edges.
    EXPECT_EQ(CRect(INT_MAX - 1, 0, INT_MAX, 0).center(), CPoint(INT_MAX - 1, 0));
    EXPECT_EQ(CRect(2, 3, 7, 9).topLeft(), CPoint(2, 3));
    EXPECT_EQ(CRect(2, 3, 7, 9).bottomRight(), CPoint(7, 9));
}

TEST(RectTest, EdgesNearTheIntLimitsWrapWithoutOverflowing) {
    CRect r(INT_MAX - 1, 0, INT_MAX, 1);
    // Both edges wrap: left INT_MAX - 1 plus 2 becomes INT_MIN and right becomes INT_MIN + 1, so
    // the width stays 1.
    r.translate(2, 0);
    EXPECT_EQ(r.left(), INT_MIN);
    EXPECT_EQ(r.width(), 1);
    // INT_MAX minus INT_MIN wraps to -1 as a 32-bit int.
    EXPECT_EQ(CRect(INT_MIN, 0, INT_MAX, 0).width(), -1);
}

TEST(SizeTest, NullAddAndEquality) {
    EXPECT_TRUE(CSize().isNull());
    EXPECT_FALSE(CSize(0, 5).isNull());
    CSize s(3, 4);
    // add returns the size, so calls chain: (3, 4) plus (1, -10) plus (1, 0) gives (5, -6).
    s.add(1, -10).add(1, 0);
    EXPECT_EQ(s, CSize(5, -6));
    s += CSize(-5, 6);
    // isNull holds only when both parts are zero, as the (0, 5) check above shows.
    EXPECT_TRUE(s.isNull());
    s.setSize(7, 8);
    s.setHeight(9);
    EXPECT_EQ(s.width(), 7);
    EXPECT_EQ(s.height(), 9);
    EXPECT_NE(s, CSize(7, 8));
    s.clear();
    EXPECT_EQ(s, CSize());
}

} // namespace

} // namespace lt::gui::GeometryTest
