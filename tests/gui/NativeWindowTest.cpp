#include "gui/NativeWindow.h"

#include <gtest/gtest.h>

namespace lt::gui::NativeWindowTest {
namespace {

using namespace native;

// A hidden top-level window with a bordered child and a grandchild, destroyed with its subtree at the end.
class NativeWindowTest : public testing::Test {
protected:
    void SetUp() override {
        top = createWindow("STATIC", WS_POPUP, nullptr, 0);
        ASSERT_NE(nullptr, top);
        ASSERT_TRUE(moveWindow(top, 100, 50, 300, 200));
        child = createWindow("STATIC", WS_CHILD | WS_VISIBLE | WS_BORDER, top, 1977);
        ASSERT_NE(nullptr, child);
        ASSERT_TRUE(moveWindow(child, 10, 20, 102, 52));
        grandchild = createWindow("static", WS_CHILD | WS_VISIBLE, child, 1978);
        ASSERT_NE(nullptr, grandchild);
        ASSERT_TRUE(moveWindow(grandchild, 5, 6, 30, 40));
    }
    void TearDown() override {
        if (isWindow(top)) {
            EXPECT_TRUE(destroyWindow(top));
        }
    }

    HWND top = nullptr;
    HWND child = nullptr;
    HWND grandchild = nullptr;
};

TEST_F(NativeWindowTest, TreeIdsAndStyles) {
    EXPECT_EQ(nullptr, parentWindow(top));
    EXPECT_EQ(top, parentWindow(child));
    EXPECT_EQ(child, parentWindow(grandchild));
    EXPECT_EQ(0u, controlId(top));
    EXPECT_EQ(1977u, controlId(child));
    EXPECT_EQ(1978u, controlId(grandchild));
    EXPECT_EQ(WS_POPUP, windowStyle(top) & (WS_POPUP | WS_CHILD | WS_VISIBLE));
    EXPECT_EQ(WS_CHILD | WS_VISIBLE | WS_BORDER, windowStyle(child) & (WS_POPUP | WS_CHILD | WS_VISIBLE | WS_BORDER));
}

TEST_F(NativeWindowTest, RefusedCreations) {
    EXPECT_EQ(nullptr, createWindow("NO_SUCH_CLASS_HERE", WS_CHILD, top, 1));
    EXPECT_EQ(nullptr, createWindow("STATIC", WS_CHILD, nullptr, 1));
}

// A child's position is in its parent's client coordinates; the border lies outside the client area.
TEST_F(NativeWindowTest, GeometryAndMapping) {
    EXPECT_EQ(CRect(100, 50, 400, 250), windowRect(top));
    EXPECT_EQ(CRect(0, 0, 300, 200), clientRect(top));
    EXPECT_EQ(CRect(110, 70, 212, 122), windowRect(child));
    EXPECT_EQ(CRect(0, 0, 100, 50), clientRect(child));
    EXPECT_EQ(CRect(116, 77, 146, 117), windowRect(grandchild));
    EXPECT_EQ(CPoint(111, 71), clientToScreen(child, CPoint(0, 0)));
    EXPECT_EQ(CPoint(-111, -71), screenToClient(child, CPoint(0, 0)));
    EXPECT_EQ(CPoint(3, 4), screenToClient(grandchild, clientToScreen(grandchild, CPoint(3, 4))));
}

// Visible means shown with every ancestor shown; hiding or disabling a parent leaves the child's own state alone.
TEST_F(NativeWindowTest, VisibilityAndEnable) {
    EXPECT_FALSE(isWindowVisible(grandchild));
    EXPECT_FALSE(showWindow(top, true));
    EXPECT_TRUE(isWindowVisible(top));
    EXPECT_TRUE(isWindowVisible(grandchild));
    EXPECT_TRUE(showWindow(child, false));
    EXPECT_FALSE(isWindowVisible(grandchild));
    EXPECT_NE(0u, windowStyle(grandchild) & WS_VISIBLE);
    EXPECT_FALSE(showWindow(child, false));
    EXPECT_FALSE(showWindow(child, true));
    EXPECT_TRUE(isWindowVisible(grandchild));

    EXPECT_FALSE(enableWindow(child, false));
    EXPECT_FALSE(isWindowEnabled(child));
    EXPECT_TRUE(isWindowEnabled(grandchild));
    EXPECT_TRUE(enableWindow(child, true));
    EXPECT_TRUE(isWindowEnabled(child));
}

TEST_F(NativeWindowTest, WindowText) {
    EXPECT_EQ("", windowText(child));
    EXPECT_TRUE(setWindowText(child, "Net \xE9t\xE9"));
    EXPECT_EQ("Net \xE9t\xE9", windowText(child));
    EXPECT_TRUE(setWindowText(child, ""));
    EXPECT_EQ("", windowText(child));
}

// A moved subtree keeps its position in the new parent's client area; a loop is refused and changes nothing.
TEST_F(NativeWindowTest, Reparent) {
    const HWND other = createWindow("STATIC", WS_CHILD | WS_VISIBLE, top, 7);
    ASSERT_NE(nullptr, other);
    ASSERT_TRUE(moveWindow(other, 200, 100, 50, 50));
    EXPECT_EQ(child, setParentWindow(grandchild, other));
    EXPECT_EQ(other, parentWindow(grandchild));
    EXPECT_EQ(CRect(305, 156, 335, 196), windowRect(grandchild));

    EXPECT_EQ(nullptr, setParentWindow(child, child));
    EXPECT_EQ(nullptr, setParentWindow(other, grandchild));
    EXPECT_EQ(top, parentWindow(other));
}

// Destroying a window takes its descendants with it; a destroyed handle answers as no window.
TEST_F(NativeWindowTest, DestroyTakesTheSubtree) {
    EXPECT_TRUE(destroyWindow(child));
    EXPECT_TRUE(isWindow(top));
    EXPECT_FALSE(isWindow(child));
    EXPECT_FALSE(isWindow(grandchild));
    EXPECT_FALSE(destroyWindow(child));
    EXPECT_EQ(nullptr, parentWindow(grandchild));
    EXPECT_EQ(CRect(), windowRect(grandchild));
    EXPECT_EQ("", windowText(grandchild));
    EXPECT_FALSE(isWindowVisible(grandchild));
}

} // namespace
} // namespace lt::gui::NativeWindowTest
