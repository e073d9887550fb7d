#include "gui/NativeWindow.h"
#include "tests/gui/WidgetProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lt::gui::WidgetWinTest {
namespace {

using test::CProbe;

// Creating, subclassing and destroying a hundred widgets of real windows leaves no window, map entry, device context
// or system object behind. Wine answers 0 for every GetGuiResources count, so there the contexts are counted by the
// boundary's own tally of GetDC and ReleaseDC; on Windows the system's counts must come back too.
TEST(WidgetWinTest, HundredWidgetsLeaveNoResourcesBehind) {
    CProbe top(nullptr);
    top.setGeometry(0, 0, 400, 300);
    top.show();
    native::pumpMessages();
    const DWORD gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const DWORD userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    const int contexts = native::takenDCs();

    std::vector<std::unique_ptr<CProbe>> widgets;
    std::vector<HWND> windows;
    for (int i = 0; i < 100; ++i) {
        widgets.push_back(std::make_unique<CProbe>(&top, 0, i % 2 == 0 ? "" : "EDIT"));
        ASSERT_NE(nullptr, widgets.back()->hwnd());
        if (i % 2 != 0)
            widgets.back()->impl()->subclass();
        widgets.back()->setGeometry(i, i, 20, 20);
        windows.push_back(widgets.back()->hwnd());
    }
    EXPECT_EQ(contexts + 100, native::takenDCs());
    native::pumpMessages();
    widgets.clear();
    native::pumpMessages();

    EXPECT_EQ(contexts, native::takenDCs());
    for (HWND window : windows) {
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(nullptr, CWidgetImpl::findWidget(window));
    }
    EXPECT_EQ(gdiObjects, GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
    EXPECT_EQ(userObjects, GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
}

// Messages that come before WM_NCCREATE (WM_GETMINMAXINFO for a top-level window) find no implementation and are
// answered by the default procedure; the window is made all the same.
TEST(WidgetWinTest, MessagesBeforeCreationAreDefaultProcessed) {
    const HWND bare = native::createWindow("STATIC", WS_POPUP, nullptr, 0);
    ASSERT_NE(nullptr, bare);
    MINMAXINFO limits{};
    EXPECT_EQ(DefWindowProcA(bare, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits)),
              CWidgetImpl::widgetWindowProc(bare, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits)));
    native::destroyWindow(bare);
    CProbe popup(nullptr);
    EXPECT_NE(nullptr, popup.hwnd());
}

} // namespace
} // namespace lt::gui::WidgetWinTest
