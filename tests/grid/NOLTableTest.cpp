// The table widgets over the GUI layer's window system (headless natively, Win32 under Wine): how a table is built,
// what a default table answers the engine, typing into a cell and the mouse hooks of the two classes.

#include "TableFixture.h"
#include "TableWindow.h"

#include "grid/NOLTableStyles.h"
#include "gui/Font.h"
#include "gui/WinWrapperWidget.h"
#include "gui/WindowMessages.h"
#include "platform/ngrid/ui/CellEditors.h"

#include <gtest/gtest.h>

namespace NOL::TEST::NOLTableTest {

using NGrid::SCellId;
using NGrid::TVariant;
using NOL::GRIDCTRL::CNOLTableBase;
using NOLGridTest::CRecordingTable;
using NOLGridTest::CSetLog;
using NOLGridTest::CTableWindow;

namespace {

using namespace lt::gui;

// The viewport handle of the table body.
constexpr int kBody = NGrid::NViewport::body;

// When the engine declines a query, the result is an empty TVariant, so unanswered questions
// compare equal to a default one.
TVariant ask(NGrid::KController& engine, int code, const TVariant& argument = TVariant()) {
    TVariant answer;
    return engine.getProperty(code, argument, answer) ? answer : TVariant();
}

TEST(NOLTable, IsBuiltFillingItsParentWithBothEditorsOnTheGridWidget) {
    CTableWindow w;
    // Records every set of property 114. Showing the table must produce exactly one such set, with
    // both parts empty.
    CSetLog polished(114);
    w.engine().registerSource(&polished);
    w.showAndPump();
    CRecordingTable& table = *w.table;
    // The table sits inside its wrapper widget and fills the 400 x 300 parent.
    EXPECT_EQ(table.parentWidget(), static_cast<lt::gui::CWidget*>(table.getWrapper()));
    EXPECT_EQ(table.size(), lt::gui::CSize(400, 300));
    EXPECT_EQ(table.frameShape(), lt::gui::CFrame::NoFrame);
    EXPECT_EQ(table.align(), lt::gui::CAlign::All);
    // The line editor and the combo box both start hidden, as children of the table, in bold
    // Tahoma 8.
    for (lt::gui::CWidget* editor : {static_cast<lt::gui::CWidget*>(&table.lineEditor().lineEdit()),
                                     static_cast<lt::gui::CWidget*>(&table.comboEditor().comboBox())}) {
        EXPECT_EQ(editor->parentWidget(), &table);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(editor->font().family(), "Tahoma");
        EXPECT_EQ(editor->font().pointSize(), 8);
        EXPECT_TRUE(editor->font().bold());
    }
    ASSERT_EQ(polished.sets.size(), 1u);
    EXPECT_TRUE(polished.sets[0].first.isEmpty());
    EXPECT_TRUE(polished.sets[0].second.isEmpty());
    EXPECT_EQ(table.focusedViewport(), NGrid::kInvalidHandle);
    EXPECT_EQ(table.editTimer(), 0);
    EXPECT_FALSE(table.isEditActive());
    // The recording table enables the clipboard keys. The bare base in
    // TheBareBaseHandlesNoClipboardKey does not.
    EXPECT_TRUE(table.clipboardKeysEnabled());
}

TEST(NOLTable, DefaultTableAnswersTheEnginesQuestions) {
    CTableWindow w;
    w.engine().setProperty(107, 5, 42);
    for (const auto& c : NOLGridTest::defaultTableQuestions())
        EXPECT_EQ(ask(w.engine(), c.code, c.argument), c.answer) << c.question;

    const NGrid::IFont* font = ask(w.engine(), 85, SCellId(100, 1)).get<const NGrid::IFont*>();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->font().family(), "Tahoma");
    EXPECT_EQ(font->font().pointSize(), 8);
    EXPECT_FALSE(font->font().bold());

