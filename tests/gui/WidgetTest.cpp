#include "gui/Application.h"
#include "gui/NativeSystem.h"
#include "gui/NativeWindow.h"
#include "tests/gui/WidgetProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace lt::gui::WidgetTest {
namespace {

using test::CProbe;
using test::logSignal;

bool contains(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

// A hidden borderless top-level widget at (100, 50), 300 by 200, with two children; pending messages are delivered at
// the end.
class WidgetTest : public testing::Test {
protected:
    void SetUp() override {
        top = std::make_unique<CProbe>(nullptr, WS_BORDER);
        ASSERT_NE(nullptr, top->hwnd());
        top->setGeometry(100, 50, 300, 200);
        a = std::make_unique<CProbe>(top.get());
        b = std::make_unique<CProbe>(top.get(), WS_BORDER);
        a->setGeometry(0, 0, 50, 50);
        b->setGeometry(10, 20, 102, 52);
        native::pumpMessages();
        top->log.clear();
        a->log.clear();
        b->log.clear();
    }
    void TearDown() override {
        b.reset();
        a.reset();
        top.reset();
        native::pumpMessages();
    }

    // Shows the top widget and drops what the showing delivered.
    void showTop() {
        top->show();
        native::pumpMessages();
        top->log.clear();
        a->log.clear();
        b->log.clear();
    }

    std::unique_ptr<CProbe> top;
    std::unique_ptr<CProbe> a;
    std::unique_ptr<CProbe> b;
};

// A widget without a parent is a bare popup: none of the requested style, no child id drawn; children take
// consecutive ids and get WS_CHILD and WS_VISIBLE.
TEST_F(WidgetTest, CreationStylesAndChildIds) {
    const std::uint64_t next = CWidgetImpl::nextChildId();
    CProbe popup(nullptr, WS_BORDER | WS_CHILD);
    EXPECT_EQ(WS_POPUP, native::windowStyle(popup.hwnd()) & (WS_POPUP | WS_CHILD | WS_VISIBLE | WS_BORDER));
    EXPECT_EQ(0u, popup.impl()->childId());
    EXPECT_EQ(nullptr, popup.parentWidget());
    EXPECT_EQ(next, CWidgetImpl::nextChildId());

    CProbe first(top.get());
    CProbe second(top.get(), WS_BORDER);
    EXPECT_EQ(next, first.impl()->childId());
    EXPECT_EQ(next + 1, second.impl()->childId());
    EXPECT_EQ(static_cast<UINT_PTR>(next + 1), native::controlId(second.hwnd()));
    EXPECT_EQ(WS_CHILD | WS_VISIBLE | WS_BORDER,
              native::windowStyle(second.hwnd()) & (WS_POPUP | WS_CHILD | WS_VISIBLE | WS_BORDER));
    EXPECT_EQ(top->hwnd(), native::parentWindow(second.hwnd()));
    EXPECT_EQ(top.get(), second.parentWidget());
    EXPECT_EQ(&second, CWidgetImpl::findWidget(second.hwnd()));
    // The window's procedure finds the implementation in the user data.
    EXPECT_EQ(static_cast<void*>(second.impl()), native::windowUserData(second.hwnd()));

    std::vector<CWidget*> children;
    top->children(children);
    EXPECT_EQ(4u, children.size());
    EXPECT_TRUE(top->hasChildren());
    EXPECT_FALSE(second.hasChildren());
}

// width and height include the border, size and rect do not; setX keeps the top edge and the size.
TEST_F(WidgetTest, GeometryAndMapping) {
    EXPECT_EQ(10, b->x());
    EXPECT_EQ(20, b->y());
    EXPECT_EQ(102, b->width());
    EXPECT_EQ(52, b->height());
    EXPECT_EQ(CSize(100, 50), b->size());
    EXPECT_EQ(CRect(0, 0, 100, 50), b->rect());
    const CRect topWindow = top->windowRect();
    const CPoint origin = top->mapToGlobal(CPoint(0, 0));
    EXPECT_EQ(CRect(origin.x() + 10, origin.y() + 20, origin.x() + 112, origin.y() + 72), b->windowRect());
    EXPECT_EQ(CPoint(origin.x() + 11, origin.y() + 21), b->mapToGlobal(CPoint(0, 0)));
    EXPECT_EQ(CPoint(5, 6), b->mapFromGlobal(b->mapToGlobal(CPoint(5, 6))));
    EXPECT_EQ(100, topWindow.left());

    // The client size reaches the widget with every change of it.
    b->resize(70, 30);
    EXPECT_EQ((std::vector<std::string>{"resize 68 50", "resize 68 28"}), b->log);
    b->resize(102, 52);
    b->setX(30);
    EXPECT_EQ(30, b->x());
    EXPECT_EQ(20, b->y());
    EXPECT_EQ(102, b->width());
    b->setY(5);
    b->resize(60, 40);
    EXPECT_EQ(CRect(0, 0, 58, 38), b->rect());
    EXPECT_EQ(5, b->y());
    b->move(CPoint(1, 2));
    EXPECT_EQ(CPoint(1, 2), CPoint(b->x(), b->y()));
    EXPECT_EQ(60, b->width());
    b->reparent(a.get(), CPoint(3, 4), false);
    EXPECT_EQ(a.get(), b->parentWidget());
    EXPECT_EQ(a->hwnd(), native::parentWindow(b->hwnd()));
    EXPECT_EQ(CPoint(3, 4), CPoint(b->x(), b->y()));
    EXPECT_FALSE(b->isShown());
    EXPECT_FALSE(top->hasChildren() && [&] {
        std::vector<CWidget*> c;
        top->children(c);
        return std::find(c.begin(), c.end(), b.get()) != c.end();
    }());
}

// polish runs at the first show only; the show and hide signals come from the window's show message.
TEST_F(WidgetTest, ShowPolishesOnceAndSignals) {
    logSignal(top->showSignal, top->log, "show");
    logSignal(top->hideSignal, top->log, "hide");
    EXPECT_TRUE(a->isShown());
    EXPECT_FALSE(a->isVisible());
    top->show();
    top->show();
    EXPECT_EQ(1, top->polishCount);
    EXPECT_TRUE(a->isVisible());
    top->hide();
    EXPECT_FALSE(a->isVisible());
    top->setVisible(true);
    EXPECT_EQ(1, top->polishCount);
    EXPECT_EQ(2, std::count(top->log.begin(), top->log.end(), "show"));
    EXPECT_EQ(1, std::count(top->log.begin(), top->log.end(), "hide"));
    a->setEnabled(false);
    EXPECT_FALSE(a->isEnabled());
    EXPECT_EQ(a->palette().disabledGroup().color(0), a->colorGroup().color(0));
    EXPECT_EQ(CColor(255, 0, 0), a->colorGroup().color(0));
    a->setEnabled(true);
    EXPECT_EQ(CColor(0, 0, 255), a->colorGroup().color(14));
    EXPECT_EQ(CColor(255, 0, 255), a->colorGroup().color(15));
}

// The focus given to a widget with a proxy goes on to the proxy; the widget sends no focus-in event.
TEST_F(WidgetTest, FocusAndProxy) {
    showTop();
    a->setFocus();
    EXPECT_EQ(a->hwnd(), native::focusWindow());
    EXPECT_EQ(a.get(), CApplication::getApplication()->focusWidget());
    EXPECT_EQ(std::vector<std::string>{"focusIn"}, a->log);
    b->setFocus();
    EXPECT_TRUE(contains(a->log, "focusOut"));
    EXPECT_EQ(b.get(), CApplication::getApplication()->focusWidget());

    a->log.clear();
    b->log.clear();
    a->setFocusProxy(b.get());
    native::setFocus(nullptr);
    a->setFocus();
    EXPECT_EQ(b->hwnd(), native::focusWindow());
    EXPECT_EQ(b.get(), CApplication::getApplication()->focusWidget());
    EXPECT_FALSE(contains(a->log, "focusIn"));
    EXPECT_TRUE(contains(b->log, "focusIn"));
}

TEST_F(WidgetTest, CaptureAndGrabber) {
    showTop();
    a->grabMouse();
    EXPECT_EQ(a.get(), CWidget::mouseGrabber());
    b->grabMouse();
    EXPECT_EQ(b.get(), CWidget::mouseGrabber());
    b->releaseMouse();
    EXPECT_EQ(nullptr, CWidget::mouseGrabber());
}

// Timer ids come from one process-wide counter, whatever the widget.
TEST_F(WidgetTest, TimerIdsFollowOneCounter) {
    const int first = a->startTimer(10000);
    const int second = b->startTimer(10000);
    EXPECT_GT(first, 0);
    EXPECT_EQ(first + 1, second);
    a->killTimer(first);
    b->killTimer(second);
}

// Switched off, the window draws nothing; switched on again, it repaints its whole client area.
TEST_F(WidgetTest, UpdatesEnabledHoldsAndThenRepaints) {
    showTop();
    top->update(CRect(1, 2, 30, 40), false);
    native::pumpMessages();
    EXPECT_EQ(std::vector<std::string>{"paint (1,2,30,40)"}, top->log);

    top->log.clear();
    top->setUpdatesEnabled(false);
    EXPECT_FALSE(top->updatesEnabled());
    top->update();
    native::pumpMessages();
    EXPECT_TRUE(top->log.empty());

    top->setUpdatesEnabled(true);
    native::pumpMessages();
    EXPECT_EQ(std::vector<std::string>{"paint (0,0,300,200)"}, top->log);
    EXPECT_TRUE(top->isShown());
}

LPARAM pointParam(int x, int y) {
    return static_cast<LPARAM>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) | static_cast<std::uint32_t>(x & 0xFFFF));
}

