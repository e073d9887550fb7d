// The auto-fill: numbered names split and counted, and the fill of a released drag on a table widget, down a column
// and (mirrored) along a row, in each fill mode.

#include "FillTable.h"

#include "grid/NOLGridAutoFillMarker.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace NOL::TEST::AutoFillTest {

using NGrid::SCellId;
using NGrid::TVariant;
using NOLGridTest::CFillDoneLog;
using NOLGridTest::CFillTable;

namespace {

struct SSplitCase {
    const char* text;
    bool splits;
    const char* prefix;
    int number;
    const char* suffix;
};

TEST(NumberedName, SplitsAtTheLastRunOfDigits) {
    const SSplitCase cases[] = {
        {"A12B", true, "A", 12, "B"},
        {"7", true, "", 7, ""},
        {"PIN_3_4", true, "PIN_3_", 4, ""},
        {"A", false, "A", -1, ""},
        {"", false, "", -1, ""},
        // A run an int cannot hold is no number.
        {"X99999999999", false, "X99999999999", -1, ""},
        {"X2147483647", true, "X", 2147483647, ""},
    };
    for (const SSplitCase& c : cases) {
        std::string prefix = "old";
        std::string suffix = "old";
        int number = 0;
        EXPECT_EQ(NOL::GRIDCTRL::splitNumberedText(c.text, prefix, suffix, number), c.splits) << c.text;
        EXPECT_EQ(prefix, c.prefix) << c.text;
        EXPECT_EQ(number, c.number) << c.text;
        EXPECT_EQ(suffix, c.suffix) << c.text;
    }
}

TEST(NumberedName, IncrementWritesTheAbsoluteSumWithoutLeadingZeros) {
    const std::tuple<const char*, int, const char*> cases[] = {{"A007", 0, "A7"},
                                                               {"A1", -3, "A2"},
                                                               {"X5", 1, "X6"},
                                                               {"A", 5, "A"},
                                                               {"N2B", -2, "N0B"},
                                                               {"X2147483647", 1, "X2147483648"},
                                                               {"X99999999999", 1, "X99999999999"}};
    for (const auto& [text, delta, expected] : cases)
        EXPECT_EQ(NOL::GRIDCTRL::incrementNumberedText(text, delta), expected) << text << " by " << delta;
}

class AutoFill : public testing::TestWithParam<bool> {
protected:
    AutoFill() { w.engine().registerSource(&done); }

    bool vertical() const { return GetParam(); }
    // The cell at an index along the fill in the first line (column 1 down, or row 100 across).
    SCellId at(int index) const { return NOLGridTest::fillCell(vertical(), index); }
    CFillTable& table() { return *w.table; }

    void fill(const std::vector<std::string>& sources, int targets, int mode) {
        NOLGridTest::releaseFill(table(), vertical(), sources, targets, mode);
    }
    std::vector<std::string> textsFrom(int first, int count) {
        std::vector<std::string> out;
        for (int i = first; i < first + count; ++i)
            out.push_back(table().texts[at(i)]);
        return out;
    }

    CFillDoneLog done;
    NOLGridTest::CTableWindow<CFillTable> w;
};

struct SFillCase {
    std::vector<std::string> sources;
    int mode;
    std::vector<std::string> targets;
};

TEST_P(AutoFill, FillsTheTargetsFromTheSourcesInEachMode) {
    const SFillCase cases[] = {
        {{"N1", "N2"}, 2, {"N3", "N4", "N5"}},
        {{"N1", "N2"}, 3, {"N1", "N0", "N3"}},
        {{"N1", "N2"}, 1, {"N1", "N2", "N1"}},
        {{"A"}, 2, {"A", "A", "A"}},
        {{"X5"}, 2, {"X6", "X7", "X8"}},
        {{"X5"}, 3, {"X4", "X3", "X2"}},
        {{"A1", "B1"}, 2, {"A2", "B2", "A3", "B3"}},
        {{"A007"}, 1, {"A7"}},
    };
    for (const SFillCase& c : cases) {
        table().texts.clear();
        fill(c.sources, static_cast<int>(c.targets.size()), c.mode);
        const int n = static_cast<int>(c.sources.size());
        EXPECT_EQ(textsFrom(n, static_cast<int>(c.targets.size())), c.targets) << c.sources[0] << " in mode " << c.mode;
        // Beyond the target nothing is written.
        EXPECT_EQ(table().texts.count(at(n + static_cast<int>(c.targets.size()))), 0u);
    }
    // The source drops its leading zeros before the targets are filled.
    EXPECT_EQ(table().texts[at(0)], "A7");
}

TEST_P(AutoFill, WritesOnlyTheTargetsThatChangeAndClearsThemFirst) {
    table().texts[at(2)] = "N3";  // already what it gets
    table().texts[at(3)] = "old"; // cleared, then written
    fill({"N1", "N2"}, 3, 2);
    EXPECT_EQ(table().written,
              (std::vector<std::pair<SCellId, std::string>>{{at(3), ""}, {at(3), "N4"}, {at(4), "N5"}}));
}

TEST_P(AutoFill, EndsWithTheRecordsCellsAndTheDoneNotice) {
    fill({"X5"}, 2, 2);
    EXPECT_EQ(table().calls, (std::vector<std::string>{"canAutoFill", "onAutoFillDone"}));
    EXPECT_EQ(w.engine().property(65), TVariant(at(0)));
    EXPECT_EQ(w.engine().property(66), TVariant(at(2)));
    EXPECT_EQ(done.count, 1);
}

// The table's refusal of one text ends the fill in either pass; the table is still told the fill is done, so that
// it can take back what was written.
TEST_P(AutoFill, StopsAtTheFirstRefusedText) {
    table().texts[at(4)] = "old";
    table().refused = at(3);
    fill({"N1", "N2"}, 3, 2);
    EXPECT_EQ(table().written,
              (std::vector<std::pair<SCellId, std::string>>{{at(4), ""}, {at(2), "N3"}, {at(3), "N4"}}));
    EXPECT_EQ(table().calls, (std::vector<std::string>{"canAutoFill", "onAutoFillDone"}));
    EXPECT_EQ(done.count, 1);

    table().written.clear();
    table().texts[at(3)] = "old";
    fill({"N1", "N2"}, 3, 2);
    EXPECT_EQ(table().written, (std::vector<std::pair<SCellId, std::string>>{{at(3), ""}}));
}

TEST_P(AutoFill, ARefusedFillWritesNothing) {
    table().allowed = false;
    fill({"X5"}, 3, 2);
    EXPECT_TRUE(table().written.empty());
    EXPECT_EQ(table().calls, std::vector<std::string>{"canAutoFill"});
    EXPECT_EQ(done.count, 0);
}

INSTANTIATE_TEST_SUITE_P(DownAndAcross, AutoFill, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return info.param ? "Vertical" : "Horizontal";
});

} // namespace

} // namespace NOL::TEST::AutoFillTest
