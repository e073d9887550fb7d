#include "gui/ComboBox.h"
#include "gui/Clipboard.h"
#include "gui/NativeWindow.h"
#include "gui/WidgetImpl.h"
#include "gui/WinWrapperWidget.h"
#include "tests/gui/WidgetProbe.h"

#ifndef _WIN32
#include "gui/HeadlessSystem.h"
#endif

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lt::gui::ComboBoxTest {
namespace {

constexpr WPARAM keyReturn = 0x0D;
constexpr WPARAM keyEscape = 0x1B;
constexpr WPARAM keyA = 0x41;

using test::CRecordSlot;

// A click on a list item, as the control reports it to its parent: natively the headless control does it; under
// Wine the selection is set and the parent gets the control's two notifications.
void choose(CComboBox& combo, int index) {
    const HWND window = combo.impl()->hwnd();
#ifdef _WIN32
    native::sendMessage(window, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    const WPARAM id = native::controlId(window) & 0xFFFF;
    native::sendMessage(native::parentWindow(window), WM_COMMAND, id | (WPARAM{CBN_SELCHANGE} << 16),
                        reinterpret_cast<LPARAM>(window));
    native::sendMessage(native::parentWindow(window), WM_COMMAND, id | (WPARAM{CBN_SELENDOK} << 16),
                        reinterpret_cast<LPARAM>(window));
#else
    native::headless::chooseComboItem(window, index);
#endif
}

class ComboBoxTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(nullptr, window);
        ASSERT_TRUE(clipboard->open());
        clipboard->empty();
        clipboard->close();
        native::moveWindow(window, 0, 0, 120, 24);
    }
    void TearDown() override { native::pumpMessages(); }

    CWidget top{nullptr, 0};
    CComboBox combo{&top};
    HWND window = combo.impl()->hwnd();
    CClipboard* clipboard = CClipboard::instance();
};

// The edit field is the control's first child, wrapped so that its messages reach the box.
TEST_F(ComboBoxTest, WrapsItsEditFieldAndHasTheDropDownStyle) {
    // The system may drop the scroll-bar bits of the style it was given.
    EXPECT_EQ(DWORD{0x50000042}, native::windowStyle(window) & 0xFFCF00FF);
    EXPECT_EQ(combo.impl()->childId(), native::controlId(window));
    ASSERT_NE(nullptr, combo.editWindow());
    EXPECT_EQ(native::firstChildWindow(window), combo.editWindow());
    EXPECT_NE(nullptr, dynamic_cast<CWinWrapperWidget*>(CWidgetImpl::findWidget(combo.editWindow())));
}

TEST_F(ComboBoxTest, ItemsAndCurrentText) {
    combo.addItem("alpha");
    combo.addItem("beta");
    combo.insertItem(1, "between");
    EXPECT_EQ(3, native::sendMessage(window, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(-1, combo.currentIndex());

    // The first item that begins with the text is selected; the field shows the text itself.
    combo.setText("BE");
    EXPECT_EQ(1, combo.currentIndex());
    EXPECT_EQ("between", combo.currentText());
    EXPECT_EQ("BE", native::windowText(combo.editWindow()));
    combo.setText("beta");
    EXPECT_EQ(2, combo.currentIndex());
    EXPECT_EQ("beta", combo.currentText());

    combo.clear();
    EXPECT_EQ(0, native::sendMessage(window, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(-1, combo.currentIndex());
    EXPECT_EQ("", combo.currentText());
    combo.setText("free text");
    EXPECT_EQ(-1, combo.currentIndex());
    EXPECT_EQ("free text", combo.currentText());
}

// A selection change counts only after a choice was confirmed; setText forgets the confirmation.
TEST_F(ComboBoxTest, AListChoiceFiresActivatedThroughTheParent) {
    std::vector<int> activated;
    combo.activated.connect(std::make_shared<CRecordSlot<int>>(activated));
    for (const char* item : {"a", "b", "c"})
        combo.addItem(item);
    combo.setText("");
    EXPECT_FALSE(combo.hasChosenItem());

    choose(combo, 1);
    EXPECT_TRUE(combo.hasChosenItem());
    EXPECT_TRUE(activated.empty());
    choose(combo, 2);
    EXPECT_EQ(std::vector<int>{2}, activated);
    EXPECT_EQ("c", combo.currentText());

    combo.setText("a");
    EXPECT_FALSE(combo.hasChosenItem());
    choose(combo, 1);
    EXPECT_EQ(std::vector<int>{2}, activated);
}

// A command from another control of the same parent is not the box's.
TEST_F(ComboBoxTest, OtherCommandsLeaveTheChoiceAlone) {
    std::vector<int> activated;
    combo.activated.connect(std::make_shared<CRecordSlot<int>>(activated));
    combo.addItem("a");
    choose(combo, 0);
    const WPARAM otherId = (combo.impl()->childId() + 1) & 0xFFFF;
    EXPECT_EQ(0, native::sendMessage(top.impl()->hwnd(), WM_COMMAND, otherId | (WPARAM{CBN_SELCHANGE} << 16),
                                     reinterpret_cast<LPARAM>(combo.editWindow())));
    EXPECT_EQ(0, native::sendMessage(top.impl()->hwnd(), WM_COMMAND, otherId | (WPARAM{CBN_SELCHANGE} << 16), 0));
    EXPECT_TRUE(activated.empty());
}

// Return in the edit field activates the selected item (-1 for none), Escape reports itself, other keys nothing.
TEST_F(ComboBoxTest, ReturnAndEscapeInTheEditField) {
    std::vector<int> activated;
    std::vector<bool> escaped;
    combo.activated.connect(std::make_shared<CRecordSlot<int>>(activated));
    combo.escapePressed.connect(std::make_shared<CRecordSlot<bool>>(escaped));
    combo.addItem("one");
    const HWND edit = combo.editWindow();
    native::sendMessage(edit, WM_KEYDOWN, keyReturn, 0);
    native::sendMessage(edit, WM_KEYDOWN, keyA, 0);
    native::sendMessage(edit, WM_KEYDOWN, keyEscape, 0);
    native::sendMessage(window, CB_SETCURSEL, 0, 0);
    native::sendMessage(edit, WM_KEYDOWN, keyReturn, 0);
    EXPECT_EQ((std::vector<int>{-1, 0}), activated);
    EXPECT_EQ(std::vector<bool>{false}, escaped);
}

TEST_F(ComboBoxTest, EditCommandsWorkOnTheEditField) {
    const HWND edit = combo.editWindow();
    combo.setText("hello");
    native::sendMessage(edit, EM_SETSEL, 1, 3);
    combo.copy();
    std::string clip;
    ASSERT_TRUE(clipboard->text(clip));
    EXPECT_EQ("el", clip);
    combo.cut();
    EXPECT_EQ("hlo", combo.currentText());

    ASSERT_TRUE(clipboard->setText("x\r\ny"));
    native::sendMessage(edit, EM_SETSEL, 0, 1);
    combo.paste();
    EXPECT_EQ("x ylo", combo.currentText());

    // No selection: the character after the caret goes.
    native::sendMessage(edit, EM_SETSEL, 0, 0);
    combo.deleteSelection();
    EXPECT_EQ(" ylo", combo.currentText());
    native::sendMessage(edit, EM_SETSEL, 1, 3);
    combo.deleteSelection();
    EXPECT_EQ(" o", combo.currentText());
}

TEST_F(ComboBoxTest, RightButtonReleaseInTheEditFieldIsAccepted) {
    CWidget* wrapper = CWidgetImpl::findWidget(combo.editWindow());
    ASSERT_NE(nullptr, wrapper);
    EXPECT_EQ((std::vector<bool>{true, false}), test::releasesAccepted(*wrapper, combo.editWindow()));
}

TEST_F(ComboBoxTest, ItemHeightAndDroppedWidth) {
    combo.setDroppedWidth(300);
    EXPECT_EQ(300, native::sendMessage(window, CB_GETDROPPEDWIDTH, 0, 0));
    combo.setItemHeight(21);
#ifndef _WIN32
    // Natively only: Wine keeps its own item height for a list that is not owner-drawn, and drops a list only from
    // a shown window.
    EXPECT_EQ(21, native::sendMessage(window, CB_GETITEMHEIGHT, 0, 0));
    combo.showDropDown();
    EXPECT_EQ(1, native::sendMessage(window, CB_GETDROPPEDSTATE, 0, 0));
#endif
}

} // namespace
} // namespace lt::gui::ComboBoxTest
