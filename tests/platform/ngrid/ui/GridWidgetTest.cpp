// The grid widget on the GUI layer's window system (headless natively, Win32 under Wine): painting, pointer, keys,
// in-cell editors, scrolling, cursors, user messages and destruction, driven through window messages.

#include "WidgetFixture.h"

#include "gui/Key.h"
#include "platform/ngrid/core/MainInstance.h"
#include "platform/ngrid/ui/ScrollBar.h"
#include "platform/ngrid/ui/SystemColors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace NOL::TEST::GridWidgetTest {

using namespace NGrid;
using namespace NGridUi;
using namespace NGridUiTest;
using namespace lt::gui;
using lt::gui::CPoint;
using lt::gui::CRect;

namespace {

// Virtual-key codes for WM_KEYDOWN and WM_KEYUP; type() adds a WM_CHAR only when given a
// character, as 'a' for 0x41.
constexpr WPARAM kKeyA = 0x41;
constexpr WPARAM kKeyReturn = 0x0D;
constexpr WPARAM kKeyEscape = 0x1B;
constexpr WPARAM kKeyTab = 0x09;

// Builds a fresh shown grid window per test, with helpers that post messages to a viewport, pump
// them, type keys and read the table's log of heard sets.
class GridWidgetTest : public ::testing::Test {
protected:
    // Showing and pumping here means every test starts after the first paint of all four
    // viewports.
    GridWidgetTest() { w.showAndPump(); }

    void post(int viewport, UINT message, WPARAM wParam, LPARAM lParam) {
        native::postMessage(w.window(viewport), message, wParam, lParam);
    }
    void pump() { native::pumpMessages(); }
    // A key typed into a window: down, its character when it has one, up.
    void type(HWND window, WPARAM key, int character = 0) {
        native::postMessage(window, WM_KEYDOWN, key, 0);
        // Keys with no character, such as Return or Escape, post only down and up.
        if (character != 0)
            native::postMessage(window, WM_CHAR, static_cast<WPARAM>(character), 0);
        native::postMessage(window, WM_KEYUP, key, 0);
        pump();
    }
    bool visible(int viewport, const SCellId& cell) {
        // Asks the engine for property 147 of the viewport cell and reads the answer as a bool.
        return w.engine().property(147, SViewportCell{viewport, cell, 0, 0}).get<bool>();
    }
    std::vector<SEditEndInfo> ends() {
        // Collects, in order, the value of each set of code 124 the table heard, read as edit-end
        // info.
        std::vector<SEditEndInfo> out;
        for (const SHeard& h : w.table().of(124))
            out.push_back(h.value.get<SEditEndInfo>());
        return out;
    }
    // A source opening the editor on the cell when it hears the key go down, then setting its text.
    void openOnKey(int key, const SCellId& cell, const std::string& text) {
        // Replaces any hook for 131; the lambda copies key, cell and text so it outlives this
        // call, and returns false for other keys or releases so those sets are not consumed.
        w.table().onSet[131] = [=, this](KController& engine, const TVariant&, const TVariant& value) {
            const SKeyEventData& data = value.get<SKeyEventData>();
            if (data.key != key || !data.pressed)
                return false;
            // Property 123 on the body with the cell opens the table's editor there; only then is
            // its text set.
            engine.setProperty(123, kBody, cell);
            w.table().editor->setEditorText(text);
            return true;
        };
    }

