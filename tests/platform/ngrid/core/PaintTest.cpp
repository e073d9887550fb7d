/*
 * Tests the grid's painting through a shared fixture. A CTestGrid's table source records each cell
 * it is asked to render, and a recording device keeps every paint operation for inspection.
 * Sources in the render chain are asked in reverse order of registration, and a source that
 * consumes a cell stops the chain for that cell. The tests cover full repaints, repaints of named
 * cells, clipping to each viewport, painting that is disabled or refused, grid line and focus
 * outline edges, the standard renderer's layout of fill, picture and text, and the standard
 * pixmaps. The geometry used throughout is 60 x 22 body cells, a 135-pixel row strip and a
 * 60-pixel column strip in an 800 x 600 widget.
 */
#include "GridFixture.h"

#include "gui/NativeSystem.h"
#include "gui/Pixmap.h"
#include "platform/ngrid/core/Convert.h"
#include "platform/ngrid/core/GridLines.h"
#include "platform/ngrid/core/Painter.h"
#include "platform/ngrid/core/Renderers.h"
#include "platform/ngrid/core/StandardPixmaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace NOL::TEST::PaintTest {

using namespace NGrid;
using lt::gui::CPoint;
using lt::gui::CRect;
using lt::gui::CSize;
using lt::gui::EPaintOp;
using lt::gui::SPaintOp;
using NGridTest::CRecordingDevice;
using NGridTest::CTableSource;
using NGridTest::CTestGrid;
using NGridTest::drawnRect;
using NGridTest::opsOf;
using NGridTest::SGridShape;

namespace {

const lt::gui::CColor kBlack(0, 0, 0);
const lt::gui::CColor kLightGray(192, 192, 192);

// A multiset makes the comparison ignore paint order but still catches a cell that was offered
// twice.
std::multiset<SCellId> cellsOf(const std::vector<SCellId>& cells) {
    return {cells.begin(), cells.end()};
}

// The painter is declared after the device because members are built in declaration order, so the
// painter always wraps a device that already exists.
class PaintTest : public ::testing::Test {
protected:
    // Every test starts with the standard renderers in the chain; tests that need to see only the
    // outline fills unregister them.
    PaintTest() { t.engine().registerSource(&renderers); }

