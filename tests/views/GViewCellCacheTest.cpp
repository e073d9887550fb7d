/*
 * Checks CNOLGViewCellCache, which keeps three maps keyed by a column and row pair: matrix cells,
 * texts and flags, each sized from one budget in megabytes. The tests cover how the budget is
 * split among the maps and how a map past its capacity drops its smallest keys. They also cover
 * what gets and puts do on misses and repeats, and how makeKey packs two 32-bit IDs into one
 * ordered 64-bit key.
 */
#include "views/NOLGViewCell.h"
#include "views/NOLGViewCellCache.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace NOL::TEST::GViewCellCacheTest {

using namespace NOL::NOLVIEWS;
using NOL::NOLDATALAYER::CNOLObjectUID;

namespace {

// A cell with no view and a default UID that holds the one value given, so stored cells can be
// told apart by their current value.
CNOLGViewCell matrixCell(const std::string& value) {
    CNOLGViewCell cell(nullptr, CNOLObjectUID(), false);
    cell.addValue(value);
    return cell;
}

} // namespace

TEST(GViewCellCache, TheBudgetIsSharedHalfToCellsAndAQuarterEachToTextsAndFlags) {
    struct Case {
        std::uint32_t megabytes;
        std::uint32_t cells, strings, flags;
    };
    // The 5 MB and 1 MB figures are the 100 MB ones scaled down and rounded down, e.g. 12775 / 20
    // = 638.75 gives 638; a budget of 0 gives every map a capacity of 0.
    const Case cases[] = {{100, 12775, 198593, 3276800}, {5, 638, 9929, 163840}, {1, 127, 1985, 32768}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.megabytes);
        const CNOLGViewCellCache cache(c.megabytes);
        EXPECT_EQ(cache.getCellCapacity(), c.cells);
        EXPECT_EQ(cache.getStringCapacity(), c.strings);
        EXPECT_EQ(cache.getFlagCapacity(), c.flags);
    }
}

TEST(GViewCellCache, AFullMapLosesHalfItsCapacityFromTheSmallestKeys) {
    CNOLGViewCellCache cache(100);
    const CNOLGViewCell cell = matrixCell("x");
    // Row IDs count down, so that the smallest keys are the latest, and the eviction cannot be a FIFO by accident.
    const std::int32_t column = 1;
    for (std::int32_t row = 12776; row >= 1; --row)
        cache.putCell(column, row, cell);
    EXPECT_EQ(cache.getNumCells(), 12776u);
    const std::int32_t extraRow = 20000;
    cache.putCell(column, extraRow, cell);
    // The map held 12776 entries, one over its capacity of 12775, without shrinking; this put
    // drops the 12775 / 2 = 6387 smallest keys, rows 1 to 6387, so 12776 - 6387 + 1 = 6390 remain.
    EXPECT_EQ(cache.getNumCells(), 6390u);

    CNOLGViewCell out(nullptr, CNOLObjectUID(), false);
    for (const std::int32_t row : {1, 6387})
        EXPECT_FALSE(cache.getCell(column, row, out)) << row;
    for (const std::int32_t row : {6388, 12776, extraRow})
        EXPECT_TRUE(cache.getCell(column, row, out)) << row;
}

TEST(GViewCellCache, GetsMissPutsKeepTheFirstEntryAndTextsSetTheFlag) {
    CNOLGViewCellCache cache(5);
    EXPECT_TRUE(cache.isEmpty());
    const std::int32_t column = 7, row = 3;

    CNOLGViewCell out = matrixCell("stale");
    std::string text = "stale";
    bool flag = true;
    // A miss also resets each output: the cell loses its value, the text becomes empty and the
    // flag false.
    EXPECT_FALSE(cache.getCell(column, row, out));
    EXPECT_EQ(out.getNumValues(), 0u);
    EXPECT_FALSE(cache.getString(column, row, text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(cache.getFlag(column, row, flag));
    EXPECT_FALSE(flag);

    cache.putCell(column, row, matrixCell("first"));
    EXPECT_FALSE(cache.isEmpty());
    cache.putCell(column, row, matrixCell("second"));
    ASSERT_TRUE(cache.getCell(column, row, out));
    out.getCurrValue(text);
    EXPECT_EQ(text, "first");
    EXPECT_FALSE(cache.getFlag(column, row, flag)); // a cell alone sets no flag

    cache.putString(column, row, "A: IN");
    EXPECT_TRUE(cache.getString(column, row, text));
    EXPECT_EQ(text, "A: IN");
    EXPECT_TRUE(cache.getFlag(column, row, flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(cache.getString(row, column, text)); // the pair is ordered

    // Removing the pair clears its cell, text and flag together, which is why the cache is empty
    // again.
    cache.remove(column, row);
    EXPECT_TRUE(cache.isEmpty());
    cache.putFlag(column, row, false);
    cache.putCell(column, row + 1, matrixCell("c"));
    cache.clear();
    EXPECT_TRUE(cache.isEmpty());
}

TEST(GViewCellCache, ABudgetOfNothingCachesNothing) {
    CNOLGViewCellCache cache(0);
    cache.putCell(1, 2, matrixCell("x"));
    cache.putString(1, 2, "x");
    cache.putFlag(1, 2, true);
    EXPECT_TRUE(cache.isEmpty());
    std::string text;
    EXPECT_FALSE(cache.getString(1, 2, text));
}

TEST(GViewCellCache, ANegativeFirstIDSetsEveryHighBitAndGoesFirst) {
    // The second ID fills the high 32 bits; a negative first ID sets every high bit, so the key is
    // negative and sorts below any key made from two non-negative IDs.
    EXPECT_EQ(CNOLGViewCellCache::makeKey(5, 3), (std::int64_t{3} << 32) + 5);
    EXPECT_EQ(CNOLGViewCellCache::makeKey(-1, 3), std::int64_t{-1});
    EXPECT_EQ(CNOLGViewCellCache::makeKey(-2, 0), std::int64_t{-2});
    EXPECT_LT(CNOLGViewCellCache::makeKey(-1, 1000), CNOLGViewCellCache::makeKey(1, 1));

    // With 1 MB the strings hold 1985 before halving; the negative key goes in the first half.
    CNOLGViewCellCache cache(1);
    cache.putString(-1, 1000, "negative");
    for (std::int32_t row = 1; row <= 1985; ++row)
        cache.putString(1, row, "x");
    std::string text;
    EXPECT_TRUE(cache.getString(-1, 1000, text));
    cache.putString(1, 5000, "x");
    // That put found 1986 strings, one over 1985, dropped the 992 smallest keys with the negative
    // one first, and added its own: 1986 - 992 + 1 = 995.
    EXPECT_FALSE(cache.getString(-1, 1000, text));
    EXPECT_EQ(cache.getNumStrings(), 1986u - 992u + 1u);
}

} // namespace NOL::TEST::GViewCellCacheTest
