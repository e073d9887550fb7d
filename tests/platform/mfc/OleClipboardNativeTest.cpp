// The headless clipboard's refusals reach the data source as failures, and cost neither a block nor the text the
// clipboard held.

#include "platform/mfc/OleClipboard.h"

#include "tests/platform/mfc/Captured.h"
#include "tests/platform/mfc/ClipboardSupport.h"
#include "tests/platform/mfc/OleClipboardFixture.h"

#include <gtest/gtest.h>

namespace NOL::TEST::OleClipboardNativeTest {

using namespace NOL::TEST;
namespace headless = lt::gui::native::headless;

namespace {

using OleClipboardNativeTest = OleClipboardFixture;

// Attaches a data object to the clipboard and reads its CF_TEXT block; the attach is expected to
// succeed, so each caller lifts any refusal first.
std::string clipboardText() {
    COleDataObject data;
    EXPECT_TRUE(data.AttachClipboard());
    return takeBlockText(data.GetGlobalData(CF_TEXT));
}

TEST_F(OleClipboardNativeTest, ARefusingClipboardKeepsItsTextAndFreesTheOfferedBlocks) {
    {
        // The source lives in this block only, so it is gone before the live blocks are counted;
        // the 8 bytes of "earlier" include its NUL.
        COleDataSource source;
        ASSERT_TRUE(source.CacheGlobalData(CF_TEXT, shareBlock(std::string_view("earlier", 8))));
        ASSERT_TRUE(source.SetClipboard());
    }
    // The baseline is whatever the clipboard holds for "earlier", and each refused set must come
    // back to exactly this count.
    const int before = headless::liveBlocks();
    CapturedFailures failures;
    for (const auto refuse : {&headless::refuseClipboardOpen, &headless::refuseClipboardData}) {
        refuse(true);
        COleDataSource source;
        ASSERT_TRUE(source.CacheGlobalData(CF_TEXT, shareBlock(std::string_view("later", 6))));
        // A second format, so a refused set can be seen not to leave part of its offer on the
        // clipboard.
        ASSERT_TRUE(source.CacheGlobalData(CF_UNICODETEXT, shareBlock(std::string_view("l\0\0", 4))));
        EXPECT_FALSE(source.SetClipboard());
        EXPECT_EQ(before, headless::liveBlocks());
        // Lifted before reading, or the check's own read would be refused.
        refuse(false);
        EXPECT_EQ("earlier", clipboardText());
        EXPECT_FALSE(lt::gui::native::isClipboardFormatAvailable(CF_UNICODETEXT));
    }
    // One failure report per refused set, one for each kind of refusal.
    EXPECT_EQ(2u, failures.texts.size());
}

TEST_F(OleClipboardNativeTest, ARefusingClipboardCannotBeAttached) {
    CapturedFailures failures;
    headless::refuseClipboardOpen(true);
    COleDataObject data;
    EXPECT_FALSE(data.AttachClipboard());
    EXPECT_FALSE(data.IsDataAvailable(CF_TEXT));
    // Only the attach is reported; the availability check on the unattached object adds no report.
    EXPECT_EQ(1u, failures.texts.size());
}

// A caller of the GUI layer's clipboard that holds it open still holds it after the data object's reads.
TEST_F(OleClipboardNativeTest, AReadLeavesAClipboardOpenedByAnotherCallerOpen) {
    ASSERT_TRUE(lt::gui::native::openClipboard());
    COleDataSource source;
    ASSERT_TRUE(source.CacheGlobalData(CF_TEXT, shareBlock(std::string_view("held", 5))));
    // Setting succeeds even though this thread already holds the clipboard open.
    ASSERT_TRUE(source.SetClipboard());
    EXPECT_EQ("held", clipboardText());
    EXPECT_TRUE(headless::isClipboardOpen());
    lt::gui::native::closeClipboard();
}

} // namespace

} // namespace NOL::TEST::OleClipboardNativeTest
