// The column header in a table widget over the window system (headless natively, Win32 under Wine): a border dragged
// and double-clicked with posted messages, the column header strip's window holding the capture while the drag lasts
// and not after it.

#include "TreeHeaderWindow.h"

#include "gui/WindowMessages.h"

#include <gtest/gtest.h>

#include <vector>

namespace NOL::TEST::TreeHeaderWindowTest {

namespace {

namespace native = lt::gui::native;
using namespace lt::gui; // the window messages, natively

constexpr int kColumnHeaders = NGrid::NViewport::columnHeader;

class TreeHeaderWindow : public ::testing::Test, protected NOLGridTest::CTreeHeaderWindow {};

TEST_F(TreeHeaderWindow, DraggingABorderResizesWithTheCaptureOnTheStrip) {
    ASSERT_EQ(width(1), 40u);
    post(WM_MOUSEMOVE, 0, 38, 10);
    post(WM_LBUTTONDOWN, MK_LBUTTON, 38, 10);
    post(WM_MOUSEMOVE, MK_LBUTTON, 58, 10);
    native::pumpMessages();
    EXPECT_TRUE(w.table->header.isResizing());
    EXPECT_EQ(native::captureWindow(), w.viewport(kColumnHeaders));
    post(WM_LBUTTONUP, 0, 58, 10);
    native::pumpMessages();
    EXPECT_FALSE(w.table->header.isResizing());
    EXPECT_NE(native::captureWindow(), w.viewport(kColumnHeaders));
    EXPECT_EQ(width(1), 60u);

    // Dragged leftwards far past it, the column keeps 5 pixels.
    post(WM_MOUSEMOVE, 0, 58, 10);
    post(WM_LBUTTONDOWN, MK_LBUTTON, 58, 10);
    post(WM_MOUSEMOVE, MK_LBUTTON, 2, 10);
    post(WM_LBUTTONUP, 0, 2, 10);
    native::pumpMessages();
    EXPECT_EQ(width(1), 5u);
    EXPECT_NE(native::captureWindow(), w.viewport(kColumnHeaders));
}

TEST_F(TreeHeaderWindow, ADoubleClickOnABorderFitsTheColumn) {
    post(WM_MOUSEMOVE, 0, 38, 10);
    post(WM_LBUTTONDOWN, MK_LBUTTON, 38, 10);
    post(WM_LBUTTONUP, 0, 38, 10);
    post(WM_LBUTTONDBLCLK, MK_LBUTTON, 38, 10);
    post(WM_LBUTTONUP, 0, 38, 10);
    native::pumpMessages();
    EXPECT_EQ(w.table->tree.fitted, std::vector<int>{1});
    EXPECT_NE(native::captureWindow(), w.viewport(kColumnHeaders));
}

} // namespace

} // namespace NOL::TEST::TreeHeaderWindowTest
