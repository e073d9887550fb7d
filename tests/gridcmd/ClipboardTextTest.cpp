#include "gridcmd/ClipboardStream.h"
#include "gridcmd/NOLConnectivityStream.h"
#include "gui/Clipboard.h"
#include "tests/gridcmd/ClipboardSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace NOL::TEST::ClipboardTextTest {

using NOL::NOLClipboard::CClipboardStream;
using NOL::NOLClipboard::CSerialArchive;
using NOL::NOLClipboard::getClipboardText;
using NOL::NOLClipboard::isClipboardTextAvailable;
using NOL::NOLClipboard::putClipboardText;
using NOL::TEST::CClipboardTest;

namespace {

std::string systemText() {
    std::string text;
    return lt::gui::CClipboard::instance()->text(text) ? text : "(no text)";
}

// What the grid's copies and paste do to the marker and to the system clipboard, step by step.
TEST_F(CClipboardTest, ObjectClipboardStaysCurrentUntilACopyClaimsTheMarker) {
    const auto claim = [](const char* owner) {
        CClipboardStream stream(owner);
        return CSerialArchive(stream).flush();
    };
    const auto current = [] {
        CClipboardStream stream("nol/uid");
        return CSerialArchive(stream).openForReading();
    };
    struct SStep {
        const char* what;
        std::function<bool()> act;
        bool current;
    };
    const SStep steps[] = {
        {"object copy", [&] { return claim("nol/uid"); }, true},
        {"name copy", [&] { return claim("") && putClipboardText("N1"); }, false},
        {"object copy again", [&] { return claim("nol/uid"); }, true},
        {"entire-table copy or export", [] { return putClipboardText("text of the table"); }, true},
        {"another program's text", [] { return lt::gui::CClipboard::instance()->setText(std::string("other")); }, true},
        {"cell text copy", [&] { return claim("") && putClipboardText("cell"); }, false},
    };
    for (const SStep& step : steps) {
        EXPECT_TRUE(step.act()) << step.what;
        EXPECT_EQ(current(), step.current) << step.what;
    }
}

TEST_F(CClipboardTest, TextPutIsTheSystemClipboardsText) {
    ASSERT_TRUE(putClipboardText("pin1\tnetA\n\xE9"));
    EXPECT_TRUE(isClipboardTextAvailable());
    EXPECT_EQ(systemText(), "pin1\tnetA\n\xE9");
    std::string text;
    ASSERT_TRUE(getClipboardText(text));
    EXPECT_EQ(text, "pin1\tnetA\n\xE9");
}

TEST_F(CClipboardTest, EmptyTextLeavesTheClipboardAlone) {
    ASSERT_TRUE(putClipboardText("kept"));
    EXPECT_FALSE(putClipboardText(""));
    EXPECT_EQ(systemText(), "kept");
}

TEST_F(CClipboardTest, NoTextOnTheClipboardIsNoText) {
    clearClipboard();
    EXPECT_FALSE(isClipboardTextAvailable());
    std::string text = "untouched";
    EXPECT_FALSE(getClipboardText(text));
    EXPECT_EQ(text, "untouched");
}

// Another program may leave a CF_TEXT block without its NUL; the reading stops at the block's end.
TEST_F(CClipboardTest, BlockWithoutNulReadsWhole) {
    const std::string bytes = "no terminator";
    ASSERT_TRUE(putBlock(lt::gui::native::clipboardText, bytes.data(), bytes.size()));
    std::string text;
    ASSERT_TRUE(getClipboardText(text));
#ifdef _WIN32
    // Wine's clipboard itself ends such a block with a NUL on its last byte: the text is what the system holds, and
    // never more than the block.
    EXPECT_EQ(text, systemText());
    EXPECT_EQ(text, bytes.substr(0, text.size()));
#else
    EXPECT_EQ(text, bytes);
#endif
}

} // namespace

} // namespace NOL::TEST::ClipboardTextTest
