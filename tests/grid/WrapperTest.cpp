#include "grid/Wrapper.h"

#include "gui/NativeWindow.h"
#include "gui/WidgetImpl.h"
#include "gui/WinWrapperWidget.h"

#include <gtest/gtest.h>

namespace NOL::TEST::WrapperTest {

namespace {

namespace native = lt::gui::native;
using lt::gui::CWidgetImpl;
using NOL::GRIDCTRL::CWrapper;

// The host's window is the wrapper's widget while the table lives, and the host's own window after it.
TEST(TableWrapper, ParentWindowIsAWidgetUntilTheTableGoes) {
    HWND parent = native::createWindow("STATIC", WS_POPUP, nullptr, 0);
    ASSERT_NE(parent, nullptr);
    {
        CWrapper wrapper(parent);
        ASSERT_NE(wrapper.getWrapper(), nullptr);
        EXPECT_EQ(wrapper.getWrapper()->impl()->hwnd(), parent);
        EXPECT_EQ(CWidgetImpl::findWidget(parent), wrapper.getWrapper());
    }
    EXPECT_TRUE(native::isWindow(parent));
    EXPECT_EQ(CWidgetImpl::findWidget(parent), nullptr);
    native::destroyWindow(parent);
}

TEST(TableWrapper, NullParentWrapsNoWindow) {
    CWrapper wrapper(nullptr);
    ASSERT_NE(wrapper.getWrapper(), nullptr);
    EXPECT_EQ(wrapper.getWrapper()->impl()->hwnd(), nullptr);
}

} // namespace

} // namespace NOL::TEST::WrapperTest
