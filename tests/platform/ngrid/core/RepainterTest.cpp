#include "GridFixture.h"

#include "platform/ngrid/core/Painter.h"
#include "platform/ngrid/core/Repainter.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <type_traits>

namespace NOL::TEST::RepainterTest {

using namespace NGrid;
using lt::gui::CPoint;
using lt::gui::CRect;
using lt::gui::EPaintOp;
using lt::gui::SPaintOp;
using NGridTest::CPaperGrid;
using NGridTest::CRecordingDevice;
using NGridTest::CRecordingSelection;
using NGridTest::drawnRect;
using NGridTest::opsOf;

// The widget layer's name for the repainter is the same class.
static_assert(std::is_same_v<NGridUi::KRepainter, NGrid::KRepainter>);

namespace {

const lt::gui::CColor kBlack(0, 0, 0);

// A page's band painted on a recording engine that a printer would have set to zoom 2 and origin (80, 0).
class NGridRepainter : public ::testing::Test {
protected:
    NGridRepainter() {
        painter.setZoom(2.0);
        painter.setOrigin(CPoint(80, 0));
        // A selection and a shown marker, which paper never draws.
        selection.positions = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};
        paper.table.everywhere[61] = static_cast<ISelection*>(&selection);
        paper.engine.setProperty(68, TVariant(), 2);
    }

    void update(const CRect& area) {
        device.engine.clearOps();
        paper.table.rendered.clear();
        paper.table.renderedRects.clear();
        KRepainter repainter(painter, area);
        paper.engine.update(repainter, -1);
    }

    CPaperGrid paper;
    CRecordingSelection selection;
    CRecordingDevice device;
    lt::gui::CPainter painter{&device};
};

} // namespace

TEST_F(NGridRepainter, BodyAreaPaintsItsCellsLinesAndOuterFocusEdgesAtGridCoordinates) {
    const CRect area(200, 100, 380, 166);
    update(area);
    std::vector<SCellId> cells;
    std::vector<CRect> rects;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            cells.push_back(SCellId(100 + r, 1 + c));
            rects.push_back(CRect(200 + 60 * c, 100 + 22 * r, 260 + 60 * c, 122 + 22 * r));
        }
    EXPECT_EQ(paper.table.rendered, cells);
    EXPECT_EQ(paper.table.renderedRects, rects);

    for (const SPaintOp& op : device.engine.ops())
        if (const auto rect = drawnRect(op)) {
            EXPECT_EQ(intersected(*rect, area), *rect) << int(op.kind);
        }
    // Every cell's right and bottom line, one device pixel wide whatever the zoom.
    const auto lines = opsOf(device, EPaintOp::DrawPolygon);
    EXPECT_EQ(lines.size(), 18u);
    for (const SPaintOp* line : lines)
        EXPECT_EQ(line->state.pen.width(), 1);
    // The outline, 2 grid units wide, runs only where the table ends; neither a fill handle nor a marker.
    std::set<std::tuple<int, int, int, int>> black;
    for (const SPaintOp* op : opsOf(device, EPaintOp::FillRect)) {
        EXPECT_NE(op->brush.color(), lt::gui::CColor(128, 128, 128));
        if (op->brush.color() == kBlack)
            black.insert({op->rect.left(), op->rect.top(), op->rect.right(), op->rect.bottom()});
    }
    const std::set<std::tuple<int, int, int, int>> outline{
        {378, 100, 380, 122}, {378, 122, 380, 144}, {378, 144, 380, 166},
        {200, 164, 260, 166}, {260, 164, 320, 166}, {320, 164, 380, 166},
    };
    EXPECT_EQ(black, outline);
    // Clipped to the area, in device units, and the printer's mapping left as it was.
    for (const SPaintOp& op : device.engine.ops())
        if (op.state.clip) {
            EXPECT_EQ(intersected(*op.state.clip, CRect(240, 200, 600, 332)), *op.state.clip);
        }
    EXPECT_EQ(device.engine.state().zoom, 2.0);
    EXPECT_EQ(device.engine.state().origin, CPoint(80, 0));
    EXPECT_EQ(device.engine.state().saveDepth, 0);
}

TEST_F(NGridRepainter, HeaderBandPaintsTheHeaderRowCellsOnly) {
    update(CRect(200, 0, 380, 100));
    EXPECT_EQ(paper.table.rendered, (std::vector<SCellId>{{kHeaderHandle, 1}, {kHeaderHandle, 2}, {kHeaderHandle, 3}}));
    update(CRect(0, 100, 200, 166));
    EXPECT_EQ(paper.table.rendered,
              (std::vector<SCellId>{{100, kHeaderHandle}, {101, kHeaderHandle}, {102, kHeaderHandle}}));
}

// With a viewport, update paints the viewport's area as the widget's own paint does; with no grid core, nothing.
TEST_F(NGridRepainter, ViewportUpdatePaintsThroughTheGridCore) {
    device.engine.clearOps();
    KRepainter onPaper(painter, CRect(0, 0, 100, 100));
    paper.engine.update(onPaper, 3);
    EXPECT_TRUE(paper.table.rendered.empty());
    EXPECT_TRUE(device.engine.ops().empty());

    NGridTest::CTestGrid grid(NGridTest::smallShape());
    CRecordingDevice screen;
    lt::gui::CPainter onScreen(&screen);
    KRepainter repainter(onScreen, CRect(0, 0, 60, 30));
    grid.engine().update(repainter, 3);
    // Body cells (100, 1), (100, 2), (101, 1), (101, 2) meet (0, 0)-(60, 30) of the body.
    EXPECT_EQ(grid.table.rendered, (std::vector<SCellId>{{100, 1}, {100, 2}, {101, 1}, {101, 2}}));
    EXPECT_EQ(grid.table.renderedRects[0], CRect(0, 0, 40, 20));
    EXPECT_EQ(grid.grid.paintsBegun, 1);
    grid.table.rendered.clear();
    grid.engine().update(repainter, 7);
    EXPECT_TRUE(grid.table.rendered.empty());
}

} // namespace NOL::TEST::RepainterTest
