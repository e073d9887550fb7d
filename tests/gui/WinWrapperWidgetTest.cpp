#include "gui/WinWrapperWidget.h"
#include "gui/Application.h"
#include "gui/DragDrop.h"
#include "gui/NativeWindow.h"
#include "gui/WidgetImpl.h"
#include "tests/gui/WidgetProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace lt::gui::WinWrapperWidgetTest {
namespace {

using test::CProbe;

constexpr UINT askForeign = WM_USER + 5;
int foreignCalls = 0;

// The foreign window's own procedure: counts its messages and answers 42 to its own question.
LRESULT LT_WINDOW_PROC foreignProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ++foreignCalls;
    if (message == askForeign)
        return 42;
    return native::defaultWindowProcedure(window, message, wParam, lParam);
}

// A window the layer did not create: a top-level window of a class of its own, 200 by 100.
class WinWrapperTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(native::registerWindowClass(CApplication::getInstance(), "NOL_FOREIGN", &foreignProcedure));
        foreign = native::createWindow("NOL_FOREIGN", WS_POPUP, nullptr, 0, CApplication::getInstance());
        ASSERT_NE(nullptr, foreign);
        native::moveWindow(foreign, 0, 0, 200, 100);
    }
    void TearDown() override {
        native::destroyWindow(foreign);
        native::pumpMessages();
    }

    HWND foreign = nullptr;
};

// The own procedure runs first and gives the result; the widget hears the message after it. A child aligned All
// follows every resize of the wrapped window.
TEST_F(WinWrapperTest, WrappedWindowParentsWidgetsAndKeepsItsAnswers) {
    const int dcs = native::takenDCs();
    {
        CWinWrapperWidget wrapper(foreign);
        wrapper.setAcceptDrops(true);
        EXPECT_EQ(foreign, wrapper.impl()->hwnd());
        EXPECT_EQ(&wrapper, CWidgetImpl::findWidget(foreign));
        EXPECT_NE(nullptr, wrapper.paintEngine());

        std::vector<std::string> heard;
        test::logSignal(wrapper.userSignal, heard, "user");
        foreignCalls = 0;
        EXPECT_EQ(42, native::sendMessage(foreign, askForeign, 0, 0));
        EXPECT_EQ(1, foreignCalls);
        EXPECT_EQ(std::vector<std::string>{"user"}, heard);

        CProbe table(&wrapper);
        table.setAlign(CAlign::All);
        EXPECT_EQ(foreign, native::parentWindow(table.hwnd()));
        EXPECT_EQ(CSize(200, 100), table.size());
        native::moveWindow(foreign, 0, 0, 320, 240);
        EXPECT_EQ(CSize(320, 240), table.size());
        EXPECT_EQ(table.hwnd(), CWinWrapperWidget::firstChild(foreign));
    }
    // The window lives on with its own procedure, in nobody's map, with no context of the wrapper's left taken.
    ASSERT_TRUE(native::isWindow(foreign));
    EXPECT_EQ(reinterpret_cast<void*>(&foreignProcedure), reinterpret_cast<void*>(native::windowProcedure(foreign)));
    EXPECT_EQ(nullptr, native::windowUserData(foreign));
    EXPECT_EQ(nullptr, CWidgetImpl::findWidget(foreign));
    EXPECT_EQ(dcs, native::takenDCs());
#ifndef _WIN32
    EXPECT_FALSE(native::headless::isDropTargetRegistered(foreign));
#endif
    foreignCalls = 0;
    EXPECT_EQ(42, native::sendMessage(foreign, askForeign, 0, 0));
    EXPECT_EQ(1, foreignCalls);
    native::moveWindow(foreign, 0, 0, 100, 50);
    EXPECT_EQ(nullptr, native::firstChildWindow(foreign));
}

// Two wrappers of one window (two tables under one host window) each hear its messages once, the window's own
// procedure answers once, and either may go first: the other keeps hearing, and when both are gone the window has
// its own procedure and no user data again.
TEST_F(WinWrapperTest, TwoWrappersOfOneWindowEachHearItAndLeaveInEitherOrder) {
    for (const bool olderGoesFirst : {true, false}) {
        SCOPED_TRACE(olderGoesFirst ? "older wrapper goes first" : "newer wrapper goes first");
        auto older = std::make_unique<CWinWrapperWidget>(foreign);
        auto newer = std::make_unique<CWinWrapperWidget>(foreign);
        std::vector<std::string> heard;
        test::logSignal(older->userSignal, heard, "older");
        test::logSignal(newer->userSignal, heard, "newer");
        foreignCalls = 0;
        EXPECT_EQ(42, native::sendMessage(foreign, askForeign, 0, 0));
        EXPECT_EQ(1, foreignCalls);
        EXPECT_EQ((std::vector<std::string>{"older", "newer"}), heard);

        std::unique_ptr<CWinWrapperWidget>& first = olderGoesFirst ? older : newer;
        std::unique_ptr<CWinWrapperWidget>& second = olderGoesFirst ? newer : older;
        const std::string remaining = olderGoesFirst ? "newer" : "older";
        first.reset();
        heard.clear();
        foreignCalls = 0;
        EXPECT_EQ(42, native::sendMessage(foreign, askForeign, 0, 0));
        EXPECT_EQ(1, foreignCalls);
        EXPECT_EQ(std::vector<std::string>{remaining}, heard);
        EXPECT_EQ(second.get(), CWidgetImpl::findWidget(foreign));

        second.reset();
        EXPECT_EQ(reinterpret_cast<void*>(&foreignProcedure),
                  reinterpret_cast<void*>(native::windowProcedure(foreign)));
        EXPECT_EQ(nullptr, native::windowUserData(foreign));
        EXPECT_EQ(nullptr, CWidgetImpl::findWidget(foreign));
        foreignCalls = 0;
        EXPECT_EQ(42, native::sendMessage(foreign, askForeign, 0, 0));
        EXPECT_EQ(1, foreignCalls);
    }
}

TEST_F(WinWrapperTest, NullHandleWrapsNothing) {
    CWinWrapperWidget wrapper(nullptr);
    EXPECT_EQ(nullptr, wrapper.impl()->hwnd());
    EXPECT_EQ(nullptr, wrapper.paintEngine());
    EXPECT_EQ(reinterpret_cast<void*>(&foreignProcedure), reinterpret_cast<void*>(native::windowProcedure(foreign)));
    EXPECT_EQ(nullptr, CWinWrapperWidget::firstChild(nullptr));
}

} // namespace
} // namespace lt::gui::WinWrapperWidgetTest