struct SDispatchCase {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
    std::string line;
};

// The dispatch table: each message's event with its fields (signed coordinates; the button flags from the message
// but the acting button's as it was before; click counts; the wheel's signed delta at the screen position; the
// keyboard's context menu at (-1, -1); sizes as unsigned words) and the answer of an accepted event.
TEST_F(WidgetTest, DispatchTableBuildsEvents) {
    const WPARAM wheelDown = static_cast<WPARAM>(static_cast<std::uint16_t>(-240)) << 16;
    const SDispatchCase cases[] = {
        {WM_LBUTTONDOWN, MK_LBUTTON, pointParam(5, 6), 0, "press Left (5,6) ------ clicks 1"},
        {WM_MBUTTONDOWN, MK_MBUTTON | MK_SHIFT, pointParam(-5, 7), 0, "press Middle (-5,7) S----- clicks 1"},
        {WM_RBUTTONDOWN, MK_RBUTTON | MK_LBUTTON, pointParam(1, -2), 0, "press Right (1,-2) ---L-- clicks 1"},
        {WM_LBUTTONUP, 0, pointParam(3, 4), 0, "release Left (3,4) ---L-- clicks 1"},
        {WM_MBUTTONUP, MK_CONTROL, pointParam(3, 4), 0, "release Middle (3,4) -C--M- clicks 1"},
        {WM_RBUTTONUP, 0, pointParam(3, 4), 0, "release Right (3,4) -----R clicks 1"},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, pointParam(8, 9), 0, "double Left (8,9) ------ clicks 2"},
        {WM_MBUTTONDBLCLK, MK_MBUTTON, pointParam(8, 9), 0, "double Middle (8,9) ------ clicks 2"},
        {WM_RBUTTONDBLCLK, MK_RBUTTON, pointParam(8, 9), 0, "double Right (8,9) ------ clicks 2"},
        {WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, pointParam(32767, -32768), 0,
         "move Button (32767,-32768) ---L-R clicks 0"},
        {WM_MOUSELEAVE, 0, 0, 0, "leave Button (0,0) ------ clicks 0"},
        {WM_MOUSEHOVER, MK_MBUTTON, pointParam(2, 2), 0, "enter Button (2,2) ----M- clicks 0"},
        {WM_MOUSEWHEEL, wheelDown | MK_CONTROL, pointParam(500, -600), 0,
         "wheel Button (500,-600) -C---- clicks 0 delta -240"},
        {WM_CONTEXTMENU, 0, pointParam(-1, -1), 0, "menu 1 (-1,-1) ------"},
        {WM_CONTEXTMENU, 0, pointParam(300, -20), 0, "menu 0 (300,-20) ------"},
        {WM_SIZE, 0, static_cast<LPARAM>(0x8000FFFF), 0, "resize 65535 32768"},
        {WM_TIMER, 77, 0, 0, "timer 77"},
        {WM_USER + 3, 1, 2, 42, "user 3 1 2"},
        {WM_PASTE, 0, 0, 0, "paste"},
    };
    a->acceptInput = true;
    a->userResult = 42;
    for (const SDispatchCase& c : cases) {
        SCOPED_TRACE(c.line);
        a->log.clear();
        EXPECT_EQ(c.result, native::sendMessage(a->hwnd(), c.message, c.wParam, c.lParam));
        EXPECT_EQ(std::vector<std::string>{c.line}, a->log);
    }
    EXPECT_EQ(0, native::sendMessage(a->hwnd(), WM_COMMAND, 1, 0));
}

