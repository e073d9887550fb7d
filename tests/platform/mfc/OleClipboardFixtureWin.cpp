#include "tests/platform/mfc/OleClipboardFixture.h"

#include "platform/WinTypes.h"

#include <ole2.h>

namespace NOL::TEST {

// Once for the program's main thread; it stays started to the end, as in a host.
void OleClipboardFixture::SetUpTestSuite() {
    static const HRESULT started = OleInitialize(nullptr);
    ASSERT_TRUE(SUCCEEDED(started));
}

void OleClipboardFixture::SetUp() {}

void OleClipboardFixture::TearDown() {}

} // namespace NOL::TEST
