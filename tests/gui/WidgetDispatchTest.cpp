#include "gui/Application.h"
#include "gui/HeadlessSystem.h"
#include "gui/NativeSystem.h"
#include "gui/NativeWindow.h"
#include "gui/Painter.h"
#include "gui/Pixmap.h"
#include "gui/RecordingPaintEngine.h"
#include "tests/gui/WidgetProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace lt::gui::WidgetDispatchTest {
namespace {

using test::CProbe;
using test::logSignal;

LPARAM pointParam(int x, int y) {
    return static_cast<LPARAM>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) | static_cast<std::uint32_t>(x & 0xFFFF));
}

// A shown top-level widget with one child, over the headless window system; no key is down at the start or end.
class WidgetDispatchTest : public testing::Test {
protected:
    void SetUp() override {
        top = std::make_unique<CProbe>(nullptr);
        top->setGeometry(0, 0, 200, 100);
        child = std::make_unique<CProbe>(top.get());
        child->setGeometry(10, 10, 80, 40);
        top->show();
        native::pumpMessages();
        top->log.clear();
        child->log.clear();
    }
    void TearDown() override {
        for (int key : {VK_MENU, VK_CONTROL, VK_SHIFT})
            native::headless::setKeyDown(key, false);
        child.reset();
        top.reset();
        native::pumpMessages();
    }

    LRESULT send(UINT message, WPARAM wParam, LPARAM lParam) {
        return native::sendMessage(child->hwnd(), message, wParam, lParam);
    }

    std::unique_ptr<CProbe> top;
    std::unique_ptr<CProbe> child;
};

// Every input event is default-processed when its handlers leave it ignored, and only then; the handler runs before
// the signal. (What each message's event holds is the dispatch table of the widget tests, run in both builds.)
TEST_F(WidgetDispatchTest, IgnoredInputGoesToTheDefaultProcedure) {
    const UINT messages[] = {WM_LBUTTONDOWN, WM_MBUTTONDOWN,   WM_RBUTTONDOWN,   WM_LBUTTONUP,     WM_MBUTTONUP,
                             WM_RBUTTONUP,   WM_LBUTTONDBLCLK, WM_MBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MOUSEMOVE,
                             WM_MOUSELEAVE,  WM_MOUSEHOVER,    WM_MOUSEWHEEL,    WM_KEYDOWN,       WM_KEYUP,
                             WM_CONTEXTMENU, WM_USER + 9,      WM_PASTE};
    for (UINT message : messages) {
        for (bool accept : {false, true}) {
            SCOPED_TRACE(std::to_string(message) + (accept ? " accepted" : " ignored"));
            child->acceptInput = accept;
            const int defaults = native::headless::defaultProcessed();
            EXPECT_EQ(0, send(message, 0, pointParam(1, 2)));
            EXPECT_EQ(accept ? defaults : defaults + 1, native::headless::defaultProcessed());
        }
    }

    child->log.clear();
    logSignal(child->mousePressSignal, child->log, "signal");
    logSignal(child->keyReleaseSignal, child->log, "signal");
    send(WM_LBUTTONDOWN, 0, 0);
    send(WM_KEYUP, 'A', 0);
    ASSERT_EQ(4u, child->log.size());
    EXPECT_EQ("signal", child->log[1]);
    EXPECT_EQ("signal", child->log[3]);
}

// The wheel event starts accepted and carries the signed delta and the screen position as the message gives them.
TEST_F(WidgetDispatchTest, WheelStartsAccepted) {
    struct SWheel : CWidget {
        explicit SWheel(CWidget* parent) : CWidget(parent, 0) {}
        int delta = 0;
        bool accepted = false;
        void onMouseWheelEvent(CMouseWheelEvent* e) override {
            delta = e->delta();
            accepted = e->isAccepted();
        }
    } wheel(top.get());
    const int defaults = native::headless::defaultProcessed();
    const WPARAM down = static_cast<WPARAM>(static_cast<std::uint16_t>(-240)) << 16;
    EXPECT_EQ(0, native::sendMessage(wheel.impl()->hwnd(), WM_MOUSEWHEEL, down, pointParam(500, 600)));
    EXPECT_EQ(-240, wheel.delta);
    EXPECT_TRUE(wheel.accepted);
    EXPECT_EQ(defaults, native::headless::defaultProcessed());
}