    CGridWindow w;
};

// The cells a viewport shows at its size: header parts for the strips, rows from 100 and columns from 1.
std::multiset<SCellId> shownCells(KGridWidget& grid, int viewport) {
    // The header row belongs to viewports 0 and 1 and the header column to 0 and 2; viewports from
    // 2 up have content rows and odd ones content columns.
    const CSize size = grid.getViewPort(viewport)->size();
    std::vector<int> rows{kHeaderHandle};
    std::vector<int> cols{kHeaderHandle};
    if (viewport >= 2) {
        rows.clear();
        // A row counts while its top r * 20 is inside the height, so a partly shown last row
        // counts: a height of 50 gives rows 100, 101 and 102.
        for (int r = 0; r * 20 < size.height(); ++r)
            rows.push_back(100 + r);
    }
    if (viewport % 2 == 1) {
        cols.clear();
        for (int c = 0; c * 40 < size.width(); ++c)
            cols.push_back(1 + c);
    }
    std::multiset<SCellId> cells;
    for (int r : rows)
        for (int c : cols)
            cells.insert(SCellId(r, c));
    return cells;
}

TEST_F(GridWidgetTest, ShowingPaintsEachViewportOnceWithTheCellsItShows) {
    // The top-level window is 640 x 480 and the grid is aligned to fill it.
    EXPECT_EQ(w.grid->size(), CSize(640, 480));
    EXPECT_TRUE(w.grid->horizontalScrollBar().isVisible());
    EXPECT_TRUE(w.grid->verticalScrollBar().isVisible());
    // Each viewport's before and after hooks ran exactly once for the first show.
    const std::array<int, 4> once{1, 1, 1, 1};
    EXPECT_EQ(w.grid->before, once);
    EXPECT_EQ(w.grid->after, once);
    std::multiset<SCellId> expected;
    for (int v = 0; v < NViewport::count; ++v)
        expected.merge(shownCells(*w.grid, v));
    // Compared as multisets, so a cell rendered twice fails the check.
    EXPECT_EQ(std::multiset<SCellId>(w.table().rendered.begin(), w.table().rendered.end()), expected);
    // The body's room is what the bars and headers leave.
    const int extent = CWidget::style().metric(CStyle::ScrollBarExtent);
    // The width loses the 40 of the header column and the vertical bar; the height loses the 20 of
    // the header row and the horizontal bar.
    EXPECT_EQ(w.viewport(kBody).size(), CSize(640 - 40 - extent, 480 - 20 - extent));
}

TEST_F(GridWidgetTest, AClickReachesTheSourcesAsPressAndReleaseOnTheCell) {
    // (102, 3) lies at 80..120 by 40..60 in the body.
    post(kBody, WM_LBUTTONDOWN, MK_LBUTTON, pointParam(100, 50));
    post(kBody, WM_LBUTTONUP, 0, pointParam(100, 50));
    pump();
    std::vector<int> kinds;
    for (const SHeard& h : w.table().of(128)) {
        const auto& id = h.argument.get<SCellEventId>();
        // Other kinds of 128 events are skipped; kinds 2 and 3 must come in that order.
        if (id.kind != 2 && id.kind != 3)
            continue;
        kinds.push_back(id.kind);
        EXPECT_EQ(id.cell, SCellId(102, 3));
        // The point within the cell: 100 - 80 = 20 across, 50 - 40 = 10 down.
        EXPECT_EQ(h.value.get<SCellEventData>().cellPoint, CPoint(20, 10));
    }
    EXPECT_EQ(kinds, (std::vector<int>{2, 3}));
}

TEST_F(GridWidgetTest, ATypedKeyIsOfferedAndOpensTheLineEditorThatReturnAndEscapeClose) {
    w.viewport(kBody).setFocus();
    EXPECT_EQ(w.grid->getFocusedViewPort(), kBody);
    auto& editor = *w.sources->lineEditor;
    openOnKey(65, SCellId(102, 3), "a");
    type(w.window(kBody), kKeyA, 'a');

    const std::vector<SHeard> keys = w.table().of(131);
    // Exactly two 131 sets: the press, carrying the character "a", then the release.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].value.get<SKeyEventData>(), (SKeyEventData{kBody, 65, 0, 65, true, "a"}));
    EXPECT_EQ(keys[1].value.get<SKeyEventData>().key, 65);
    EXPECT_FALSE(keys[1].value.get<SKeyEventData>().pressed);

    // (102, 3) at 120..160 by 60..80 in the grid widget.
    CLineEdit& edit = editor.lineEdit();
    EXPECT_TRUE(edit.isVisible());
    // The body's 80..120 by 40..60 moves by the 40-wide header column and the 20-high header row.
    EXPECT_EQ(CRect(CPoint(edit.x(), edit.y()), edit.size()), CRect(120, 60, 160, 80));
    EXPECT_EQ(edit.text(), "a");
    EXPECT_TRUE(editor.hasFocus());

    type(edit.impl()->hwnd(), kKeyReturn);
    // Return ends the edit with both flags true, hides the editor and gives focus back to the
    // body.
    EXPECT_EQ(ends(), (std::vector<SEditEndInfo>{{true, true}}));
    EXPECT_FALSE(edit.isVisible());
    EXPECT_EQ(native::focusWindow(), w.window(kBody));

    w.table().heard.clear();
    // Reopens the editor directly with the log cleared, so only Escape's sets follow.
    w.engine().setProperty(123, kBody, SCellId(102, 3));
    ASSERT_TRUE(edit.isVisible());
    type(edit.impl()->hwnd(), kKeyEscape);
    std::vector<int> order;
    for (const SHeard& h : w.table().heard)
        if (h.code == 131 || h.code == 124)
            order.push_back(h.code);
    // Escape is offered as a 131 key set before the edit ends, carrying key 279 rather than its
    // virtual-key code.
    EXPECT_EQ(order, (std::vector<int>{131, 124}));
    EXPECT_EQ(w.table().of(131).front().value.get<SKeyEventData>().key, 279);
    EXPECT_EQ(ends(), (std::vector<SEditEndInfo>{{false, false}}));
    EXPECT_FALSE(edit.isVisible());
}

TEST_F(GridWidgetTest, EachEditorShowsOverTheCellAndReturnAndTabAcceptWhileEscapeCancels) {
    auto& line = *w.sources->lineEditor;
    auto& combo = *w.sources->comboEditor;
    struct SEditor {
        TCellEditorPtr editor;
        CWidget* control;
        HWND typedInto;
    };
    // The combo editor is typed into through its edit window, the line editor through its own
    // window.
    const SEditor editors[] = {{w.sources->lineEditor, &line.lineEdit(), line.lineEdit().impl()->hwnd()},
                               {w.sources->comboEditor, &combo.comboBox(), combo.comboBox().editWindow()}};
    const std::pair<WPARAM, SEditEndInfo> keys[] = {
        {kKeyReturn, {true, true}}, {kKeyTab, {true, true}}, {kKeyEscape, {false, false}}};
    for (const SEditor& e : editors)
        for (const auto& [key, end] : keys) {
            // The table answers 106 with this editor, and the log is cleared so each pass sees
            // exactly one end.
            w.table().editor = e.editor;
            w.table().heard.clear();
            w.engine().setProperty(123, kBody, SCellId(101, 2));
            // (101, 2) at 80..120 by 40..60 in the grid widget.
            EXPECT_TRUE(e.control->isVisible());
            EXPECT_EQ(CPoint(e.control->x(), e.control->y()), CPoint(80, 40));
            // The editor opens with the cell's "row,column" text from the table.
            EXPECT_EQ(e.editor->editorText(), "101,2");
            EXPECT_TRUE(e.editor->hasFocus());
            type(e.typedInto, key);
            EXPECT_EQ(ends(), (std::vector<SEditEndInfo>{end})) << "key " << key;
            EXPECT_FALSE(e.control->isVisible());
        }
}

TEST_F(GridWidgetTest, TheWheelScrollsTheBodyAndTheRowStripByThreeRows) {
    // The column strip's origin is kept to show that a vertical scroll leaves it alone.
    const CPoint columns = w.grid->getOrigin(1);
    const CPoint screen = w.viewport(kBody).mapToGlobal(CPoint(100, 100));
    // The delta -120 in the high word is one notch toward the user, and the point is in screen
    // coordinates, so it is mapped from the body first.
    post(kBody, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<std::uint16_t>(-120)) << 16,
         pointParam(screen.x(), screen.y()));
    pump();
    // Three rows of 20 per notch: the body's origin moves from (40, 20) to (40, 80), and the row
    // strip's follows.
    EXPECT_EQ(w.grid->getOrigin(kBody), CPoint(40, 20 + 60));
    EXPECT_EQ(w.grid->getOrigin(2), CPoint(0, 20 + 60));
    EXPECT_EQ(w.grid->getOrigin(1), columns);
    // The bar's value is the content offset, 60, without the header row.
    EXPECT_EQ(w.grid->verticalScrollBar().value(), 60);
}

