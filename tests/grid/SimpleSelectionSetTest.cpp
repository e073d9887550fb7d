/*
 * Checks the simple selection set, which keeps rows, columns and cells as three separate sets.
 * Each set is changed by its own select, add and remove calls and reported through its own change
 * hook, even when a call changes nothing. Cell queries look at the cell set alone. The tests also
 * cover which ids may be selected, how selected cells turn into grid positions, and the engine
 * handing out the table's set for code 61.
 */
#include "grid/SimpleSelectionSet.h"

#include "TableFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace NOL::TEST::SimpleSelectionSetTest {

using NGrid::SCellId;
using NOL::NOLNGrid::KSimpleSelectionSet;

namespace {

// Counts the change hooks and keeps what each was last given.
class CHookedSelection : public KSimpleSelectionSet {
public:
    // Counts each row change and keeps the set it was given, so a test can see an emptied
    // selection reported as an empty set.
    void onRowsChanged(const std::set<int>& rows) override {
        ++rowCalls;
        lastRows = rows;
    }
    // Column changes are only counted; their sets are not kept.
    void onColumnsChanged(const std::set<int>&) override { ++columnCalls; }
    void onCellsChanged(const std::set<SCellId>& cells) override {
        ++cellCalls;
        lastCells = cells;
    }

    int rowCalls = 0;
    int columnCalls = 0;
    int cellCalls = 0;
    std::set<int> lastRows;
    std::set<SCellId> lastCells;
};

TEST(SimpleSelectionSet, SelectingAnEmptyListClearsTheKindAndStillTellsTheOwner) {
    CHookedSelection selection;
    selection.selectRows({100, 102});
    selection.addColumns({1});
    // An empty list still replaces the rows and fires the row hook, making two row calls, while
    // the single column from addColumns stays.
    selection.selectRows({});
    EXPECT_EQ(selection.rowCalls, 2);
    EXPECT_EQ(selection.columnCalls, 1);
    EXPECT_TRUE(selection.lastRows.empty());
    EXPECT_EQ(selection.getSelectedRowCount(), 0u);
    EXPECT_EQ(selection.getSelectedColumnCount(), 1u);
}

TEST(SimpleSelectionSet, EachKindChangesOnlyItsOwnSet) {
    CHookedSelection selection;
    selection.selectCells({{100, 1}, {101, 2}});
    // After this add the cells are (100,1), (101,2) and (103,2), the duplicate (100,1) kept once;
    // removing the absent (105,5) below leaves (100,1) and (103,2), and each of the three calls
    // fires the hook.
    selection.addCells({{100, 1}, {103, 2}});
    selection.removeCells({{101, 2}, {105, 5}});
    EXPECT_EQ(selection.cellCalls, 3);
    EXPECT_EQ(selection.lastCells, (std::set<SCellId>{{100, 1}, {103, 2}}));
    selection.addRows({101});
    selection.removeRows({101});
    selection.addColumns({3});
    // Removing the unselected column 4 still fires the column hook, so add and remove make two
    // calls and column 3 stays selected.
    selection.removeColumns({4});
    EXPECT_EQ(selection.getSelectedCellCount(), 2u);
    EXPECT_FALSE(selection.isRowSelected(101));
    EXPECT_TRUE(selection.isColumnSelected(3));
    EXPECT_EQ(selection.rowCalls, 2);
    EXPECT_EQ(selection.columnCalls, 2);
}

TEST(SimpleSelectionSet, CellsOfASelectedRowAreNoSelectedCells) {
    KSimpleSelectionSet selection;
    selection.selectRows({100});
    selection.selectColumns({1});
    selection.selectCells({{101, 2}});
    EXPECT_FALSE(selection.isCellSelected({100, 2}));
    EXPECT_FALSE(selection.isCellSelected({101, 1}));
    EXPECT_TRUE(selection.isCellSelected({101, 2}));
}

TEST(SimpleSelectionSet, HeaderCellsCannotBeSelectedButRowsAndColumnsAlwaysCan) {
    KSimpleSelectionSet selection;
    EXPECT_FALSE(selection.canSelectCell({-2, 1}));
    EXPECT_FALSE(selection.canSelectCell({100, -2}));
    EXPECT_FALSE(selection.canSelectCell(SCellId::corner()));
    EXPECT_TRUE(selection.canSelectCell({100, 1}));
    EXPECT_TRUE(selection.canSelectRow(-2));
    EXPECT_TRUE(selection.canSelectColumn(7));
}

// The default table: rows 100 to 109 at positions 1 to 10, columns 1 and 2 at positions 1 and 2.
TEST(SimpleSelectionSet, CompactSelectionGivesThePositionsOfEverySelectedCell) {
    auto table = NOLGridTest::makeTable();
    KSimpleSelectionSet& selection = table->selection;
    NGrid::TPositionSet positions;
    // With no cell selected the compact selection reports false.
    EXPECT_FALSE(selection.getCompactSelection(table->engine(), positions));

    // A header cell added directly counts too; a cell whose row is not in the table gives no position.
    selection.selectCells({{100, 1}, {104, 2}, {-2, 1}, {500, 1}});
    ASSERT_TRUE(selection.getCompactSelection(table->engine(), positions));
    // Rows map to positions counted from 100: 100 gives 1, 104 gives 5, and the header row lands
    // at position 0.
    EXPECT_EQ(positions, (NGrid::TPositionSet{{1, 1}, {5, 2}, {0, 1}}));
}

TEST(SimpleSelectionSet, TheEngineAsksTheSelectionOfTheTable) {
    auto table = NOLGridTest::makeTable();
    NGrid::ISelection* answer = nullptr;
    ASSERT_TRUE(NGrid::askAs(table->engine(), 61, NGrid::TVariant(), answer));
    EXPECT_EQ(answer, static_cast<NGrid::ISelection*>(&table->selection));
    EXPECT_FALSE(table->selection.provides(table->engine(), 62));
}

} // namespace

} // namespace NOL::TEST::SimpleSelectionSetTest
