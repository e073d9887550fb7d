/*
 * Checks the headless application object: initialize starts OLE at most once and uninitialize
 * stops only that start, and the scroll bar extent is the larger of two system metrics.
 */
#include "gui/Application.h"
#include "gui/HeadlessSystem.h"

#include <gtest/gtest.h>

namespace lt::gui::ApplicationHeadlessTest {
namespace {

// The application object stops only the OLE start that its own initialize made, once.
TEST(ApplicationHeadlessTest, UninitializeStopsOnlyWhatInitializeStarted) {
    CApplication& app = *CApplication::getApplication();
    const int before = native::headless::oleStarts();
    app.uninitialize();
    EXPECT_EQ(before, native::headless::oleStarts());
    app.initialize();
    app.initialize();
    EXPECT_EQ(before + 1, native::headless::oleStarts());
    app.uninitialize();
    app.uninitialize();
    EXPECT_EQ(before, native::headless::oleStarts());
}

TEST(ApplicationHeadlessTest, ScrollBarMetricTakesTheLargerSize) {
    native::headless::setSystemMetric(SM_CYHSCROLL, 17);
    native::headless::setSystemMetric(SM_CXVSCROLL, 16);
    EXPECT_EQ(17, CApplication::getApplication()->style().metric(CStyle::ScrollBarExtent));
    // With the horizontal value lowered to 15, the vertical 16 is the larger and is returned.
    native::headless::setSystemMetric(SM_CYHSCROLL, 15);
    EXPECT_EQ(16, CApplication::getApplication()->style().metric(CStyle::ScrollBarExtent));
    // Both metrics are left at 17 when the test ends.
    native::headless::setSystemMetric(SM_CYHSCROLL, 17);
    native::headless::setSystemMetric(SM_CXVSCROLL, 17);
}

} // namespace
} // namespace lt::gui::ApplicationHeadlessTest
