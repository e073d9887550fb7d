/*
 * Tests for the handle and marker drawn at the bottom-right corner of the selected block on a 30
 * by 30 grid. The fixture makes a recording selection the table's answer to code 61 for every
 * cell, then paints one viewport at a time into a recording device. Tests read back the fill
 * rectangles and dotted polygons drawn, and the invalidations the headless grid logs. The marker
 * is driven through the engine's codes 68, 69 and 70, and the fill target through 67.
 */
#include "GridFixture.h"

#include "platform/ngrid/core/Painter.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace NOL::TEST::AutoFillTest {

using namespace NGrid;
using lt::gui::CPoint;
using lt::gui::CRect;
using lt::gui::CSize;
using lt::gui::EPaintOp;
using lt::gui::SPaintOp;
using NGridTest::CRecordingDevice;
using NGridTest::CRecordingSelection;
using NGridTest::CTestGrid;
using NGridTest::drawnRect;
using NGridTest::opsOf;
using NGridTest::smallShape;

namespace {

// The colour of the corner handle and of the dotted target outline that the tests look for.
const lt::gui::CColor kBlack(0, 0, 0);

// The small grid with the block (100, 1)-(101, 2) selected: in the body at (0, 0)-(80, 40), its corner at (80, 40).
class NGridAutoFill : public ::testing::Test {
protected:
    NGridAutoFill() {
        // Four positions forming a two by two block; the comment above the class gives its cells
        // and pixels.
        selection.positions = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};
        // Every cell answers code 61 with this selection, so the engine reads the block from it.
        grid.table.everywhere[61] = static_cast<ISelection*>(&selection);
    }

    KController& engine() { return grid.engine(); }
    // The operations of painting one viewport at the painter's origin.
    const std::vector<SPaintOp>& paint(int viewport) {
        // Clearing first leaves ops() holding only this viewport's paint.
        device.engine.clearOps();
        grid.grid.paintViewport(viewport, painter);
        return device.engine.ops();
    }
    // How many drawing operations lie wholly inside the rectangle.
    int drawnInside(const CRect& area) const {
        int count = 0;
        // An op counts when clipping its bounds to the area leaves them unchanged, so ops that
        // only overlap the area are not counted.
        for (const SPaintOp& op : device.engine.ops())
            if (const auto rect = drawnRect(op); rect && intersected(*rect, area) == *rect)
                ++count;
        return count;
    }
    bool blackFill(const CRect& rect) const {
        for (const SPaintOp* op : opsOf(device, EPaintOp::FillRect))
            if (op->rect == rect && op->brush.color() == kBlack)
                return true;
        return false;
    }

    CRecordingSelection selection;
    CTestGrid grid{smallShape(30, 30)};
    CRecordingDevice device;
    lt::gui::CPainter painter{&device};
};

} // namespace

TEST_F(NGridAutoFill, MarkerSitsBelowRightOfTheBlockInItsViewport) {
    // Two pixels right of and below the block's corner at (80, 40).
    EXPECT_EQ(engine().property(69), TVariant(CPoint(82, 42)));
    // States 0 and 1 have no size, 2 a 16 by 16 box, and 3 and 4 are 26 wide: the box plus a
    // 10-pixel arrow.
    for (const auto& [state, size] : {std::pair{0, CSize(0, 0)}, std::pair{1, CSize(0, 0)}, std::pair{2, CSize(16, 16)},
                                      std::pair{3, CSize(26, 16)}, std::pair{4, CSize(26, 16)}})
        EXPECT_EQ(engine().property(70, state), TVariant(size)) << state;
    // Scrolling down 20 moves the marker up by 20 within the viewport, so y goes from 42 to 22.
    grid.core().scrollTo(CPoint(0, 20));
    EXPECT_EQ(engine().property(69), TVariant(CPoint(82, 22)));
    // With these two separate positions, 69 gets no answer.
    selection.positions = {{1, 1}, {3, 3}};
    TVariant answer;
    EXPECT_FALSE(engine().getProperty(69, TVariant(), answer));
}

