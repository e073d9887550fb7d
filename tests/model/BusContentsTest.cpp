/*
 * Checks how CNOLBusContents turns a table of bus names and member-list strings into item lists
 * that can be looked up by bus name. load replaces the whole table. isDefined and getContents find
 * a bus only by its exact name, and getContentsText writes the same items as blank-terminated
 * text. The tests also show that a refused member list leaves only that one bus undefined, and
 * that a lookup of an undefined bus leaves the caller's output as it was.
 */
#include "model/NOLBusContents.h"

#include <gtest/gtest.h>

namespace NOL::TEST::BusContentsTest {

using NOL::NOLDATALAYER::CNOLBusContents;

namespace {

using Strings = std::vector<std::string>;

struct ContentsCase {
    const char* members;
    bool defined;
    Strings items;
};

// Commas, blanks, semicolons and tabs all separate items, and ranges keep their written order. A
// colon after a name, an equals sign, a bare number or a bare range makes the list refused.
const ContentsCase contentsCases[] = {
    {"RD, WR, CS[1:0]", true, {"RD", "WR", "CS[1:0]"}},
    {"A B[3] DATA[7:0]", true, {"A", "B[3]", "DATA[7:0]"}},
    {"DATA[0:7]", true, {"DATA[0:7]"}},
    {"A;B\tC", true, {"A", "B", "C"}},
    {"IN: A", false, {}},
    {"KEY = A", false, {}},
    {"5", false, {}},
    {"[7:0]", false, {}},
};

} // namespace

TEST(BusContents, MemberListsBecomeNormalisedItemsOrLeaveTheBusUndefined) {
    for (const ContentsCase& c : contentsCases) {
        SCOPED_TRACE(c.members);
        CNOLBusContents contents;
        contents.load({{"CTRL", c.members}, {"OTHER", "X"}});
        EXPECT_EQ(contents.isDefined("CTRL"), c.defined);
        // The vector is filled beforehand so the check can see that a refused lookup leaves it
        // exactly as it was.
        Strings items{"untouched"};
        EXPECT_EQ(contents.getContents("CTRL", items), c.defined);
        EXPECT_EQ(items, c.defined ? c.items : Strings{"untouched"});
        // A refused list never takes the other buses of the same load with it.
        EXPECT_TRUE(contents.isDefined("OTHER"));
    }
}

TEST(BusContents, NamesAreComparedExactly) {
    CNOLBusContents contents;
    contents.load({{"CTRL", "RD, WR"}});
    Strings items;
    EXPECT_FALSE(contents.getContents("ctrl", items));
    EXPECT_FALSE(contents.isDefined("CTRL "));
    EXPECT_TRUE(contents.isDefined("CTRL"));
}

TEST(BusContents, TextAppendsEachItemAndABlank) {
    CNOLBusContents contents;
    contents.load({{"CTRL", "RD, WR, CS[1:0]"}});
    std::string text = "before ";
    EXPECT_TRUE(contents.getContentsText("CTRL", text));
    EXPECT_EQ(text, "before RD WR CS[1:0] ");
    std::string none = "kept";
    EXPECT_FALSE(contents.getContentsText("DATA", none));
    EXPECT_EQ(none, "kept");
}

TEST(BusContents, EachLoadReplacesTheTable) {
    CNOLBusContents contents;
    EXPECT_FALSE(contents.isDefined("CTRL"));
    contents.load({{"CTRL", "RD"}});
    EXPECT_TRUE(contents.isDefined("CTRL"));
    contents.load({});
    EXPECT_FALSE(contents.isDefined("CTRL"));
}

} // namespace NOL::TEST::BusContentsTest