    CRecordingTable& table = *w.table;
    // Position (2, 1) is row 101, since position 1 is row 100 and position 0 is the header.
    EXPECT_EQ(table.getCellId(2, 1), SCellId(101, 1));
    EXPECT_EQ(table.getClampedCellId(50, 50), SCellId(109, 2));
    EXPECT_EQ(table.getCellText(3, 2), "empty");
    std::string expected;
    for (int row = 0; row < 11; ++row)
        expected += std::string(row ? "\n" : "") + "\"empty\"\t\"empty\"\t\"empty\"";
    EXPECT_EQ(table.getTableText(false), expected);
}

TEST(NOLTable, TheBlockOfTheSelectionIsCopiedPastedAndClearedThroughTheTablesHooks) {
    CTableWindow w;
    CRecordingTable& table = *w.table;
    std::string text;
    EXPECT_FALSE(table.getSelectionBlockText(text));
    EXPECT_FALSE(table.pasteText("a"));
    EXPECT_TRUE(table.written.empty());
    table.selectCells({{100, 1}, {101, 2}});
    ASSERT_TRUE(table.getSelectionBlockText(text));
    EXPECT_EQ(text, "empty\tempty\nempty\tempty");
    // A lone carriage return makes a two-row block from (100, 1). It does not cover (101, 2), so
    // that cell gets the block again at (101, 2) and (102, 2).
    ASSERT_TRUE(table.pasteText("a\rb"));
    // Pasted again at (101, 2), which the first paste did not reach.
    EXPECT_EQ(table.written, (std::vector<std::pair<SCellId, std::string>>{
                                 {{100, 1}, "a"}, {{101, 1}, "b"}, {{101, 2}, "a"}, {{102, 2}, "b"}}));
    table.written.clear();
    // Clearing writes an empty string only to the two selected cells, not to the rectangle between
    // them.
    ASSERT_TRUE(table.clearSelectedCells());
    EXPECT_EQ(table.written, (std::vector<std::pair<SCellId, std::string>>{{{100, 1}, ""}, {{101, 2}, ""}}));
}

TEST(NOLTable, ATypedLetterOpensTheLineEditorAndReturnWritesItsText) {
    CTableWindow w;
    w.showAndPump();
    w.engine().setProperty(65, TVariant(), SCellId(102, 2));
    native::setFocus(w.viewport(kBody));
    // The key-down, character and key-up messages are queued as one keystroke, then processed by
    // the pump.
    native::postMessage(w.viewport(kBody), WM_KEYDOWN, 0x41, 0);
    native::postMessage(w.viewport(kBody), WM_CHAR, 'a', 0);
    native::postMessage(w.viewport(kBody), WM_KEYUP, 0x41, 0);
    native::pumpMessages();
    ASSERT_TRUE(w.lineEdit().isVisible());
    EXPECT_EQ(w.table->getLineEditText(), "a");
    DWORD start = 0, end = 0;
    native::sendMessage(w.lineEdit().impl()->hwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                        reinterpret_cast<LPARAM>(&end));
    // The caret sits after the typed letter instead of selecting it, unlike the edit key, which
    // selects all the text.
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(DWORD(1), DWORD(1))) << "the caret after the letter";
    EXPECT_TRUE(w.table->isEditing());
    EXPECT_EQ(w.engine().property(63).get<int>(), 1);

    // The text is replaced before the key is posted, so the write shows what the editor holds when
    // the edit ends.
    w.table->setLineEditText("ab");
    native::postMessage(w.lineEdit().impl()->hwnd(), WM_KEYDOWN, 0x0D, 0);
    native::postMessage(w.lineEdit().impl()->hwnd(), WM_KEYUP, 0x0D, 0);
    native::pumpMessages();
    EXPECT_EQ(w.table->written, (std::vector<std::pair<SCellId, std::string>>{{{102, 2}, "ab"}}));
    EXPECT_FALSE(w.lineEdit().isVisible());
    EXPECT_FALSE(w.table->isEditing());
    EXPECT_EQ(w.engine().property(63).get<int>(), 0);
}

