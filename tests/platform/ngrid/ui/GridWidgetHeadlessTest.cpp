// Drops on the grid widget through the GUI layer's scripted drag, on the headless window system.

#include "WidgetFixture.h"

#include "gui/DataObject.h"
#include "gui/DragDrop.h"
#include "gui/HeadlessSystem.h"
#include "gui/NativeSystem.h"
#include "gui/ToolTip.h"

#include <gtest/gtest.h>

namespace NOL::TEST::GridWidgetHeadlessTest {

using namespace NGrid;
using namespace NGridUiTest;
using namespace lt::gui;
using lt::gui::CPoint;
using native::headless::SDragStep;

namespace {

// A drag from the top-level window onto a point of the body, released there.
std::vector<std::pair<int, SCellId>> dragOnto(CGridWindow& w, const CPoint& inBody) {
    w.table().heard.clear();
    const CPoint at = w.viewport(kBody).mapToGlobal(inBody);
    CDataObject dragged;
    dragged.createOleObject();
    native::headless::scriptDrag({SDragStep{at, MK_LBUTTON}, SDragStep{at, MK_LBUTTON}, SDragStep{at, 0}});
    w.top.startDrag(dragged);
    return dragOffers(w.table());
}

TEST(GridWidgetDropTest, ADropIsOfferedOnItsCellAndTakenOnlyWhereASourceAccepts) {
    CGridWindow w;
    w.showAndPump();
    EXPECT_TRUE(native::headless::isDropTargetRegistered(w.window(kBody)));
    const SCellId accepting(101, 2);
    acceptDragsOn(w.table(), accepting);
    // (101, 2) lies at 40..80 by 20..40 in the body, (101, 3) beside it.
    const auto dropped = dragOnto(w, CPoint(60, 30));
    ASSERT_FALSE(dropped.empty());
    EXPECT_EQ(dropped.front(), std::make_pair(21, accepting));
    EXPECT_EQ(dropped.back(), std::make_pair(23, accepting));
    const auto refused = dragOnto(w, CPoint(100, 30));
    ASSERT_FALSE(refused.empty());
    for (const auto& [kind, cell] : refused) {
        EXPECT_EQ(kind, 21);
        EXPECT_EQ(cell, SCellId(101, 3));
    }
}

TEST(GridWidgetDropTest, TheDestroyedWidgetRevokesItsViewportsDropTargets) {
    CGridWindow w;
    const HWND body = w.window(kBody);
    w.sources.reset();
    w.grid.reset();
    EXPECT_FALSE(native::headless::isDropTargetRegistered(body));
}

// The drag distance is the system's, 4 when it gives none: a move farther than it with the left button held offers
// the drag start (129 kind 19) on the pressed cell.
TEST(GridWidgetDragStartTest, StartsPastTheSystemsDragDistance) {
    struct SCase {
        int metric;
        int move;
        bool starts;
    };
    const SCase cases[] = {{0, 4, false}, {0, 5, true}, {10, 10, false}, {10, 11, true}};
    for (const SCase& c : cases) {
        native::headless::setSystemMetric(SM_CXDRAG, c.metric);
        CGridWindow w; // laid out by its size alone: nothing needs painting here
        const HWND body = w.window(kBody);
        native::postMessage(body, WM_LBUTTONDOWN, MK_LBUTTON, pointParam(100, 50));
        native::postMessage(body, WM_MOUSEMOVE, MK_LBUTTON, pointParam(100 + c.move, 50));
        native::postMessage(body, WM_LBUTTONUP, 0, pointParam(100 + c.move, 50));
        native::pumpMessages();
        bool started = false;
        for (const SHeard& h : w.table().of(129))
            started = started || h.argument.get<SCellEventId>() == SCellEventId{19, SCellId(102, 3)};
        EXPECT_EQ(started, c.starts) << "metric " << c.metric << ", move " << c.move;
    }
    native::headless::setSystemMetric(SM_CXDRAG, 0);
}

TEST(GridWidgetToolTipTest, TheTipOfTheCellUnderThePointerIs95) {
    CGridWindow w;
    w.showAndPump();
    w.table().cells[95][SCellId(101, 2)] = std::string("a tip");
    CWidget& body = w.viewport(kBody);
    const CPoint at = body.mapToGlobal(CPoint(60, 30));
    native::setCursorPos(at.x(), at.y());
    ASSERT_NE(body.toolTipWindow(), nullptr);
    EXPECT_TRUE(native::headless::hoverToolTip(body.toolTipWindow()->window(), w.window(kBody)));
    EXPECT_EQ(native::headless::toolTipText(body.toolTipWindow()->window()), "a tip");
}

// The widget's timer falls due after the widget went: nothing is called.
TEST(GridWidgetLifetimeTest, ATimerDueAfterTheWidgetWentCallsNothing) {
    CGridWindow w;
    w.showAndPump();
    w.viewport(kBody).setFocus();
    w.engine().setProperty(123, kBody, SCellId(101, 1));
    ASSERT_TRUE(w.sources->lineEditor->hasFocus());
    ASSERT_NE(w.grid->startTimer(5), 0);
    w.sources.reset();
    w.grid.reset();
    native::headless::advanceClock(10);
    native::pumpMessages();
}

} // namespace

} // namespace NOL::TEST::GridWidgetHeadlessTest