TEST_F(GridWidgetTest, DraggingTheVerticalThumbToItsEndShowsTheLastRow) {
    KScrollBar& bar = w.grid->verticalScrollBar();
    // The drag runs from the thumb's centre to 50 below the bar's end, so the value stops at the
    // maximum.
    const CRect thumb = bar.thumbRect();
    const HWND window = bar.impl()->hwnd();
    const int x = thumb.left() + thumb.width() / 2;
    native::postMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, pointParam(x, thumb.top() + thumb.height() / 2));
    native::postMessage(window, WM_MOUSEMOVE, MK_LBUTTON, pointParam(x, bar.height() + 50));
    native::postMessage(window, WM_LBUTTONUP, 0, pointParam(x, bar.height() + 50));
    pump();
    EXPECT_TRUE(visible(kBody, SCellId(159, kInvalidHandle)));
    EXPECT_EQ(w.grid->getOrigin(2).y(), w.grid->getOrigin(kBody).y());
    // The offset reaches the core's vertical maximum and stays 0 horizontally.
    EXPECT_EQ(w.grid->core().scrollOffset(), CPoint(0, w.grid->core().maxScrollOffset().y()));
    EXPECT_EQ(bar.value(), bar.maximum());
}

TEST_F(GridWidgetTest, TheScrollBarArrowsStepOneRowAndTheTrackOnePage) {
    KScrollBar& bar = w.grid->verticalScrollBar();
    const HWND window = bar.impl()->hwnd();
    const auto click = [&](const CPoint& at) {
        native::postMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, pointParam(at.x(), at.y()));
        native::postMessage(window, WM_LBUTTONUP, 0, pointParam(at.x(), at.y()));
        pump();
        return w.grid->core().scrollOffset().y();
    };
    const CRect down = bar.forwardArrowRect();
    // A click near the forward arrow's corner steps one 20-high row.
    EXPECT_EQ(click(CPoint(down.left() + 2, down.top() + 2)), 20);
    const int page = w.viewport(kBody).height();
    // A click on the track just above the forward arrow pages by the body's height.
    EXPECT_EQ(click(CPoint(2, bar.height() - down.height() - 2)), 20 + page);
    // Back to the top of the row partly shown at the body's top, or the row before a whole one.
    const int paged = 20 + page;
    const CRect up = bar.backArrowRect();
    // For example, a page of 401 gives 421, not a multiple of 20, so the back arrow returns to
    // 420; a page of 400 gives 420, so it steps to 400.
    EXPECT_EQ(click(CPoint(up.left() + 2, up.top() + 2)), paged % 20 != 0 ? paged / 20 * 20 : paged - 20);
}

