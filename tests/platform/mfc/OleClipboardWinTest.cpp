// The OLE clipboard under Wine: text another program leaves in Unicode only, and a thread without OLE.

#include "platform/mfc/OleClipboard.h"

#include "tests/platform/mfc/Captured.h"
#include "tests/platform/mfc/ClipboardSupport.h"
#include "tests/platform/mfc/OleClipboardFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace NOL::TEST::OleClipboardWinTest {

using namespace NOL::TEST;

namespace {

using OleClipboardWinTest = OleClipboardFixture;

// Another writer: the plain clipboard, one format.
void putUnicodeOnly(const std::wstring& text) {
    // Bytes including the terminator: the five-character greeting takes six wide characters.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    // A movable block, as clipboard data needs; once set, the clipboard owns it, so the test never
    // frees it.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    ASSERT_NE(nullptr, block);
    std::memcpy(GlobalLock(block), text.c_str(), bytes);
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Emptied first so CF_UNICODETEXT is the only format, and any CF_TEXT read must be converted
    // from it.
    EmptyClipboard();
    EXPECT_NE(nullptr, SetClipboardData(CF_UNICODETEXT, block));
    CloseClipboard();
}

std::string ansi(const std::wstring& text) {
    // With a length of -1 the size counts the terminator; the second call fills the buffer and the
    // resize drops that terminator.
    const int size = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
    out.resize(std::strlen(out.c_str()));
    return out;
}

TEST_F(OleClipboardWinTest, UnicodeTextOfAnotherWriterReadsAsAnsiText) {
    const std::wstring greeting = L"Gr\u00fc\u00dfe";
    putUnicodeOnly(greeting);
    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    // CF_TEXT is offered though only Unicode was written, and it reads as the ANSI code page's
    // form of the text.
    EXPECT_TRUE(data.IsDataAvailable(CF_TEXT));
    const HGLOBAL block = data.GetGlobalData(CF_TEXT);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(ansi(greeting), takeBlockText(block));
}

TEST_F(OleClipboardWinTest, AThreadWithoutOleFailsOnceReportedAndKeepsTheClipboard) {
    COleDataSource earlier;
    ASSERT_TRUE(earlier.CacheGlobalData(CF_TEXT, shareBlock(std::string_view("earlier", 8))));
    ASSERT_TRUE(earlier.SetClipboard());

    CapturedFailures failures;
    // Both start TRUE, so a call that never assigned would fail the checks too.
    BOOL set = TRUE;
    BOOL attached = TRUE;
    // A fresh thread that never initialised OLE; it is joined before its results are read, since
    // the lambda captures them by reference.
    std::thread([&] {
        COleDataSource source;
        source.CacheGlobalData(CF_TEXT, shareBlock(std::string_view("later", 6)));
        set = source.SetClipboard();
        COleDataObject data;
        attached = data.AttachClipboard();
    }).join();
    EXPECT_FALSE(set);
    EXPECT_FALSE(attached);
    // Both calls failed, yet only one failure was reported.
    EXPECT_EQ(1u, failures.texts.size());

    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    // The main thread still reads the earlier text.
    EXPECT_EQ("earlier", takeBlockText(data.GetGlobalData(CF_TEXT)));
}

} // namespace

} // namespace NOL::TEST::OleClipboardWinTest
