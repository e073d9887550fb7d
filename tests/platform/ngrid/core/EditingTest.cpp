/*
 * Tests the cell editing protocol on a headless grid. A set of 123 opens the editor the table
 * gives for code 106 at a cell, and 124 ends it with an SEditEndInfo; 130 and 131 are the other
 * sets a test checks. A CSetLog registered on the engine logs every set and lets a test hook
 * consume chosen codes. The headless editor records whether it is shown, and its rect, focus, text
 * and caret, and takes simulated key presses.
 */
#include "GridFixture.h"

#include "platform/ngrid/core/HeadlessGrid.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace NOL::TEST::EditingTest {

using namespace NGrid;
using lt::gui::CPoint;
using lt::gui::CRect;
using NGridTest::CTestGrid;
using NGridTest::SGridShape;
using NGridTest::smallShape;

namespace {

struct SSet {
    int code;
    TVariant value;

    friend bool operator==(const SSet&, const SSet&) = default;
};

// Logs every set it hears (before running a test's hook for the code) and consumes the codes a hook says to.
class CSetLog : public IPropertySource {
public:
    std::vector<SSet> sets;
    std::map<int, std::function<bool(KController&, const TVariant&)>> onSet;

    bool setProperty(KController& engine, int code, const TVariant&, const TVariant& value) override {
        sets.push_back({code, value});
        const auto it = onSet.find(code);
        // A set is consumed only when a hook exists for the code and that hook returns true.
        return it != onSet.end() && it->second(engine, value);
    }
    // Providing every code makes the log hear every set the engine passes on.
    bool provides(KController&, int) override { return true; }
    // The logged sets of the codes the editing protocol uses.
    std::vector<SSet> editing() const {
        std::vector<SSet> out;
        for (const SSet& s : sets)
            if (s.code == 123 || s.code == 124 || s.code == 130 || s.code == 131)
                out.push_back(s);
        return out;
    }
};

// Rows and columns enough to scroll.
SGridShape shape() {
    return smallShape(30, 30);
}

// Columns are 40 pixels and rows 20 here. Column 2 gives x 80 and row 101 gives y 40; likewise
// (103, 4) lies at (160, 80).
const SCellId kCell(101, 2);
const CRect kCellInWidget(80, 40, 120, 60);

SSet end(bool accept, bool moveOn) {
    return {124, SEditEndInfo{accept, moveOn}};
}

class NGridEditing : public ::testing::Test {
protected:
    NGridEditing() {
        // Only kCell has an editor and the text "abc"; other cells have neither.
        grid.table.cells[106][kCell] = TCellEditorPtr(editor);
        grid.table.cells[94][kCell] = std::string("abc");
        grid.engine().registerSource(&log);
    }

    // Returns what the 123 set returns, which is false when the cell has no editor.
    bool open(const SCellId& cell = kCell) { return grid.engine().setProperty(123, 3, cell); }
    KController& engine() { return grid.engine(); }

    CSetLog log;
    std::shared_ptr<KHeadlessCellEditor> editor = std::make_shared<KHeadlessCellEditor>();
    CTestGrid grid{shape()};
};

} // namespace

TEST_F(NGridEditing, OpeningShowsTheTextOnTheCellBeforeTheSourcesHearIt) {
    engine().setProperty(32, TVariant(), true);
    std::string heard;
    // Runs during the 123 set, so it sees the cell's text already in the editor; selectAll then
    // selects all three characters.
    log.onSet[123] = [&](KController&, const TVariant&) {
        heard = editor->editorText();
        editor->selectAll();
        return false;
    };
    open();
    EXPECT_EQ(heard, "abc");
    EXPECT_TRUE(editor->shown());
    EXPECT_EQ(editor->rect(), kCellInWidget);
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(engine().property(32), TVariant(false));
    EXPECT_EQ(editor->selectionLength(), 3);
    // The typing start replaces the text after the set returns.
    editor->setEditorText("x");
    EXPECT_EQ(editor->editorText(), "x");
    // The caret sits after the single typed character.
    EXPECT_EQ(editor->caret(), 1);
}