// A scroll moves what the body and the row strip showed along with it: only the rows that came into view are
// painted again (natively; Wine's windows here have no surface to move, so only the new row is checked there), and
// the column strip, which did not move, not at all.
TEST_F(GridWidgetTest, AOneRowScrollPaintsOnlyWhatCameIntoView) {
    KScrollBar& bar = w.grid->verticalScrollBar();
    const HWND window = bar.impl()->hwnd();
    const CRect down = bar.forwardArrowRect();
    const int height = w.viewport(kBody).height();
    // Cleared after the first paint so only the scroll's paints are logged.
    w.table().rendered.clear();
    native::postMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, pointParam(down.left() + 2, down.top() + 2));
    native::postMessage(window, WM_LBUTTONUP, 0, pointParam(down.left() + 2, down.top() + 2));
    pump();
    ASSERT_EQ(w.grid->core().scrollOffset().y(), 20);
    // Content rows are 20 high from row 100; the body now shows content [20, 20 + height).
    std::set<int> cameIntoView;
    // Starts at the old bottom edge rounded down to a row: for a height of 410 it gives rows 120
    // and 121.
    for (int r = height / 20; r * 20 < height + 20; ++r)
        cameIntoView.insert(100 + r);
    std::set<int> bodyRows;
    std::set<int> stripRows;
    int columnStrip = 0;
    // Cells on the header row count toward the column strip, cells on the header column toward the
    // row strip.
    for (const SCellId& cell : w.table().rendered) {
        if (cell.row == kHeaderHandle)
            ++columnStrip;
        else if (cell.col == kHeaderHandle)
            stripRows.insert(cell.row);
        else
            bodyRows.insert(cell.row);
    }
    // The last row that came into view must be repainted in the body and the row strip on every
    // platform.
    EXPECT_TRUE(bodyRows.count(*cameIntoView.rbegin()) == 1) << "the row at the bottom is painted";
    EXPECT_TRUE(stripRows.count(*cameIntoView.rbegin()) == 1) << "and its header";
