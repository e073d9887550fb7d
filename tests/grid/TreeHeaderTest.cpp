// The tree headers over a headless grid: the column header's bands, boxes and content and the row header's indented
// content as recorded draw lists, measuring, the pointer state machine and the keys as tables of cases, the expanded
// sets, and a header that serves no cell (before its handle is set, and the plain table's row header).

#include "TableFixture.h"
#include "TreeHeaderFixture.h"

#include "gui/Painter.h"
#include "gui/Pixmap.h"
#include "gui/RecordingPaintEngine.h"
#include "platform/ngrid/core/Painter.h"
#include "platform/ngrid/core/Renderers.h"
#include "platform/ngrid/core/StandardPixmaps.h"
#include "tests/platform/ngrid/core/GridFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace NOL::TEST::TreeHeaderTest {

using lt::gui::CPoint;
using lt::gui::CRect;
using lt::gui::CSize;
using NGrid::SCellId;
using NGrid::TVariant;
using NOLGridTest::CTreeHeaderGrid;

namespace {

// Header handle: header-row cells are SCellId(H, column), header-column cells SCellId(row, H); the
// logs print it as -2.
constexpr int H = NGrid::kHeaderHandle;

// Prints left, top, width and height, so CRect(CPoint(10, 0), CSize(40, 60)) gives "10,0,40,60",
// the form the expected draw lists use.
std::string rectText(const CRect& r) {
    return std::to_string(r.left()) + "," + std::to_string(r.top()) + "," + std::to_string(r.width()) + "," +
           std::to_string(r.height());
}

// The fills, pictures (by standard pixmap number) and text clips of a recording, in order.
std::vector<std::string> drawList(const lt::gui::CRecordingPaintEngine& recording) {
    std::vector<std::string> out;
    // Walks the recorded operations in order and keeps only fills, pictures, clips and text; any
    // other operation is dropped from the list.
    for (const lt::gui::SPaintOp& op : recording.ops()) {
        switch (op.kind) {
        case lt::gui::EPaintOp::FillRect: {
            char colour[16];
            // The colour is written back in BGR order, so brush(0x11) from this file prints as
            // #000011 and the selected 0x800011 as #800011.
            std::snprintf(colour, sizeof colour, "#%06X", NGrid::TRgbColor::fromColor(op.brush.color()).toBgr());
            out.push_back("fill " + rectText(op.rect) + " " + colour);
            break;
        }
        case lt::gui::EPaintOp::DrawPixmap: {
            int number = 0;
            // Identifies the picture by comparing its bitmap with standard pixmaps 0 to 7; a
            // picture that is none of them prints as 8.
            while (number < 8 && NGrid::standardPixmap(number)->pixmap().impl()->bitmap() != op.bitmap)
                ++number;
            out.push_back("pixmap " + std::to_string(number) + " " + std::to_string(op.rect.left()) + "," +
                          std::to_string(op.rect.top()));
            break;
        }
        case lt::gui::EPaintOp::SetClipRect:
            out.push_back("clip " + rectText(op.rect));
            break;
        case lt::gui::EPaintOp::DrawTextInRect:
        case lt::gui::EPaintOp::DrawTextAt:
            // When the narrow text is empty, the wide text is narrowed one character at a time.
            out.push_back("text " + (op.narrowText.empty() ? std::string(op.wideText.begin(), op.wideText.end())
                                                           : op.narrowText));
            break;
        default:
            break;
        }
    }
    return out;
}

std::vector<std::string> paintCell(CTreeHeaderGrid& g, const SCellId& cell, const CRect& rect) {
    NGridTest::CRecordingDevice device;
    {
        lt::gui::CPainter painter(&device);
        NGrid::KPainter engine(painter);
        // Renders through the header alone with code 140 and expects false, so the header paints
        // without consuming the render; the painter lives in an inner block so it ends before the
        // recording is read.
        EXPECT_FALSE(
            g.header->setProperty(g.engine(), 140, TVariant(), NGrid::SRenderData{cell, rect, &engine, &g.engine()}));
    }
    return drawList(device.engine);
}

CSize textSize(const std::string& text) {
    // Measures with the standard renderer and no painter; the code 99 answers are compared with
    // this, while painted clips use paintedTextSize.
    return NGrid::standardRenderer()->textSize(nullptr, text);
}

// The size the painters of the tests measure a text at (the recording engine's, in both builds).
CSize paintedTextSize(const std::string& text) {
    NGridTest::CRecordingDevice device;
    lt::gui::CPainter painter(&device);
    return NGrid::measureText(painter, nullptr, text);
}

NGrid::TBrush brush(std::uint32_t bgr) {
    // Makes a brush from a BGR number, which drawList prints back unchanged.
    return NGrid::TBrush(NGrid::TRgbColor::fromBgr(bgr));
}

// ---- The column header ----

// Columns 1 > 11 > 111 (expanded), 2, 3 (expansion fixed) > 31, 4 > 41 (collapsed), 5; rows 100 to 104. Header cell
// colours 0x0000cc for column c (11 -> 0x11 ...) and 0x8000cc when selected.
class ColumnHeader : public ::testing::Test {
protected:
    ColumnHeader() : g(true) {
        g.tree.columnChildren = {{H, {1, 2, 3, 4, 5}}, {1, {11}}, {11, {111}}, {3, {31}}, {4, {41}}};
        g.tree.rowChildren = {{H, {100, 101, 102, 103, 104}}};
        // Code 15 on column 3 is what the cases call fixed expansion: column 3 then gets a band
        // but no box.
        g.tree.set(15, 3, true);
        const std::map<int, std::uint32_t> colours{{1, 0x11},  {11, 0x22}, {111, 0x33}, {2, 0x44}, {3, 0x55},
                                                   {31, 0x66}, {4, 0x77},  {41, 0x78},  {5, 0x88}};
        // Each header cell answers 79 with its normal brush and 83 with its selected one, the same
        // low bits with 0x800000 added.
        for (const auto& [column, colour] : colours) {
            g.tree.set(79, SCellId(H, column), brush(colour));
            g.tree.set(83, SCellId(H, column), brush(0x800000 | colour));
        }
        // The handle must be set before the header serves any cell; without it the header draws
        // and handles nothing.
        g.header->setHeaderHandle(H);
        // With true the expansion reaches column 11 as well, which the expanded-second-level case
        // shows by its box 5; RowHeaderExpansion shows false expanding one level only.
        g.header->expand(1, true);
        // Rebuilds the orders after the expansion and clears the log before any case runs.
        g.recalc();
    }

