// How the view, sizing and selection commands change what an editing sheet of TOP shows in its headless grid: sizes
// as steps of the sheet's history (undo and redo through the sheet), hidden heads and properties, expansion, sorting,
// orientation and the selection, as the commands reach the sheet and as the grid's data events call the executor.

#include "tests/gridcmd/EditFixture.h"

#include "app/NOLHostLink.h"
#include "platform/host/PropertyMangler.h"
#include "platform/hostapp/StringList.h"
#include "tests/app/EngineHost.h"
#include "tests/support/SelectionRecorder.h"

#include "app/NOLSelectionSync.h"
#include "gridcmd/NOLGridResizeFunc.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnDesign.h"
#include "views/NOLCellSortType.h"
#include "views/NOLGViewSettings.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace NOL::TEST::ViewCommandsTest {

namespace {

using GRIDCTRL::CNOLSelectionHandler;
using NGrid::SCellId;
using NOLVIEWS::CNOLGView;
using NOLVIEWS::CNOLGViewCell;
using CellID = NOLVIEWS::CNOLGViewCellID;

// Engine property ids given to setProperty and askAs: the two size ids are both read and written,
// while the start and resized ids are written only by dragSize, one before the size change and one
// after it.
constexpr int kRowHeight = 25;
constexpr int kColumnWidth = 26;
constexpr int kColumnResizeStart = 120;
constexpr int kColumnResized = 122;
constexpr int kRowResizeStart = 119;
constexpr int kRowResized = 121;

// Tests go through sheet commands, the executor or raw engine property writes, and then check both
// sides: the engine's sizes and positions, and the view's heads with their stored graph
// attributes.
class ViewCommands : public EditFixture {
protected:
    CNOLSelectionHandler& selection() { return *grid->getSelectionHandler(); }
    NOLHISTORY::CNOLHistory& history() { return *sheet->getHistory(); }
    // The view hands out const heads; the cast lets a test hide, show, collapse or restyle a head
    // directly, outside any command or history step.
    CNOLGViewCell& headCell(int id) { return const_cast<CNOLGViewCell&>(*view().getHeadId(id)); }

    // Every command goes through the sheet's execute, so undo and redo act on the same history
    // that the resize and fit steps write into.
    template <class Command>
    void run(Command command) {
        sheet->execute(command);
    }
    void undo() { run(NOLAPP::CNOLCmdEditUndo()); }
    void redo() { run(NOLAPP::CNOLCmdEditRedo()); }

