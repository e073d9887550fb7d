#include "tests/platform/mfc/OleClipboardFixture.h"

#include "gui/NativeClipboard.h"

namespace NOL::TEST {

void OleClipboardFixture::SetUpTestSuite() {}

void OleClipboardFixture::SetUp() {
    lt::gui::native::headless::resetClipboard();
    ASSERT_EQ(0, lt::gui::native::headless::liveBlocks());
}

// Every block a test made is either on the clipboard, which the reset frees, or freed already.
void OleClipboardFixture::TearDown() {
    lt::gui::native::headless::resetClipboard();
    EXPECT_EQ(0, lt::gui::native::headless::liveBlocks());
}

} // namespace NOL::TEST
