/*
 * Checks the layout arithmetic of a CTestGrid: the panes around the header row and column, pane
 * numbering, origins and point mapping under scrolling, hit-testing, scrolling to reveal a cell,
 * visibility, scroll bars, when cached sizes are rebuilt and how text is measured. Most queries go
 * to the engine by property code through ask, which keeps in answered whether any source answered,
 * so a test can check unanswered codes as well as values.
 */
#include "GridFixture.h"

#include "platform/ngrid/core/Renderers.h"

#include <gtest/gtest.h>

namespace NOL::TEST::GeometryTest {

using namespace NGrid;
using lt::gui::CPoint;
using lt::gui::CRect;
using lt::gui::CSize;
using NGridTest::CTestGrid;
using NGridTest::SGridShape;

namespace {

// 800 x 600, no scroll bars, 100 rows (handles 100...) of 22, 30 columns (handles 1...) of 60, header column 135
// wide and header row 60 high.
class GeometryTest : public ::testing::Test {
protected:
    // Each call overwrites answered with getProperty's return, so a check of answered must follow
    // its own call; an unanswered query returns a default TVariant.
    TVariant ask(int code, const TVariant& argument) {
        TVariant result;
        answered = t.engine().getProperty(code, argument, result);
        return result;
    }
    // In the steps below, a nonzero dy makes the grid also reveal that many pixels below the cell.
    void ensureVisible(int viewport, SCellId cell, int dx = 0, int dy = 0) {
        t.engine().setProperty(146, TVariant(), SViewportCell{viewport, cell, dx, dy});
    }