    CTestGrid t;
    KStandardRenderers renderers; // asked before the table's own source, which records
    CRecordingDevice device;
    lt::gui::CPainter painter{&device};
};

// 800 x 600 at scroll (0, 0): the body shows 12 columns by 25 rows.
TEST_F(PaintTest, FullRepaintOffersEachShownCellOnce) {
    t.grid.paintAll(painter);
    std::multiset<SCellId> expected;
    // The body is 665 x 540, so 665 / 60 shows 12 columns and 540 / 22 shows 25 rows. With the
    // header at position 0 that is 26 x 13 = 338 cells; row position r is handle 99 + r and column
    // position c is handle c.
    for (int r = 0; r <= 25; ++r)
        for (int c = 0; c <= 12; ++c)
            expected.insert(SCellId(r == 0 ? kHeaderHandle : 99 + r, c == 0 ? kHeaderHandle : c));
    EXPECT_EQ(t.table.rendered.size(), 338u);
    EXPECT_EQ(cellsOf(t.table.rendered), expected);
    // The begin and end hooks must stay balanced across the whole repaint.
    EXPECT_EQ(t.grid.paintsBegun, 4);
    EXPECT_EQ(t.grid.paintsEnded, 4);
}

TEST_F(PaintTest, RepaintRequestsPaintTheNamedCellsWhereTheyShow) {
    // Each call starts from empty invalidations and records, hands the engine the cells for one
    // viewport, then paints only what became invalid.
    const auto repaint = [&](int viewport, std::vector<SCellId> cells) {
        auto set = std::make_shared<KCells>();
        for (const SCellId& cell : cells)
            set->insert(cell);
        t.grid.clearInvalidations();
        t.table.rendered.clear();
        t.engine().setProperty(126, viewport, TCellsPtr(set));
        t.grid.paintInvalidated(painter);
    };
    // Viewport 3 is the body, so only the named cell is offered.
    repaint(3, {SCellId(103, 3)});
    EXPECT_EQ(t.table.rendered, std::vector<SCellId>{SCellId(103, 3)});

    // Column -1 names the whole row: its header cell plus the 12 body columns shown.
    repaint(-1, {SCellId(103, -1)});
    std::multiset<SCellId> row{SCellId(103, kHeaderHandle)};
    for (int c = 1; c <= 12; ++c)
        row.insert(SCellId(103, c));
    EXPECT_EQ(cellsOf(t.table.rendered), row);

    // Not shown in the column strip; not shown at all once scrolled away.
    repaint(1, {SCellId(103, 3)});
    EXPECT_TRUE(t.table.rendered.empty());
    // Scrolling 1000 pixels (about 45 rows of 22) down puts row 103 above the body while row 160
    // lies inside it.
    t.core().scrollTo(CPoint(0, 1000));
    repaint(-1, {SCellId(103, 3), SCellId(160, 2)});
    EXPECT_EQ(t.table.rendered, std::vector<SCellId>{SCellId(160, 2)});
}

TEST_F(PaintTest, NothingIsDrawnOutsideItsViewport) {
    // Long text, a picture and a border style give the renderers content that could spill past a
    // cell, and the scroll of (17, 33) leaves cells cut at every viewport edge.
    t.table.everywhere[94] = std::string("a rather long text for a narrow cell");
    t.table.everywhere[86] = standardPixmap(eCheckBoxTicked);
    t.table.everywhere[27] = 3;
    KGridLineProvider lines;
    lines.defineBorderStyle(3, SBorderStyle(SBorderLine{NCol::black, 0, TPen()}));
    t.engine().registerSource(&lines);
    t.core().scrollTo(CPoint(17, 33));
    for (int v = 0; v < NViewport::count; ++v) {
        device.engine.clearOps();
        t.grid.paintViewport(v, painter);
        // Operations are recorded in viewport-local coordinates, so the visible area is the
        // viewport's size placed at the origin.
        const CRect shown(CPoint(0, 0), t.core().viewportRect(v).size());
        for (const SPaintOp& op : device.engine.ops())
            if (const auto rect = drawnRect(op)) {
                EXPECT_TRUE(!isEmptyArea(intersected(*rect, shown))) << "viewport " << v << " op " << int(op.kind);
            }
        // Every save must be matched by a restore before the viewport finishes.
        EXPECT_EQ(device.engine.state().saveDepth, 0);
    }
}

TEST_F(PaintTest, ConsumingSourceStopsTheChainForThatCellOnly) {
    CTableSource first;
    // Registered last, this source is asked before the table's source, and consuming (101, 2)
    // withholds only that cell from the sources after it.
    first.consumeRender = [](const SCellId& cell) { return cell == SCellId(101, 2); };
    t.engine().registerSource(&first);
    t.grid.paintViewport(3, painter);
    EXPECT_EQ(std::count(first.rendered.begin(), first.rendered.end(), SCellId(101, 2)), 1);
    EXPECT_EQ(std::count(t.table.rendered.begin(), t.table.rendered.end(), SCellId(101, 2)), 0);
    // The table saw every body cell that first saw, except the one consumed.
    EXPECT_EQ(t.table.rendered.size(), first.rendered.size() - 1);
    // The standard renderers, asked after the consuming source, painted every other cell and passed it on.
    EXPECT_EQ(opsOf(device, EPaintOp::FillRect).size(), 12u * 25u - 1);
}

TEST_F(PaintTest, DisabledPaintingOffersNothingUntilEnabled) {
    t.core().enablePainting(false);
    t.grid.paintAll(painter);
    EXPECT_TRUE(t.table.rendered.empty());
    for (const SPaintOp& op : device.engine.ops())
        EXPECT_EQ(op.kind, EPaintOp::SetOrigin); // the headless grid placing each viewport, nothing drawn
    t.grid.clearInvalidations();
    // Enabling painting again invalidates all four viewports, and painting those invalidations
    // offers the full 338 cells.
    t.core().enablePainting(true);
    EXPECT_EQ(t.grid.invalidations().size(), 4u);
    t.grid.paintInvalidated(painter);
    EXPECT_EQ(t.table.rendered.size(), 338u);
}

TEST_F(PaintTest, RefusedPaintSkipsTheViewportAndItsReleaseHook) {
    // The begin hook still runs, but refusing it skips both the cells and the end hook.
    t.grid.paintAllowed = false;
    t.grid.paintViewport(3, painter);
    EXPECT_EQ(t.grid.paintsBegun, 1);
    EXPECT_EQ(t.grid.paintsEnded, 0);
    EXPECT_TRUE(t.table.rendered.empty());
}

// With 2 columns of 60 and 3 rows of 22, the table ends at x 120 and y 66 inside the 665 x 540
// body. The rest is filled in two rects: the strip to the right of the table, then the strip below
// it.
TEST_F(PaintTest, AreaBeyondTheTableIsFilledWhite) {
    SGridShape small;
    small.rows = 3;
    small.cols = 2;
    CTestGrid s(small);
    s.grid.paintViewport(3, painter);
    const auto fills = opsOf(device, EPaintOp::FillRect);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0]->rect, CRect(120, 0, 665, 540));
    EXPECT_EQ(fills[1]->rect, CRect(0, 66, 120, 540));
    EXPECT_EQ(fills[0]->brush.color(), lt::gui::CColor(255, 255, 255));
}