// A key's text is the character message queued right behind it; none when the next key message is not one.
TEST_F(WidgetTest, KeyTextFromTheQueuedCharacter) {
    a->acceptInput = true;
    native::postMessage(a->hwnd(), WM_KEYDOWN, 'A', 0);
    native::postMessage(a->hwnd(), WM_CHAR, 'A', 0);
    native::postMessage(a->hwnd(), WM_KEYDOWN, 0x0D, 0);
    native::postMessage(a->hwnd(), WM_KEYUP, 'A', 0);
    native::postMessage(a->hwnd(), WM_CHAR, 'x', 0);
    native::pumpMessages();
    EXPECT_EQ(
        (std::vector<std::string>{"keyPress A text=A ---", "keyPress Return text= ---", "keyRelease A text=x ---"}),
        a->log);
}

// Erasing is never left to the system, nor the cursor: both answer 1.
TEST_F(WidgetTest, EraseBackgroundAndSetCursorAnswerOne) {
    EXPECT_EQ(1, native::sendMessage(a->hwnd(), WM_ERASEBKGND, 0, 0));
    CCursor cross(CCursorShape::cross());
    a->setCursor(cross);
    native::setCursor(nullptr);
    EXPECT_EQ(1, native::sendMessage(a->hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(a->hwnd()), 1));
    EXPECT_EQ(cross.impl()->handle(), native::currentCursor());
    EXPECT_EQ(&cross, &a->cursor());
}

