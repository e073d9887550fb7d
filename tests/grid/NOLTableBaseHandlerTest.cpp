/*
 * Tests how the table's base handler answers keys, pointer events, edit starts and other property
 * codes, driving a headless table through its grid engine or calling the handler directly. Each
 * case builds a fresh CHeadlessTable, usually from makeTable, sends one or more setProperty calls,
 * then checks what the table recorded: clipboard contents, written cells, line-editor fields, the
 * timer, focus and the mouse hooks it called. Table-driven tests loop over local case structs and
 * label each row with SCOPED_TRACE or a streamed name. A bare CHeadlessTable serves as the
 * contrast where its answers differ from makeTable's.
 */
#include "grid/NOLTableBaseHandler.h"

#include "TableFixture.h"

#include "gridcmd/ClipboardStream.h"
#include "gui/Key.h"
#include "platform/ngrid/core/Controller.h"
#include "tests/gridcmd/ClipboardSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace NOL::TEST::NOLTableBaseHandlerTest {

using NGrid::KController;
using NGrid::SCellEventData;
using NGrid::SCellEventId;
using NGrid::SCellId;
using NGrid::SKeyEventData;
using NGrid::TVariant;
using NOL::GRIDCTRL::TMouseResult;
using NOLGridTest::CHeadlessTable;
using NOLGridTest::CSetLog;
using NOLGridTest::makeTable;
using NOLGridTest::SWrite;

