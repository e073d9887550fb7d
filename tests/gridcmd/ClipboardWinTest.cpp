#include "gridcmd/ClipboardStream.h"
#include "gui/NativeClipboard.h"
#include "tests/gridcmd/ClipboardSupport.h"

#include <gtest/gtest.h>

#include <string>

// What only the system clipboard does: text another program put in the wide form reads as CF_TEXT. Windows only.

namespace NOL::TEST::ClipboardWinTest {

using NOL::NOLClipboard::getClipboardText;
using NOL::NOLClipboard::isClipboardTextAvailable;
using NOL::TEST::CClipboardTest;

namespace {

TEST_F(CClipboardTest, WideTextOfAnotherWriterReadsAsText) {
    const std::wstring wide = L"pin1\tnetA\npin2\tnetB";
    ASSERT_TRUE(putBlock(lt::gui::native::clipboardUnicodeText, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t)));

    EXPECT_TRUE(isClipboardTextAvailable());
    std::string text;
    ASSERT_TRUE(getClipboardText(text));
    EXPECT_EQ(text, "pin1\tnetA\npin2\tnetB");
}

} // namespace

} // namespace NOL::TEST::ClipboardWinTest