    CTreeHeaderGrid g;
};

TEST_F(ColumnHeader, BandsPerAncestorLevelWithTheExpandBoxInPlaceOfTheColumnsOwn) {
    // Each case lists the cell's own fill, then its box or its own band, then its ancestors' bands
    // from nearest to top. With levels counted from 0, column 111's own band at level 2 is 5 thick
    // at y 10, and column 1's at level 0 is 3 thick at y 1. The box lies at x 25, y 4 on level 0
    // and y 9 on level 1.
    struct SCase {
        const char* name;
        int column;
        bool selected;
        std::vector<std::string> expected;
    };
    // The cell at 10..50 by 0..60; bands at y = 5 * level + 3 - thickness / 2 - 1, the box at x = 10 + (40 - 9) / 2.
    const SCase cases[] = {
        {"expanded top-level column", 1, false, {"fill 10,0,40,60 #000011", "pixmap 5 25,4"}},
        {"collapsed column", 4, false, {"fill 10,0,40,60 #000077", "pixmap 4 25,4"}},
        {"expanded second level", 11, false, {"fill 10,0,40,60 #000022", "pixmap 5 25,9", "fill 10,1,40,3 #000011"}},
        {"leaf at the third level",
         111,
         false,
         {"fill 10,0,40,60 #000033", "fill 10,10,40,5 #000033", "fill 10,5,40,5 #000022", "fill 10,1,40,3 #000011"}},
        {"selected leaf: the selected brushes of its ancestors",
         111,
         true,
         {"fill 10,0,40,60 #800033", "fill 10,10,40,5 #800033", "fill 10,5,40,5 #800022", "fill 10,1,40,3 #800011"}},
        {"leaf at the top level", 2, false, {"fill 10,0,40,60 #000044", "fill 10,1,40,3 #000044"}},
        {"fixed expansion: a band, no box", 3, false, {"fill 10,0,40,60 #000055", "fill 10,1,40,3 #000055"}},
        {"child of a fixed column",
         31,
         false,
         {"fill 10,0,40,60 #000066", "fill 10,5,40,5 #000066", "fill 10,1,40,3 #000055"}},
    };
    for (const SCase& c : cases) {
        // The selection is cleared for every case, so only the selected-leaf case has a selected
        // column; its ancestors' bands then take their selected brushes too.
        g.tree.selection.columns.clear();
        if (c.selected)
            g.tree.selection.columns.insert(c.column);
        EXPECT_EQ(paintCell(g, SCellId(H, c.column), CRect(CPoint(10, 0), CSize(40, 60))), c.expected) << c.name;
    }
}

TEST_F(ColumnHeader, TheEnginesPaintingPlacesTheBandsInTheViewport) {
    // Paints the strip through the engine rather than the header directly, so each header cell is
    // put at its own place: column 11's ops are those of the direct paint shifted 30 to the right.
    NGridTest::CRecordingDevice device;
    lt::gui::CPainter painter(&device);
    g.grid.paintViewport(NGrid::NViewport::columnHeader, painter);
    // Column 11 lies at 40..80 in the column header strip: its parent's band on top, its own box below.
    const std::vector<std::string> ops = drawList(device.engine);
    EXPECT_NE(std::find(ops.begin(), ops.end(), "fill 40,1,40,3 #000011"), ops.end());
    EXPECT_NE(std::find(ops.begin(), ops.end(), "pixmap 5 55,9"), ops.end());
}

TEST_F(ColumnHeader, ContentStacksMarkPictureCheckBoxAndText) {
    struct SCase {
        const char* name;
        int style;
        bool expanded;
        bool ticked;
        int flags;
        int mark;
        int box;
        bool upright;
    };
    // Style 1 draws pixmap 1 for a collapsed cell and 0 for an expanded one, style 2 draws 3 and
    // 2; the check box is pixmap 6 when clear and 7 when ticked.
    const SCase cases[] = {
        {"style 1 collapsed, clear box, upright text", 1, false, false, 0x100, 1, 6, true},
        {"style 1 expanded, ticked box", 1, true, true, 0, 0, 7, false},
        {"style 2 collapsed", 2, false, false, 0, 3, 6, false},
        {"style 2 expanded", 2, true, false, 0, 2, 6, false},
    };
    const SCellId cell(H, 2);
    g.tree.set(86, cell, NGrid::standardPixmap(3));
    // Code 14 on column 2 gives its header cell a check box; 12 on the column ticks it.
    g.tree.set(14, 2, true);
    g.tree.set(94, cell, std::string("Name"));
    const CSize text = paintedTextSize("Name");
    for (const SCase& c : cases) {
        g.tree.set(74, cell, c.style);
        // The mark's expanded state is set through the engine, not answered from the source's
        // table.
        g.engine().setProperty(75, cell, c.expanded);
        g.tree.set(12, 2, c.ticked);
        g.tree.set(93, cell, c.flags);
        // The cell at 10..50 by 0..100, one level: content from y = 18, each item its height + 5 below the last; the
        // check box at x = min(10 + 12 + 16, 50 - 9) + 1, y = 26.
        const CSize size = c.upright ? CSize(text.height(), text.width() + 4) : text;
        const std::vector<std::string> expected{"fill 10,0,40,100 #000044",
                                                "fill 10,1,40,3 #000044",
                                                "pixmap " + std::to_string(c.mark) + " 25,18",
                                                "pixmap 3 25,32",
                                                "pixmap " + std::to_string(c.box) + " 39,26",
                                                "clip " +
                                                    rectText(CRect(CPoint(10 + (40 - size.width()) / 2, 46), size))};
        std::vector<std::string> ops = paintCell(g, cell, CRect(CPoint(10, 0), CSize(40, 100)));
        // Ops may follow the expected prefix, but at least one must, and the last must be the text
        // itself.
        ASSERT_GE(ops.size(), expected.size() + 1) << c.name;
        // Only the prefix is compared; the cast gives the iterator offset a signed type.
        EXPECT_EQ(std::vector<std::string>(ops.begin(), ops.begin() + static_cast<long>(expected.size())), expected)
            << c.name;
        EXPECT_EQ(ops.back(), "text Name") << c.name;
    }
}

TEST_F(ColumnHeader, TextIsCutAtTheCell) {
    const SCellId cell(H, 2);
    g.tree.set(94, cell, std::string("A rather long name"));
    const CSize text = paintedTextSize("A rather long name");
    // The text must be wider than the 40 pixel cell, or no cutting would be tested.
    ASSERT_GT(text.width(), 40);
    const std::vector<std::string> ops = paintCell(g, cell, CRect(CPoint(10, 0), CSize(40, 60)));
    // Centred on the cell, wider than it: drawn within the cell only.
    EXPECT_EQ(ops.at(ops.size() - 2), "clip " + rectText(CRect(CPoint(10, 18), CSize(40, text.height()))));
}

TEST_F(ColumnHeader, MeasuringAHeaderCell) {
    struct SCase {
        const char* name;
        std::string text;
        bool picture;
        int flags;
        bool firstLine;
        CSize expected;
    };
    const CSize name = textSize("Name");
    const CSize twoLines = textSize("a\nb");
    const CSize oneLine = textSize("a");
    // Two lines must measure taller than one, or the first-line case would prove nothing.
    ASSERT_GT(twoLines.height(), oneLine.height());
    // Row position 1 has level 1: content from 18.
    const SCase cases[] = {
        {"text only", "Name", false, 0, false, CSize(name.width(), 18 + name.height() + 5)},
        {"picture and text", "Name", true, 0, false, CSize(std::max(9, name.width()), 18 + 9 + 5 + name.height() + 5)},
        {"upright text", "Name", false, 0x100, false, CSize(name.height(), 18 + name.width() + 4 + 5)},
        {"two lines", "a\nb", false, 0, false, CSize(twoLines.width(), 18 + twoLines.height() + 5)},
        {"the first line only", "a\nb", false, 0, true, CSize(oneLine.width(), 18 + oneLine.height() + 5)},
    };
    const SCellId cell(H, 2);
    for (const SCase& c : cases) {
        g.tree.set(94, cell, c.text);
        g.tree.set(93, cell, c.flags);
        g.tree.set(86, cell, c.picture ? NGrid::standardPixmap(3) : NGrid::TPixmapPtr());
        // Without a picture the 86 answer is removed altogether, so the source gives no answer
        // rather than an empty pixmap.
        if (!c.picture)
            g.tree.answers.erase(std::remove_if(g.tree.answers.begin(), g.tree.answers.end(),
                                                [](const auto& a) { return a.code == 86; }),
                                 g.tree.answers.end());
        TVariant size;
        // Measured through the engine with code 99 at row position 1; firstLine limits the text to
        // its first line.
        ASSERT_TRUE(g.engine().getProperty(99, NGrid::SMeasureData{cell, 1, c.firstLine}, size)) << c.name;
        EXPECT_EQ(size, TVariant(c.expected)) << c.name;
    }
    TVariant size;
    // Asked directly, the header leaves a body cell unmeasured.
    EXPECT_FALSE(g.header->getProperty(g.engine(), 99, NGrid::SMeasureData{SCellId(100, 2), 1, false}, size))
        << "a body cell";
}

TEST_F(ColumnHeader, ExpandedSet) {
    NGrid::KController& e = g.engine();
    // Column expansion is read and written with code 11 on the column; the answer is kept even for
    // column 5, which has no children.
    e.setProperty(11, 5, true);
    EXPECT_EQ(e.property(11, 5), TVariant(true));
    // A code 12 set sent straight to the header changes what 11 reports for the same column.
    g.header->setProperty(e, 12, 5, false);
    EXPECT_EQ(e.property(11, 5), TVariant(false));
    g.header->setProperty(e, 12, 5, true);
    EXPECT_EQ(e.property(11, 5), TVariant(true));
    e.setProperty(11, 5, false);
    EXPECT_EQ(e.property(11, 5), TVariant(false));
    TVariant answer;
    // No expansion answer comes for -1 or for the header handle itself.
    EXPECT_FALSE(g.header->getProperty(e, 11, -1, answer));
    EXPECT_FALSE(g.header->getProperty(e, 11, H, answer));

    // expandAll expands only columns with children, 1, 11, 3 and 4, fixed column 3 included; the
    // leaves stay collapsed.
    g.header->expandAll();
    for (int column : {1, 11, 111, 2, 3, 31, 4, 41, 5})
        EXPECT_EQ(e.property(11, column), TVariant(column == 1 || column == 11 || column == 3 || column == 4))
            << column;
}

TEST(RowHeaderExpansion, ExpandedSetAndExpandAll) {
    CTreeHeaderGrid g(false);
    g.tree.rowChildren = {{H, {100, 101}}, {100, {1001, 1002}}, {1001, {10011}}};
    g.header->setHeaderHandle(H);
    NGrid::KController& e = g.engine();
    // Rows use code 1 for expansion where columns use 11.
    e.setProperty(1, 101, true);
    EXPECT_EQ(e.property(1, 101), TVariant(true));
    e.setProperty(1, 101, false);
    // false expands row 100 alone: its child 1001 stays collapsed although it has a child of its
    // own.
    g.header->expand(100, false);
    EXPECT_EQ(e.property(1, 100), TVariant(true));
    EXPECT_EQ(e.property(1, 1001), TVariant(false)) << "not recursive";
    // Only rows with children end up expanded, 100 and 1001; row 101, reset to false above, stays
    // collapsed.
    g.header->expandAll();
    for (int row : {100, 101, 1001, 1002, 10011})
        EXPECT_EQ(e.property(1, row), TVariant(row == 100 || row == 1001)) << row;
}

// ---- The row header ----

// Rows 100 (children 1001, expanded; a style-1 mark, a picture, a check box) and 101; columns 1 and 2.
class RowHeader : public ::testing::Test {
protected:
    RowHeader() : g(false) {
        g.tree.rowChildren = {{H, {100, 101}}, {100, {1001}}};
        g.tree.columnChildren = {{H, {1, 2}}};
        g.tree.set(79, SCellId(100, H), brush(0x10));
        g.tree.set(83, SCellId(100, H), brush(0x800010));
        g.tree.set(79, SCellId(1001, H), brush(0x20));
        g.header->setHeaderHandle(H);
        // Expanding row 100 puts its child 1001 into the row order at the next recalc.
        g.header->expand(100, false);
        g.recalc();
    }