// An accepted user event answers its result; the parameters arrive at full width.
TEST_F(WidgetTest, UserMessageAnswersTheResult) {
    a->acceptInput = true;
    a->userResult = 42;
    const WPARAM wide = (static_cast<WPARAM>(1) << 40) | 3;
    EXPECT_EQ(42, native::sendMessage(a->hwnd(), WM_USER + 7, wide, -4));
    EXPECT_EQ("user 7 " + std::to_string(wide) + " -4", a->log.back());
}

// What the control's own procedure saw, before the widget's subclass procedure took the window over.
std::vector<UINT> ownProcedureSaw;
native::WindowProcedure editProcedure = nullptr;

LRESULT LT_WINDOW_PROC recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ownProcedureSaw.push_back(message);
    return native::callWindowProcedure(editProcedure, window, message, wParam, lParam);
}

// A subclassed control never sees a paste, which answers 1; other messages reach it first and then the widget.
TEST_F(WidgetTest, SubclassedControlSwallowsPaste) {
    CProbe edit(top.get(), 0, "EDIT");
    ASSERT_NE(nullptr, edit.hwnd());
    editProcedure = native::setWindowProcedure(edit.hwnd(), &recordingProcedure);
    edit.impl()->subclass();
    ownProcedureSaw.clear();
    EXPECT_EQ(1, native::sendMessage(edit.hwnd(), WM_PASTE, 0, 0));
    EXPECT_EQ(std::vector<std::string>{"paste"}, edit.log);
    EXPECT_TRUE(ownProcedureSaw.empty());
    native::sendMessage(edit.hwnd(), WM_USER + 5, 1, 2);
    EXPECT_EQ(std::vector<UINT>{WM_USER + 5}, ownProcedureSaw);
    EXPECT_EQ("user 5 1 2", edit.log.back());
    edit.impl()->subclass();
    edit.impl()->unsubclass();
    EXPECT_EQ(reinterpret_cast<void*>(&recordingProcedure),
              reinterpret_cast<void*>(native::windowProcedure(edit.hwnd())));
}

