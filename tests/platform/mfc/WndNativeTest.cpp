// A host's window natively: a view attached to a window of the headless window system is recognised by its handle
// and takes the engine's posted messages.

#include "platform/mfc/UiServices.h"
#include "platform/mfc/Wnd.h"

#include "gui/NativeWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace NOL::TEST::WndNativeTest {

namespace native = lt::gui::native;

namespace {

// User-range messages the window procedure received, in order; SetUp empties it so each test
// starts with none.
std::vector<UINT> delivered;

// Window procedure for the registered class. It records only messages at or above WM_USER, so
// system traffic during creation and destruction stays out of delivered. All handling is left to
// the default procedure.
LRESULT recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_USER)
        delivered.push_back(message);
    return native::defaultWindowProcedure(window, message, wParam, lParam);
}

class HeadlessHostWindow : public testing::Test {
protected:
    void SetUp() override {
        delivered.clear();
        ASSERT_TRUE(native::registerWindowClass(nullptr, "NOL_HOST_VIEW", &recordingProcedure));
        window = native::createWindow("NOL_HOST_VIEW", WS_POPUP, nullptr, 0);
        other = native::createWindow("NOL_HOST_VIEW", WS_POPUP, nullptr, 0);
        ASSERT_NE(nullptr, window);
        ASSERT_NE(nullptr, other);
    }
    void TearDown() override {
        native::destroyWindow(window);
        native::destroyWindow(other);
        // Handles whatever is still queued, so nothing left from this test reaches the next one.
        native::pumpMessages();
    }

    HWND window = nullptr;
    HWND other = nullptr;
};

TEST_F(HeadlessHostWindow, AnAttachedViewIsFoundByItsHandleAndTakesPosts) {
    CView view;
    ASSERT_TRUE(view.Attach(window));
    EXPECT_EQ(window, view.GetSafeHwnd());
    EXPECT_TRUE(view.IsView());
    EXPECT_TRUE(Mfc::isFrameworkView(window));
    EXPECT_FALSE(Mfc::isFrameworkView(other));

    // Posting only queues the message; it reaches recordingProcedure during the pump. A second
    // pump shows it arrives exactly once.
    EXPECT_TRUE(Mfc::postMessage(window, 1224));
    EXPECT_TRUE(delivered.empty());
    native::pumpMessages();
    EXPECT_EQ(std::vector<UINT>{1224}, delivered);
    native::pumpMessages();
    EXPECT_EQ(1u, delivered.size());

    EXPECT_EQ(window, view.Detach());
    EXPECT_EQ(nullptr, view.GetSafeHwnd());
    EXPECT_FALSE(Mfc::isFrameworkView(window));
    EXPECT_TRUE(native::isWindow(window));
}

TEST_F(HeadlessHostWindow, APlainWindowIsNoViewAndAHandleHasOneWrapper) {
    CWnd plain;
    ASSERT_TRUE(plain.Attach(other));
    EXPECT_FALSE(plain.IsView());
    EXPECT_FALSE(Mfc::isFrameworkView(other));
    EXPECT_TRUE(plain.PostMessage(WM_USER + 200));
    native::pumpMessages();
    EXPECT_EQ(std::vector<UINT>{WM_USER + 200}, delivered);

    // other already has a wrapper and plain already holds a window, so both attaches fail; a null
    // handle is refused as well.
    CView second;
    EXPECT_FALSE(second.Attach(other));
    EXPECT_FALSE(plain.Attach(window));
    EXPECT_FALSE(second.Attach(nullptr));
}

TEST_F(HeadlessHostWindow, AWrapperThatGoesLeavesItsWindow) {
    {
        CView view;
        ASSERT_TRUE(view.Attach(window));
    }
    EXPECT_TRUE(native::isWindow(window));
    EXPECT_FALSE(Mfc::isFrameworkView(window));
    // A window that is gone takes no posts.
    native::destroyWindow(other);
    EXPECT_FALSE(Mfc::postMessage(other, 1224));
}

} // namespace

} // namespace NOL::TEST::WndNativeTest