// Colours of the vertical lines drawn at a viewport x, by style set.
struct SLineCase {
    // These two flags choose which border styles are defined before painting; an unset colour
    // means no line may be drawn at that x.
    bool body;  // style 2 defined
    bool frame; // style 3 defined
    std::optional<lt::gui::CColor> headerToBody;
    std::optional<lt::gui::CColor> bodyToBody;
};

class GridLineTest : public PaintTest, public ::testing::WithParamInterface<SLineCase> {};

// Returns the pen colour of the first two-point vertical line at x that spans y, or nothing if
// there is no such line.
std::optional<lt::gui::CColor> verticalLineAt(const CRecordingDevice& device, int x, int y) {
    for (const SPaintOp* op : opsOf(device, EPaintOp::DrawPolygon))
        if (op->points.size() == 2 && op->points[0].x() == x && op->points[1].x() == x && op->points[0].y() <= y &&
            op->points[1].y() >= y)
            return op->state.pen.color();
    return std::nullopt;
}

// With both styles defined, style 3 owns the edge where the header meets the body and style 2 owns
// the edges between body cells. With only style 3, it draws both edges; with neither, no line is
// drawn at all.
TEST_P(GridLineTest, LowerPriorityWinsOnSharedEdges) {
    const SLineCase c = GetParam();
    KGridLineProvider lines;
    if (c.frame)
        lines.defineBorderStyle(3, SBorderStyle(SBorderLine{NCol::black, 0, TPen()}));
    if (c.body)
        lines.defineBorderStyle(2, SBorderStyle(SBorderLine{NCol::lightGray, 1, TPen()}));
    t.engine().registerSource(&lines);
    t.grid.paintViewport(2, painter);
    // x 134 is the last pixel column of the 135-wide row strip; x 59 is the last pixel column of
    // the first 60-wide body column.
    EXPECT_EQ(verticalLineAt(device, 134, 30), c.headerToBody);
    device.engine.clearOps();
    t.grid.paintViewport(3, painter);
    EXPECT_EQ(verticalLineAt(device, 59, 30), c.bodyToBody);
    if (!c.frame && !c.body) {
        EXPECT_TRUE(opsOf(device, EPaintOp::DrawPolygon).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, GridLineTest,
                         ::testing::Values(SLineCase{true, true, kBlack, kLightGray},
                                           SLineCase{false, true, kBlack, kBlack},
                                           SLineCase{false, false, std::nullopt, std::nullopt}));

using TEdges = std::set<std::tuple<int, int, int, int>>;

// The black fills of a pass, in widget coordinates: left, top, right, bottom.
TEdges outlineFills(const CRecordingDevice& device) {
    TEdges fills;
    for (const SPaintOp* op : opsOf(device, EPaintOp::FillRect))
        if (op->brush.color() == kBlack) {
            // Each fill is shifted by the painter origin it was drawn under, so fills from
            // different viewports compare in one space.
            const CPoint at = op->state.origin;
            const CRect r = CRect(op->rect).translate(-at.x(), -at.y());
            fills.insert({r.left(), r.top(), r.right(), r.bottom()});
        }
    return fills;
}

TEST_F(PaintTest, FocusOutlineSurroundsTheRegionOnly) {
    // Without the standard renderers there are no background fills, so every black fill comes from
    // the outline.
    t.engine().unregisterSource(&renderers);
    // Every cell answers 2 and the 2 x 2 block answers 3. The outline must therefore trace only
    // the block's outer edges, drawn 2 pixels thick inside the cells.
    t.table.everywhere[27] = 2;
    for (SCellId cell : {SCellId(101, 2), SCellId(101, 3), SCellId(102, 2), SCellId(102, 3)})
        t.table.cells[27][cell] = 3;
    t.grid.paintAll(painter);
    // Cells (101, 2) .. (102, 3) lie at x 195..315, y 82..126 in the widget.
    const TEdges expected{
        {195, 82, 197, 104},  {195, 82, 255, 84},   // (101, 2): left, top
        {313, 82, 315, 104},  {255, 82, 315, 84},   // (101, 3): right, top
        {195, 104, 197, 126}, {195, 124, 255, 126}, // (102, 2): left, bottom
        {313, 104, 315, 126}, {255, 124, 315, 126}, // (102, 3): right, bottom
    };
    EXPECT_EQ(outlineFills(device), expected);
}

TEST_F(PaintTest, FocusOutlineCrossesFromTheRowStripIntoTheBody) {
    t.engine().unregisterSource(&renderers);
    t.table.cells[27][SCellId(101, kHeaderHandle)] = 3;
    for (int c = 1; c <= 30; ++c)
        t.table.cells[27][SCellId(101, c)] = 3;
    t.grid.paintAll(painter);
    const auto fills = outlineFills(device);
    // The header cell: left, top, bottom; each of the 12 shown body cells: top and bottom; nothing where they meet.
    EXPECT_EQ(fills.size(), 3u + 24u);
    for (const auto& [left, top, right, bottom] : fills) {
        // No 2-pixel vertical fill may appear near x 135, where the row strip meets the body.
        EXPECT_FALSE(right - left == 2 && left >= 130 && left < 140) << left;
        EXPECT_TRUE(top >= 82 && bottom <= 104);
    }
}

// The standard renderer on a 60 x 22 cell with a background, a 9 x 9 picture and the text "Wg".
struct SRenderCase {
    int flags;
    std::optional<lt::gui::CAlignment> horizontal; // none: upright
    std::optional<lt::gui::CAlignment> vertical;
    bool singleLine;
};

class StandardRendererTest : public PaintTest, public ::testing::WithParamInterface<SRenderCase> {
protected:
    StandardRendererTest() {
        // 0xE0FFE0 reads the same in either byte order, so the fill must come out as (0xE0, 0xFF,
        // 0xE0).
        t.table.cells[79][cell] = TBrush(TRgbColor::fromBgr(0xE0FFE0));
        t.table.cells[82][cell] = TRgbColor(0, 0, 200);
        t.table.cells[85][cell] = font.get();
        t.table.cells[86][cell] = standardPixmap(eCheckBoxClear);
        t.table.cells[94][cell] = std::string("Wg");
    }
    void paintCell() {
        device.engine.clearOps();
        // Painting the body into a 60 x 22 rect at scroll (0, 0) shows only cell (100, 1).
        t.grid.paintViewportAt(3, painter, CRect(0, 0, 60, 22));
    }

    const SCellId cell{100, 1};
    const std::shared_ptr<IFont> font = NGridUi::convertFont(lt::gui::CFont("Arial", 10));
};

TEST_P(StandardRendererTest, FillsDrawsThePictureAndTheTextBesideIt) {
    const SRenderCase c = GetParam();
    t.table.cells[93][cell] = c.flags;
    paintCell();
    const auto fills = opsOf(device, EPaintOp::FillRect);
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0]->rect, CRect(0, 0, 60, 22));
    EXPECT_EQ(fills[0]->brush.color(), lt::gui::CColor(0xE0, 0xFF, 0xE0));
    const auto pictures = opsOf(device, EPaintOp::DrawPixmap);
    ASSERT_EQ(pictures.size(), 1u);
    // The 9 x 9 picture sits 2 pixels in from the left and at (22 - 9) / 2 = 6 from the top,
    // rounded down.
    EXPECT_EQ(pictures[0]->rect, CRect(2, 6, 11, 15));
    // Measured on the device painted: the build's own engine natively, where it is the standard renderer's too.
    const CSize size = measureText(painter, font.get(), "Wg");
    if (c.horizontal) {
        const auto texts = opsOf(device, EPaintOp::DrawTextInRect);
        ASSERT_EQ(texts.size(), 1u);
        const SPaintOp& text = *texts[0];
        // The text box starts after the picture and a 2-pixel gap (2 + 9 + 2 = 13) and keeps a
        // 2-pixel margin on the other sides (58, 2, 20).
        EXPECT_EQ(text.rect, CRect(13, 2, 58, 20));
        EXPECT_EQ(text.narrowText, "Wg");
        EXPECT_EQ(*text.horizontal, *c.horizontal);
        EXPECT_EQ(*text.vertical, *c.vertical);
        EXPECT_EQ((text.flags & lt::gui::TextSingleLine) != 0, c.singleLine);
        EXPECT_EQ(text.state.font, font->font());
        EXPECT_EQ(text.state.textColor, lt::gui::CColor(0, 0, 200));
        // The recorded text extent must match the width measured on the painter.
        EXPECT_EQ(lt::gui::CRecordingPaintEngine::textExtent(text.state.font, text.narrowText.size()).width(),
                  size.width());
        // Clipped to the text's part of the cell, in device units.
        EXPECT_EQ(text.state.clip, std::optional<CRect>(CRect(146, 60, 195, 82)));
    } else {
        const auto texts = opsOf(device, EPaintOp::DrawTextAt);
        ASSERT_EQ(texts.size(), 1u);
        const SPaintOp& text = *texts[0];
        // Turned a quarter counter-clockwise and centred in (13, 2)-(58, 20): it starts at the box's bottom left.
        EXPECT_DOUBLE_EQ(text.state.rotation, -90.0);
        EXPECT_DOUBLE_EQ(text.state.transform.dx, 13 + (45 - size.height()) / 2);
        EXPECT_DOUBLE_EQ(text.state.transform.dy, 2 + (18 - size.width()) / 2 + size.width());
        // The rotation applies only to the text draw and is undone afterwards.
        EXPECT_EQ(device.engine.state().rotation, 0.0);
    }
}