namespace {

// Viewport id stamped on every key and pointer event built below; the mouse fixture places body
// cells at coordinates inside this viewport, while viewport 1 holds the column-header strip.
constexpr int kBody = 3;
constexpr int kCtrl = NGrid::NKey::ctrlModifier;

// Leaves pressed at SKeyEventData's default, which the injected-key checks show is true; release
// cases copy the result and set pressed to false afterwards.
SKeyEventData key(int keyCode, int character, int modifiers = 0, const std::string& text = "") {
    SKeyEventData k;
    k.viewport = kBody;
    k.key = keyCode;
    k.character = character;
    k.modifiers = modifiers;
    k.text = text;
    return k;
}

// Goes through the engine rather than the handler, so the answer is the engine's combined one and
// any CSetLog registered for 131 also records the key.
bool press(CHeadlessTable& table, const SKeyEventData& k) {
    return table.engine().setProperty(131, TVariant(), k);
}

// Folds "no text" into a marker string, so each row compares a single string whether or not the
// clipboard holds text; the Ctrl+V row without text expects exactly this marker.
std::string clipboardText() {
    std::string text;
    return NOL::NOLClipboard::getClipboardText(text) ? text : "(no text)";
}

// The case loop writes an empty archive under "nol/uid" before every key, so false here shows that
// stream was no longer readable afterwards, as the Ctrl+C and Ctrl+X rows expect.
bool objectClipboardCurrent() {
    NOL::NOLClipboard::CClipboardStream stream("nol/uid");
    return stream.beginRead();
}

// ---- Clipboard keys ----

class TableClipboardKeys : public NOL::TEST::CClipboardTest {};

// Worked example: the block {100, 1} and {101, 2} copies as two rows of two "empty" cells, the
// rectangle spanning both cells, while Delete writes only the two selected cells. Pasting "a\tb"
// at {100, 1} fills {100, 1} and then {100, 2}.
TEST_F(TableClipboardKeys, KeysActOnTheSelectedBlockAndRepaintWhenTheyDidSomething) {
    const SKeyEventData ctrlC = key('C', 67, kCtrl), ctrlV = key('V', 86, kCtrl), ctrlX = key('X', 88, kCtrl);
    const SKeyEventData del = key(NGrid::NKey::del, -1);
    const std::vector<SCellId> block = {{100, 1}, {101, 2}};
    const std::vector<SWrite> cleared = {{{100, 1}, ""}, {{101, 2}, ""}};
    // Each row gives the key, the cells selected, the clipboard text before and after, whether the
    // object stream stays readable, the cells written, and the handler's answer, which also
    // decides whether a repaint is expected.
    const struct {
        const char* what;
        SKeyEventData key;
        std::vector<SCellId> selected;
        const char* clipboardBefore; // null: no text
        bool result;
        const char* clipboardAfter;
        bool objectClipboardAfter;
        std::vector<SWrite> written;
    } cases[] = {
        {"Ctrl+C, nothing selected", ctrlC, {}, "before", false, "before", true, {}},
        {"Ctrl+C", ctrlC, block, "before", true, "empty\tempty\nempty\tempty", false, {}},
        {"Ctrl+V without text", ctrlV, block, nullptr, false, "(no text)", true, {}},
        {"Ctrl+V", ctrlV, {{100, 1}}, "a\tb", true, "a\tb", true, {{{100, 1}, "a"}, {{100, 2}, "b"}}},
        {"Ctrl+X", ctrlX, {{100, 1}}, "before", true, "empty", false, {{{100, 1}, ""}}},
        {"Delete without Ctrl", del, block, "before", true, "before", true, cleared},
        {"Ctrl+C released",
         [&] {
             // A copy of Ctrl+C with pressed cleared; a release does nothing and answers false.
             auto k = ctrlC;
             k.pressed = false;
             return k;
         }(),
         block,
         "before",
         false,
         "before",
         true,
         {}},
        {"Ctrl+Z", key('Z', 90, kCtrl), block, "before", false, "before", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row starts from the same clipboard state: cleared, optional text, then an empty
        // object archive whose stream ends with the inner scope before the table is built.
        clearClipboard();
        if (c.clipboardBefore) {
            ASSERT_TRUE(NOL::NOLClipboard::putClipboardText(c.clipboardBefore));
        }
        {
            NOL::NOLClipboard::CClipboardStream stream("nol/uid");
            ASSERT_TRUE(NOL::NOLClipboard::CSerialArchive(stream).flush());
        }
        auto table = makeTable();
        // Records each set of code 126; an answering key must cause exactly one such set carrying
        // -1 and a null cell list, and a refused key must cause none.
        CSetLog repaints(126);
        table->engine().registerSource(&repaints);
        table->selection.selectCells(c.selected);

        // The handler's own answer: the cell selection mode asked after it consumes every key.
        EXPECT_EQ(table->baseHandler.setProperty(table->engine(), 131, TVariant(), c.key), c.result);
        EXPECT_EQ(clipboardText(), c.clipboardAfter);
        EXPECT_EQ(objectClipboardCurrent(), c.objectClipboardAfter);
        // The Ctrl+X row both copies "empty" and writes "" to the cell, so cutting is a copy plus
        // a clear.
        EXPECT_EQ(table->written, c.written);
        if (c.result) {
            ASSERT_EQ(repaints.sets.size(), 1u);
            EXPECT_EQ(repaints.sets[0].first, TVariant(-1));
            EXPECT_EQ(repaints.sets[0].second, TVariant(NGrid::TCellsPtr()));
        } else {
            EXPECT_TRUE(repaints.sets.empty());
        }
    }
}

// Built without makeTable: this bare table refuses all four keys and touches neither the clipboard
// nor any cell, unlike the table in the test above.
TEST_F(TableClipboardKeys, BareTableBaseHandlesNoKey) {
    ASSERT_TRUE(NOL::NOLClipboard::putClipboardText("before"));
    CHeadlessTable table;
    table.selection.selectCells({{100, 1}});
    for (const SKeyEventData& k :
         {key('C', 67, kCtrl), key('V', 86, kCtrl), key('X', 88, kCtrl), key(NGrid::NKey::del, -1)})
        EXPECT_FALSE(table.baseHandler.setProperty(table.engine(), 131, TVariant(), k));
    EXPECT_EQ(clipboardText(), "before");
    EXPECT_TRUE(table.written.empty());
}

// ---- Editing from the keyboard ----

class TableEditing : public ::testing::Test {
protected:
    // Focuses kBody and sets (101, 2) as the current cell, which is where a typed letter opens the
    // editor in the first test below.
    TableEditing() {
        engine().setProperty(58, TVariant(), kBody);
        engine().setProperty(65, TVariant(), SCellId(101, 2));
    }
    KController& engine() { return table->engine(); }
    // Observed values: 0 with no editor, 1 once a typed letter opens it, 2 after the edit key
    // while the start timer is pending.
    int editorMode() { return engine().property(63).get<int>(); }

    // Default member initializer, so the table exists before the constructor body calls engine().
    std::unique_ptr<CHeadlessTable> table = makeTable();
};

// A typed letter opens the editor at once with that letter in it, the caret after it and nothing
// selected.
TEST_F(TableEditing, TypedLetterOpensTheLineEditorHoldingIt) {
    // Not consumed by the handler, so the selection mode still hears the letter.
    EXPECT_FALSE(table->handler->setProperty(engine(), 131, TVariant(), key('A', 65, 0, "a")));
    EXPECT_EQ(editorMode(), 1);
    EXPECT_TRUE(table->lineEditor->shown);
    EXPECT_TRUE(table->editing);
    EXPECT_EQ(table->lineEditor->text, "a");
    EXPECT_EQ(table->lineEditor->caret, 1);
    EXPECT_EQ(table->lineEditor->selectionLength, 0);
    EXPECT_EQ(table->editPosition, (NOLGridTest::SEditPosition{kBody, {101, 2}}));
}

// The loop sets the current cell before every row, so no row depends on the one before; row or
// column -2 puts the letter on a header cell.
TEST_F(TableEditing, KeysThatTypeNothingOpenNoEditor) {
    const struct {
        const char* what;
        SCellId current;
        SKeyEventData key;
    } cases[] = {
        {"a letter on a header cell", {-2, 2}, key('A', 65, 0, "a")},
        {"a letter on the header column", {101, -2}, key('A', 65, 0, "a")},
        {"an injected key", {101, 2}, key(NGrid::NKey::down, NGrid::NKey::noCharacter)},
        {"a control code", {101, 2}, key(8, 8)},
        {"a letter with Ctrl", {101, 2}, key('A', 65, kCtrl, "a")},
        {"a released letter",
         {101, 2},
         [] {
             auto k = key('A', 65, 0, "a");
             k.pressed = false;
             return k;
         }()},
    };
    for (const auto& c : cases) {
        engine().setProperty(65, TVariant(), c.current);
        press(*table, c.key);
        EXPECT_FALSE(table->lineEditor->shown) << c.what;
        EXPECT_EQ(editorMode(), 0) << c.what;
    }
}

// The edit key does not open the editor itself: it sets mode 2 and a timer of 1, and only firing
// that timer shows the editor with the cell text "empty" fully selected, five characters with the
// caret at the end.
TEST_F(TableEditing, EditKeyOpensTheEditorAfterTheImmediateTimerWithAllTextSelected) {
    EXPECT_TRUE(press(*table, key(NGrid::NKey::edit, -1)));
    EXPECT_EQ(editorMode(), 2);
    EXPECT_EQ(table->timer, 1);
    EXPECT_FALSE(table->lineEditor->shown);
    ASSERT_TRUE(table->fireTimer());
    EXPECT_TRUE(table->lineEditor->shown);
    EXPECT_EQ(table->lineEditor->text, "empty");
    EXPECT_EQ(table->lineEditor->selectionLength, 5);
    EXPECT_EQ(table->lineEditor->caret, 5);
}

// On header cell (-2, 2) the key still answers true, but the mode stays 0 and no timer starts.
TEST_F(TableEditing, EditKeyOnAHeaderCellStartsNothingButIsConsumed) {
    engine().setProperty(65, TVariant(), SCellId(-2, 2));
    EXPECT_TRUE(press(*table, key(NGrid::NKey::edit, -1)));
    EXPECT_EQ(editorMode(), 0);
    EXPECT_FALSE(table->timer);
}

// Setting 32 to false while the start is pending clears the timer, so firing it afterwards reports
// false and no editor appears.
TEST_F(TableEditing, ClearingTheArmFlagCancelsThePendingStart) {
    press(*table, key(NGrid::NKey::edit, -1));
    ASSERT_TRUE(table->timer);
    engine().setProperty(32, TVariant(), false);
    EXPECT_FALSE(table->timer);
    EXPECT_FALSE(table->fireTimer());
    EXPECT_FALSE(table->lineEditor->shown);
}

// Code 135 with 0 answers false; with 1 it opens at editPosition. On a header position it still
// answers true but shows nothing, so the answer alone does not prove an editor opened.
TEST_F(TableEditing, StartRequestOpensOnlyForValueOne) {
    table->editPosition = {kBody, {102, 1}};
    EXPECT_FALSE(engine().setProperty(135, TVariant(), 0u));
    EXPECT_FALSE(table->lineEditor->shown);
    EXPECT_TRUE(engine().setProperty(135, TVariant(), 1u));
    EXPECT_TRUE(table->lineEditor->shown);
    table->lineEditor->pressReturn();
    table->editPosition = {kBody, {-2, 1}};
    EXPECT_TRUE(engine().setProperty(135, TVariant(), 1u));
    EXPECT_FALSE(table->lineEditor->shown);
}

// The text is replaced after opening, so the write proves Return stores the editor's current text,
// not the typed letter, at the cell where editing began.
TEST_F(TableEditing, AcceptingWritesTheEditorsTextAtTheEditPosition) {
    press(*table, key('Q', 81, 0, "q"));
    table->lineEditor->text = "q1";
    table->lineEditor->pressReturn();
    EXPECT_EQ(table->written, (std::vector<SWrite>{{{101, 2}, "q1"}}));
    EXPECT_EQ(editorMode(), 0);
    EXPECT_FALSE(table->editing);
    EXPECT_FALSE(table->lineEditor->shown);
}

TEST_F(TableEditing, CancellingWritesNothing) {
    press(*table, key('Q', 81, 0, "q"));
    // Ending the edit through 124 with both flags false closes it without writing and returns the
    // mode to 0.
    engine().setProperty(124, TVariant(), NGrid::SEditEndInfo{false, false});
    EXPECT_TRUE(table->written.empty());
    EXPECT_EQ(editorMode(), 0);
    EXPECT_FALSE(table->editing);
}

// Focus moves to viewport 2 first, so the check on the injected key's viewport shows the move
// follows focus rather than kBody.
TEST_F(TableEditing, ReturnAndTabMoveThroughTheFocusedViewport) {
    const struct {
        const char* what;
        SKeyEventData key;
        int moved;
    } cases[] = {
        {"Return", key(NGrid::NKey::enter, 13), NGrid::NKey::down},
        {"Tab", key(NGrid::NKey::tab, 9), NGrid::NKey::right},
        {"Shift+Tab", key(NGrid::NKey::tab, 9, NGrid::NKey::shiftModifier), NGrid::NKey::left},
    };
    engine().setProperty(58, TVariant(), 2);
    for (const auto& c : cases) {
        // A fresh log per row: sets[0] is the key pressed and sets[1] the move key the handler
        // injects, mapped from Return to down, Tab to right and Shift+Tab to left, with the
        // modifiers dropped and one view update counted.
        CSetLog keys(131);
        engine().registerSource(&keys);
        const int updates = table->viewUpdates;
        EXPECT_TRUE(press(*table, c.key)) << c.what;
        ASSERT_EQ(keys.sets.size(), 2u) << c.what;
        const SKeyEventData& injected = keys.sets[1].second.get<SKeyEventData>();
        EXPECT_EQ(injected.key, c.moved) << c.what;
        EXPECT_EQ(injected.viewport, 2) << c.what;
        EXPECT_EQ(injected.modifiers, 0) << c.what;
        EXPECT_TRUE(injected.pressed) << c.what;
        EXPECT_EQ(table->viewUpdates, updates + 1) << c.what;
        EXPECT_FALSE(table->lineEditor->shown) << c.what;
    }
}

// ---- Pointer events on cells ----

SCellEventData pointer(int state, int buttons) {
    // Fills both state and buttons with the same button in the press cases; move passes no buttons
    // and enter and leave pass zero for both.
    SCellEventData data;
    data.viewport = kBody;
    data.state = state;
    data.buttons = buttons;
    return data;
}

// The cell and event kind travel as the property key and the pointer data as the value of code
// 128.
bool event(CHeadlessTable& table, int kind, const SCellId& cell, const SCellEventData& data) {
    return table.engine().setProperty(128, SCellEventId{kind, cell}, data);
}

// Every hook returns the row's answer; the result follows its second flag for the hooked kinds.
// Cases without hooks show fixed answers: a corner left press and a middle button answer true,
// while a press at row -1, moves, enters and leaves answer false.
TEST(TablePointer, EventsReachTheMouseHooksWhoseSecondFlagIsTheConsumed) {
    using namespace NGrid;
    const TMouseResult consumed(true, true), passed(true, false);
    const struct {
        const char* what;
        int kind;
        SCellId cell;
        SCellEventData data;
        TMouseResult answer;
        std::vector<std::string> hooks;
        bool result;
    } cases[] = {
        {"right press",
         eCellPress,
         {100, 1},
         pointer(NMouse::right, NMouse::right),
         consumed,
         {"onRightButtonPress"},
         true},
        {"right press passed on",
         eCellPress,
         {100, 1},
         pointer(NMouse::right, NMouse::right),
         passed,
         {"onRightButtonPress"},
         false},
        {"right release",
         eCellRelease,
         {100, 1},
         pointer(NMouse::right, NMouse::right),
         consumed,
         {"onRightButtonRelease"},
         true},
        {"left release",
         eCellRelease,
         {100, 1},
         pointer(NMouse::left, NMouse::left),
         consumed,
         {"onLeftButtonRelease"},
         true},
        {"left press",
         eCellPress,
         {100, 1},
         pointer(NMouse::left, NMouse::left),
         consumed,
         {"onLeftButtonPress"},
         true},
        {"left press on the corner",
         eCellPress,
         SCellId::corner(),
         pointer(NMouse::left, NMouse::left),
         passed,
         {},
         true},
        {"left press beyond the table", eCellPress, {-1, 1}, pointer(NMouse::left, NMouse::left), consumed, {}, false},
        {"double click",
         eCellDoubleClick,
         {100, 1},
         pointer(NMouse::left, NMouse::left),
         consumed,
         {"onDoubleClick"},
         true},
        {"middle button", eCellOther, {100, 1}, pointer(NMouse::middle, NMouse::middle), passed, {}, true},
        {"move", eCellMove, {100, 1}, pointer(NMouse::left, 0), consumed, {}, false},
        {"enter", eCellEnter, {100, 1}, pointer(0, 0), consumed, {}, false},
        {"leave", eCellLeaveGrid, {100, 1}, pointer(0, 0), consumed, {}, false},
    };
    for (const auto& c : cases) {
        CHeadlessTable table;
        for (const char* hook : {"onRightButtonPress", "onRightButtonRelease", "onLeftButtonPress",
                                 "onLeftButtonRelease", "onDoubleClick"})
            table.hookAnswers[hook] = c.answer;
        EXPECT_EQ(event(table, c.kind, c.cell, c.data), c.result) << c.what;
        EXPECT_EQ(table.hooks, c.hooks) << c.what;
    }
}

// The timer is set by hand to 600; a press must clear it, make 32 false and focus the event's
// viewport.
TEST(TablePointer, PressFocusesItsViewportAndCancelsAPendingEditStart) {
    auto table = makeTable();
    table->engine().setProperty(32, TVariant(), true);
    table->editPosition = {kBody, {100, 1}};
    table->timer = 600;
    event(*table, NGrid::eCellPress, {101, 1}, pointer(NGrid::NMouse::left, NGrid::NMouse::left));
    EXPECT_EQ(table->focused, kBody);
    EXPECT_FALSE(table->timer);
    EXPECT_FALSE(table->engine().property(32).get<bool>());
}

// Only a left press on the current cell sets 32; a press on another cell sets it back to false.
TEST(TablePointer, LeftPressOnTheCurrentCellArmsTheEditStart) {
    auto table = makeTable();
    table->engine().setProperty(65, TVariant(), SCellId(101, 1));
    event(*table, NGrid::eCellPress, {101, 1}, pointer(NGrid::NMouse::left, NGrid::NMouse::left));
    EXPECT_TRUE(table->engine().property(32).get<bool>());
    event(*table, NGrid::eCellPress, {102, 1}, pointer(NGrid::NMouse::left, NGrid::NMouse::left));
    EXPECT_FALSE(table->engine().property(32).get<bool>());
}

// The open edit began on (101, 1), so a press on (103, 2) still writes "a" at (101, 1) before
// anything else.
TEST(TablePointer, PressAcceptsAnOpenEditFirst) {
    auto table = makeTable();
    table->engine().setProperty(65, TVariant(), SCellId(101, 1));
    press(*table, key('A', 65, 0, "a"));
    ASSERT_TRUE(table->editing);
    event(*table, NGrid::eCellPress, {103, 2}, pointer(NGrid::NMouse::left, NGrid::NMouse::left));
    EXPECT_FALSE(table->editing);
    EXPECT_EQ(table->written, (std::vector<SWrite>{{{101, 1}, "a"}}));
}

// makeTable's table answers true to right presses and releases on a body cell, while the bare
// table answers false for the same events.
TEST(TablePointer, SelfContainedTableConsumesRightClicksTheBarePassesThemOn) {
    using namespace NGrid;
    auto table = makeTable();
    CHeadlessTable bare;
    for (int kind : {eCellPress, eCellRelease}) {
        const SCellEventData right = pointer(NMouse::right, NMouse::right);
        EXPECT_TRUE(event(*table, kind, {100, 1}, right)) << kind;
        EXPECT_FALSE(event(bare, kind, {100, 1}, right)) << kind;
    }
}

// ---- Edit start by the mouse, through the grid's input ----

class TableMouseEditStart : public ::testing::Test {
protected:
    TableMouseEditStart() { table->engine().setProperty(65, TVariant(), kCurrent); }

    // Press then release, as one click arrives from the grid's input.
    void click(int viewport, lt::gui::CPoint at) {
        table->grid.mousePress(viewport, at, lt::gui::CMouseButton::Left);
        table->grid.mouseRelease(viewport, at, lt::gui::CMouseButton::Left);
    }
    // A full double click: the first click, then the double-click event and a second release, in
    // the order the grid receives them.
    void doubleClick(int viewport, lt::gui::CPoint at) {
        click(viewport, at);
        table->grid.mouseDoubleClick(viewport, at, lt::gui::CMouseButton::Left);
        table->grid.mouseRelease(viewport, at, lt::gui::CMouseButton::Left);
    }

    // Rows and columns 20 by 40: in the body, row 101 (position 2) lies at y 20 to 39 and column 1 at x 0 to 39.
    static constexpr SCellId kCurrent{101, 1};
    // x 10 lies in column 1 (0 to 39) and y 25 in row position 2, which is row 101, the current
    // cell.
    const lt::gui::CPoint onCurrent{10, 25};
    // x 50 lies in column 2 (40 to 79) and y 45 in row position 3, which the double-click test
    // expects to be row 102.
    const lt::gui::CPoint onOther{50, 45};
    std::unique_ptr<CHeadlessTable> table = makeTable();
};

// A single click on the current cell waits on a 600 timer, unlike the timer of 1 after a double
// click or the edit key; then the text "empty" opens fully selected.
TEST_F(TableMouseEditStart, ClickOnTheCurrentCellOpensTheEditorAfterTheSlowTimer) {
    click(kBody, onCurrent);
    EXPECT_EQ(table->timer, 600);
    EXPECT_FALSE(table->lineEditor->shown);
    ASSERT_TRUE(table->fireTimer());
    EXPECT_TRUE(table->lineEditor->shown);
    EXPECT_EQ(table->editPosition, (NOLGridTest::SEditPosition{kBody, kCurrent}));
    EXPECT_EQ(table->lineEditor->selectionLength, 5);
}

// No timer starts, but 32 becomes true.
TEST_F(TableMouseEditStart, ClickElsewhereOnlyArmsTheNextClick) {
    click(kBody, onOther);
    EXPECT_FALSE(table->timer);
    EXPECT_TRUE(table->engine().property(32).get<bool>());
}

// The double click opens on the cell under the pointer, (102, 2), not the current cell.
TEST_F(TableMouseEditStart, DoubleClickOnAnEditableCellOpensAfterTheImmediateTimer) {
    doubleClick(kBody, onOther);
    EXPECT_EQ(table->timer, 1);
    ASSERT_TRUE(table->fireTimer());
    EXPECT_TRUE(table->lineEditor->shown);
    EXPECT_EQ(table->editPosition, (NOLGridTest::SEditPosition{kBody, {102, 2}}));
}

TEST_F(TableMouseEditStart, DoubleClickOnAHeaderCellOpensNothing) {
    // The column-header strip: the header row's cell of column 1.
    doubleClick(1, lt::gui::CPoint(10, 10));
    // No timer starts, so firing reports nothing pending.
    EXPECT_FALSE(table->timer);
    EXPECT_FALSE(table->fireTimer());
    EXPECT_FALSE(table->lineEditor->shown);
}

TEST_F(TableMouseEditStart, APressCancelsTheRunningTimer) {
    click(kBody, onCurrent);
    ASSERT_TRUE(table->timer);
    // A new press while the 600 timer runs clears it before any editor opens.
    table->grid.mousePress(kBody, onOther, lt::gui::CMouseButton::Left);
    EXPECT_FALSE(table->timer);
}

// ---- The rest of the base handler's codes ----

TEST(TableBaseHandler, CommitsFocusAndResizeReachTheTable) {
    auto table = makeTable();
    KController& engine = table->engine();
    // Code 94 writes the string straight into the keyed cell and answers true.
    EXPECT_TRUE(engine.setProperty(94, SCellId(104, 2), std::string("typed")));
    EXPECT_EQ(table->written, (std::vector<SWrite>{{{104, 2}, "typed"}}));

    EXPECT_TRUE(engine.setProperty(58, TVariant(), 1));
    EXPECT_EQ(table->focused, 1);
    // Focus -1 is answered true but leaves focus on viewport 1.
    EXPECT_TRUE(engine.setProperty(58, TVariant(), -1));
    EXPECT_EQ(table->focused, 1);

    engine.setProperty(65, TVariant(), SCellId(101, 1));
    press(*table, key('A', 65, 0, "a"));
    // Code 119 answers false, but it still ends the open edit and writes its text "a" into (101,
    // 1).
    EXPECT_FALSE(engine.setProperty(119, 101, 30u));
    EXPECT_FALSE(table->editing);
    EXPECT_EQ(table->written.back(), (SWrite{{101, 1}, "a"}));
    EXPECT_TRUE(engine.setProperty(125, TVariant(), TVariant()));
}

// Sources die before the grid that calls them; an editor still open is closed without reaching them.
TEST(TableLifetime, TableDiesWithAnOpenEditorAndARunningTimer) {
    auto table = makeTable();
    table->engine().setProperty(65, TVariant(), SCellId(101, 1));
    press(*table, key('A', 65, 0, "a"));
    press(*table, key(NGrid::NKey::edit, -1));
    ASSERT_TRUE(table->lineEditor->shown);
    // The test reads this local copy of lineEditor after reset; destroying the table must hide the
    // editor that the letter opened.
    auto editor = table->lineEditor;
    table.reset();
    EXPECT_FALSE(editor->shown);
}

} // namespace

} // namespace NOL::TEST::NOLTableBaseHandlerTest
