// The tab-set model: strip order, the active tab through insertions and removals, and refusals that change nothing.

#include "platform/tabs/TabSet.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace NOL::TEST::TabSetTest {

namespace {

// Makes a window handle from a number, so the model can be tested without creating real windows.
HWND window(std::uintptr_t n) {
    return reinterpret_cast<HWND>(n);
}

// Three distinct handles, so that indexOf can tell the pages apart.
const HWND A = window(0xA0), B = window(0xB0), C = window(0xC0);

// One step of the table-driven test. The run function acts on the shared set, while answers, tabs
// and active give what must hold afterwards.
struct Row {
    const char* steps;
    std::function<std::vector<bool>(CTabSet&)> run; // the answers of the steps that answer
    std::vector<bool> answers;
    std::vector<CTabSet::Tab> tabs;
    // The expected active index, where -1 means no tab is active.
    int active;
};

// Checking the count with ASSERT first keeps row.tabs[i] in range. Each position must then give
// back its name and page, and indexOf must map the page back to the same position.
void expectState(const CTabSet& set, const Row& row) {
    ASSERT_EQ(set.count(), static_cast<int>(row.tabs.size()));
    for (int i = 0; i < set.count(); ++i) {
        const auto tab = set.info(i);
        ASSERT_TRUE(tab) << i;
        EXPECT_EQ(tab->name, row.tabs[i].name) << i;
        EXPECT_EQ(tab->page, row.tabs[i].page) << i;
        EXPECT_EQ(set.indexOf(row.tabs[i].page), i);
    }
    // Positions just outside 0..count-1 must be refused, at both ends.
    EXPECT_FALSE(set.info(-1));
    EXPECT_FALSE(set.info(set.count()));
    EXPECT_EQ(set.active(), row.active);
}

} // namespace

// Every row acts on the same set, so each row begins from the state the previous row left.
TEST(TabSet, OrderAndActiveTabFollowEachStep) {
    const Row rows[] = {
        {"append A",
         [](CTabSet& s) { return std::vector<bool>{s.append(A, "Symbol Properties") == 0}; },
         {true},
         {{"Symbol Properties", A}},
         0},
        {"insert B and C at 0",
         [](CTabSet& s) {
             // Inserting before the active tab shifts it along with the others. A moves from 0 to
             // 1 to 2, so A stays active even though C and B now come first.
             return std::vector<bool>{s.insertAt(0, B, "Net Properties"), s.insertAt(0, C, "Hierarchy")};
         },
         {true, true},
         {{"Hierarchy", C}, {"Net Properties", B}, {"Symbol Properties", A}},
         2},
        {"activate 0",
         [](CTabSet& s) { return std::vector<bool>{s.activate(0)}; },
         {true},
         {{"Hierarchy", C}, {"Net Properties", B}, {"Symbol Properties", A}},
         0},
        {"remove 0",
         [](CTabSet& s) { return std::vector<bool>{s.remove(0)}; },
         {true},
         {{"Net Properties", B}, {"Symbol Properties", A}},
         0},
        {"activate 1, remove 1",
         [](CTabSet& s) {
             // Tab 1 (A) is the last tab and is active, so removing it passes the active tab back
             // to B at 0.
             return std::vector<bool>{s.activate(1), s.remove(1)};
         },
         {true, true},
         {{"Net Properties", B}},
         0},
        {"insert C at 0",
         [](CTabSet& s) { return std::vector<bool>{s.insertAt(0, C, "Hierarchy")}; },
         {true},
         {{"Hierarchy", C}, {"Net Properties", B}},
         1},
        {"activate 5, insert at 4, remove 2",
         [](CTabSet& s) {
             // With two tabs, every one of these positions lies past the end. Each step is
             // refused, and the row expects the tabs and the active index unchanged.
             return std::vector<bool>{s.activate(5), s.insertAt(4, A, "Symbol Properties"), s.remove(2)};
         },
         {false, false, false},
         {{"Hierarchy", C}, {"Net Properties", B}},
         1},
    };
    // A single set is carried through all rows.
    CTabSet set;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.steps);
        EXPECT_EQ(row.run(set), row.answers);
        expectState(set, row);
    }
    // A was removed two rows earlier, and the refused insert did not add it back.
    EXPECT_EQ(set.indexOf(A), -1);
}

// On an empty set, remove and activate both refuse.
TEST(TabSet, RemovingTheOnlyTabLeavesNoActiveTab) {
    CTabSet set;
    EXPECT_EQ(set.active(), -1);
    EXPECT_FALSE(set.remove(0));
    EXPECT_FALSE(set.activate(0));
    ASSERT_TRUE(set.insertAt(0, A, "Symbol Properties"));
    // The first tab placed in an empty set becomes active without any call to activate.
    EXPECT_EQ(set.active(), 0);
    EXPECT_TRUE(set.remove(0));
    EXPECT_EQ(set.count(), 0);
    // Once the set is empty, active goes back to -1 rather than staying at 0.
    EXPECT_EQ(set.active(), -1);
    EXPECT_EQ(set.indexOf(A), -1);
}

TEST(TabSet, RemovingATabBeforeTheActiveOneKeepsItActive) {
    CTabSet set;
    set.append(A, "a");
    set.append(B, "b");
    set.append(C, "c");
    ASSERT_TRUE(set.activate(2));
    EXPECT_TRUE(set.remove(0));
    // Removing a tab before the active one lowers the active index by one, from 2 to 1, so the
    // same page, C, stays active.
    EXPECT_EQ(set.active(), 1);
    EXPECT_EQ(set.info(set.active())->page, C);
    EXPECT_TRUE(set.remove(1)); // the active last tab: the one before it takes over
    EXPECT_EQ(set.info(set.active())->page, B);
}

} // namespace NOL::TEST::TabSetTest
