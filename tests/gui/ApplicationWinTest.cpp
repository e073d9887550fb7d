#include "gui/Application.h"

#include <ole2.h>

#include <gtest/gtest.h>

namespace lt::gui::ApplicationWinTest {
namespace {

// OLE answers S_FALSE to a start on a thread where it runs and S_OK where it does not.
HRESULT probeOle() {
    const HRESULT result = OleInitialize(nullptr);
    if (SUCCEEDED(result))
        OleUninitialize();
    return result;
}

TEST(ApplicationWinTest, UninitializeStopsOnlyWhatInitializeStarted) {
    ASSERT_EQ(S_OK, probeOle());
    CApplication& app = *CApplication::getApplication();
    app.uninitialize();
    EXPECT_EQ(S_OK, probeOle());
    app.initialize();
    app.initialize();
    EXPECT_EQ(S_FALSE, probeOle());
    app.uninitialize();
    EXPECT_EQ(S_OK, probeOle());
    app.uninitialize();
    EXPECT_EQ(S_OK, probeOle());
}

} // namespace
} // namespace lt::gui::ApplicationWinTest