// Each flag value is paired with the alignment and line mode the renderer must produce; the last
// case takes the rotated, upright path instead.
INSTANTIATE_TEST_SUITE_P(
    Flags, StandardRendererTest,
    ::testing::Values(SRenderCase{13, lt::gui::CAlignment::Left, lt::gui::CAlignment::VCenter, true},
                      SRenderCase{47, lt::gui::CAlignment::HCenter, lt::gui::CAlignment::VCenter, false},
                      SRenderCase{15, lt::gui::CAlignment::HCenter, lt::gui::CAlignment::VCenter, true},
                      SRenderCase{0x10 | 13, lt::gui::CAlignment::Right, lt::gui::CAlignment::VCenter, true},
                      SRenderCase{0x100 | 47, std::nullopt, std::nullopt, false}));

// Natively the standard renderer measures with the recording engine the tests paint on.
TEST_F(PaintTest, StandardRendererMeasuresWithTheBuildsEngine) {
    const std::shared_ptr<IFont> font = NGridUi::convertFont(lt::gui::CFont("Arial", 10));
    const CSize measured = standardRenderer()->textSize(font.get(), "Wg\nlonger");
    CRecordingDevice pixmapLike;
    lt::gui::CPainter onIt(&pixmapLike);
    const CSize recorded = measureText(onIt, font.get(), "Wg\nlonger");
    // Exact equality with the recording engine is expected only when a native pixmap paints with
    // that same engine.
    if (dynamic_cast<lt::gui::CRecordingPaintEngine*>(lt::gui::CPixmap(1, 1).paintEngine())) {
        EXPECT_EQ(measured, recorded);
    }
    // Two lines measure twice the height of one line, and as wide as the longer line.
    EXPECT_EQ(measured.height(), 2 * standardRenderer()->textSize(font.get(), "Wg").height());
    EXPECT_EQ(measured.width(), standardRenderer()->textWidth(font.get(), "longer"));
}