    CTestGrid t;
    bool answered = false;
};

// The body pane is 800 - 135 = 665 wide and 600 - 60 = 540 high, which is the size 53 gives for
// viewport 3.
TEST_F(GeometryTest, PanesShareTheClientAroundTheHeaders) {
    EXPECT_EQ(t.core().viewportRect(0), CRect(0, 0, 135, 60));
    EXPECT_EQ(t.core().viewportRect(1), CRect(135, 0, 800, 60));
    EXPECT_EQ(t.core().viewportRect(2), CRect(0, 60, 135, 600));
    EXPECT_EQ(t.core().viewportRect(3), CRect(135, 60, 800, 600));
    EXPECT_EQ(ask(53, 3), TVariant(CSize(665, 540)));
    EXPECT_TRUE(answered);
}

// Pane row x and pane column y name viewport 2 * x + y, and a pane row of 2 has none; 54 and 55
// map a viewport back to its pane row and column, and viewport -1 gets neither.
TEST_F(GeometryTest, ViewportCodesNameThePanes) {
    const struct {
        CPoint panes;
        int viewport; // -1: not answered
    } lookups[] = {{{0, 0}, 0}, {{0, 1}, 1}, {{1, 0}, 2}, {{1, 1}, 3}, {{2, 0}, -1}};
    for (const auto& c : lookups) {
        const TVariant v = ask(137, c.panes);
        EXPECT_EQ(answered, c.viewport != -1) << c.panes.x() << "," << c.panes.y();
        if (c.viewport != -1) {
            EXPECT_EQ(v, TVariant(c.viewport));
        }
    }
    const struct {
        int viewport, row, col; // -1: not answered
    } panes[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {3, 1, 1}, {-1, -1, -1}};
    for (const auto& c : panes) {
        const TVariant row = ask(54, c.viewport);
        EXPECT_EQ(answered, c.row != -1) << c.viewport;
        const TVariant col = ask(55, c.viewport);
        EXPECT_EQ(answered, c.col != -1) << c.viewport;
        if (c.row != -1) {
            EXPECT_EQ(row, TVariant(c.row));
            EXPECT_EQ(col, TVariant(c.col));
        }
    }
}

// Row 103 is the fourth row, so its top is 60 + 3 * 22 = 126, and column 3 starts at 135 + 2 * 60
// = 255. Scrolled by (100, 44) the body's origin is (235, 104), each strip moves on its own axis
// only, and grid2viewport subtracts the origin: (255 - 235, 126 - 104) = (20, 22).
TEST_F(GeometryTest, OriginsFollowTheScrollAndMapPoints) {
    EXPECT_EQ(t.core().cell2rect(SCellId(103, 3)), CRect(255, 126, 315, 148));
    t.core().scrollTo(CPoint(100, 44));
    EXPECT_EQ(t.core().getOrigin(3), CPoint(235, 104));
    EXPECT_EQ(t.core().getOrigin(1), CPoint(235, 0));
    EXPECT_EQ(t.core().getOrigin(2), CPoint(0, 104));
    EXPECT_EQ(t.core().getOrigin(0), CPoint(0, 0));
    t.core().scrollTo(CPoint(0, 0));
    EXPECT_EQ(t.core().grid2viewport(3, CPoint(255, 126)), CPoint(120, 66));
    t.core().scrollTo(CPoint(100, 44));
    EXPECT_EQ(t.core().grid2viewport(3, CPoint(255, 126)), CPoint(20, 22));
    EXPECT_EQ(t.core().viewport2grid(3, CPoint(20, 22)), CPoint(255, 126));
}

// A point on a right or bottom edge falls in the next cell, so x 315 is column 4; header points
// give -2 on that axis, and points left of the grid or past its 1935 by 2260 extent give -1.
TEST_F(GeometryTest, CellAtGridPointCountsRightAndBottomEdgesOut) {
    const struct {
        CPoint point;
        SCellId cell;
    } cases[] = {{{255, 126}, {103, 3}},  {{314, 147}, {103, 3}}, {{315, 147}, {103, 4}},
                 {{134, 70}, {100, -2}},  {{10, 10}, {-2, -2}},   {{140, 30}, {-2, 1}},
                 {{1935, 70}, {100, -1}}, {{200, 2260}, {-1, 2}}, {{-1, 70}, {100, -1}}};
    for (const auto& c : cases) {
        EXPECT_EQ(ask(52, c.point), TVariant(c.cell)) << c.point.x() << "," << c.point.y();
        EXPECT_TRUE(answered);
    }
}

// Column 20 ends 1200 into the body, so x becomes 1200 - 665 = 535; column 2's left edge at 60 is
// then hidden, so x drops to 60. Row 139 ends at 880, giving y 340; row 129 ends at 660 and dy
// adds 22, giving 682 - 540 = 142.
TEST_F(GeometryTest, EnsureVisibleScrollsTheLeastThatShowsTheCell) {
    const struct {
        int viewport;
        SCellId cell;
        int dy;
        CPoint scroll;
    } steps[] = {
        {3, {100, 20}, 0, {535, 0}}, // the cell's right edge at the body's right edge
        {3, {100, 2}, 0, {60, 0}},    {3, {100, 20}, 0, {535, 0}},  {3, {139, 20}, 0, {535, 340}}, // row position 40
        {3, {100, 1}, 0, {0, 0}},     {3, {129, -1}, 22, {0, 142}}, // the row and 22 pixels below it
        {1, {-2, 20}, 0, {535, 142}},                               // the column strip scrolls across only
        {2, {100, -2}, 0, {535, 0}},                                // the row strip down only
        {0, {139, 30}, 0, {535, 0}},                                // the corner never moves
    };
    // Each step that moves the scroll must raise layoutChanges by exactly one and invalidate
    // something; a step that moves nothing invalidates nothing.
    int layoutChanges = t.grid.layoutChanges();
    for (const auto& s : steps) {
        const CPoint before = t.core().scrollOffset();
        t.grid.clearInvalidations();
        ensureVisible(s.viewport, s.cell, 0, s.dy);
        EXPECT_EQ(t.core().scrollOffset(), s.scroll) << s.cell.row << "," << s.cell.col;
        if (before != s.scroll) {
            EXPECT_EQ(t.grid.layoutChanges(), ++layoutChanges);
            EXPECT_FALSE(t.grid.invalidations().empty());
        } else {
            EXPECT_TRUE(t.grid.invalidations().empty());
        }
    }
}

// Column 5 spans 240 to 1240 in the body, wider than 665, so the scroll stops at its left edge
// rather than at 1240 - 665 = 575.
TEST_F(GeometryTest, EnsureVisibleKeepsTheLeftEdgeOfACellWiderThanTheBody) {
    t.sizes.setColWidth(5, 1000);
    ensureVisible(3, SCellId(100, 5));
    EXPECT_EQ(t.core().scrollOffset(), CPoint(240, 0));
}

// Column 12 ends at 135 + 12 * 60 = 855, past the client's 800. An unknown row or a body cell
// asked of viewport 1 still answers false; viewport 7 leaves 147 unanswered.
TEST_F(GeometryTest, IsVisibleAsksTheGrownCellOnItsNamedAxes) {
    const struct {
        SViewportCell target;
        bool visible;
    } cases[] = {{{3, {103, 3}}, true},  {{3, {103, 12}}, false}, // cut at the body's right edge
                 {{3, {120, -1}}, true}, {{3, {103, 3}, 121, 0}, false}, {{3, {500, 3}}, false}, // an unknown row
                 {{1, {103, 3}}, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(ask(147, c.target), TVariant(c.visible)) << c.target.cell.row << "," << c.target.cell.col;
        EXPECT_TRUE(answered);
    }
    ask(147, SViewportCell{7, {103, 3}});
    EXPECT_FALSE(answered);
}

// The bars take 17 from each axis, leaving a 648 by 523 body; 1800 by 2200 of content allows at
// most (1152, 1677), and scrollTo clamps each axis into that range.
TEST_F(GeometryTest, ScrollBarsTakeTheirRoomWhenTheContentExceedsIt) {
    t.grid.resize(CSize(800, 600), 17);
    EXPECT_TRUE(t.core().horizontalScrollBarShown());
    EXPECT_TRUE(t.core().verticalScrollBarShown());
    EXPECT_EQ(t.core().viewportRect(3), CRect(135, 60, 783, 583));
    EXPECT_EQ(t.core().maxScrollOffset(), CPoint(1800 - 648, 2200 - 523));
    t.core().scrollTo(CPoint(100000, -5));
    EXPECT_EQ(t.core().scrollOffset(), CPoint(1152, 0));
}

// Cached offsets are dropped by every layout change the engine hears of, and by nothing else.
TEST_F(GeometryTest, LayoutCacheDropsOnSizeAndOrderChanges) {
    // A KSizes change and a set of 25 through the engine both show in the next total; a new row
    // count shows after recalcRowOrder, 10 rows plus one.
    KGridGeometry& g = t.engine().geometry();
    EXPECT_EQ(g.totalHeight(), 60 + 100 * 22);
    t.sizes.setRowHeight(100, 40);
    EXPECT_EQ(g.totalHeight(), 60 + 99 * 22 + 40);
    t.engine().setProperty(25, 101, 30u);
    EXPECT_EQ(g.totalHeight(), 60 + 98 * 22 + 40 + 30);
    t.table.rows = 10;
    t.rowOrder.recalcRowOrder();
    EXPECT_EQ(g.rowCount(), 11);
    EXPECT_EQ(g.totalWidth(), 135 + 30 * 60);
    // A source that keeps its own widths: the engine hears nothing until told.
    t.table.everywhere[26] = 10u;
    // A scroll alone keeps the cached width; updateViews picks up 26 answering 10 for all 31
    // columns, giving 310.
    t.core().scrollTo(CPoint(5, 5));
    EXPECT_EQ(g.totalWidth(), 135 + 30 * 60);
    t.core().updateViews();
    EXPECT_EQ(g.totalWidth(), 30 * 10 + 10);
}

// A cell's 94 text measures as the renderer's width plus 4 by its height plus 2, and with 93 set
// the axes swap; 96 gives the column's width as the larger of the header's 99 width and its widest
// text.
TEST_F(GeometryTest, TextExtentsMeasureWithTheRenderer) {
    const TRendererPtr renderer = ask(150, CSize()).get<TRendererPtr>();
    ASSERT_TRUE(renderer);
    const int width = renderer->textWidth(nullptr, "ABCDEFGH");
    const CSize text = renderer->textSize(nullptr, "ABCDEFGH");
    t.table.cells[94][SCellId(105, 4)] = std::string("ABCDEFGH");
    t.table.cells[94][SCellId(106, 4)] = std::string("AB");
    EXPECT_EQ(ask(98, SCellId(105, 4)), TVariant(CSize(width + 4, text.height() + 2)));
    t.table.cells[93][SCellId(105, 4)] = 0x100 | 47;
    EXPECT_EQ(ask(98, SCellId(105, 4)), TVariant(CSize(text.height() + 4, width + 2)));
    t.table.cells[93].clear();
    // The header cell answers 99; the column takes the larger of it and its texts' extents.
    const struct {
        int headerWidth;
        unsigned expected;
    } cases[] = {{90, static_cast<unsigned>(std::max(90, width + 4))}, {500, 500u}};
    for (const auto& c : cases) {
        t.table.cells[99].clear();
        t.table.everywhere[99] = CSize(c.headerWidth, 10);
        EXPECT_EQ(ask(96, 4), TVariant(c.expected));
    }
}

} // namespace

} // namespace NOL::TEST::GeometryTest