// Per state of 68: the handle always, the marker from state 2, its drop arrow in 3 and 4, pressed in 4; nothing in
// the other viewports; the selection asked once per paint.
TEST_F(NGridAutoFill, HandleAndMarkerAreDrawnAfterTheCells) {
    // The state-3 size split in two: 82 + 16 = 98 for the box, then 98 + 10 = 108 for the arrow.
    const CRect box(82, 42, 98, 58);
    const CRect arrow(98, 42, 108, 58);
    for (int state = 0; state <= 4; ++state) {
        SCOPED_TRACE(state);
        engine().setProperty(68, TVariant(), state);
        // Reset on every state so the check after one paint shows the selection was asked exactly
        // once.
        selection.compactCalls = 0;
        paint(3);
        EXPECT_EQ(selection.compactCalls, 1);
        // The black handle from (78, 38) to (83, 43) straddles the block corner at (80, 40) in
        // every state.
        EXPECT_TRUE(blackFill(CRect(78, 38, 83, 43)));
        EXPECT_EQ(drawnInside(CRect(82, 42, 108, 58)) > 0, state >= 2);
        EXPECT_EQ(drawnInside(box) > 0, state >= 2);
        EXPECT_EQ(drawnInside(arrow) > 0, state >= 3);
        bool pressed = false;
        for (const SPaintOp* op : opsOf(device, EPaintOp::FillRect))
            pressed =
                pressed || (op->rect == CRect(82, 42, 108, 58) && op->brush.color() == lt::gui::CColor(192, 192, 192));
        EXPECT_EQ(pressed, state == 4);
        for (int v : {0, 1, 2}) {
            paint(v);
            EXPECT_TRUE(opsOf(device, EPaintOp::FillRect).empty()) << v;
        }
    }
    // With no positions at all, viewport 3 draws no fills.
    selection.positions.clear();
    paint(3);
    EXPECT_TRUE(opsOf(device, EPaintOp::FillRect).empty());
}

TEST_F(NGridAutoFill, FillTargetIsOutlinedDottedWhenItGrowsTheBlock) {
    using TLine = std::tuple<int, int, int, int>;
    // Reduces each black dotted polygon to its first and last point, so the outline compares as a
    // set of edges in any drawing order.
    const auto dottedLines = [&] {
        std::set<TLine> lines;
        for (const SPaintOp* op : opsOf(device, EPaintOp::DrawPolygon))
            if (op->state.pen.style() == lt::gui::CPenStyle::Dot && op->state.pen.color() == kBlack)
                lines.insert(
                    {op->points.front().x(), op->points.front().y(), op->points.back().x(), op->points.back().y()});
        return lines;
    };
    // A target below the block's bottom row 101 grows it to rows 100-104. At 20 pixels a row, that
    // is 100 pixels tall; at 40 a column, 80 wide. The edges end at 79 and 99, one pixel inside
    // those bounds.
    grid.table.everywhere[67] = SCellId(104, 2);
    selection.compactCalls = 0;
    paint(3);
    EXPECT_EQ(selection.compactCalls, 1);
    // The block (100, 1)-(104, 2): (0, 0)-(80, 100).
    const std::set<TLine> outline{{0, 0, 79, 0}, {79, 0, 79, 99}, {0, 99, 79, 99}, {0, 0, 0, 99}};
    EXPECT_EQ(dottedLines(), outline);
    // A target inside the block grows nothing, so no outline is drawn.
    grid.table.everywhere[67] = SCellId(100, 1);
    paint(3);
    EXPECT_TRUE(dottedLines().empty());
}

TEST_F(NGridAutoFill, SettingTheMarkerStateRepaintsItsOldAndNewPlace) {
    using SInv = KHeadlessGrid::SInvalidation;
    engine().setProperty(68, TVariant(), 2);
    // Going to state 2 repaints only the new 16 by 16 box in viewport 3.
    EXPECT_EQ(grid.grid.invalidations(), (std::vector<SInv>{{3, CRect(82, 42, 98, 58)}}));
    EXPECT_EQ(engine().property(68), TVariant(2));
    grid.grid.clearInvalidations();
    engine().setProperty(68, TVariant(), 3);
    // Going from 2 to 3 repaints the old box, then the wider box with its arrow.
    EXPECT_EQ(grid.grid.invalidations(), (std::vector<SInv>{{3, CRect(82, 42, 98, 58)}, {3, CRect(82, 42, 108, 58)}}));
    grid.grid.clearInvalidations();
    engine().setProperty(68, TVariant(), 0);
    // State 0 draws nothing, so only the old 26-wide area is repainted.
    EXPECT_EQ(grid.grid.invalidations(), (std::vector<SInv>{{3, CRect(82, 42, 108, 58)}}));
}

// 125 and 148 are the sources' own: a set reaches the others and the engine does nothing with it.
TEST_F(NGridAutoFill, FillAnnouncementsPassBetweenSourcesOnly) {
    // Logs each set and refuses it; of all codes it claims only 125 and 148.
    struct CHeard : IPropertySource {
        std::vector<int> codes;
        bool setProperty(KController&, int code, const TVariant&, const TVariant&) override {
            codes.push_back(code);
            return false;
        }
        bool provides(KController&, int code) override { return code == 125 || code == 148; }
    } heard;
    engine().registerSource(&heard);
    // Both return false because the only source that hears them never consumes.
    EXPECT_FALSE(engine().setProperty(125, TVariant(false), TVariant(false)));
    EXPECT_FALSE(engine().setProperty(148, TVariant(), TVariant()));
    EXPECT_EQ(heard.codes, (std::vector<int>{125, 148}));
    EXPECT_TRUE(grid.grid.invalidations().empty());
}

} // namespace NOL::TEST::AutoFillTest