// Alt on mouse events and every modifier of keys and context menus come from the key state, not the message.
TEST_F(WidgetDispatchTest, ModifiersFromTheKeyState) {
    native::headless::setKeyDown(VK_MENU, true);
    send(WM_LBUTTONDOWN, 0, pointParam(1, 1));
    EXPECT_EQ("press Left (1,1) --A--- clicks 1", child->log.back());
    native::headless::setKeyDown(VK_MENU, false);
    native::headless::setKeyDown(VK_SHIFT, true);
    send(WM_KEYDOWN, 'A', 0);
    EXPECT_EQ("keyPress A text= S--", child->log.back());
    native::headless::setKeyDown(VK_SHIFT, false);
    native::headless::setKeyDown(VK_CONTROL, true);
    send(WM_KEYUP, 'A', 0);
    EXPECT_EQ("keyRelease A text= -C-", child->log.back());
    send(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(child->hwnd()), pointParam(-1, -1));
    EXPECT_EQ("menu 1 (-1,-1) -C----", child->log.back());
}

// Messages no operation takes go to the default procedure from the widget's own procedure; messages before
// WM_NCCREATE (no implementation in the user data yet) too.
TEST_F(WidgetDispatchTest, UnroutedMessagesAndMessagesBeforeCreation) {
    const int defaults = native::headless::defaultProcessed();
    EXPECT_EQ(0, send(WM_GETMINMAXINFO, 0, 0));
    EXPECT_EQ(defaults + 1, native::headless::defaultProcessed());
    EXPECT_EQ(0, child->impl()->dispatch(child->hwnd(), WM_GETMINMAXINFO, 0, 0, false));
    EXPECT_EQ(defaults + 1, native::headless::defaultProcessed());
    EXPECT_TRUE(child->log.empty());

    const HWND bare = native::createWindow("STATIC", WS_CHILD, top->hwnd(), 5);
    const int before = native::headless::defaultProcessed();
    EXPECT_EQ(0, CWidgetImpl::widgetWindowProc(bare, WM_USER + 1, 0, 0));
    EXPECT_EQ(before + 1, native::headless::defaultProcessed());
    native::destroyWindow(bare);
}

// The show message reaches only the signals; it is always default-processed too.
TEST_F(WidgetDispatchTest, ShowAndHideReachOnlyTheSignals) {
    logSignal(child->showSignal, child->log, "show");
    logSignal(child->hideSignal, child->log, "hide");
    const int defaults = native::headless::defaultProcessed();
    child->hide();
    child->show();
    EXPECT_EQ((std::vector<std::string>{"hide", "show"}), child->log);
    EXPECT_EQ(defaults + 2, native::headless::defaultProcessed());
}

// Paint brackets the handler with the update region: its bounding rectangle, then validated.
TEST_F(WidgetDispatchTest, PaintGetsTheUpdateRegion) {
    child->update(CRect(1, 1, 5, 5), false);
    child->update(CRect(10, 2, 20, 8), true);
    child->update(CRect(70, 30, 200, 200), false);
    child->repaint();
    EXPECT_EQ((std::vector<std::string>{"paint (1,1,80,40)"}), child->log);
    CRect pending;
    EXPECT_FALSE(native::updateRect(child->hwnd(), pending));
    child->repaint();
    EXPECT_EQ(1u, child->log.size());
}

// A scroll moves the update region with the content and adds what came into view; a scroll as far as the client
// area reaches invalidates it whole. The child's client area is 80 by 40.
TEST_F(WidgetDispatchTest, AScrollMovesTheUpdateRegionAndAddsWhatCameIntoView) {
    struct SCase {
        std::optional<CRect> pending;
        int dx, dy;
        CRect expected;
    };
    const SCase cases[] = {
        {std::nullopt, 0, -5, CRect(0, 35, 80, 40)},
        {std::nullopt, 0, 5, CRect(0, 0, 80, 5)},
        {std::nullopt, -10, 0, CRect(70, 0, 80, 40)},
        {std::nullopt, 10, 0, CRect(0, 0, 10, 40)},
        {std::nullopt, 0, 40, CRect(0, 0, 80, 40)},
        {CRect(10, 10, 20, 20), 0, 3, CRect(0, 0, 80, 23)},
        {CRect(10, 10, 20, 20), 0, -30, CRect(0, 10, 80, 40)},
        {CRect(10, 10, 20, 20), -5, 0, CRect(5, 0, 80, 40)},
    };
    for (const SCase& c : cases) {
        child->repaint();
        if (c.pending)
            child->update(*c.pending, false);
        child->scroll(c.dx, c.dy);
        CRect pending;
        ASSERT_TRUE(native::updateRect(child->hwnd(), pending)) << c.dx << "," << c.dy;
        EXPECT_EQ(pending, c.expected) << c.dx << "," << c.dy;
    }
    child->repaint();
    child->hide();
    child->scroll(0, 5);
    CRect pending;
    EXPECT_FALSE(native::updateRect(child->hwnd(), pending)) << "a hidden window ignores it";
}