#ifndef _WIN32
    EXPECT_EQ(bodyRows, cameIntoView);
    EXPECT_EQ(stripRows, cameIntoView);
    EXPECT_EQ(columnStrip, 0);
#endif
}

TEST_F(GridWidgetTest, EachPointerShapeOfTheEngineShowsItsCursor) {
    // Pointer-shape values paired with the cursor each must give; 19 and 20 both show the pointing
    // hand.
    const std::pair<int, const CCursorShape*> cases[] = {
        {13, &CCursorShape::sizeHor()}, {14, &CCursorShape::sizeVer()},      {17, &CCursorShape::arrow()},
        {18, &CCursorShape::cross()},   {19, &CCursorShape::pointingHand()}, {20, &CCursorShape::pointingHand()}};
    for (const auto& [shape, cursor] : cases) {
        // Each shape is set through property 108 with an empty argument and read back from the
        // body's cursor.
        w.engine().setProperty(108, TVariant(), shape);
        EXPECT_EQ(w.viewport(kBody).cursor().shape(), *cursor) << shape;
    }
}

TEST_F(GridWidgetTest, AUserMessageAnswersWhatASourceAnswers) {
    // With no answer stored the message returns 0; once userAnswer holds 7 it returns 7.
    EXPECT_EQ(native::sendMessage(w.window(kBody), WM_USER + 3, 0, 0), 0);
    w.table().userAnswer = 7;
    EXPECT_EQ(native::sendMessage(w.window(kBody), WM_USER + 3, 0, 0), 7);
}

TEST_F(GridWidgetTest, EnsuringACellVisibleScrollsTheBodyAndTheStripsFollow) {
    // Property 146 scrolls the body until (159, 30), the last row and column, is in view.
    w.engine().setProperty(146, TVariant(), SViewportCell{kBody, SCellId(159, 30), 0, 0});
    EXPECT_TRUE(visible(kBody, SCellId(159, 30)));
    EXPECT_TRUE(visible(2, SCellId(159, kHeaderHandle)));
    EXPECT_TRUE(visible(1, SCellId(kHeaderHandle, 30)));
    // Each strip shares the body's origin along the axis it scrolls in.
    EXPECT_EQ(w.grid->getOrigin(2).y(), w.grid->getOrigin(kBody).y());
    EXPECT_EQ(w.grid->getOrigin(1).x(), w.grid->getOrigin(kBody).x());
}

TEST_F(GridWidgetTest, PaintingOffPaintsNothingAndBackOnRepaintsEveryViewport) {
    // While painting is off, update requests paint nothing, so the hooks stay at the one call from
    // showing.
    w.grid->enablePainting(false);
    for (int v = 0; v < NViewport::count; ++v)
        w.viewport(v).update();
    pump();
    EXPECT_EQ(w.grid->before, (std::array<int, 4>{1, 1, 1, 1}));
    // Turning painting back on repaints all four viewports without another update call.
    w.grid->enablePainting(true);
    pump();
    EXPECT_EQ(w.grid->before, (std::array<int, 4>{2, 2, 2, 2}));
    EXPECT_EQ(w.grid->after, (std::array<int, 4>{2, 2, 2, 2}));
}

TEST_F(GridWidgetTest, ARefusedViewportIsNotPaintedAndHearsNoAfterHook) {
    // The before hook returns false for the body, so it is counted, but no cell is rendered and
    // the after hook is skipped.
    w.grid->refuse = kBody;
    w.table().rendered.clear();
    w.viewport(kBody).update();
    pump();
    EXPECT_EQ(w.grid->before[kBody], 2);
    EXPECT_EQ(w.grid->after[kBody], 1);
    EXPECT_TRUE(w.table().rendered.empty());
}