// The window map loses a window when it goes, with the widget's context and engine; the widget stays usable.
TEST_F(WidgetTest, GoneWindowLeavesNoMapEntryOrContext) {
    const int contexts = native::takenDCs();
    auto child = std::make_unique<CProbe>(a.get());
    const HWND window = child->hwnd();
    EXPECT_EQ(contexts + 1, native::takenDCs());
    EXPECT_NE(nullptr, child->paintEngine());
    child->destroyWindow();
    EXPECT_FALSE(native::isWindow(window));
    EXPECT_EQ(nullptr, CWidgetImpl::findWidget(window));
    EXPECT_EQ(nullptr, child->impl()->hwnd());
    EXPECT_EQ(nullptr, child->paintEngine());
    EXPECT_EQ(contexts, native::takenDCs());
    child->update();
    child.reset();

    // Destroying a widget releases its context and forgets its window at once.
    child = std::make_unique<CProbe>(a.get());
    const HWND second = child->hwnd();
    child->grabMouse();
    child.reset();
    EXPECT_FALSE(native::isWindow(second));
    EXPECT_EQ(nullptr, CWidgetImpl::findWidget(second));
    EXPECT_EQ(nullptr, CWidget::mouseGrabber());
    EXPECT_EQ(contexts, native::takenDCs());
}

// A child that outlives its parent has lost its window with the parent's and never calls into the parent.
TEST_F(WidgetTest, ChildOutlivesItsParent) {
    const int contexts = native::takenDCs();
    auto parent = std::make_unique<CProbe>(top.get());
    auto child = std::make_unique<CProbe>(parent.get());
    auto proxied = std::make_unique<CProbe>(top.get());
    proxied->setFocusProxy(child.get());
    const HWND childWindow = child->hwnd();
    parent.reset();
    EXPECT_EQ(nullptr, child->parentWidget());
    EXPECT_FALSE(native::isWindow(childWindow));
    EXPECT_EQ(nullptr, CWidgetImpl::findWidget(childWindow));
    EXPECT_EQ(contexts + 1, native::takenDCs());
    child->setParent(nullptr);
    child.reset();
    EXPECT_EQ(nullptr, proxied->focusProxy());
    proxied.reset();
    EXPECT_EQ(contexts, native::takenDCs());
}

// A window the system refuses leaves the widget with no context or engine, never the screen's.
TEST_F(WidgetTest, FailedCreationTakesNoContext) {
    const int contexts = native::takenDCs();
    CProbe broken(top.get(), 0, "NO_SUCH_CLASS_HERE");
    EXPECT_EQ(nullptr, broken.hwnd());
    EXPECT_EQ(nullptr, broken.impl()->deviceContext());
    EXPECT_EQ(nullptr, broken.paintEngine());
    EXPECT_EQ(contexts, native::takenDCs());
    EXPECT_EQ(top.get(), broken.parentWidget());
}

// The focus widget never names a destroyed widget.
TEST_F(WidgetTest, DestroyedFocusWidgetIsForgotten) {
    showTop();
    auto child = std::make_unique<CProbe>(top.get());
    child->setFocus();
    EXPECT_EQ(child.get(), CApplication::getApplication()->focusWidget());
    child.reset();
    // The system gives the focus to the parent when the focus window goes.
    EXPECT_EQ(top.get(), CApplication::getApplication()->focusWidget());
    EXPECT_EQ(top->hwnd(), native::focusWindow());
}

TEST_F(WidgetTest, AlignTextToolTipAndFont) {
    logSignal(a->alignSignal, a->log, "align");
    a->setAlign(CAlign::Top);
    a->setAlign(CAlign::Top);
    EXPECT_EQ(CAlign::Top, a->align());
    EXPECT_EQ(2, std::count(a->log.begin(), a->log.end(), "align"));
    a->setText("caption");
    EXPECT_EQ("caption", native::windowText(a->hwnd()));
    EXPECT_EQ("", a->text());
    a->setToolTip("tip");
    EXPECT_EQ("tip", a->toolTip());
    CToolTipEvent event;
    a->onToolTipEvent(&event);
    EXPECT_EQ("tip", event.text());
    a->setFont(CFont("Arial", 9, true));
    EXPECT_EQ("Arial", a->font().family());
    EXPECT_TRUE(a->font().bold());
    EXPECT_EQ(&CApplication::getApplication()->style(), &CWidget::style());
}

} // namespace
} // namespace lt::gui::WidgetTest
