// The table's delayed edit start on the headless system's manual clock, and its destruction with an editor open and
// the start-edit timer running.

#include "TableWindow.h"

#include "gui/HeadlessSystem.h"
#include "gui/WindowMessages.h"

#include <gtest/gtest.h>

namespace NOL::TEST::NOLTableHeadlessTest {

using NGrid::SCellId;
using NGrid::TVariant;
using NOLGridTest::CTableWindow;
using NOLGridTest::pointParam;

namespace {

using namespace lt::gui;

// The viewport handle of the table body, as passed to w.viewport.
constexpr int kBody = NGrid::NViewport::body;
constexpr int kColumnHeaders = 1;
// The immediate start's 1 ms timer runs after the least interval the system gives a timer, as on Windows.
constexpr int kLeastTimerInterval = 10;

class TableEditStart : public ::testing::Test {
protected:
    // Shows the window and pumps messages first, so every viewport exists before a test posts to
    // it.
    TableEditStart() { w.showAndPump(); }

    // Cells are 40 x 20: (101, 1) lies at 0..40 by 20..40 in the body, (-2, 1) at 0..40 by 0..20 in the column
    // header strip.
    void post(int viewport, UINT message, WPARAM keys, int x, int y) {
        // The message is posted, not sent, so nothing happens until pumpMessages runs the queue.
        native::postMessage(w.viewport(viewport), message, keys, pointParam(x, y));
    }
    void click(int viewport, int x, int y) {
        post(viewport, WM_LBUTTONDOWN, MK_LBUTTON, x, y);
        post(viewport, WM_LBUTTONUP, 0, x, y);
        native::pumpMessages();
    }
    void doubleClick(int viewport, int x, int y) {
        click(viewport, x, y);
        // After the first click, the double-click message and its release follow, in the order the
        // window system delivers them.
        post(viewport, WM_LBUTTONDBLCLK, MK_LBUTTON, x, y);
        post(viewport, WM_LBUTTONUP, 0, x, y);
        native::pumpMessages();
    }
    void advance(int milliseconds) {
        // The clock moves only here, so timers fire only when a test pumps after advancing.
        native::headless::advanceClock(milliseconds);
        native::pumpMessages();
    }
    bool editorOpen() { return w.lineEdit().isVisible(); }

    CTableWindow<> w;
};

// The click lands on (101, 1), which is already current, so the start timer is armed. Nothing
// opens at 599 ms, and the editor opens at exactly 600.
TEST_F(TableEditStart, ASlowSecondClickOnTheCurrentCellOpensTheEditorAt600Ms) {
    w.engine().setProperty(65, TVariant(), SCellId(101, 1));
    click(kBody, 20, 30);
    ASSERT_NE(w.table->editTimer(), 0);
    advance(599);
    EXPECT_FALSE(editorOpen());
    advance(1);
    ASSERT_TRUE(editorOpen());
    EXPECT_EQ(w.table->editTimer(), 0);
    EXPECT_EQ(w.table->getEditPosition(), (NOL::GRIDCTRL::SEditPosition{kBody, SCellId(101, 1)}));
    EXPECT_EQ(w.table->getLineEditText(), "empty");
    // Property 32 goes back to false once the edit starts. A click on a different cell sets it
    // true instead.
    EXPECT_EQ(w.engine().property(32), TVariant(false));
    // Opened once: the timer does not fire again.
    w.table->cancelEdit();
    advance(1200);
    EXPECT_FALSE(editorOpen());
}

TEST_F(TableEditStart, AClickOnAnotherCellOnlyArmsTheNextOne) {
    w.engine().setProperty(65, TVariant(), SCellId(101, 1));
    // Position (60, 30) is cell (101, 2), not the current cell, so no timer starts; the click only
    // sets property 32.
    click(kBody, 60, 30);
    EXPECT_EQ(w.table->editTimer(), 0);
    EXPECT_EQ(w.engine().property(32), TVariant(true));
    advance(600);
    EXPECT_FALSE(editorOpen());
}

TEST_F(TableEditStart, ADoubleClickOpensAnEditableCellOnTheImmediateTimerAndNoHeaderCell) {
    // The double-click opens nothing at first. The editor appears only after the least timer
    // interval passes.
    doubleClick(kBody, 60, 30);
    EXPECT_FALSE(editorOpen());
    advance(kLeastTimerInterval);
    ASSERT_TRUE(editorOpen());
    EXPECT_EQ(w.table->getEditPosition().cell, SCellId(101, 2));
    w.table->cancelEdit();

    // Position (20, 10) in the column-header strip is (-2, 1). Double-clicking it starts no timer,
    // even after 600 ms.
    doubleClick(kColumnHeaders, 20, 10);
    EXPECT_EQ(w.table->editTimer(), 0);
    advance(600);
    EXPECT_FALSE(editorOpen());
}

TEST_F(TableEditStart, DisarmingWhileTheTimerRunsCancelsTheStart) {
    w.engine().setProperty(65, TVariant(), SCellId(101, 1));
    click(kBody, 20, 30);
    ASSERT_NE(w.table->editTimer(), 0);
    // Clearing property 32 stops the running timer at once.
    w.engine().setProperty(32, TVariant(), false);
    EXPECT_EQ(w.table->editTimer(), 0);
    advance(600);
    EXPECT_FALSE(editorOpen());
}

TEST_F(TableEditStart, TheEditKeyOpensOnTheImmediateTimerWithAllTextSelected) {
    w.engine().setProperty(65, TVariant(), SCellId(103, 2));
    native::setFocus(w.viewport(kBody));
    NGrid::SKeyEventData edit;
    edit.viewport = kBody;
    edit.key = NGrid::NKey::edit;
    w.engine().setProperty(131, TVariant(), edit);
    // The edit key sets property 63 to 2. A typed letter sets it to 1 in NOLTableTest.
    EXPECT_EQ(w.engine().property(63).get<int>(), 2);
    advance(kLeastTimerInterval - 1);
    EXPECT_FALSE(editorOpen());
    advance(1);
    ASSERT_TRUE(editorOpen());
    DWORD start = 0, end = 0;
    native::sendMessage(w.lineEdit().impl()->hwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                        reinterpret_cast<LPARAM>(&end));
    // The selection runs from 0 to 5, the full length of "empty", so all the text is selected.
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(DWORD(0), DWORD(5)));
}

// Run under the sanitizers: nothing reaches a destroyed source.
TEST(TableLifetime, DestroyedWithAnOpenEditorAndARunning600MsTimerItCallsNoDeadSource) {
    auto w = std::make_unique<CTableWindow<>>();
    w->showAndPump();
    w->engine().setProperty(65, TVariant(), SCellId(101, 1));
    native::setFocus(w->viewport(kBody));
    // Opens the editor directly on (101, 1), without waiting for a timer.
    w->engine().setProperty(123, kBody, SCellId(101, 1));
    ASSERT_TRUE(w->lineEdit().isVisible());
    w->table->armEditStart();
    ASSERT_TRUE(w->table->startEditTimer(false, {kBody, SCellId(101, 1)}));
    // Destroys the window while the editor is open and the 600 ms timer is running. Advancing the
    // clock afterwards would fire any timer that outlived it.
    w.reset();
    native::headless::advanceClock(600);
    native::pumpMessages();
}

} // namespace

} // namespace NOL::TEST::NOLTableHeadlessTest