TEST_F(NGridEditing, ReturnAndShiftTabEndTheEditAcceptedBetweenTheNotifications) {
    // Return and the Tab with modifier 0x08 must give the same sequence: 130 with 9, an accepted
    // end that moves on, then 130 with 10.
    for (const auto& [key, modifiers] : {std::pair{13, 0}, std::pair{9, 0x08}}) {
        SCOPED_TRACE(key);
        open();
        editor->setEditorText("x");
        // Focus is moved away first, so the final check shows that ending the edit gives focus
        // back to viewport 3.
        grid.grid.focusViewport(kInvalidHandle);
        log.sets.clear();
        std::string read;
        // Sources hear the end with the editor already hidden but its text still readable.
        log.onSet[124] = [&](KController&, const TVariant&) {
            read = editor->editorText();
            EXPECT_FALSE(editor->shown());
            return false;
        };
        editor->pressKey(key, modifiers);
        EXPECT_EQ(log.editing(), (std::vector<SSet>{{130, 9}, end(true, true), {130, 10}}));
        EXPECT_EQ(read, "x");
        EXPECT_FALSE(editor->shown());
        EXPECT_EQ(grid.grid.focusedViewport(), 3);
    }
}

TEST_F(NGridEditing, EscapeIsOfferedToTheSourcesAndCancelsWhenNoneTakesIt) {
    for (const bool consumed : {true, false}) {
        SCOPED_TRACE(consumed);
        open();
        log.sets.clear();
        // When it consumes the key, the hook ends the edit cancelled itself, so both cases log the
        // key and then the cancel.
        log.onSet[131] = [&](KController& e, const TVariant&) {
            if (consumed)
                e.setProperty(124, TVariant(), SEditEndInfo{false, false});
            return consumed;
        };
        editor->pressKey(279, 0x10);
        SKeyEventData escape;
        escape.viewport = 3;
        escape.modifiers = 0x10;
        escape.key = 279;
        // An escape event carries no character, which the struct holds as -1.
        EXPECT_EQ(escape.character, -1);
        EXPECT_EQ(log.editing(), (std::vector<SSet>{{131, escape}, end(false, false)}));
        EXPECT_FALSE(editor->shown());
    }
}

TEST_F(NGridEditing, EndingWithNothingOpenIsReportedAsItIs) {
    log.sets.clear();
    // With no edit open, the end still reaches the sources with its flags as given, and no editor
    // is ever shown.
    engine().setProperty(124, TVariant(), SEditEndInfo{true, false});
    EXPECT_EQ(log.sets, (std::vector<SSet>{end(true, false)}));
    EXPECT_EQ(editor->showCount, 0);
    EXPECT_FALSE(editor->shown());
}

TEST_F(NGridEditing, NoEditorOpensNothingAndIsNotReported) {
    log.sets.clear();
    // Cell (102, 3) has no editor, so the open fails before any source hears 123.
    EXPECT_FALSE(open(SCellId(102, 3)));
    EXPECT_TRUE(log.sets.empty());
    EXPECT_EQ(editor->showCount, 0);
}

TEST_F(NGridEditing, OpeningAnotherCellCancelsTheOpenEditFirst) {
    const auto other = std::make_shared<KHeadlessCellEditor>();
    grid.table.cells[106][SCellId(103, 4)] = TCellEditorPtr(other);
    open();
    log.sets.clear();
    open(SCellId(103, 4));
    // The open edit is cancelled before the new cell's 123 reaches the sources.
    EXPECT_EQ(log.editing(), (std::vector<SSet>{end(false, false), {123, SCellId(103, 4)}}));
    EXPECT_FALSE(editor->shown());
    EXPECT_TRUE(other->shown());
    EXPECT_EQ(other->rect(), CRect(160, 80, 200, 100));
    // Keys of the closed editor end nothing.
    log.sets.clear();
    editor->pressKey(13);
    EXPECT_TRUE(log.sets.empty());
}

TEST_F(NGridEditing, TheEditorFollowsItsCellWhenTheViewScrolls) {
    open();
    // Scrolling right by 40 moves the editor left by 40, so x goes from 80 to 40.
    grid.core().scrollTo(CPoint(40, 0));
    EXPECT_EQ(editor->rect(), CRect(40, 40, 80, 60));
    grid.core().scrollTo(CPoint(0, 0));
    EXPECT_EQ(editor->rect(), kCellInWidget);
}

TEST(NGridEditingLifetime, AGridDestroyedWithAnEditorOpenHidesItWithoutReporting) {
    CSetLog log;
    const auto editor = std::make_shared<KHeadlessCellEditor>();
    {
        CTestGrid grid(shape());
        grid.table.cells[106][kCell] = TCellEditorPtr(editor);
        grid.engine().registerSource(&log);
        grid.engine().setProperty(123, 3, kCell);
        EXPECT_TRUE(editor->shown());
        log.sets.clear();
    }
    // Destroying the grid hides the editor but sends no 124 to the log, which is still alive.
    EXPECT_FALSE(editor->shown());
    EXPECT_TRUE(log.sets.empty());
    editor->pressKey(13); // the sink is gone
}

} // namespace NOL::TEST::EditingTest
