#include "gui/ToolTip.h"
#include "gui/NativeWindow.h"
#include "gui/WidgetImpl.h"
#include "tests/gui/WidgetProbe.h"

#ifndef _WIN32
#include "gui/HeadlessSystem.h"
#endif

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace lt::gui::ToolTipTest {
namespace {

// What the control asks the tool's window before it shows a tip; null when the window gives no text.
const char* askForText(HWND toolTip, HWND tool) {
    NMTTDISPINFOA request{};
    request.hdr.hwndFrom = toolTip;
    request.hdr.idFrom = reinterpret_cast<UINT_PTR>(tool);
    request.hdr.code = TTN_GETDISPINFOA;
    request.lpszText = LPSTR_TEXTCALLBACKA;
    native::sendMessage(tool, WM_NOTIFY, request.hdr.idFrom, reinterpret_cast<LPARAM>(&request));
    return request.lpszText;
}

// The tool the control holds for the window: whether it has one, with its flags and a callback text.
bool toolOf(HWND toolTip, HWND tool, UINT& flags) {
    char buffer[80] = {};
    TOOLINFOA info{};
    info.cbSize = static_cast<UINT>(offsetof(TOOLINFOA, lParam));
    info.hwnd = tool;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = buffer;
    if (native::sendMessage(toolTip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info)) == 0)
        return false;
    flags = info.uFlags;
    return info.lpszText == LPSTR_TEXTCALLBACKA;
}

class ToolTipTest : public testing::Test {
protected:
    void TearDown() override { native::pumpMessages(); }

    CWidget top{nullptr, 0};
    test::CProbe widget{&top};
};

// The tooltip comes once, owned by the widget's window, wraps at 300 pixels and holds the widget's whole window as
// a tool whose text is asked for.
TEST_F(ToolTipTest, EnsureToolTipRegistersTheWidgetOnce) {
    EXPECT_EQ(nullptr, widget.toolTipWindow());
    CToolTip* tip = widget.ensureToolTip();
    ASSERT_NE(nullptr, tip);
    EXPECT_EQ(tip, widget.ensureToolTip());
    EXPECT_EQ(tip, widget.toolTipWindow());
    EXPECT_NE(nullptr, tip->impl());
    const HWND window = tip->window();
    ASSERT_TRUE(native::isWindow(window));
    EXPECT_EQ(300, native::sendMessage(window, TTM_GETMAXTIPWIDTH, 0, 0));
    EXPECT_EQ(1, native::sendMessage(window, TTM_GETTOOLCOUNT, 0, 0));
    UINT flags = 0;
    EXPECT_TRUE(toolOf(window, widget.hwnd(), flags));
    EXPECT_EQ(TTF_IDISHWND | TTF_SUBCLASS, flags & (TTF_IDISHWND | TTF_SUBCLASS));
    EXPECT_FALSE(tip->isVisible());

    CWidget windowless;
    EXPECT_EQ(nullptr, windowless.ensureToolTip());
}

// The widget answers the control's question with its tooltip text, or with none.
TEST_F(ToolTipTest, TheCallbackAnswersTheWidgetsText) {
    const HWND tipWindow = widget.ensureToolTip()->window();
    widget.setToolTip("Pin 4 of U7");
    const char* text = askForText(tipWindow, widget.hwnd());
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("Pin 4 of U7", text);
    widget.setToolTip("");
    EXPECT_EQ(nullptr, askForText(tipWindow, widget.hwnd()));
}

// A window attached anew is registered again.
TEST_F(ToolTipTest, AWindowAttachedAnewBecomesATool) {
    const HWND tipWindow = widget.ensureToolTip()->window();
    const HWND first = widget.hwnd();
    const HWND second = native::createWindow("STATIC", WS_CHILD, top.impl()->hwnd(), 77);
    ASSERT_NE(nullptr, second);
    widget.impl()->attach(second);
    EXPECT_EQ(2, native::sendMessage(tipWindow, TTM_GETTOOLCOUNT, 0, 0));
    UINT flags = 0;
    EXPECT_TRUE(toolOf(tipWindow, second, flags));
    widget.impl()->attach(first);
    native::destroyWindow(second);
}

TEST_F(ToolTipTest, TheTooltipWindowGoesWithItsWidget) {
    auto probe = std::make_unique<test::CProbe>(&top);
    const HWND tipWindow = probe->ensureToolTip()->window();
    probe.reset();
    EXPECT_FALSE(native::isWindow(tipWindow));
}

// The widget's window destroyed from outside takes the tooltip window along: the tooltip lets the handle go and
// sends nothing more; a window attached to the widget afterwards gets a tooltip window of its own.
TEST_F(ToolTipTest, ATooltipLetsGoOfTheWindowThatWentWithItsWidgetsWindow) {
    auto probe = std::make_unique<test::CProbe>(&top);
    CToolTip* tip = probe->ensureToolTip();
    const HWND gone = tip->window();
    ASSERT_TRUE(native::destroyWindow(probe->hwnd()));
    EXPECT_FALSE(native::isWindow(gone));
    EXPECT_EQ(nullptr, tip->window());
    EXPECT_FALSE(tip->isVisible());
    tip->activate(true);
    tip->hide();
    EXPECT_EQ(tip, probe->toolTipWindow());

    const HWND again = native::createWindow("STATIC", WS_CHILD, top.impl()->hwnd(), 78);
    ASSERT_NE(nullptr, again);
    probe->impl()->attach(again);
    ASSERT_TRUE(native::isWindow(tip->window()));
    UINT flags = 0;
    EXPECT_TRUE(toolOf(tip->window(), again, flags));
    const HWND replacement = tip->window();
    probe.reset();
    EXPECT_FALSE(native::isWindow(replacement));
}

#ifndef _WIN32
// Natively the control's showing is driven by hand: an active tooltip shows the widget's text while the mouse rests;
// no text, a pop or a deactivated tooltip show nothing.
TEST_F(ToolTipTest, HeadlessTipShowsTheWidgetsTextWhileActive) {
    top.show();
    CToolTip* tip = widget.ensureToolTip();
    widget.setToolTip("");
    EXPECT_FALSE(native::headless::hoverToolTip(tip->window(), widget.hwnd()));
    EXPECT_FALSE(tip->isVisible());

    widget.setToolTip("a net");
    ASSERT_TRUE(native::headless::hoverToolTip(tip->window(), widget.hwnd()));
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ("a net", native::headless::toolTipText(tip->window()));
    tip->hide();
    EXPECT_FALSE(tip->isVisible());

    tip->activate(false);
    EXPECT_FALSE(native::headless::hoverToolTip(tip->window(), widget.hwnd()));
    tip->activate(true);
    EXPECT_TRUE(native::headless::hoverToolTip(tip->window(), widget.hwnd()));
    EXPECT_FALSE(native::headless::hoverToolTip(tip->window(), top.impl()->hwnd()));
}
#endif

} // namespace
} // namespace lt::gui::ToolTipTest