    CTreeHeaderGrid g;
};

TEST_F(RowHeader, NoBandsTheBoxIndentedByLevel) {
    // The cell at 0..80 by 20..40: the box at x = 11 * (L - 1) + 7, centred vertically.
    EXPECT_EQ(paintCell(g, SCellId(100, H), CRect(CPoint(0, 20), CSize(80, 20))),
              (std::vector<std::string>{"fill 0,20,80,20 #000010", "pixmap 5 7,25"}));
    // With row 100 selected only the fill changes, to its 83 brush.
    g.tree.selection.rows.insert(100);
    EXPECT_EQ(paintCell(g, SCellId(100, H), CRect(CPoint(0, 20), CSize(80, 20))),
              (std::vector<std::string>{"fill 0,20,80,20 #800010", "pixmap 5 7,25"}));
    // Leaf 1001 has no box, so only its fill is drawn.
    EXPECT_EQ(paintCell(g, SCellId(1001, H), CRect(CPoint(0, 20), CSize(80, 20))),
              (std::vector<std::string>{"fill 0,20,80,20 #000020"}));
}

TEST_F(RowHeader, ContentRunsLeftToRightCentredVerticallyNeverUpright) {
    const SCellId cell(1001, H);
    g.tree.set(74, cell, 1);
    g.tree.set(86, cell, NGrid::standardPixmap(3));
    g.tree.set(4, 1001, true);
    // Codes 4 and 2 on row 1001 give it a ticked check box, drawn as pixmap 7.
    g.tree.set(2, 1001, true);
    g.tree.set(94, cell, std::string("Pin"));
    // The upright flag is set but the row header ignores it: the clip keeps the text's own width
    // and height.
    g.tree.set(93, cell, 0x100);
    const CSize text = paintedTextSize("Pin");
    // Level 2: from x = 11 * 2 + 10; the mark 9 + 5, the picture 9 + 10; the check box at 11 + 39,
    // 20 + (20 - 16) / 2 + 7.
    const std::vector<std::string> expected{
        "fill 0,20,120,20 #000020",
        "pixmap 1 32,25",
        "pixmap 3 46,25",
        "pixmap 7 50,29",
        "clip " + rectText(CRect(CPoint(65, 20 + (20 - std::min(20, text.height())) / 2),
                                 CSize(text.width(), std::min(20, text.height())))),
        "text Pin",
    };
    // Traced: content starts at 32 with the collapsed style-1 mark, the picture at 32 + 9 + 5 = 46
    // and the text at 46 + 9 + 10 = 65; the text's height is capped at the 20 pixel row and
    // centred in it.
    EXPECT_EQ(paintCell(g, cell, CRect(CPoint(0, 20), CSize(120, 20))), expected);

    TVariant size;
    const CSize measured = textSize("Pin");
    // Measuring at row position 2 gives width 65 + text width + 5 and a height of at least the 9
    // pixel pictures.
    ASSERT_TRUE(g.engine().getProperty(99, NGrid::SMeasureData{cell, 2, false}, size));
    EXPECT_EQ(size, TVariant(CSize(65 + measured.width() + 5, std::max(9, measured.height()))));
}

// ---- Pointer events ----

struct SStep {
    // kind is the event code and item the column or row the step hits; x and y are the point
    // within its cell.
    int kind;
    int item;
    int x;
    int y;
    int held = 0;    // the held-buttons field
    int buttons = 0; // the event's own buttons
    int along = -1;  // the pointer's viewport coordinate along the axis, when not the cell's
    // With body set the step goes to that column's cell in row 100, or that row's cell in column
    // 1, in the body viewport.
    bool body = false;
};

struct SPointerCase {
    // Each case runs on a fresh grid and is checked by the whole log, the grid's cursor, whether
    // the header is still resizing and what the last step returned.
    const char* name;
    std::vector<SStep> steps;
    std::string sets;
    NGrid::ECursorShape cursor;
    bool resizing;
    bool consumed; // the last step's
};

// Short names keep each step of the case tables on one line.
constexpr int kMove = NGrid::eCellMove;
constexpr int kPress = NGrid::eCellPress;
constexpr int kRelease = NGrid::eCellRelease;
constexpr int kDouble = NGrid::eCellDoubleClick;
constexpr int kEnter = NGrid::eCellEnter;
constexpr int kLeave = NGrid::eCellLeaveGrid;
constexpr int L = NGrid::NMouse::left;
constexpr int R = NGrid::NMouse::right;

// Sends the steps as the grid core would: the cell, the point in it, its positions and the point in the viewport
// (the header strips are not scrolled).
bool send(CTreeHeaderGrid& g, bool columns, const SStep& s) {
    NGrid::KController& e = g.engine();
    NGrid::KGridGeometry& geometry = e.geometry();
    NGrid::SCellEventData data;
    NGrid::SCellId cell;
    if (columns) {
        const int position = geometry.colPosition(s.item);
        // A cell's strip offset is its left edge less the first column's: column 4 starts at 52,
        // so x 10 in it is 62 in the strip.
        const int start = geometry.colLeft(position) - geometry.colLeft(1);
        cell = s.body ? SCellId(100, s.item) : SCellId(H, s.item);
        data.viewport = s.body ? NGrid::NViewport::body : NGrid::NViewport::columnHeader;
        data.cellPosition = CPoint(position, s.body ? 1 : 0);
        // along replaces the computed coordinate, letting a step point past the strip, as 1000
        // does, or into a neighbouring cell.
        data.viewportPoint = CPoint(s.along >= 0 ? s.along : start + s.x, s.y);
    } else {
        const int position = geometry.rowPosition(s.item);
        const int start = geometry.rowTop(position) - geometry.rowTop(1);
        cell = s.body ? SCellId(s.item, 1) : SCellId(s.item, H);
        data.viewport = s.body ? NGrid::NViewport::body : NGrid::NViewport::rowHeader;
        data.cellPosition = CPoint(s.body ? 1 : 0, position);
        data.viewportPoint = CPoint(s.x, s.along >= 0 ? s.along : start + s.y);
    }
    data.cellPoint = CPoint(s.x, s.y);
    data.state = s.held;
    data.buttons = s.buttons;
    // Returns whether a source consumed the event sent with code 128.
    return e.setProperty(128, NGrid::SCellEventId{s.kind, cell}, data);
}

void runPointerCases(CTreeHeaderGrid& (*makeGrid)(), bool columns, const std::vector<SPointerCase>& cases) {
    for (const SPointerCase& c : cases) {
        // makeGrid builds a new grid for every case, so no state from one case carries into the
        // next.
        CTreeHeaderGrid& g = makeGrid();
        bool consumed = false;
        for (const SStep& step : c.steps)
            consumed = send(g, columns, step);
        EXPECT_EQ(g.log.all(), c.sets) << c.name;
        EXPECT_EQ(g.grid.cursor(), c.cursor) << c.name;
        EXPECT_EQ(g.header->isResizing(), c.resizing) << c.name;
        EXPECT_EQ(consumed, c.consumed) << c.name;
    }
}

// Columns 1 (40 wide; child 11, collapsed; a check box), 2 (10), 3 (2), 4 (12), 5 (40, not resizable), 6 (40): in
// the column header strip at 0, 40, 50, 52, 64 and 104; the strip is 320 wide.
std::unique_ptr<CTreeHeaderGrid> g_columns;
CTreeHeaderGrid& columnGrid() {
    // Each call replaces and destroys the previous grid, so a reference from an earlier call must
    // not be used after the next one.
    g_columns = std::make_unique<CTreeHeaderGrid>(true);
    CTreeHeaderGrid& g = *g_columns;
    g.tree.columnChildren = {{H, {1, 2, 3, 4, 5, 6}}, {1, {11}}};
    g.tree.rowChildren = {{H, {100, 101}}};
    // Code 14 gives column 1 a check box, and 16 set false makes column 5 not resizable.
    g.tree.set(14, 1, true);
    g.tree.set(16, 5, false);
    g.sizes.setColWidth(2, 10);
    g.sizes.setColWidth(3, 2);
    g.sizes.setColWidth(4, 12);
    g.header->setHeaderHandle(H);
    // recalc also clears the log, so each case's log starts empty.
    g.recalc();
    return g;
}

TEST(ColumnHeaderPointer, StateMachine) {
    // The log of a press on column 4's right zone: 108 with 13 goes with the column-resize cursor,
    // 32 is set false, 138 names 128 with the header, and 120 carries column 4 and its width 12.
    // During a drag each 26 carries the new width and the following 118 the width before it; 122
    // ends with the final width and 138 then names no source.
    const std::string resize4 = "108(-,13) 32(-,false) 138(128,header) 120(4,12)";
    // Column 2, 10 wide, is hit at x 1, 5 and 9: both ends are resize zones, the middle is not. A
    // press 2 pixels left of column 4's border at 64 makes pointer 72 give 72 - 52 + 2 = 22.
    // Pointer 42 would give less than 5, so the width stops at 5. Column 2's left zone resizes
    // column 1: pointer 51 gives 50. (18, 6) hits column 1's box from (15, 4), and (30, 28) its
    // check box from (29, 26).
    const std::vector<SPointerCase> cases{
        {"left zone of a 10 wide column", {{kMove, 2, 1, 10}}, "108(-,13)", NGrid::eCursorColumnResize, false, false},
        {"inside", {{kMove, 2, 5, 10}}, "", NGrid::eCursorDefault, false, false},
        {"right zone", {{kMove, 2, 9, 10}}, "108(-,13)", NGrid::eCursorColumnResize, false, false},
        {"left zone needs the previous column resizable", {{kMove, 6, 1, 10}}, "", NGrid::eCursorDefault, false, false},
        {"left zone of the first column", {{kMove, 1, 1, 10}}, "", NGrid::eCursorDefault, false, false},
        {"a 2 pixel wide column has only the right zone",
         {{kMove, 3, 0, 10}, {kPress, 3, 0, 10, L, L}},
         "108(-,13) 32(-,false) 138(128,header) 120(3,2)",
         NGrid::eCursorColumnResize,
         true,
         true},
        {"a drag to the left stops at 5",
         {{kMove, 4, 10, 10}, {kPress, 4, 10, 10, L, L}, {kMove, 2, 2, 10, L}, {kRelease, 2, 2, 10, L, L}},
         resize4 + " 26(4,5) 118(4,12) 122(4,5) 138(128,none) 108(-,17)",
         NGrid::eCursorDefault,
         false,
         true},
        {"a drag past the strip's right edge stops there",
         {{kMove, 4, 10, 10}, {kPress, 4, 10, 10, L, L}, {kMove, 6, 30, 10, L, 0, 1000}},
         resize4 + " 26(4,267) 118(4,12)",
         NGrid::eCursorColumnResize,
         true,
         true},
        {"entering and leaving cells while resizing are steps",
         {{kMove, 4, 10, 10}, {kPress, 4, 10, 10, L, L}, {kEnter, 5, 8, 10, L, 0, 72}, {kLeave, 5, 9, 10, L, 0, 73}},
         resize4 + " 26(4,22) 118(4,12) 26(4,23) 118(4,22)",
         NGrid::eCursorColumnResize,
         true,
         true},
        {"the button let go unseen ends the resize at the next move",
         {{kMove, 4, 10, 10}, {kPress, 4, 10, 10, L, L}, {kMove, 4, 10, 10}},
         resize4 + " 122(4,12) 138(128,none) 108(-,13)",
         NGrid::eCursorColumnResize,
         false,
         false},
        {"a release over a border stays on it",
         {{kMove, 4, 10, 10}, {kPress, 4, 10, 10, L, L}, {kRelease, 4, 10, 10, L, L}},
         resize4 + " 122(4,12) 138(128,none)",
         NGrid::eCursorColumnResize,
         false,
         true},
        {"press on the left zone of the first column",
         {{kMove, 1, 1, 10}, {kPress, 1, 1, 10, L, L}},
         "",
         NGrid::eCursorDefault,
         false,
         false},
        {"left zone resizes the previous column",
         {{kMove, 2, 1, 10}, {kPress, 2, 1, 10, L, L}, {kMove, 2, 11, 10, L}},
         "108(-,13) 32(-,false) 138(128,header) 120(1,40) 26(1,50) 118(1,40)",
         NGrid::eCursorColumnResize,
         true,
         true},
        {"double click on the right zone fits this column",
         {{kMove, 2, 9, 10}, {kDouble, 2, 9, 10, L, L}},
         "108(-,13) 133(false,2) 126(-1,all)",
         NGrid::eCursorColumnResize,
         false,
         true},
        {"double click on the left zone fits the previous column",
         {{kMove, 2, 1, 10}, {kDouble, 2, 1, 10, L, L}},
         "108(-,13) 133(false,1) 126(-1,all)",
         NGrid::eCursorColumnResize,
         false,
         true},
        {"double click inside toggles the expansion",
         {{kDouble, 1, 20, 50, L, L}},
         "32(-,false) 142(1,true)",
         NGrid::eCursorDefault,
         false,
         true},
        {"double click on the check box toggles the tick",
         {{kDouble, 1, 30, 28, L, L}},
         "32(-,false) 144(1,true)",
         NGrid::eCursorDefault,
         false,
         true},
        {"double click on the corner", {{kDouble, H, 20, 20, L, L}}, "32(-,false)", NGrid::eCursorDefault, false, true},
        {"press on the expand box of a collapsed column",
         {{kPress, 1, 18, 6, L, L}},
         "32(-,false) 142(1,true)",
         NGrid::eCursorDefault,
         false,
         true},
        {"press on the check box",
         {{kPress, 1, 30, 28, L, L}},
         "32(-,false) 144(1,true)",
         NGrid::eCursorDefault,
         false,
         true},
        {"press with the right button held", {{kPress, 2, 5, 10, R, R}}, "", NGrid::eCursorDefault, false, false},
        {"release on an active box", {{kRelease, 1, 18, 6, L, L}}, "", NGrid::eCursorDefault, false, true},
        {"release after holding a header cell",
         {{kPress, 2, 5, 10, L, L}, {kRelease, 2, 5, 10, L, L}},
         "",
         NGrid::eCursorDefault,
         false,
         false},
        {"a move while a header cell is held only goes idle",
         {{kPress, 2, 5, 10, L, L}, {kMove, 2, 9, 10, L}, {kMove, 2, 9, 10, L}},
         "108(-,13)",
         NGrid::eCursorColumnResize,
         false,
         false},
        {"enter a border, then the inside",
         {{kEnter, 2, 9, 10}, {kEnter, 2, 5, 10}},
         "108(-,13) 108(-,17)",
         NGrid::eCursorDefault,
         false,
         true},
        {"a move along a border keeps the resize cursor",
         {{kMove, 2, 9, 10}, {kMove, 2, 8, 10}},
         "108(-,13) 108(-,13)",
         NGrid::eCursorColumnResize,
         false,
         false},
        {"entering another border from a border",
         {{kMove, 2, 9, 10}, {kEnter, 4, 10, 10}},
         "108(-,13) 108(-,13)",
         NGrid::eCursorColumnResize,
         false,
         true},
        {"a move from a border to the inside",
         {{kMove, 2, 9, 10}, {kMove, 2, 5, 10}},
         "108(-,13) 108(-,17)",
         NGrid::eCursorDefault,
         false,
         false},
        {"leave from a border",
         {{kMove, 2, 9, 10}, {kLeave, 2, 9, 10}},
         "108(-,13) 108(-,17)",
         NGrid::eCursorDefault,
         false,
         true},
        {"a body cell is not the header's",
         {{kMove, 2, 9, 10, 0, 0, -1, true}},
         "",
         NGrid::eCursorDefault,
         false,
         false},
        {"from a border onto a body cell the cursor goes back",
         {{kMove, 2, 9, 10}, {kMove, 2, 9, 10, 0, 0, -1, true}},
         "108(-,13) 108(-,17)",
         NGrid::eCursorDefault,
         false,
         false},
    };
    // Moves over the header return unconsumed even when they change the cursor; moves during a
    // drag, enter and leave steps, and presses that start something are consumed.
    runPointerCases(columnGrid, true, cases);
}

TEST(ColumnHeaderPointer, NotWhileResizing) {
    CTreeHeaderGrid& g = columnGrid();
    send(g, true, {kMove, 4, 10, 10});
    send(g, true, {kPress, 4, 10, 10, L, L});
    TVariant answer;
    // While a column is being resized the header answers 31 with false; after the release it no
    // longer answers 31.
    EXPECT_TRUE(g.engine().getProperty(31, TVariant(), answer));
    EXPECT_EQ(answer, TVariant(false));
    send(g, true, {kRelease, 4, 10, 10, L, L});
    EXPECT_FALSE(g.engine().getProperty(31, TVariant(), answer));
}

// Rows 100 (child 1001, collapsed; a style-1 mark on its header cell), 101, 102 (2 high), 103: in the row header
// strip at 0, 20, 40 and 42.
std::unique_ptr<CTreeHeaderGrid> g_rows;
CTreeHeaderGrid& rowGrid() {
    // Each call replaces and destroys the previous row grid, as columnGrid does.
    g_rows = std::make_unique<CTreeHeaderGrid>(false);
    CTreeHeaderGrid& g = *g_rows;
    g.tree.rowChildren = {{H, {100, 101, 102, 103}}, {100, {1001}}};
    g.tree.columnChildren = {{H, {1, 2}}};
    // Row 100's header cell has mark style 1, so it shows a mark that a press can toggle.
    g.tree.set(74, SCellId(100, H), 1);
    // Row 102 is only 2 high, leaving room for its bottom zone alone.
    g.sizes.setRowHeight(102, 2);
    g.header->setHeaderHandle(H);
    g.recalc();
    return g;
}

TEST(RowHeaderPointer, StateMachine) {
    // Row logs use 119, 25, 117 and 121 where columns use 120, 26, 118 and 122, 134 to fit and 141
    // to expand, and 108 carries 14 with the row-resize cursor. Row 101's drag presses 2 pixels
    // above its border at 40 and moves to 48, giving 48 - 20 + 2 = 30. Row 100's box lies from (7,
    // 5) and its mark from x 11 + 10 = 21. So (10, 8) hits the box and (25, 8) the mark, which
    // toggles with either button, even after a move over a border.
    const std::vector<SPointerCase> cases{
        {"a 2 pixel high row has only the bottom zone",
         {{kMove, 102, 5, 0}, {kPress, 102, 5, 0, L, L}},
         "108(-,14) 32(-,false) 138(128,header) 119(102,2)",
         NGrid::eCursorRowResize,
         true,
         true},
        {"a drag on the bottom zone",
         {{kMove, 101, 5, 18}, {kPress, 101, 5, 18, L, L}, {kMove, 101, 5, 28, L}, {kRelease, 101, 5, 28, L, L}},
         "108(-,14) 32(-,false) 138(128,header) 119(101,20) 25(101,30) 117(101,20) 121(101,30) 138(128,none)",
         NGrid::eCursorRowResize,
         false,
         true},
        {"double click on the top zone fits the previous row",
         {{kMove, 101, 5, 1}, {kDouble, 101, 5, 1, L, L}},
         "108(-,14) 134(false,100) 126(-1,all)",
         NGrid::eCursorRowResize,
         false,
         true},
        {"press on the expand box",
         {{kPress, 100, 10, 8, L, L}},
         "32(-,false) 141(100,true)",
         NGrid::eCursorDefault,
         false,
         true},
        {"press on the expand-mark picture",
         {{kPress, 100, 25, 8, L, L}},
         "75((100;-2),true) 126(-1,all)",
         NGrid::eCursorDefault,
         false,
         true},
        {"press on the expand-mark picture over a border",
         {{kMove, 100, 25, 19}, {kPress, 100, 25, 8, L, L}},
         "108(-,14) 75((100;-2),true) 126(-1,all)",
         NGrid::eCursorRowResize,
         false,
         true},
        {"press on the expand-mark picture with the right button",
         {{kPress, 100, 25, 8, R, R}},
         "75((100;-2),true) 126(-1,all)",
         NGrid::eCursorDefault,
         false,
         true},
        {"double click inside toggles the expansion",
         {{kDouble, 101, 60, 10, L, L}},
         "32(-,false) 141(101,true)",
         NGrid::eCursorDefault,
         false,
         true},
    };
    runPointerCases(rowGrid, false, cases);
    // The picture toggles the cell, never the row's expansion.
    CTreeHeaderGrid& g = rowGrid();
    send(g, false, {kPress, 100, 25, 8, L, L});
    EXPECT_EQ(g.engine().property(75, SCellId(100, H)), TVariant(true));
    EXPECT_EQ(g.engine().property(1, 100), TVariant(false));
}

// ---- Keys ----

TEST(TreeHeaderKeys, ExpandCollapseAndTheMarkToggle) {
    struct SCase {
        const char* name;
        bool columns;
        SCellId current;
        int key;
        bool pressed;
        std::string sets;
        bool consumed;
    };
    // Keys act on the current cell's column or row in the header's direction: down expands and up
    // collapses a column, right expands a row, and space toggles the style-1 mark of the current
    // column's header cell. Leaves, fixed columns, released keys, other keys and a current cell in
    // the header itself are left unconsumed.
    const SCase cases[] = {
        {"down on a collapsed column with children", true, SCellId(100, 1), NGrid::NKey::down, true, "142(1,true)",
         true},
        {"down on an expanded column", true, SCellId(100, 7), NGrid::NKey::down, true, "", false},
        {"up on an expanded column", true, SCellId(100, 7), NGrid::NKey::up, true, "142(7,false)", true},
        {"up on a column whose expansion is fixed", true, SCellId(100, 8), NGrid::NKey::up, true, "", false},
        {"down on a leaf", true, SCellId(100, 2), NGrid::NKey::down, true, "", false},
        {"down with the current cell in the header column", true, SCellId(100, H), NGrid::NKey::down, true, "", false},
        {"a released key", true, SCellId(100, 1), NGrid::NKey::down, false, "", false},
        {"space on a header cell of style 1", true, SCellId(100, 2), NGrid::NKey::space, true,
         "75((-2;2),true) 126(-1,all)", true},
        {"space where there is no mark", true, SCellId(100, 1), NGrid::NKey::space, true, "", false},
        {"right on a collapsed row with children", false, SCellId(100, 1), NGrid::NKey::right, true, "141(100,true)",
         true},
        {"left on a leaf row", false, SCellId(101, 1), NGrid::NKey::left, true, "", false},
        {"right with the current cell in the header row", false, SCellId(H, 1), NGrid::NKey::right, true, "", false},
        {"down in the row header", false, SCellId(100, 1), NGrid::NKey::down, true, "", false},
    };
    for (const SCase& c : cases) {
        CTreeHeaderGrid& g = c.columns ? columnGrid() : rowGrid();
        // Column grids gain column 7 with a child and column 8 with a child but fixed expansion,
        // both expanded through 11, and a style-1 mark on column 2's header cell.
        if (c.columns) {
            g.tree.columnChildren[7] = {71};
            g.tree.columnChildren[8] = {81};
            g.tree.columnChildren[H] = {1, 2, 7, 8};
            g.tree.set(15, 8, true);
            g.tree.set(74, SCellId(H, 2), 1);
            g.engine().setProperty(11, 7, true);
            g.engine().setProperty(11, 8, true);
            g.recalc();
        }
        // Code 65 sets the current cell the key acts on; the log is cleared afterwards so only the
        // key's sets remain.
        g.engine().setProperty(65, TVariant(), c.current);
        g.log.sets.clear();
        NGrid::SKeyEventData key;
        key.viewport = NGrid::NViewport::body;
        key.key = c.key;
        key.pressed = c.pressed;
        // Keys go through the engine with code 131; the result says whether a source consumed the
        // key.
        EXPECT_EQ(g.engine().setProperty(131, TVariant(), key), c.consumed) << c.name;
        EXPECT_EQ(g.log.all(), c.sets) << c.name;
    }
}

// ---- Serving no cell ----

TEST(TreeHeaderWithoutHandle, DrawsMeasuresAndHandlesNothingButAnswersExpanded) {
    // Without setHeaderHandle, each orientation gets a border move, a press there, a double click
    // and an expand key; none is consumed and nothing is logged, yet expansion set through 11 or 1
    // still reads back.
    for (bool columns : {true, false}) {
        CTreeHeaderGrid g(columns);
        g.tree.columnChildren = {{H, {1, 2}}, {1, {11}}};
        g.tree.rowChildren = {{H, {100, 101}}, {100, {1001}}};
        g.recalc();
        const int item = columns ? 1 : 100;
        const SCellId cell = columns ? SCellId(H, 1) : SCellId(100, H);
        g.tree.set(94, cell, std::string("Name"));
        // The current cell gives the expand key a column 1 and a row 100 to act on.
        g.engine().setProperty(65, TVariant(), SCellId(100, 1));
        EXPECT_TRUE(paintCell(g, cell, CRect(CPoint(0, 0), CSize(40, 60))).empty());
        TVariant size;
        EXPECT_FALSE(g.header->getProperty(g.engine(), 99, NGrid::SMeasureData{cell, 1, false}, size));
        // x 39 lies at column 1's right border and y 19 at row 100's bottom one, where a served
        // header would show a resize cursor.
        const SStep border{kMove, item, columns ? 39 : 5, columns ? 10 : 19};
        EXPECT_FALSE(send(g, columns, border));
        EXPECT_FALSE(send(g, columns, {kPress, item, border.x, border.y, L, L}));
        EXPECT_FALSE(send(g, columns, {kDouble, item, 5, 5, L, L}));
        NGrid::SKeyEventData key;
        key.key = columns ? NGrid::NKey::down : NGrid::NKey::right;
        EXPECT_FALSE(g.engine().setProperty(131, TVariant(), key));
        EXPECT_EQ(g.log.all(), "");
        EXPECT_EQ(g.grid.cursor(), NGrid::eCursorDefault);
        g.engine().setProperty(columns ? 11 : 1, item, true);
        EXPECT_EQ(g.engine().property(columns ? 11 : 1, item), TVariant(true));
    }
}

TEST(TreeHeaderWithoutHandle, APlainTablesRowHeaderPaintsNothingAndKeepsTheCursor) {
    auto table = NOLGridTest::makeTable();
    NGrid::KHeadlessGrid& grid = table->grid;
    // Rows are 20 high: the row header strip's borders lie at 19 and 20, its column's at 39.
    for (const CPoint& point : {CPoint(20, 19), CPoint(20, 20), CPoint(39, 10), CPoint(20, 10)}) {
        // The points cover both row borders, the column border and the inside; the cursor stays
        // default at each.
        grid.mouseMove(NGrid::NViewport::rowHeader, point);
        EXPECT_EQ(grid.cursor(), NGrid::eCursorDefault);
    }
    NGridTest::CRecordingDevice device;
    lt::gui::CPainter painter(&device);
    NGrid::KPainter engine(painter);
    // Rendering row 100's header cell directly is not consumed and records no operation.
    EXPECT_FALSE(
        table->tree.setProperty(table->engine(), 140, TVariant(),
                                NGrid::SRenderData{SCellId(100, H), CRect(0, 0, 40, 20), &engine, &table->engine()}));
    EXPECT_TRUE(drawList(device.engine).empty());
}

} // namespace

} // namespace NOL::TEST::TreeHeaderTest