TEST_F(GridWidgetTest, ViewportsAndCoordinatesAnswerAsTheCore) {
    // Indices outside 0..3 give null.
    EXPECT_EQ(w.grid->getViewPort(4), nullptr);
    EXPECT_EQ(w.grid->getViewPort(-1), nullptr);
    EXPECT_EQ(w.grid->getViewPort(kBody)->parentWidget(), w.grid.get());
    // Before any viewport takes focus, the answer is the invalid handle.
    EXPECT_EQ(w.grid->getFocusedViewPort(), kInvalidHandle);
    w.grid->getViewPort(2)->setFocus();
    EXPECT_EQ(w.grid->getFocusedViewPort(), 2);
    // Scrolls first, so the comparisons run at a non-zero origin.
    w.engine().setProperty(146, TVariant(), SViewportCell{kBody, SCellId(130, 20), 0, 0});
    KGridCore& core = w.grid->core();
    EXPECT_EQ(w.grid->cell2rect(SCellId(130, 20)), core.cell2rect(SCellId(130, 20)));
    for (int v = 0; v < NViewport::count; ++v) {
        EXPECT_EQ(w.grid->getOrigin(v), core.getOrigin(v));
        EXPECT_EQ(w.grid->grid2viewport(v, CPoint(500, 700)), core.grid2viewport(v, CPoint(500, 700)));
        EXPECT_EQ(w.grid->viewport2grid(v, CPoint(5, 7)), core.viewport2grid(v, CPoint(5, 7)));
        // Each viewport widget's place and size in the grid widget match the core's rectangle.
        EXPECT_EQ(CRect(CPoint(w.viewport(v).x(), w.viewport(v).y()), w.viewport(v).size()), core.viewportRect(v));
    }
}

TEST_F(GridWidgetTest, DestroyedWithTheEditorOpenAndATimerPendingItCallsNoDeadSource) {
    w.viewport(kBody).setFocus();
    w.engine().setProperty(123, kBody, SCellId(101, 1));
    ASSERT_TRUE(w.sources->lineEditor->hasFocus());
    EXPECT_NE(w.grid->startTimer(1), 0);
    // The sources go first, as in the fixture's destructor, and pending messages are pumped only
    // after both are gone; the test has no expectation beyond this pump completing.
    w.sources.reset();
    w.grid.reset();
    pump();
}

TEST(SystemColorsTest, AnswersTheSystemsWindowAndHighlightColoursForAnyCell) {
    CGridWindow w;
    // The colour source answers from the system colour table for body and header cells alike.
    NGridUi::KSystemColors colors(w.grid.get());
    KController& engine = w.engine();
    engine.registerSource(&colors);
    const auto system = [](int index) {
        // System colours come as COLORREF, red in the low byte, which is what fromBgr reads.
        return TRgbColor::fromBgr(static_cast<std::uint32_t>(native::systemColor(index)));
    };
    for (const SCellId& cell : {SCellId(101, 2), SCellId(kHeaderHandle, 3)}) {
        EXPECT_EQ(engine.property(79, cell).get<TBrush>(), TBrush(system(COLOR_WINDOW)));
        EXPECT_EQ(engine.property(82, cell).get<TRgbColor>(), system(COLOR_WINDOWTEXT));
        EXPECT_EQ(engine.property(83, cell).get<TBrush>(), TBrush(system(COLOR_HIGHLIGHT)));
        EXPECT_EQ(engine.property(84, cell).get<TRgbColor>(), system(COLOR_HIGHLIGHTTEXT));
    }
    // It does not provide code 94, which stays with the table.
    EXPECT_FALSE(colors.provides(engine, 94));
}

TEST(MainInstanceTest, KeepsTheHandleGiven) {
    const HINSTANCE before = mainInstance();
    // The value is only stored and read back, never used as a module.
    const auto handle = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x4000));
    setMainInstance(handle);
    EXPECT_EQ(mainInstance(), handle);
    // Restores the previous handle for the tests that follow.
    setMainInstance(before);
}

} // namespace

} // namespace NOL::TEST::GridWidgetTest