    // The shown heads of an axis in display order, as the engine orders them.
    std::vector<int> shownHeads(bool columns) {
        // askAs writes the axis's count into this variable; it stays 0 if the engine gives no
        // answer, and then the list comes back empty.
        unsigned count = 0;
        NGrid::askAs(engine(), columns ? 49 : 48, 0, count);
        std::vector<int> heads;
        // The loop starts at position 1, so a count of 0 or 1 yields no heads, and index i of the
        // result holds the head at position i + 1.
        for (int position = 1; position < static_cast<int>(count); ++position) {
            int handle = NGrid::kInvalidHandle;
            NGrid::askAs(engine(), columns ? 41 : 40, position, handle);
            // H and invalid handles are dropped, so the list holds only heads that the engine
            // places on the axis.
            if (handle != H && handle != NGrid::kInvalidHandle)
                heads.push_back(handle);
        }
        return heads;
    }
    int position(int head, bool columns) {
        // Starts at -1; the hide tests expect -1 for a head with no place and at least 1 for a
        // shown head.
        int at = -1;
        NGrid::askAs(engine(), columns ? 42 : 43, head, at);
        return at;
    }
    unsigned engineSize(int head, bool columns) {
        unsigned size = 0;
        // The size constants serve here as query ids, so this reads the same property that
        // dragSize and setProperty write.
        NGrid::askAs(engine(), columns ? kColumnWidth : kRowHeight, head, size);
        return size;
    }
    // The graph attributes' width and height of a head.
    std::pair<int, int> stored(int head) {
        NOLVIEWS::SNOLGGraphCell graph;
        view().getHeadId(head)->getGraphAttr(graph);
        return {graph.m_width, graph.m_height};
    }
    void setStored(int head, int width, int height) {
        // The attributes are read first and written back whole, so only the width and height
        // change and every other graph attribute stays as it was.
        NOLVIEWS::SNOLGGraphCell graph;
        headCell(head).getGraphAttr(graph);
        graph.m_width = width;
        graph.m_height = height;
        headCell(head).setGraphAttr(graph);
    }
    // Selects heads of one axis as the user does; the current cell goes to the first one's header cell.
    void selectHeads(const std::vector<int>& heads, bool columns) {
        CNOLSelectionHandler::CellList ids;
        for (const int head : heads)
            ids.push_back(columns ? CellID(head, 0) : CellID(0, head));
        // The selection is emptied through changeSelection(0, {}) before the heads go in with 1;
        // the mode is then updated from them and the current cell is set last, on the first head
        // in the list.
        selection().changeSelection(0, {});
        selection().changeSelection(1, ids);
        grid->updateSelectionMode();
        grid->setCurrentCell(columns ? SCellId(H, heads.front()) : SCellId(heads.front(), H));
    }
    // The user drags a head's edge from its size to the new one.
    void dragSize(int head, unsigned from, unsigned to, bool columns) {
        // The three writes come in the order a drag makes them: start with the old size, the new
        // size, then the resized notice that turns the change into history steps.
        engine().setProperty(columns ? kColumnResizeStart : kRowResizeStart, head, from);
        engine().setProperty(columns ? kColumnWidth : kRowHeight, head, to);
        engine().setProperty(columns ? kColumnResized : kRowResized, head, to);
    }
    // The axis of the instances decides where signals and instances sit, so tests pick their axis
    // from this rather than fixing columns or rows.
    bool instancesInColumns() { return view().getCurrView() == CNOLGView::INSTANCES_IN_COLUMNS; }
};

// ---- Sizes as steps of the history ----

TEST_F(ViewCommands, ResizingOneOfThreeSelectedColumnsSizesAllThreeAsOneUndoStep) {
    const std::vector<int> columns = shownHeads(true);
    ASSERT_GE(columns.size(), 3u);
    const std::vector<int> three(columns.begin(), columns.begin() + 3);
    // Distinct widths let the undo check confirm that each column gets its own old width back, not
    // a shared one.
    const std::vector<int> widths = {60, 70, 90};
    for (std::size_t i = 0; i < three.size(); ++i)
        setColumnWidth(three[i], static_cast<unsigned>(widths[i]));
    selectHeads(three, true);
    const std::size_t steps = history().getUndoSize();

    // Dragging only the middle column from 70 to 80 must carry 80 to all three selected columns,
    // in the engine and in the stored width.
    dragSize(three[1], 70, 80, true);
    for (const int head : three) {
        EXPECT_EQ(engineSize(head, true), 80u) << head;
        EXPECT_EQ(stored(head).first, 80) << head;
    }
    // The history grows by one entry per column, yet the single undo below takes all three back
    // and returns the count to its starting value.
    EXPECT_EQ(history().getUndoSize(), steps + 3);

    undo();
    for (std::size_t i = 0; i < three.size(); ++i) {
        EXPECT_EQ(engineSize(three[i], true), static_cast<unsigned>(widths[i])) << i;
        EXPECT_EQ(stored(three[i]).first, widths[i]) << i;
    }
    EXPECT_EQ(history().getUndoSize(), steps);
    redo();
    for (const int head : three) {
        EXPECT_EQ(engineSize(head, true), 80u) << head;
        EXPECT_EQ(stored(head).first, 80) << head;
    }
}

TEST_F(ViewCommands, ARowResizeUndoesAndRedoes) {
    const int row = shownHeads(false).front();
    // Precondition: the first row starts at 22; only the stored height follows the drag, and the
    // stored width is expected unchanged throughout.
    ASSERT_EQ(engineSize(row, false), 22u);
    const int width = stored(row).first;
    dragSize(row, 22, 40, false);
    EXPECT_EQ(engineSize(row, false), 40u);
    EXPECT_EQ(stored(row), std::make_pair(width, 40));
    undo();
    EXPECT_EQ(engineSize(row, false), 22u);
    EXPECT_EQ(stored(row), std::make_pair(width, 22));
    redo();
    EXPECT_EQ(engineSize(row, false), 40u);
    EXPECT_EQ(stored(row), std::make_pair(width, 40));
}

TEST_F(ViewCommands, AResizeOfTheHeaderIsRefusedAndOfAnUnknownHeadChangesNothing) {
    const int column = shownHeads(true).front();
    const unsigned width = engineSize(column, true);
    const std::size_t steps = history().getUndoSize();
    // Resizes and fits of H return false; a head the view does not know returns true, yet neither
    // adds a history entry nor changes a width.
    EXPECT_FALSE(executor().resizeColumn(H, 70, 80));
    EXPECT_FALSE(executor().resizeRow(H, 22, 40));
    EXPECT_TRUE(executor().resizeColumn(987654, 70, 80));
    EXPECT_TRUE(executor().resizeRow(987654, 22, 40));
    EXPECT_FALSE(executor().autofitColumn(H));
    EXPECT_EQ(history().getUndoSize(), steps);
    EXPECT_EQ(engineSize(column, true), width);
    // An undo now takes nothing back that these made.
    EXPECT_FALSE(history().canUndo());
}

TEST_F(ViewCommands, FittingGivesRowsTwentyTwoAndColumnsTheirContentWidthWithTheSelectedHeadsAsOneStep) {
    for (const bool columns : {false, true}) {
        SCOPED_TRACE(columns ? "columns" : "rows");
        const std::vector<int> heads = shownHeads(columns);
        ASSERT_GE(heads.size(), 2u);
        const std::vector<int> two(heads.begin(), heads.begin() + 2);
        std::map<int, unsigned> before;
        for (const int head : two) {
            // The size is set directly on the engine, outside the history, so the undo below must
            // bring both heads back to 57.
            engine().setProperty(columns ? kColumnWidth : kRowHeight, head, 57u);
            before[head] = 57u;
        }
        selectHeads(two, columns);
        const std::size_t steps = history().getUndoSize();
        // Only the second head is fitted by name; the first changes too because it is part of the
        // selection.
        EXPECT_TRUE(columns ? executor().autofitColumn(two[1]) : executor().autofitRow(two[1]));
        for (const int head : two) {
            unsigned expected = 22;
            if (columns)
                NGrid::askAs(engine(), 96, head, expected), expected += 4;
            EXPECT_EQ(engineSize(head, columns), expected) << head;
        }
        // Two entries for the two selected heads, taken back by one undo.
        EXPECT_EQ(history().getUndoSize(), steps + 2);
        undo();
        for (const int head : two)
            EXPECT_EQ(engineSize(head, columns), before[head]) << head;
    }
}

TEST_F(ViewCommands, FittingASelectionOfRowsAndColumnsDoesNothing) {
    const int column = shownHeads(true).front();
    const int row = shownHeads(false).front();
    engine().setProperty(kColumnWidth, column, 57u);
    engine().setProperty(kRowHeight, row, 31u);
    selection().changeSelection(0, {});
    // A column head and a row head together in the selection make the fit command change no size
    // and record nothing.
    selection().changeSelection(1, {CellID(column, 0), CellID(0, row)});
    const std::size_t steps = history().getUndoSize();
    run(NOLAPP::CNOLCmdAutofitSelection());
    EXPECT_EQ(engineSize(column, true), 57u);
    EXPECT_EQ(engineSize(row, false), 31u);
    EXPECT_EQ(history().getUndoSize(), steps);

    // Columns alone are fitted, as one step.
    selectHeads({column}, true);
    run(NOLAPP::CNOLCmdAutofitSelection());
    EXPECT_NE(engineSize(column, true), 57u);
    EXPECT_EQ(history().getUndoSize(), steps + 1);
}

TEST_F(ViewCommands, ARowResizeFunctionWithoutAWidthChangesOnlyTheHeight) {
    const int row = shownHeads(false).front();
    setStored(row, 77, 22);
    GRIDCTRL::CNOLResizeCellFunc resize;
    resize.setSheet(sheet.get());
    resize.setHeadId(row);
    // With the width arguments at 0, execute keeps the stored width 77 and moves only the stored
    // and engine height, from 22 to 20.
    resize.setSizes(0, 20, 0, 22, false);
    EXPECT_TRUE(resize.execute());
    EXPECT_EQ(stored(row), std::make_pair(77, 20));
    EXPECT_EQ(engineSize(row, false), 20u);
    EXPECT_EQ(resize.getName(), "ResizeCell");
    // A head the view lost: the engine size is set all the same.
    resize.setHeadId(987654);
    // The function still reports success for a head the view does not have.
    EXPECT_TRUE(resize.execute());
}

TEST_F(ViewCommands, AHeadStoredWithoutAWidthIsUndoneToTwentyFiveByTwentyFive) {
    const std::vector<int> columns = shownHeads(true);
    ASSERT_GE(columns.size(), 2u);
    selectHeads({columns[0], columns[1]}, true);
    // A stored width of -1 on the second selected column; resizing the first to 90 carries 90 to
    // it as well.
    setStored(columns[1], -1, 22);
    EXPECT_TRUE(executor().resizeColumn(columns[0], engineSize(columns[0], true), 90));
    EXPECT_EQ(stored(columns[1]).first, 90);
    undo();
    // Undoing cannot give back -1, so the head falls back to 25 by 25, and the engine width
    // follows at 25.
    EXPECT_EQ(stored(columns[1]), std::make_pair(25, 25));
    EXPECT_EQ(engineSize(columns[1], true), 25u);
}

// ---- Hidden heads ----

TEST_F(ViewCommands, HiddenHeadsLeaveTheirPlaceSelectedUntilUnhideAll) {
    // Signals sit on the axis the instances do not use; only top-level heads (no parent) are
    // taken, at most two.
    const bool columns = !instancesInColumns();
    std::vector<int> signals;
    for (const int id : shownHeads(columns))
        if (!view().getHeadId(id)->getParent() && signals.size() < 2)
            signals.push_back(id);
    ASSERT_EQ(signals.size(), 2u);
    // The smaller of the two positions is where the grid closes the gap once both are hidden.
    const int place = std::min(position(signals[0], columns), position(signals[1], columns));
    // The heads go in reverse display order, so the expected place does not depend on the order of
    // the selection.
    selectHeads({signals[1], signals[0]}, columns);

    run(NOLAPP::CNOLCmdEditHide());
    for (const int id : signals) {
        EXPECT_TRUE(headCell(id).isHide()) << id;
        EXPECT_EQ(position(id, columns), -1) << id;
    }
    // The header cell now at the first hidden head's place is the selection, and the current cell.
    const int successor = shownHeads(columns).at(static_cast<std::size_t>(place - 1));
    EXPECT_TRUE(selection().isHeadSelected(successor));
    // After hiding, exactly one head is selected across both axes.
    EXPECT_EQ(selection().getColumns().size() + selection().getRows().size(), 1u);
    EXPECT_EQ(grid->getCurrentCell(), columns ? SCellId(H, successor) : SCellId(successor, H));

    run(NOLAPP::CNOLCmdUnhideAll());
    for (const int id : signals) {
        EXPECT_FALSE(headCell(id).isHide()) << id;
        EXPECT_GE(position(id, columns), 1) << id;
    }
    // Unhiding selected heads shows them again too.
    selectHeads({signals[0]}, columns);
    run(NOLAPP::CNOLCmdEditHide());
    // Showing hidden items puts the hidden head back on the grid, so it can be selected for the
    // single unhide.
    run(NOLAPP::CNOLCmdShowHidden());
    ASSERT_TRUE(view().isShowHiddenItems());
    selectHeads({signals[0]}, columns);
    run(NOLAPP::CNOLCmdEditUnhide());
    EXPECT_FALSE(headCell(signals[0]).isHide());
}

// ---- Hidden properties: the flat symbol table of TOP, with the host's settings ----

class FlatSheet : public ViewCommands {
protected:
    // Builds a flat symbols sheet with every property given a column, plus one extra property set
    // on X1, so property heads exist to hide.
    FlatSheet() {
        // The settings are written as the host's string lists.
        NOLAPP::registerHostClass(Kestrel::Ids::kStringListProgId,
                                  [] { return std::make_shared<Kestrel::CStringList>(); });
        NOLAPP::CNOLApp::instance()->attachHost(env.face);
        // Every property gets its column, and X1 one of its own.
        EXPECT_TRUE(env.host->application().settings().set("ZEL_HIDE_NOTCOMMON_PRP", {"0"}));
        std::string stored;
        SkR::Utils::CPropertyMangler::Mangle("Speed", 0, stored);
        EXPECT_TRUE(controller().setObjectAttributeOnBlock(uid("X1"), stored, "fast", true));
        controller().RefreshData();
        // The path record is taken from the old sheet so the new flat sheet opens on the same
        // place, and the grid is detached before the old sheet is replaced.
        const NOLAPP::SNOLPathRecord record = sheet->getPathRecord();
        grid->setSheet(nullptr);
        sheet = std::make_unique<NOLAPP::CNOLHeadBlock>(false, NOLAPP::CNOLHeadBlock::kindFlatSymbols, grid.get(),
                                                        record, project);
        sheet->CCmdDispatcher::activate();
        grid->setSheet(sheet.get());
        grid->refresh();
        // Lets posted messages run, so the refreshed grid is settled before a test reads it.
        lt::gui::native::pumpMessages();
    }
    // The shown property heads, in display order, and the axis they are on.
    std::vector<int> propertyHeads(bool& columns) {
        // Columns are tried first, then rows; the first axis holding any property head wins and is
        // reported through columns, and if neither has one the list is empty and columns is left
        // as it was.
        for (const bool axis : {true, false}) {
            std::vector<int> out;
            for (const int id : shownHeads(axis))
                if (NOLDATALAYER::CNOLDsgnAttrs::isType.isUIDOfType(view().getHeadId(id)->getDsgnObjUID()))
                    out.push_back(id);
            if (!out.empty()) {
                columns = axis;
                return out;
            }
        }
        return {};
    }
    std::string nameOf(int id) {
        std::string name;
        view().getHeadId(id)->getName(name);
        return name;
    }
    // What the host's settings hold, read afresh.
    bool savedAsHidden(const std::string& name) {
        // A fresh settings object reads the provider again, so this shows what was saved rather
        // than what the view holds in memory.
        const NOLVIEWS::CNOLGViewSettings saved(NOLAPP::CNOLApp::instance()->getSettingsProvider(), nullptr);
        return !saved.isPropertyShown(name);
    }