// WM_PRINTCLIENT paints the whole client area into the context it gives, here a pixmap's recording engine, as
// WM_PAINT would into the window; the window's own engine draws nothing and the update region waits for its paint.
TEST_F(WidgetDispatchTest, PrintClientPaintsIntoTheGivenContextAndLeavesTheUpdateRegion) {
    struct SFiller : CWidget {
        explicit SFiller(CWidget* parent) : CWidget(parent, 0) {}
        void onPaintEvent(CPaintEvent* event) override {
            CPainter painter(this);
            painter.fillRect(event->rect(), CBrush(CColor(10, 20, 30), CBrushStyle::SolidPattern));
        }
    };
    SFiller filler(top.get());
    filler.setGeometry(5, 5, 60, 30);
    filler.show();
    native::pumpMessages();
    auto* own = static_cast<CRecordingPaintEngine*>(filler.paintEngine());
    ASSERT_NE(own, nullptr);
    own->clearOps();
    filler.update(CRect(1, 1, 5, 5), false);

    CPixmap target(60, 30);
    auto* recorded = static_cast<CRecordingPaintEngine*>(target.paintEngine());
    ASSERT_NE(recorded, nullptr);
    recorded->clearOps();
    const HDC context = target.impl()->deviceContext();
    EXPECT_EQ(
        0, native::sendMessage(filler.impl()->hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(context), PRF_CLIENT));

    std::vector<CRect> fills;
    for (const SPaintOp& op : recorded->ops())
        if (op.kind == EPaintOp::FillRect)
            fills.push_back(op.rect);
    EXPECT_EQ(fills, (std::vector<CRect>{CRect(0, 0, 60, 30)})) << "the whole client area, into the given context";
    EXPECT_TRUE(own->ops().empty()) << "nothing on the window's own context";
    EXPECT_EQ(filler.paintEngine(), own) << "the window's engine is its own again";
    CRect pending;
    ASSERT_TRUE(native::updateRect(filler.impl()->hwnd(), pending));
    EXPECT_EQ(pending, CRect(1, 1, 5, 5));
}

// Timers fire on the manual clock in the order they fall due, from id 1 up across widgets.
TEST_F(WidgetDispatchTest, TimersFireInOrderOnTheManualClock) {
    const int slow = top->startTimer(30);
    const int fast = child->startTimer(20);
    EXPECT_EQ(slow + 1, fast);
    native::headless::advanceClock(60);
    const std::string s = "timer " + std::to_string(slow);
    const std::string f = "timer " + std::to_string(fast);
    EXPECT_EQ((std::vector<std::string>{f, f, f}), child->log);
    EXPECT_EQ((std::vector<std::string>{s, s}), top->log);

    std::vector<std::string> order;
    logSignal(top->timerSignal, order, "slow");
    logSignal(child->timerSignal, order, "fast");
    native::headless::advanceClock(60);
    // At 120 both fall due; the slow one fired last at 90, the fast one at 100.
    EXPECT_EQ((std::vector<std::string>{"fast", "slow", "fast", "slow", "fast"}), order);
    child->killTimer(fast);
    native::headless::advanceClock(60);
    EXPECT_EQ((std::vector<std::string>{"fast", "slow", "fast", "slow", "fast", "slow", "slow"}), order);
    top->killTimer(slow);
}