// The table base with the sources a bare table has: the engine's standard ones and the base handler.
class CBareTable : public CNOLTableBase {
public:
    // Registers the engine's standard row-order, column-order and size sources, then the base
    // handler. No subclass hooks take part.
    explicit CBareTable(HWND parent) : CNOLTableBase(parent) {
        for (NGrid::IPropertySource* source : std::initializer_list<NGrid::IPropertySource*>{
                 static_cast<NGrid::KRowOrder*>(this), static_cast<NGrid::KColOrder*>(this),
                 static_cast<NGrid::KSizes*>(this), static_cast<NOL::GRIDCTRL::CNOLTableBaseHandler*>(this)})
            getEngine().registerSource(source);
    }
};

template <class Table>
std::vector<bool> rightClickConsumed() {
    CTableWindow<Table> w;
    std::vector<bool> consumed;
    for (int kind : {NGrid::eCellPress, NGrid::eCellRelease}) {
        NGrid::SCellEventData data;
        data.viewport = kBody;
        // The button is held in the state only on the press. Both events name the right button.
        data.state = kind == NGrid::eCellPress ? NGrid::NMouse::right : 0;
        data.buttons = NGrid::NMouse::right;
        consumed.push_back(w.engine().setProperty(128, NGrid::SCellEventId{kind, SCellId(101, 1)}, data));
    }
    return consumed;
}

TEST(NOLTable, RightPressAndReleaseAreConsumedByTheTableAndPassedOnByTheBase) {
    EXPECT_EQ(rightClickConsumed<CRecordingTable>(), (std::vector<bool>{true, true}));
    EXPECT_EQ(rightClickConsumed<CBareTable>(), (std::vector<bool>{false, false}));
}

TEST(NOLTable, TheBareBaseHandlesNoClipboardKey) {
    CTableWindow<CBareTable> w;
    NGrid::SKeyEventData copy;
    copy.viewport = kBody;
    copy.key = 67;
    copy.character = 67;
    copy.modifiers = NGrid::NKey::ctrlModifier;
    // Without clipboard keys enabled, the copy key event goes unconsumed.
    EXPECT_FALSE(w.table->clipboardKeysEnabled());
    EXPECT_FALSE(w.engine().setProperty(131, TVariant(), copy));
}

TEST(NOLTable, FocusGoesToTheEditorWhileEditingElseToTheRememberedViewport) {
    CTableWindow w;
    w.showAndPump();
    CRecordingTable& table = *w.table;
    table.focusViewport(7);
    // Viewport 7 does not exist, so nothing is remembered.
    EXPECT_EQ(table.focusedViewport(), NGrid::kInvalidHandle) << "no such viewport";
    table.focusActiveWidget();
    // With no viewport remembered, focus goes to viewport 1.
    EXPECT_EQ(native::focusWindow(), w.viewport(1)) << "the viewport of panes (0, 1)";
    table.focusViewport(2);
    // Focus is moved to the parent first, so focusActiveWidget has to move it back to the
    // remembered viewport.
    native::setFocus(w.parent);
    table.focusActiveWidget();
    EXPECT_EQ(native::focusWindow(), w.viewport(2));
    w.engine().setProperty(123, kBody, SCellId(101, 1));
    ASSERT_TRUE(table.isEditing());
    native::setFocus(w.parent);
    table.focusActiveWidget();
    // While the line editor is open, it takes focus ahead of the remembered viewport.
    EXPECT_EQ(native::focusWindow(), w.lineEdit().impl()->hwnd());
    EXPECT_TRUE(table.cancelEdit());
    EXPECT_FALSE(table.isEditing());
    // Only the first cancel finds an edit to close. Neither cancel writes anything to a cell.
    EXPECT_FALSE(table.cancelEdit());
    EXPECT_TRUE(table.written.empty());
}

} // namespace

} // namespace NOL::TEST::NOLTableTest