    // Registering an empty factory removes the string list class that the constructor added, so
    // other fixtures do not inherit it.
    ~FlatSheet() override { NOLAPP::registerHostClass(Kestrel::Ids::kStringListProgId, {}); }

    SEngineHost env;
};

TEST_F(FlatSheet, AHiddenPropertyStaysHiddenUntilUnhideAll) {
    bool columns = false;
    const std::vector<int> properties = propertyHeads(columns);
    ASSERT_GE(properties.size(), 2u);
    const int hidden = properties.front();
    const std::string name = nameOf(hidden);
    const int place = position(hidden, columns);
    selectHeads({hidden}, columns);

    run(NOLAPP::CNOLCmdEditHide());
    // Hiding a property writes it into the host's settings as well as the view's own settings.
    EXPECT_TRUE(savedAsHidden(name));
    EXPECT_FALSE(view().getSettings().isPropertyShown(name));
    EXPECT_EQ(position(hidden, columns), -1);
    // The header cell now at the hidden head's place is selected.
    const int successor = shownHeads(columns).at(static_cast<std::size_t>(place - 1));
    EXPECT_TRUE(selection().isHeadSelected(successor));
    EXPECT_EQ(selection().getColumns().size() + selection().getRows().size(), 1u);

    // Applying the settings again, or showing every head, keeps it hidden.
    run(NOLAPP::CNOLCmdApplySettings());
    EXPECT_EQ(position(hidden, columns), -1);
    EXPECT_TRUE(savedAsHidden(name));

    run(NOLAPP::CNOLCmdUnhideAll());
    EXPECT_FALSE(savedAsHidden(name));
    // Unhide all clears the saved entry and puts the head back at its old position.
    EXPECT_EQ(position(hidden, columns), place);
}

TEST_F(FlatSheet, UnhidingAPropertyHeadTakesItOutOfTheSavedSet) {
    bool columns = false;
    const std::vector<int> properties = propertyHeads(columns);
    ASSERT_FALSE(properties.empty());
    const int id = properties.front();
    selectHeads({id}, columns);
    run(NOLAPP::CNOLCmdEditHide());
    ASSERT_TRUE(savedAsHidden(nameOf(id)));
    run(NOLAPP::CNOLCmdShowHidden());
    ASSERT_TRUE(view().isShowHiddenItems());
    selectHeads({id}, columns);
    run(NOLAPP::CNOLCmdEditUnhide());
    EXPECT_FALSE(savedAsHidden(nameOf(id)));
    EXPECT_FALSE(headCell(id).isHide());
}

TEST_F(FlatSheet, AppliedSettingsAreShownInTheRecalculatedOrder) {
    bool columns = false;
    const std::vector<int> properties = propertyHeads(columns);
    ASSERT_FALSE(properties.empty());
    const int id = properties.front();
    // Another window hides the property in the host's settings.
    NOLVIEWS::CNOLGViewSettings other(NOLAPP::CNOLApp::instance()->getSettingsProvider(), nullptr);
    // The second settings object writes to the same provider, but the view does not follow until
    // its settings are applied.
    ASSERT_TRUE(other.hideProperties({nameOf(id)}, false));
    // Before the apply the head is still placed.
    EXPECT_GE(position(id, columns), 1);
    run(NOLAPP::CNOLCmdApplySettings());
    EXPECT_FALSE(view().getSettings().isPropertyShown(nameOf(id)));
    EXPECT_EQ(position(id, columns), -1);
}

// ---- Expansion ----

struct SCollapseCase {
    // The label for the scoped trace.
    const char* name;
    const char* collapsed; // the head collapsed
    int pins;              // its pins rather than its children
    const char* current;   // the head whose header cell is current
    // Heads hidden just before the collapse and shown again afterwards, so each case starts with
    // every head visible.
    std::vector<const char*> hidden;
    const char* expected; // the head whose header cell is current afterwards
};

TEST_F(ViewCommands, CollapsingMovesTheCurrentCellToTheNearestVisibleAncestor) {
    const std::vector<SCollapseCase> cases = {
        {"a child of the collapsed head", "GI", 0, "U1", {}, "GI"},
        {"the nearest ancestor hidden", "U1", 1, "U1.A", {"U1"}, "GI"},
    };
    for (const SCollapseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from collapsed signals and instances with U1's pins expanded, so
        // earlier cases leave nothing behind.
        view().expandSignals(false, true);
        view().expandInstances(false, true);
        executor().expandChildren(head("U1"), 1);
        grid->refresh();
        CNOLGView::enumHeadType type = CNOLGView::HEAD_NONE;
        view().getTypeHead(uid(c.current), type);
        // The header cell's axis follows the type of the current head, and the expected cell is
        // read on that same axis.
        const bool instance = type == CNOLGView::HEAD_INSTANCE;
        grid->setCurrentCell(headerCell(c.current, instance));
        for (const char* name : c.hidden)
            headCell(head(name)).Hide();
        // In the second case U1 itself is hidden, so the current cell skips it and lands on GI.
        EXPECT_TRUE(executor().collapseChildren(head(c.collapsed), c.pins));
        EXPECT_EQ(grid->getCurrentCell(), headerCell(c.expected, instance));
        for (const char* name : c.hidden)
            headCell(head(name)).Show();
    }
}

TEST_F(ViewCommands, TheFilterHeadAndAnAlwaysExpandedHeadRefuseChildExpansion) {
    CNOLGViewCell& top = headCell(head("TOP"));
    ASSERT_TRUE(top.isAlwaysExpanded());
    const int bits = top.getExpandChildType();
    // TOP is always expanded: both calls return false and leave its expand bits as they were.
    EXPECT_FALSE(executor().expandChildren(top.getID(), 0));
    EXPECT_FALSE(executor().collapseChildren(top.getID(), 0));
    EXPECT_EQ(top.getExpandChildType(), bits);

    CNOLGViewCell& u1 = headCell(head("U1"));
    // Adding the filter head status to U1's special status makes it refuse expansion with either
    // value, again with its bits unchanged.
    u1.setSpecialStatus(u1.getSpecialStatus() | CNOLGViewCell::STATUS_FILTER_HEAD);
    const int u1Bits = u1.getExpandChildType();
    EXPECT_FALSE(executor().expandChildren(u1.getID(), 1));
    EXPECT_FALSE(executor().expandChildren(u1.getID(), 0));
    EXPECT_EQ(u1.getExpandChildType(), u1Bits);
}

TEST_F(ViewCommands, ExpandingPinsReachesOnlyHeadsThatOfferPins) {
    // TOP's instances and groups.
    std::vector<int> instances;
    const CNOLGViewCell& top = *view().getHeadId(head("TOP"));
    for (unsigned i = 0; i < top.getNumChilds(); ++i)
        instances.push_back(top.getChild(i)->getID());
    std::map<int, int> before;
    for (const int id : instances)
        before[id] = headCell(id).getExpandChildType();
    // At least one instance must lack bit 4 among its allowed types, so the check below covers
    // heads that refuse pins as well as heads that take them.
    ASSERT_TRUE(std::any_of(instances.begin(), instances.end(),
                            [&](int id) { return (headCell(id).getAllowedExpandType() & 4) == 0; }));
    selectHeads(instances, instancesInColumns());
    run(NOLAPP::CNOLCmdExpandPins());
    for (const int id : instances) {
        const bool offers = (headCell(id).getAllowedExpandType() & 4) != 0;
        // Expanding pins adds bit 4 only where it is allowed, and leaves every other bit as it was
        // before.
        EXPECT_EQ(headCell(id).getExpandChildType(), before[id] | (offers ? 4 : 0)) << id;
    }
    run(NOLAPP::CNOLCmdCollapsePins());
    for (const int id : instances)
        EXPECT_EQ(headCell(id).getExpandChildType() & 4, 0) << id;
}

// ---- Sorting ----

// Whether the top-level heads of an axis, and the children of one head, are in the sorter's order.
bool inOrder(const std::vector<const CNOLGViewCell*>& heads, const NOLVIEWS::CCellSortType& sorter) {
    // Returns false as soon as a head compares before its predecessor; equal neighbours pass, and
    // an empty or single list is in order.
    for (std::size_t i = 1; i < heads.size(); ++i)
        if (sorter.compare(heads[i], heads[i - 1]))
            return false;
    return true;
}

TEST_F(ViewCommands, SortKindsOrderTheWholeAxisOrOnlyTheCurrentHeadsChildren) {
    NOLDATALAYER::CNOLObjectTypeOrder order;
    // Gives the property type the rank of the design type, so the type sorter has an order for
    // both.
    order.setOrder(NOLDATALAYER::CNOLDsgnAttrs::isType, order[NOLDATALAYER::CNOLDsgnDesign::isType.getId()]);
    const NOLVIEWS::CCellSortByOrder byOrder;
    const NOLVIEWS::CCellSortByName byName(true);
    const NOLVIEWS::CCellSortByType byType(order);
    const NOLVIEWS::CCellSortByImpureName byHierarchy(true);
    // The index into this list matches the kind passed to the sort command: 0 by order, 1 by name,
    // 2 by type, 3 by hierarchy.
    const std::vector<const NOLVIEWS::CCellSortType*> sorters = {&byOrder, &byName, &byType, &byHierarchy};
    auto topSignals = [&] {
        std::vector<const CNOLGViewCell*> heads;
        for (const int id : shownHeads(!instancesInColumns()))
            if (!view().getHeadId(id)->getParent())
                heads.push_back(view().getHeadId(id));
        return heads;
    };
    // A selected signal gives the sort a current head on the signal axis.
    const int signal = head("A");
    for (int kind = 0; kind < 4; ++kind) {
        for (const bool ascending : {true, false}) {
            SCOPED_TRACE("kind " + std::to_string(kind) + (ascending ? " ascending" : " descending"));
            selectHeads({signal}, !instancesInColumns());
            const auto before = topSignals();
            run(NOLAPP::CNOLCmdSort(ascending, true, kind));
            const auto heads = topSignals();
            ASSERT_GE(heads.size(), 3u);
            if (kind == 0) {
                // The display order is renumbered after each sort: descending turns it round.
                EXPECT_EQ(heads, ascending ? before : decltype(before)(before.rbegin(), before.rend()));
                continue;
            }
            // The sorter is held as const; the cast flips its direction to match the pass and sets
            // it back to ascending right after the check.
            const_cast<NOLVIEWS::CCellSortType*>(sorters[kind])->m_reverse = !ascending;
            EXPECT_TRUE(inOrder(heads, *sorters[kind]));
            const_cast<NOLVIEWS::CCellSortType*>(sorters[kind])->m_reverse = false;
        }
    }

    // Without the all flag: the children of the current head only.
    run(NOLAPP::CNOLCmdSort(false, true, 1));
    const std::vector<const CNOLGViewCell*> descending = topSignals();
    const int group = head("G1");
    selectHeads({group}, !instancesInColumns());
    // Without the all flag only G1's children are sorted ascending by name, so the top-level
    // signals keep their descending order.
    run(NOLAPP::CNOLCmdSort(true, false, 1));
    EXPECT_EQ(topSignals(), descending);
    const CNOLGViewCell& g1 = *view().getHeadId(group);
    ASSERT_GE(g1.getNumChilds(), 2u);
    std::vector<const CNOLGViewCell*> children;
    for (unsigned i = 0; i < g1.getNumChilds(); ++i)
        children.push_back(g1.getChild(i));
    EXPECT_TRUE(inOrder(children, byName));
}

TEST_F(ViewCommands, SortingByRowOrdersTheColumnHeadsByName) {
    run(NOLAPP::CNOLCmdSort(false, true, 1));
    run(NOLAPP::CNOLCmdSortByRow());
    // The instance axis is TOP's head with its instances below.
    ASSERT_TRUE(instancesInColumns());
    const CNOLGViewCell& top = *view().getHeadId(head("TOP"));
    std::vector<const CNOLGViewCell*> heads;
    for (unsigned i = 0; i < top.getNumChilds(); ++i)
        heads.push_back(top.getChild(i));
    ASSERT_GE(heads.size(), 3u);
    EXPECT_TRUE(inOrder(heads, NOLVIEWS::CCellSortByName(true)));
    // The grid shows them in that order.
    std::vector<int> shown;
    for (const int id : shownHeads(true))
        if (view().getHeadId(id)->getParent() == &top)
            shown.push_back(id);
    // Only children the grid shows are kept, so the shown order is compared with the sorted order
    // of those same heads.
    std::vector<int> sorted;
    for (const CNOLGViewCell* h : heads)
        if (std::find(shown.begin(), shown.end(), h->getID()) != shown.end())
            sorted.push_back(h->getID());
    EXPECT_EQ(shown, sorted);
}

TEST_F(ViewCommands, SortsWithoutTheirSelectionOrCurrentHeadDoNothing) {
    const std::vector<int> columns = shownHeads(true);
    const std::vector<int> rows = shownHeads(false);
    selection().changeSelection(0, {});
    // A column head and a row head together give the sort by name no axis, so neither axis
    // changes.
    selection().changeSelection(1, {CellID(columns.back(), 0), CellID(0, rows.back())});
    run(NOLAPP::CNOLCmdSortByNameAll());
    EXPECT_EQ(shownHeads(true), columns);
    EXPECT_EQ(shownHeads(false), rows);

    selection().changeSelection(0, {});
    grid->setCurrentCell(SCellId());
    // With no current cell the grid reports the corner, and the sort by column finds no head to
    // sort by, leaving the sorted head at 0.
    ASSERT_EQ(grid->getCurrentCell(), SCellId::corner());
    run(NOLAPP::CNOLCmdSortByColumn());
    EXPECT_EQ(shownHeads(false), rows);
    EXPECT_EQ(view().getSortedByValueHead(), 0);
}

// ---- Orientation, slice and dice ----

TEST_F(ViewCommands, TogglingTheViewTurnsTheSelectionAndClearsTheFilters) {
    const bool before = instancesInColumns();
    const std::vector<int> instances = {head("U1"), head("X2")};
    selectHeads(instances, before);
    // Filters are prepared at the corner cell so that the toggle has something to clear.
    view().prepareFilterAt(CellID(0, 0));
    ASSERT_TRUE(view().isFiltersPrepared());

    run(NOLAPP::CNOLCmdToggleView());
    EXPECT_NE(instancesInColumns(), before);
    EXPECT_TRUE(selection().isSelectionType(CNOLSelectionHandler::SEL_INSTANCES));
    std::vector<int> selected;
    selection().getSelectedHeads(CNOLSelectionHandler::SEL_INSTANCES, selected);
    // The same two instances stay selected, now on the other axis, compared as sets so their order
    // does not matter.
    EXPECT_EQ(std::set<int>(selected.begin(), selected.end()), std::set<int>(instances.begin(), instances.end()));
    EXPECT_FALSE(view().isFiltersPrepared());
    EXPECT_FALSE(view().isFiltersOn());
    // The instances are shown on the other axis.
    EXPECT_GE(position(instances[0], instancesInColumns()), 1);
}

TEST_F(ViewCommands, SliceAndDiceSelectsTheMarkedHeads) {
    const bool columns = !instancesInColumns();
    int signal = 0;
    for (const int id : shownHeads(columns))
        if (!view().getHeadId(id)->getParent() && signal == 0)
            signal = id;
    ASSERT_NE(signal, 0);
    selectHeads({signal}, columns);
    run(NOLAPP::CNOLCmdSliceDice());
    // The marked heads are the view's items flagged as selected; the grid selection across both
    // axes must match them exactly.
    std::set<int> marked;
    for (const auto& [key, item] : view().getItems())
        if (item->isSelected())
            marked.insert(item->getID());
    std::set<int> selected(selection().getRows().begin(), selection().getRows().end());
    selected.insert(selection().getColumns().begin(), selection().getColumns().end());
    EXPECT_TRUE(marked.count(signal));
    EXPECT_EQ(selected, marked);
    // What the slice left out is hidden.
    EXPECT_LT(shownHeads(!columns).size() + shownHeads(columns).size(), view().getItems().size());
}

// ---- The selection ----

struct SUnselectCase {
    const char* name;
    // The sender tag given to the unselect command.
    const char* source;
    bool readOnly;
    bool duringEditorBroadcast;
    // Whether the selection is expected to be empty afterwards.
    bool cleared;
};

TEST_F(ViewCommands, UnselectAllKeepsTheSelectionOnlyForTheSenderItWouldEcho) {
    const std::vector<SUnselectCase> cases = {
        {"the host's schematic, editable grid", "SkR", false, false, false},
        {"the host's schematic, read-only grid", "SkR", true, false, true},
        {"the editor's broadcast, read-only grid", "NOL", true, true, false},
        {"the editor's broadcast, editable grid", "NOL", false, true, true},
        {"another sender", "NOLVIEWER", false, false, true},
    };
    NOLAPP::CNOLSelectionSync& channel = *project->getSelectionSync();
    for (const SUnselectCase& c : cases) {
        SCOPED_TRACE(c.name);
        selectHeads({head("U1")}, instancesInColumns());
        view().setReadOnly(c.readOnly);
        NOLAPP::CNOLCmdUnselectAll command;
        command.source = c.source;
        if (c.duringEditorBroadcast) {
            channel.setCrossProbing(true);
            // The recorder runs the unselect from inside its select callback, so the command
            // arrives while the editor's own broadcast is still going on.
            NOL::TEST::SelectionRecorder other(project->getData()->getQRYPI());
            other.onSelect = [&](const QuarrieToolkit::SelectionT&, const std::string&) {
                executor().execute(command);
            };
            channel.broadcast("NOL");
            // The broadcast reaches the recorder once, tagged with the editor's own name.
            EXPECT_EQ(other.tags(), std::vector<std::string>{"NOL"});
        } else {
            executor().execute(command);
        }
        // Read-only is turned off again before the check, so the next case starts from an editable
        // grid.
        view().setReadOnly(false);
        EXPECT_EQ(selection().isEmpty(), c.cleared);
    }
}

TEST_F(ViewCommands, TheHostsSelectionExpandsWhatItNeedsAndModeZeroClears) {
    // U1 lies in the group GI: collapsed, it has no place in the grid.
    headCell(head("GI")).Collapse(false);
    grid->refresh();
    const bool columns = instancesInColumns();
    ASSERT_EQ(position(head("U1"), columns), -1);
    NOLAPP::CNOLCmdSelectObject select(1, "SkR");
    Quarry::ListT<Quarry::Index> objects;
    objects.Add(f.idx["U1"]);
    select.elements.emplace_back(Quarry::ListT<Quarry::Index>(), objects);
    executor().execute(select);
    EXPECT_TRUE(selection().isHeadSelected(head("U1")));
    EXPECT_GE(position(head("U1"), columns), 1);

    // Mode 0 from the same sender clears the whole selection.
    NOLAPP::CNOLCmdSelectObject clear(0, "SkR");
    executor().execute(clear);
    EXPECT_TRUE(selection().isEmpty());

    // An inactive channel takes nothing in.
    project->getSelectionSync()->setActive(false);
    executor().execute(select);
    EXPECT_TRUE(selection().isEmpty());
    NOLAPP::CNOLCmdSelectObjectInternal internal(1, "NOL");
    internal.cells.emplace_back(head("U1"), 0);
    executor().execute(internal);
    EXPECT_TRUE(selection().isEmpty());
    project->getSelectionSync()->setActive(true);
    executor().execute(internal);
    EXPECT_TRUE(selection().isHeadSelected(head("U1")));
}

TEST_F(ViewCommands, TheActivityCellIsTheFirstInstanceHeadsHeaderCell) {
    for (const bool toggle : {false, true}) {
        if (toggle)
            run(NOLAPP::CNOLCmdToggleView());
        SCOPED_TRACE(instancesInColumns() ? "instances as columns" : "signals as columns");
        // The header cell of the first instance: position 1 on the instance axis at header 0 on
        // the other axis.
        const SCellId expected = instancesInColumns() ? grid->getClampedCellId(0, 1) : grid->getClampedCellId(1, 0);
        ASSERT_TRUE(expected.isHeader());
        // The entry already in the list is kept, and the activity cell is appended after it as the
        // second entry.
        std::vector<CellID> cells = {CellID(7, 7)};
        executor().focusActivityCell(cells);
        ASSERT_EQ(cells.size(), 2u);
        EXPECT_EQ(cells[1], GRIDCTRL::CNOLGridCtrl::toViewCellId(expected));
        GRIDCTRL::SFocusCell focus;
        grid->getFocusCell(focus);
        EXPECT_EQ(focus.cell, expected);
    }
}

TEST_F(ViewCommands, SelectAllSelectsEveryCellOfTheCurrentMode) {
    selectHeads({shownHeads(true).front()}, true);
    run(NOLAPP::CNOLCmdEditSelectAll());
    // Starting in column mode, select all selects every shown column.
    EXPECT_EQ(selection().getColumns().size(), shownHeads(true).size());
}

} // namespace

} // namespace NOL::TEST::ViewCommandsTest
