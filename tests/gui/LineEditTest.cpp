#include "gui/LineEdit.h"
#include "gui/Clipboard.h"
#include "gui/NativeWindow.h"
#include "gui/WidgetImpl.h"
#include "tests/gui/WidgetProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace lt::gui::LineEditTest {
namespace {

constexpr WPARAM keyReturn = 0x0D;
constexpr WPARAM keyEscape = 0x1B;
constexpr WPARAM keyA = 0x41;

std::pair<DWORD, DWORD> selectionOf(HWND edit) {
    DWORD start = 0;
    DWORD end = 0;
    native::sendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

void select(HWND edit, std::size_t start, std::size_t end) {
    native::sendMessage(edit, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

// A line editor under a top-level widget, with a clipboard that starts empty.
class LineEditTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(nullptr, window);
        ASSERT_TRUE(clipboard->open());
        clipboard->empty();
        clipboard->close();
    }
    void TearDown() override { native::pumpMessages(); }

    CWidget top{nullptr, 0};
    CLineEdit edit{&top};
    HWND window = edit.impl()->hwnd();
    CClipboard* clipboard = CClipboard::instance();
};

TEST_F(LineEditTest, IsAMultiLineEditChildWithoutATextLimit) {
    EXPECT_EQ(top.impl()->hwnd(), native::parentWindow(window));
    EXPECT_EQ(DWORD{0x50000084}, native::windowStyle(window) & 0xFFFF00FF);
    EXPECT_EQ(edit.impl()->childId(), native::controlId(window));
    EXPECT_GE(native::sendMessage(window, EM_GETLIMITTEXT, 0, 0), LRESULT{0x7FFFFFFE});
}

// Tabs and line ends fold into one line that replaces the selection; the caret follows the pasted text.
TEST_F(LineEditTest, PasteMakesTheClipboardTextOneLineOverTheSelection) {
    struct SCase {
        std::string before;
        std::size_t start, end;
        std::string clip;
        std::string after;
    };
    const std::vector<SCase> cases = {
        {"", 0, 0, "x\ty\r\nz", "x y z"},     {"abcdef", 2, 4, "new", "abnewef"}, {"12", 1, 1, "a\r\nb", "1a b2"},
        {"keep", 4, 4, "a\nb\n", "keepa b "}, {"all", 0, 3, "\r\r", ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.clip);
        edit.setText(c.before);
        select(window, c.start, c.end);
        ASSERT_TRUE(clipboard->setText(c.clip));
        edit.paste();
        EXPECT_EQ(c.after, edit.text());
        const auto caret = static_cast<DWORD>(c.start + singleLine(c.clip).size());
        EXPECT_EQ(std::make_pair(caret, caret), selectionOf(window));
    }
}

TEST_F(LineEditTest, PasteWithoutTextOnTheClipboardChangesNothing) {
    edit.setText("abc");
    select(window, 1, 2);
    edit.paste();
    EXPECT_EQ("abc", edit.text());
    EXPECT_EQ(std::make_pair(DWORD{1}, DWORD{2}), selectionOf(window));
}

// The text and the selection are read at full width: a long text comes back whole and a paste past the 65,535th
// character puts the caret after the pasted text, not at a 16-bit remainder.
TEST_F(LineEditTest, LongTextsAreReadAndPastedWhole) {
    std::string text;
    for (int i = 0; text.size() < 100000; ++i)
        text += std::to_string(i) + ',';
    text.resize(100000);
    edit.setText(text);
    EXPECT_EQ(text, edit.text());

    ASSERT_TRUE(clipboard->setText("end"));
    edit.moveCursorToEnd();
    edit.paste();
    EXPECT_EQ(text + "end", edit.text());
    EXPECT_EQ(std::make_pair(DWORD{100003}, DWORD{100003}), selectionOf(window));
}

// Without a selection the character after the caret goes; at the end of the text nothing does.
TEST_F(LineEditTest, DeleteSelectionRemovesTheSelectionOrTheNextCharacter) {
    struct SCase {
        std::size_t start, end;
        std::string after;
    };
    for (const SCase& c : std::vector<SCase>{{1, 1, "acd"}, {1, 3, "ad"}, {0, 4, ""}, {4, 4, "abcd"}}) {
        SCOPED_TRACE(c.after);
        edit.setText("abcd");
        select(window, c.start, c.end);
        edit.deleteSelection();
        EXPECT_EQ(c.after, edit.text());
    }
}

TEST_F(LineEditTest, SelectAllMoveCursorToEndCutAndCopy) {
    edit.setText("hello");
    edit.selectAll(true);
    EXPECT_EQ(std::make_pair(DWORD{0}, DWORD{5}), selectionOf(window));
    edit.selectAll(false);
    EXPECT_EQ(std::make_pair(DWORD{0}, DWORD{0}), selectionOf(window));
    edit.moveCursorToEnd();
    EXPECT_EQ(std::make_pair(DWORD{5}, DWORD{5}), selectionOf(window));

    select(window, 1, 3);
    edit.copy();
    std::string clip;
    ASSERT_TRUE(clipboard->text(clip));
    EXPECT_EQ("el", clip);
    EXPECT_EQ("hello", edit.text());
    select(window, 0, 2);
    edit.cut();
    ASSERT_TRUE(clipboard->text(clip));
    EXPECT_EQ("he", clip);
    EXPECT_EQ("llo", edit.text());
}

// Return and Escape have signals of their own; every other key goes to keyPressed with its event.
TEST_F(LineEditTest, KeysReachTheirSignals) {
    std::vector<std::string> heard;
    edit.returnPressed.connect(std::make_shared<test::CLogSlot<bool>>(heard, "return"));
    edit.escapePressed.connect(std::make_shared<test::CLogSlot<bool>>(heard, "escape"));
    std::vector<CKey> keys;
    struct CKeySlot : CSlot<void, CKeyEvent&> {
        explicit CKeySlot(std::vector<CKey>& k) : keys(k) {}
        void invoke(CKeyEvent& event) override { keys.push_back(event.key()); }
        std::vector<CKey>& keys;
    };
    edit.keyPressed.connect(std::make_shared<CKeySlot>(keys));
    std::vector<bool> flags;
    edit.returnPressed.connect(std::make_shared<test::CRecordSlot<bool>>(flags));
    edit.escapePressed.connect(std::make_shared<test::CRecordSlot<bool>>(flags));

    native::sendMessage(window, WM_KEYDOWN, keyEscape, 0);
    EXPECT_EQ(std::vector<std::string>{"escape"}, heard);
    native::sendMessage(window, WM_KEYDOWN, keyReturn, 0);
    EXPECT_EQ((std::vector<std::string>{"escape", "return"}), heard);
    EXPECT_EQ((std::vector<bool>{false, true}), flags);
    EXPECT_TRUE(keys.empty());
    native::sendMessage(window, WM_KEYDOWN, keyA, 0);
    native::sendMessage(window, WM_KEYUP, keyA, 0);
    EXPECT_EQ(2u, heard.size());
    ASSERT_EQ(1u, keys.size());
    EXPECT_EQ(CKey::A, keys.front());
}

// A right-button release is taken, so the control never sees it; a left one is left to the control.
TEST_F(LineEditTest, OnlyARightButtonReleaseIsAccepted) {
    EXPECT_EQ((std::vector<bool>{true, false}), test::releasesAccepted(edit, window));
}

// The field's handlers leave the chain with it: the widget implementation answers for itself again.
TEST_F(LineEditTest, HandlersLeaveTheChainWhenTheFieldGoes) {
    auto field = std::make_unique<CLineEdit>(&top);
    CWidgetImpl* impl = field->impl();
    EXPECT_NE(impl, impl->messageHandler());
    const HWND own = impl->hwnd();
    field.reset();
    EXPECT_FALSE(native::isWindow(own));
}

} // namespace
} // namespace lt::gui::LineEditTest
