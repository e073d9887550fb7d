#include "gui/Clipboard.h"
#include "gui/DataObject.h"
#include "gui/NativeClipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace lt::gui::ClipboardTest {
namespace {

constexpr int privateFormat = 0x0200;

// A movable block holding exactly these bytes, with no terminating NUL.
native::MemoryHandle block(const std::string& bytes) {
    native::MemoryHandle b = native::globalAlloc(native::memoryMoveable, bytes.size());
    std::memcpy(native::globalLock(b), bytes.data(), bytes.size());
    native::globalUnlock(b);
    return b;
}

// Puts a block under a format through a data object, as the callers of setData do.
bool putData(int format, const std::string& bytes) {
    CDataObject data;
    data.impl()->setFormat(format);
    data.impl()->setDataHandle(block(bytes));
    const bool placed = CClipboard::instance()->setData(data);
    if (!placed)
        native::globalFree(data.impl()->dataHandle());
    return placed;
}

// Every test starts from an empty, closed clipboard.
class ClipboardTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(clipboard->open());
        clipboard->empty();
        clipboard->close();
    }
    void TearDown() override {
#ifndef _WIN32
        native::headless::resetClipboard();
#endif
        if (clipboard->isOpen())
            clipboard->close();
    }

    CClipboard* clipboard = CClipboard::instance();
};

TEST_F(ClipboardTest, TextRoundTrips) {
    EXPECT_EQ(clipboard, CClipboard::instance());
    EXPECT_FALSE(clipboard->hasText());
    ASSERT_TRUE(clipboard->setText(std::string("two words\xE9")));
    EXPECT_FALSE(clipboard->isOpen());
    EXPECT_TRUE(clipboard->hasText());
    std::string text;
    ASSERT_TRUE(clipboard->text(text));
    EXPECT_EQ("two words\xE9", text);

    // The wide forms go through the ANSI code page: a character it cannot hold becomes "?", never another letter.
    ASSERT_TRUE(clipboard->setText(std::wstring(L"\u0141\u00E9x")));
    ASSERT_TRUE(clipboard->text(text));
    EXPECT_EQ("?\xE9x", text);
    std::wstring wide;
    ASSERT_TRUE(clipboard->text(wide));
    EXPECT_EQ(L"?\u00E9x", wide);

    ASSERT_TRUE(clipboard->setText(std::string()));
    text = "old";
    EXPECT_TRUE(clipboard->text(text));
    EXPECT_EQ("", text);
    EXPECT_FALSE(clipboard->isOpen());
}

// Without text the string stays as it was; other formats are answered by hasFormat.
TEST_F(ClipboardTest, NoTextLeavesTheStringAlone) {
    ASSERT_TRUE(putData(privateFormat, "raw"));
    std::string text = "kept";
    EXPECT_FALSE(clipboard->text(text));
    EXPECT_EQ("kept", text);
    std::wstring wide = L"kept";
    EXPECT_FALSE(clipboard->text(wide));
    EXPECT_EQ(L"kept", wide);
    EXPECT_FALSE(clipboard->hasText());
    CDataObject data;
    data.impl()->setFormat(privateFormat);
    EXPECT_TRUE(clipboard->hasFormat(data));
    data.impl()->setFormat(privateFormat + 1);
    EXPECT_FALSE(clipboard->hasFormat(data));
    // A data object without a block puts nothing there.
    EXPECT_FALSE(clipboard->setData(data));
}

// An operation inside the caller's open neither empties nor closes the clipboard; one outside empties it first
// and closes what it opened.
TEST_F(ClipboardTest, OperationsCloseOnlyWhatTheyOpened) {
    ASSERT_TRUE(clipboard->open());
    ASSERT_TRUE(clipboard->setText(std::string("inside")));
    EXPECT_TRUE(clipboard->isOpen());
#ifndef _WIN32
    EXPECT_TRUE(native::headless::isClipboardOpen());
#endif
    ASSERT_TRUE(putData(privateFormat, "raw"));
    std::string text;
    EXPECT_TRUE(clipboard->text(text));
    EXPECT_EQ("inside", text);
    EXPECT_TRUE(clipboard->hasText());
    EXPECT_TRUE(clipboard->isOpen());
    clipboard->close();
    EXPECT_FALSE(clipboard->isOpen());
#ifndef _WIN32
    EXPECT_FALSE(native::headless::isClipboardOpen());
#endif
    CDataObject data;
    data.impl()->setFormat(privateFormat);
    EXPECT_TRUE(clipboard->hasFormat(data));

    ASSERT_TRUE(clipboard->setText(std::string("outside")));
    EXPECT_FALSE(clipboard->hasFormat(data));
    EXPECT_FALSE(clipboard->isOpen());
}

// Text left by another program without a terminating NUL is read to the end of its block and no further. (Wine's
// clipboard puts a NUL into the block's last byte itself, so there the text loses its last character.)
TEST_F(ClipboardTest, UnterminatedTextIsReadToTheBlocksEnd) {
    ASSERT_TRUE(putData(1, "abc"));
    std::string text;
    ASSERT_TRUE(clipboard->text(text));
#ifdef _WIN32
    EXPECT_LE(text.size(), 3u);
    EXPECT_EQ(0u, std::string("abc").rfind(text, 0));
#else
    EXPECT_EQ("abc", text);
#endif
}

#ifndef _WIN32
// A clipboard that refuses to open or to take the data is answered false, the text's block is freed and the
// caller's string is left alone.
TEST_F(ClipboardTest, RefusalsAreAnsweredFalse) {
    ASSERT_TRUE(clipboard->setText(std::string("before")));
    const int blocks = native::headless::liveBlocks();

    native::headless::refuseClipboardOpen(true);
    EXPECT_FALSE(clipboard->open());
    EXPECT_FALSE(clipboard->setText(std::string("refused")));
    EXPECT_EQ(blocks, native::headless::liveBlocks());
    std::string text = "kept";
    EXPECT_FALSE(clipboard->text(text));
    EXPECT_EQ("kept", text);
    EXPECT_FALSE(clipboard->hasText());
    native::headless::refuseClipboardOpen(false);

    native::headless::refuseClipboardData(true);
    EXPECT_FALSE(clipboard->setText(std::wstring(L"refused")));
    EXPECT_EQ(blocks - 1, native::headless::liveBlocks());
    EXPECT_FALSE(native::headless::isClipboardOpen());
    native::headless::refuseClipboardData(false);
    EXPECT_FALSE(clipboard->text(text));
}
#endif

} // namespace
} // namespace lt::gui::ClipboardTest
