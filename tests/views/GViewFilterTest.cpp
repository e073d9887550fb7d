// The head filter of the connectivity matrix and its wildcard matcher.

#include "tests/support/LoadFixture.h"
#include "tests/views/RecordingView.h"
#include "views/NOLGViewFilter.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace NOL::TEST::GViewFilterTest {

using namespace NOL::NOLDATALAYER;
using namespace NOL::NOLVIEWS;
using NOL::TEST::LoadFixture;
using NOL::TEST::RecordingView;

namespace {

// A pattern must cover the whole text. '*' takes any run, including none, and '?' takes exactly
// one character. Every other character matches only itself with case kept, brackets and '!'
// included. An empty pattern matches any text, but "?" and "*?" need at least one character.
TEST(WildcardMatcher, StarsAnyRunQuestionMarksOneCharacterAndTheRestItself) {
    struct Row {
        const char* pattern;
        const char* text;
        bool matches;
    };
    const Row rows[] = {
        {"A*", "A", true},      {"A*", "AB", true},       {"A*", "A1B", true},    {"A*", "BA", false},
        {"*A", "BA", true},     {"*A", "AB", false},      {"*A*", "xAy", true},   {"*A*", "A", true},
        {"*A*", "xyz", false},  {"A?C", "ABC", true},     {"A?C", "AC", false},   {"A?C", "ABBC", false},
        {"A*C", "AC", true},    {"A*C", "ABBC", true},    {"A*C", "ABCD", false}, {"", "", true},
        {"", "anything", true}, {"*", "anything", true},  {"**", "", true},       {"a*", "ABC", false},
        {"U1", "U1", true},     {"U1", "U10", false},     {"[AB]", "A", false},   {"[AB]", "[AB]", true},
        {"!A", "!A", true},     {"*AB*AB", "ABAB", true}, {"A*A", "A", false},    {"?", "", false},
        {"A**B", "AxB", true},  {"*?", "", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CNOLWildcardMatcher(row.pattern).match(row.text), row.matches)
            << "'" << row.pattern << "' on '" << row.text << "'";
}

class HeadFilter : public LoadFixture, public testing::Test {
protected:
    // A head (column 0 or row 0) or a matrix cell at those coordinates.
    std::unique_ptr<CNOLGViewCell> cell(int column, int row, const std::string& pureName, const std::string& value) {
        auto made = std::make_unique<CNOLGViewCell>(&view, nullObjectUID, false);
        made->setCoords(CNOLGViewCellID(column, row));
        made->setPureName(pureName);
        // The decorated name differs from the pure one, so a filter matching on the displayed name
        // would break these expectations.
        made->setName("decorated " + pureName);
        made->addValue(value);
        return made;
    }

    RecordingView view{&data, [](const CNOLDsgnObj*) { return false; }};
};

// setOnItem returns true for an item it filters out. Heads are judged by their pure name, matrix
// cells by their value.
TEST_F(HeadFilter, FiltersOutTheHeadsAndCellsThatDoNotMatch) {
    const CNOLGViewFilter rows(&view, "U*", 1, CNOLGViewCellID(0, 9));
    EXPECT_FALSE(rows.setOnItem(*cell(0, 3, "U10", ""))); // a head: its bare name
    EXPECT_TRUE(rows.setOnItem(*cell(0, 4, "R1", "U1")));
    EXPECT_TRUE(rows.setOnItem(*cell(5, 0, "X", "")));

    // Given a matrix cell, the filter settles on that column's head at row 0.
    const CNOLGViewFilter column(&view, "U1", 1, CNOLGViewCellID(5, 7));
    EXPECT_EQ(column.getCoords(), CNOLGViewCellID(5, 0));
    EXPECT_FALSE(column.setOnItem(*cell(5, 3, "N1", "U1   "))); // trailing blanks of the value do not count
    // A leading blank is kept, so " U1" fails the exact pattern U1.
    EXPECT_TRUE(column.setOnItem(*cell(5, 4, "N1", " U1")));
    // A matrix cell's pure name is not consulted: this cell named U1 with an empty value is
    // filtered out.
    EXPECT_TRUE(column.setOnItem(*cell(5, 4, "U1", "")));

    const CNOLGViewFilter all(&view, "*", 1, CNOLGViewCellID(0, 0));
    // "*" matches the empty name, so a nameless head passes.
    EXPECT_FALSE(all.setOnItem(*cell(0, 1, "", "")));
    CNOLViewItem plain(&view, nullObjectUID, false); // not a cell: let through
    EXPECT_FALSE(column.setOnItem(plain));
}

// A frozen filter passes every item. Reaching its own head at (5,0) thaws it, and that head still
// passes; later cells are judged again. A copy taken while frozen keeps the frozen state, text and
// compare mode until restore() thaws it.
TEST_F(HeadFilter, AFrozenFilterLetsEverythingThroughUntilItMeetsItsOwnHead) {
    CNOLGViewFilter filter(&view, "U1", 2, CNOLGViewCellID(5, 0));
    filter.freeze();
    std::unique_ptr<CNOLGViewFilter> copy(filter.copy());
    EXPECT_FALSE(filter.setOnItem(*cell(5, 3, "", "R7"))); // frozen: passes
    EXPECT_TRUE(filter.isFrozen());
    EXPECT_FALSE(filter.setOnItem(*cell(5, 0, "N", ""))); // its own head: thaws, and still passes
    EXPECT_FALSE(filter.isFrozen());
    EXPECT_TRUE(filter.setOnItem(*cell(5, 3, "", "R7")));

    ASSERT_TRUE(copy->isFrozen());
    EXPECT_EQ(copy->getText(), "U1");
    EXPECT_EQ(copy->getCompareMode(), 2);
    copy->restore();
    EXPECT_FALSE(copy->isFrozen());
    EXPECT_TRUE(copy->setOnItem(*cell(5, 3, "", "R7")));
}

// A column or row of 0 makes a head, so the default ID counts as one, while (3,4) is a matrix
// cell. Equality compares column and row in order, so (3,4) and (4,3) differ.
TEST(GViewCellID, MarksHeadsAndMatrixCells) {
    EXPECT_TRUE(CNOLGViewCellID(3, 4).isMatrixCell());
    EXPECT_TRUE(CNOLGViewCellID(0, 4).isHead());
    EXPECT_TRUE(CNOLGViewCellID(3, 0).isHead());
    EXPECT_TRUE(CNOLGViewCellID().isHead());
    EXPECT_EQ(CNOLGViewCellID(3, 4), CNOLGViewCellID(3, 4));
    EXPECT_NE(CNOLGViewCellID(3, 4), CNOLGViewCellID(4, 3));
}

} // namespace

} // namespace NOL::TEST::GViewFilterTest