// Tracking is asked for at creation and after every move; a hover message ends the hover request.
TEST_F(WidgetDispatchTest, MouseTrackingIsRenewedByMoves) {
    EXPECT_TRUE(native::headless::isTrackingHover(child->hwnd()));
    send(WM_MOUSEHOVER, 0, 0);
    EXPECT_FALSE(native::headless::isTrackingHover(child->hwnd()));
    EXPECT_TRUE(native::headless::isTrackingLeave(child->hwnd()));
    send(WM_MOUSEMOVE, 0, pointParam(1, 1));
    EXPECT_TRUE(native::headless::isTrackingHover(child->hwnd()));
    send(WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(native::headless::isTrackingLeave(child->hwnd()));
}

// An override cursor wins over the widget's own.
TEST_F(WidgetDispatchTest, SetCursorPrefersTheOverrideCursor) {
    CApplication* application = CApplication::getApplication();
    application->setOverrideCursor(CCursor(CCursorShape::wait()));
    native::setCursor(nullptr);
    EXPECT_EQ(1, send(WM_SETCURSOR, 0, 0));
    EXPECT_EQ(CCursor(CCursorShape::wait()).impl()->handle(), native::currentCursor());
    application->restoreOverrideCursor();
    EXPECT_EQ(1, send(WM_SETCURSOR, 0, 0));
    EXPECT_EQ(CCursor(CCursorShape::arrow()).impl()->handle(), native::currentCursor());
}

// The tooltip's request gets the widget's text (kept by the widget) or none; other notifications are default ones.
TEST_F(WidgetDispatchTest, ToolTipTextRequest) {
    child->setToolTip("pin count");
    NMTTDISPINFOA info{};
    info.hdr.code = TTN_GETDISPINFOA;
    info.hinst = reinterpret_cast<HINSTANCE>(1);
    EXPECT_EQ(0, send(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info)));
    ASSERT_NE(nullptr, info.lpszText);
    EXPECT_STREQ("pin count", info.lpszText);
    EXPECT_EQ(nullptr, info.hinst);

    child->setToolTip("");
    EXPECT_EQ(0, send(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info)));
    EXPECT_EQ(nullptr, info.lpszText);

    const int defaults = native::headless::defaultProcessed();
    info.hdr.code = 0;
    send(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(defaults + 1, native::headless::defaultProcessed());
}

std::vector<UINT> barSaw;

LRESULT recordingBar(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    barSaw.push_back(message);
    return message == WM_HSCROLL || message == WM_VSCROLL
               ? 9
               : native::defaultWindowProcedure(window, message, wParam, lParam);
}

// The scroll bar that sent a scroll message handles it itself; one whose notification comes back to itself does not
// loop.
TEST_F(WidgetDispatchTest, ScrollMessagesGoBackToTheScrollBar) {
    EXPECT_EQ(0, send(WM_HSCROLL, 0, 0));
    CProbe bar(child.get(), 0, "SCROLLBAR");
    native::setWindowProcedure(bar.impl()->hwnd(), &recordingBar);
    barSaw.clear();
    EXPECT_EQ(9, send(WM_HSCROLL, 1, reinterpret_cast<LPARAM>(bar.impl()->hwnd())));
    EXPECT_EQ(std::vector<UINT>{WM_HSCROLL}, barSaw);

    bar.impl()->subclass();
    EXPECT_EQ(9, send(WM_VSCROLL, 1, reinterpret_cast<LPARAM>(bar.impl()->hwnd())));
    EXPECT_EQ((std::vector<UINT>{WM_HSCROLL, WM_VSCROLL}), barSaw);
    bar.impl()->unsubclass();
}

// Creation and destruction send what Windows sends, in its order.
TEST_F(WidgetDispatchTest, CreationAndDestructionMessages) {
    struct SCounter : CWidget {
        explicit SCounter(CWidget* parent) : CWidget(parent, 0) {}
    };
    const int defaults = native::headless::defaultProcessed();
    auto made = std::make_unique<SCounter>(child.get());
    // WM_NCCREATE, WM_CREATE and the visible show are default-processed; WM_SIZE is the widget's.
    EXPECT_EQ(defaults + 3, native::headless::defaultProcessed());
    const HWND window = made->impl()->hwnd();
    made.reset();
    EXPECT_FALSE(native::isWindow(window));
}

// A hundred widgets, half of them subclassed controls, leave no window, map entry or context behind.
TEST_F(WidgetDispatchTest, HundredWidgetsLeaveNothingBehind) {
    const int contexts = native::takenDCs();
    std::vector<std::unique_ptr<CProbe>> widgets;
    std::vector<HWND> windows;
    for (int i = 0; i < 100; ++i) {
        widgets.push_back(std::make_unique<CProbe>(child.get(), 0, i % 2 == 0 ? "" : "EDIT"));
        if (i % 2 != 0)
            widgets.back()->impl()->subclass();
        windows.push_back(widgets.back()->hwnd());
    }
    EXPECT_EQ(contexts + 100, native::takenDCs());
    widgets.clear();
    EXPECT_EQ(contexts, native::takenDCs());
    for (HWND window : windows) {
        EXPECT_FALSE(native::isWindow(window));
        EXPECT_EQ(nullptr, CWidgetImpl::findWidget(window));
    }
}

} // namespace
} // namespace lt::gui::WidgetDispatchTest
