/*
 * Tests the engine's selection answers on a small test grid. Property 62 turns the ISelection
 * placed under 61 into one rectangular block, optionally grown towards the cell placed under 67.
 * Property 64 tells whether a cell has a position for each part it names, and setting 65 moves the
 * current cell and logs repaints. Each test builds a fresh CTestGrid, puts values into its table's
 * everywhere map, and reads results back through getProperty or the headless grid's invalidation
 * log.
 */
#include "GridFixture.h"

#include "platform/ngrid/core/Interfaces.h"
#include "platform/ngrid/core/Selection.h"

#include <gtest/gtest.h>

#include <optional>

namespace NOL::TEST::SelectionTest {

using namespace NGrid;
using lt::gui::CPoint;
using lt::gui::CRect;
using NGridTest::CRecordingSelection;
using NGridTest::CTestGrid;
using NGridTest::SGridShape;
using NGridTest::smallShape;

namespace {

// Hides one row handle (7).
class CHiddenRow : public IPropertySource {
public:
    // Stays kInvalidHandle until a test picks a row, so at first nothing is hidden.
    int row = kInvalidHandle;
    // Answers true for code 7 only when the argument holds an int equal to row; a missing or
    // non-int argument, or another row, is left to the other sources.
    bool getProperty(KController&, int code, const TVariant& argument, TVariant& result) override {
        const int* handle = argument.getIf<int>();
        if (code != 7 || !handle || *handle != row)
            return false;
        result = true;
        return true;
    }
    bool provides(KController&, int code) override { return code == 7; }
};

// The flag travels as the property's argument; nullopt means no source answered 62, which the
// cases below compare against directly.
std::optional<SCompactSelectionInfo> ask62(KController& engine, bool fillTarget) {
    TVariant result;
    if (!engine.getProperty(62, fillTarget, result))
        return std::nullopt;
    return result.get<SCompactSelectionInfo>();
}

SCompactSelectionInfo block(SCellId first, SCellId second, CPoint firstPosition, CPoint secondPosition) {
    SCompactSelectionInfo info;
    info.first = first;
    info.second = second;
    info.firstPosition = firstPosition;
    info.secondPosition = secondPosition;
    return info;
}

// plain is the expected answer of 62 with the flag false, fill with it true; positions are
// (column, row), so in the small shape cell (104, 2) sits at position (2, 5).
struct SCompactCase {
    const char* name;
    TPositionSet selected;
    std::optional<SCellId> target; // 67; none: not answered
    std::optional<SCompactSelectionInfo> plain;
    std::optional<SCompactSelectionInfo> fill;
};

} // namespace

TEST(NGridSelection, CompactSelectionIsOneFullBlockAndGrowsTowardsTheFillTarget) {
    const TPositionSet square{{1, 1}, {1, 2}, {2, 1}, {2, 2}};
    const SCompactSelectionInfo squareBlock = block({100, 1}, {101, 2}, {1, 1}, {2, 2});
    // Growth example: the square spans positions (1, 1)-(2, 2); target (104, 5) is 3 rows and 3
    // columns away, and on that tie the block grows down to (2, 5) rather than right.
    const SCompactCase cases[] = {
        {"no target", square, std::nullopt, squareBlock, std::nullopt},
        {"target below", square, SCellId(104, 2), squareBlock, block({100, 1}, {104, 2}, {1, 1}, {2, 5})},
        {"target right", square, SCellId(101, 5), squareBlock, block({100, 1}, {101, 5}, {1, 1}, {5, 2})},
        {"rows on a tie", square, SCellId(104, 5), squareBlock, block({100, 1}, {104, 2}, {1, 1}, {2, 5})},
        {"target inside", square, SCellId(100, 1), squareBlock, squareBlock},
        {"target above, farther left",
         {{3, 4}, {3, 5}},
         SCellId(100, 1),
         block({102, 4}, {102, 5}, {4, 3}, {5, 3}),
         block({102, 1}, {102, 5}, {1, 3}, {5, 3})},
        {"not one rectangle", {{1, 1}, {3, 3}}, SCellId(104, 2), std::nullopt, std::nullopt},
        {"L shape", {{1, 1}, {1, 2}, {2, 1}}, SCellId(104, 2), std::nullopt, std::nullopt},
        {"nothing selected", {}, SCellId(104, 2), std::nullopt, std::nullopt},
        {"target out of the order", square, SCellId(999, 2), squareBlock, std::nullopt},
    };
    for (const SCompactCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTestGrid grid(smallShape());
        CRecordingSelection selection;
        selection.positions = c.selected;
        grid.table.everywhere[61] = static_cast<ISelection*>(&selection);
        if (c.target)
            grid.table.everywhere[67] = *c.target;
        EXPECT_EQ(ask62(grid.engine(), false), c.plain);
        EXPECT_EQ(ask62(grid.engine(), true), c.fill);
        // Two calls in every case, even when the answer is none, so each query asks the selection
        // exactly once.
        EXPECT_EQ(selection.compactCalls, 2);
    }
}

TEST(NGridSelection, CompactSelectionIsNotAnsweredWithoutASelectionAndSourcesShadowIt) {
    CTestGrid grid(smallShape());
    EXPECT_EQ(ask62(grid.engine(), false), std::nullopt);
    // A provider's own answer (an empty block in its idle state) wins over the engine's.
    CRecordingSelection selection;
    selection.positions = {{1, 1}};
    grid.table.everywhere[61] = static_cast<ISelection*>(&selection);
    grid.table.everywhere[62] = SCompactSelectionInfo();
    EXPECT_EQ(ask62(grid.engine(), false), SCompactSelectionInfo());
    // Zero shows the engine never consulted the selection once another source answered 62.
    EXPECT_EQ(selection.compactCalls, 0);
}

TEST(NGridSelection, CellInOrderNeedsAPositionForEveryNamedPart) {
    CTestGrid grid(smallShape());
    CHiddenRow hidden;
    grid.engine().registerSource(&hidden);
    const auto inOrder = [&](SCellId cell) {
        TVariant result;
        EXPECT_TRUE(grid.engine().getProperty(64, cell, result));
        return result.get<bool>();
    };
    EXPECT_TRUE(inOrder({101, 2}));
    EXPECT_TRUE(inOrder({101, -1}));
    // Negative handles also have positions in the small shape and count as in order.
    EXPECT_TRUE(inOrder({-2, 3}));
    EXPECT_FALSE(inOrder({999, 2}));
    EXPECT_FALSE(inOrder({101, 77}));
    EXPECT_TRUE(inOrder({102, 2}));
    hidden.row = 102;
    // Hiding the row only takes effect after a recalc; before it, row 102 still reports in order.
    grid.recalc();
    EXPECT_FALSE(inOrder({102, 2}));
}

TEST(NGridSelection, SettingTheCurrentCellRepaintsTheOldAndTheNewOne) {
    using SInv = KHeadlessGrid::SInvalidation;
    CTestGrid grid(smallShape());
    KHeadlessGrid& g = grid.grid;
    grid.engine().setProperty(65, TVariant(), SCellId(101, 2));
    // With no previous current cell only the new one is repainted: column 2 at x 40 and row 101 at
    // y 20, each cell 40 by 20.
    EXPECT_EQ(g.invalidations(), (std::vector<SInv>{{3, CRect(40, 20, 80, 40)}}));
    g.clearInvalidations();
    grid.engine().setProperty(65, TVariant(), SCellId(103, 4));
    EXPECT_EQ(g.invalidations(), (std::vector<SInv>{{3, CRect(40, 20, 80, 40)}, {3, CRect(120, 60, 160, 80)}}));
    EXPECT_EQ(grid.engine().property(65), TVariant(SCellId(103, 4)));

    // Column -1 makes the current cell a whole row, so the next set shows what leaving a row
    // repaints.
    grid.engine().setProperty(65, TVariant(), SCellId(101, -1));
    g.clearInvalidations();
    grid.engine().setProperty(65, TVariant(), SCellId(103, 4));
    // The whole row 101, in the row header and the body.
    EXPECT_EQ(g.invalidations(),
              (std::vector<SInv>{{2, CRect(0, 20, 40, 40)}, {3, CRect(0, 20, 200, 40)}, {3, CRect(120, 60, 160, 80)}}));
}

} // namespace NOL::TEST::SelectionTest