TEST_F(PaintTest, StandardRendererDefaultsWhenLooksAreUnanswered) {
    // Without the layer source, no look is answered. The renderer falls back to a white fill,
    // black left-aligned and centred text, and, with no picture, a text box inset 2 pixels on
    // every side.
    t.engine().unregisterSource(&t.layers);
    t.table.cells[94][SCellId(100, 1)] = std::string("Wg");
    t.grid.paintViewportAt(3, painter, CRect(0, 0, 60, 22));
    const auto fills = opsOf(device, EPaintOp::FillRect);
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0]->brush.color(), lt::gui::CColor(255, 255, 255));
    const auto texts = opsOf(device, EPaintOp::DrawTextInRect);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->rect, CRect(2, 2, 58, 20));
    EXPECT_EQ(*texts[0]->vertical, lt::gui::CAlignment::VCenter);
    EXPECT_EQ(*texts[0]->horizontal, lt::gui::CAlignment::Left);
    EXPECT_EQ(texts[0]->state.textColor, lt::gui::CColor(0, 0, 0));
}

TEST_F(PaintTest, SingleLineTextDrawsLineFeedsAsBlanks) {
    t.table.cells[94][SCellId(100, 1)] = std::string("a\nb");
    t.grid.paintViewportAt(3, painter, CRect(0, 0, 60, 22));
    const auto texts = opsOf(device, EPaintOp::DrawTextInRect);
    ASSERT_EQ(texts.size(), 1u);
    // With single-line text, each line feed is drawn as a blank.
    EXPECT_EQ(texts[0]->narrowText, "a b");
}

