// Clipboard text through the framework's OLE data source and data object, on the same clipboard as the GUI
// layer's: natively the headless clipboard, under Wine the OLE clipboard.

#include "platform/mfc/OleClipboard.h"

#include "gui/Clipboard.h"
#include "tests/platform/mfc/Captured.h"
#include "tests/platform/mfc/ClipboardSupport.h"
#include "tests/platform/mfc/OleClipboardFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace NOL::TEST::OleClipboardTest {

using namespace NOL::TEST;

namespace {

using OleClipboardTest = OleClipboardFixture;

// What a data object attached to the clipboard reads as CF_TEXT; nothing when the format is absent.
std::optional<std::string> clipboardText() {
    COleDataObject data;
    EXPECT_TRUE(data.AttachClipboard());
    // Checked first, so an absent format yields nullopt rather than a null block for
    // takeBlockText.
    if (!data.IsDataAvailable(CF_TEXT))
        return std::nullopt;
    const HGLOBAL block = data.GetGlobalData(CF_TEXT);
    EXPECT_NE(nullptr, block);
    return takeBlockText(block);
}

// Offers the bytes as the one CF_TEXT block and returns whether setting the clipboard succeeded;
// the source is destroyed on return, so the later reads show the clipboard keeps the text without
// it.
BOOL setClipboardBytes(std::string_view bytes) {
    COleDataSource source;
    EXPECT_TRUE(source.CacheGlobalData(CF_TEXT, shareBlock(bytes)));
    return source.SetClipboard();
}

TEST_F(OleClipboardTest, TextSetThroughASourceIsReadThroughADataObject) {
    // Four bytes, the text and its NUL; the read stops at the NUL.
    ASSERT_TRUE(setClipboardBytes(std::string_view("abc", 4)));
    EXPECT_EQ("abc", clipboardText());
}

TEST_F(OleClipboardTest, ABlockWithoutNulIsReadWholeAndNoFurther) {
    // Three bytes with no NUL, so the read must end at the block's end.
    ASSERT_TRUE(setClipboardBytes("abc"));
    EXPECT_EQ("abc", clipboardText());
}

TEST_F(OleClipboardTest, ANullBlockIsRefusedAndTheClipboardKeepsItsText) {
    ASSERT_TRUE(setClipboardBytes(std::string_view("keep", 5)));
    CapturedFailures failures;
    COleDataSource source;
    // A null block is refused, so the source below has nothing cached.
    EXPECT_FALSE(source.CacheGlobalData(CF_TEXT, nullptr));
    // Nothing offered: nothing to set.
    EXPECT_FALSE(source.SetClipboard());
    // The failed set left the earlier text untouched.
    EXPECT_EQ("keep", clipboardText());
}

TEST_F(OleClipboardTest, AnEmptiedClipboardOffersNoText) {
    ASSERT_TRUE(setClipboardBytes(std::string_view("gone", 5)));
    lt::gui::CClipboard& clipboard = *lt::gui::CClipboard::instance();
    // Emptied through the GUI layer's clipboard, which must be opened first and closed after.
    ASSERT_TRUE(clipboard.open());
    EXPECT_TRUE(clipboard.empty());
    clipboard.close();

    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    EXPECT_FALSE(data.IsDataAvailable(CF_TEXT));
    // With no text the block is null as well as unavailable.
    EXPECT_EQ(nullptr, data.GetGlobalData(CF_TEXT));
}

TEST_F(OleClipboardTest, TheGuiLayersClipboardAndTheDataObjectsShareTheText) {
    lt::gui::CClipboard& clipboard = *lt::gui::CClipboard::instance();
    // Both directions: text set by the GUI layer reads through a data object, and text set by a
    // source reads through the GUI layer.
    ASSERT_TRUE(clipboard.setText(std::string("x y")));
    EXPECT_EQ("x y", clipboardText());

    ASSERT_TRUE(setClipboardBytes(std::string_view("from source", 12)));
    std::string read;
    ASSERT_TRUE(clipboard.text(read));
    EXPECT_EQ("from source", read);
}

TEST_F(OleClipboardTest, ALaterBlockOfTheSameFormatReplacesTheFirst) {
    COleDataSource source;
    ASSERT_TRUE(source.CacheGlobalData(CF_TEXT, shareBlock(std::string_view("first", 6))));
    // Natively the fixture's TearDown resets the clipboard and expects no live blocks, so the
    // replaced "first" block must already be freed.
    ASSERT_TRUE(source.CacheGlobalData(CF_TEXT, shareBlock(std::string_view("second", 7))));
    ASSERT_TRUE(source.SetClipboard());
    EXPECT_EQ("second", clipboardText());
}

TEST_F(OleClipboardTest, ADataObjectNotAttachedReadsNothing) {
    ASSERT_TRUE(setClipboardBytes(std::string_view("abc", 4)));
    COleDataObject data;
    // Not yet attached, so nothing is available though the clipboard holds "abc".
    EXPECT_FALSE(data.IsDataAvailable(CF_TEXT));
    EXPECT_EQ(nullptr, data.GetGlobalData(CF_TEXT));
    ASSERT_TRUE(data.AttachClipboard());
    // Release detaches it again, and it reads nothing as before.
    data.Release();
    EXPECT_FALSE(data.IsDataAvailable(CF_TEXT));
}

} // namespace

} // namespace NOL::TEST::OleClipboardTest