// Probe pixels of the standard pictures: 'b' black shape, 'w' white inside a box, 'm' masked out.
TEST(StandardPixmapsTest, ShapesBoxesAndMasks) {
    const struct {
        int which;
        int x, y;
        char expected;
    } probes[] = {{0, 4, 6, 'b'}, {0, 0, 6, 'm'}, {0, 0, 2, 'b'}, {0, 8, 2, 'b'}, {0, 4, 1, 'm'},
                  {1, 6, 4, 'b'}, {1, 2, 0, 'b'}, {1, 6, 3, 'm'}, {2, 1, 4, 'b'}, {2, 4, 3, 'm'},
                  {3, 4, 1, 'b'}, {3, 7, 4, 'b'}, {3, 0, 0, 'm'}, {4, 0, 0, 'b'}, {4, 1, 1, 'w'},
                  {4, 4, 2, 'b'}, {4, 4, 4, 'b'}, {4, 6, 4, 'b'}, {5, 4, 2, 'w'}, {5, 2, 4, 'b'},
                  {6, 8, 8, 'b'}, {6, 4, 4, 'w'}, {7, 4, 6, 'b'}, {7, 4, 4, 'w'}, {7, 7, 3, 'b'}};
    for (const auto& p : probes) {
        const TPixmapPtr picture = standardPixmap(p.which);
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->width(), 9);
        ASSERT_EQ(picture->height(), 9);
        const lt::gui::CPixmap* mask = picture->pixmap().mask();
        ASSERT_NE(mask, nullptr);
        const COLORREF drawn = lt::gui::native::getPixel(picture->pixmap().impl()->deviceContext(), p.x, p.y);
        const COLORREF masked = lt::gui::native::getPixel(mask->impl()->deviceContext(), p.x, p.y);
        // A white mask pixel means the pixel is masked out; otherwise the drawn pixel must be pure
        // black or pure white, and anything else shows as '?'.
        const char seen = masked == 0xFFFFFF ? 'm' : drawn == 0 ? 'b' : drawn == 0xFFFFFF ? 'w' : '?';
        EXPECT_EQ(seen, p.expected) << "picture " << p.which << " at " << p.x << "," << p.y;
    }
    // Index 8 is past the last picture, and repeated calls for one index return the same object.
    EXPECT_EQ(standardPixmap(8), nullptr);
    EXPECT_EQ(standardPixmap(3), standardPixmap(3));
}

TEST(StandardPixmapsTest, EngineAnswersThemUnlessASourceDoes) {
    KController engine;
    TVariant result;
    // The engine itself answers 92 for a known picture index but not for index 12. Once a
    // registered source answers 92, its answer replaces the engine's for every argument.
    EXPECT_TRUE(engine.getProperty(92, eBoxExpanded, result));
    EXPECT_EQ(result, TVariant(standardPixmap(eBoxExpanded)));
    EXPECT_FALSE(engine.getProperty(92, 12, result));
    CTableSource own;
    own.everywhere[92] = standardPixmap(eCheckBoxClear);
    engine.registerSource(&own);
    EXPECT_TRUE(engine.getProperty(92, eBoxExpanded, result));
    EXPECT_EQ(result, TVariant(standardPixmap(eCheckBoxClear)));
}

} // namespace

} // namespace NOL::TEST::PaintTest
