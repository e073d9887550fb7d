// View items and the counts their view keeps of them: hidden, filtered-out and locked items stay counted right
// whatever order the item operations come in, copies and assignments included; IDs are unique across threads.

#include "tests/support/LoadFixture.h"
#include "tests/views/RecordingView.h"
#include "views/NOLViewItem.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace NOL::TEST::ViewItemTest {

using namespace NOL::NOLDATALAYER;
using NOL::NOLVIEWS::CNOLViewItem;
using NOL::NOLVIEWS::CSortValues;
using NOL::TEST::LoadFixture;
using NOL::TEST::RecordingView;

namespace {

class ViewItem : public LoadFixture, public testing::Test {
protected:
    // view is declared before a and b, so it is built before them and destroyed after them, and
    // the items can withdraw their counts from a live view. Both items are made with true, so they
    // have IDs.
    RecordingView view{&data, [](const CNOLDsgnObj*) { return false; }};
    CNOLViewItem a{&view, nullObjectUID, true};
    CNOLViewItem b{&view, nullObjectUID, true};
};

TEST_F(ViewItem, RepeatedFilterHideAndLockCallsCountEachItemOnce) {
    a.FilterOn();
    // A second FilterOn on a is not counted again: once a is off, b alone keeps the view
    // filtering, and clearing b ends it.
    a.FilterOn();
    b.FilterOn();
    a.FilterOff();
    EXPECT_TRUE(view.isFilterItems());
    b.FilterOff();
    EXPECT_FALSE(view.isFilterItems());
    b.FilterOff(); // never below zero: a later filter counts again
    a.FilterOn();
    EXPECT_TRUE(view.isFilterItems());
    a.FilterOff();
    EXPECT_FALSE(view.isFilterItems());

    a.Hide();
    // Two Hides followed by one Show leave no hidden items, so hiding is counted per item, not per
    // call.
    a.Hide();
    view.setShowHiddenItems(true);
    EXPECT_TRUE(view.isShowHiddenItems());
    a.Show();
    EXPECT_FALSE(view.isHiddenItems());
    EXPECT_FALSE(view.isShowHiddenItems()); // cleared with the last hidden item
    // With no hidden items, turning on show-hidden has no effect.
    view.setShowHiddenItems(true);
    EXPECT_FALSE(view.isShowHiddenItems());

    a.Lock(CNOLDsgnObj::LOCK_THIS_CLIENT);
    // a locked twice and unlocked once no longer counts, so only b keeps the view locked.
    a.Lock(CNOLDsgnObj::LOCK_THIS_CLIENT);
    b.Lock(CNOLDsgnObj::LOCK_THIS_CLIENT);
    a.Unlock();
    EXPECT_TRUE(view.isLockedItems());
    // A lock taken over by the other client drops b from the locked count and makes it read-only.
    b.Lock(CNOLDsgnObj::LOCK_OTHER_CLIENT); // the lock went to another client
    EXPECT_FALSE(view.isLockedItems());
    EXPECT_TRUE(b.isReadOnly());
}

TEST_F(ViewItem, CopiesAssignmentsAndDestructionKeepTheCountsMatchingTheItems) {
    a.Hide();
    a.FilterOn();
    a.Lock(CNOLDsgnObj::LOCK_THIS_CLIENT);
    {
        // The copy carries a's hidden, filtered and locked state into the counts, so they stay set
        // after a is cleared.
        CNOLViewItem copy(a); // counted in its own right
        a.Show();
        a.FilterOff();
        a.Unlock();
        EXPECT_TRUE(view.isHiddenItems());
        EXPECT_TRUE(view.isFilterItems());
        EXPECT_TRUE(view.isLockedItems());

        b = copy; // b takes the counted state over
        copy = a; // copy gives it up
        EXPECT_TRUE(view.isHiddenItems());
        EXPECT_TRUE(b.isHide() && b.isFiltered());
        // Assigning the clear a to b withdraws the last counted state, and all three counts drop.
        b = a;
        EXPECT_FALSE(view.isHiddenItems());
        EXPECT_FALSE(view.isFilterItems());
        EXPECT_FALSE(view.isLockedItems());
        copy.Hide();
        copy.FilterOn();
    }
    EXPECT_FALSE(view.isHiddenItems()); // the destroyed copy withdrew its state
    EXPECT_FALSE(view.isFilterItems());

    // Deleted through the base, a derived item withdraws its state as well.
    struct Derived : CNOLViewItem {
        using CNOLViewItem::CNOLViewItem;
        std::vector<int> extra = std::vector<int>(4);
    };
    // The Derived item is deleted through a base pointer by reset, and its filtered state is still
    // withdrawn.
    std::unique_ptr<CNOLViewItem> derived = std::make_unique<Derived>(&view, nullObjectUID, true);
    derived->FilterOn();
    derived.reset();
    EXPECT_FALSE(view.isFilterItems());
}

TEST_F(ViewItem, VisibilityAndReadOnlyFollowTheirState) {
    struct Row {
        bool hidden, filtered, showHidden, visible;
    };
    // An item is visible only when it is not filtered and is either not hidden or show-hidden is
    // on; filtering wins even with show-hidden on.
    const Row rows[] = {
        {false, false, false, true}, {true, false, false, false}, {true, false, true, true},
        {false, true, false, false}, {true, true, true, false},
    };
    for (const Row& row : rows) {
        CNOLViewItem item(&view, nullObjectUID, false);
        if (row.hidden)
            item.Hide();
        if (row.filtered)
            item.FilterOn();
        // Show-hidden is set after Hide because it has no effect while nothing is hidden. Each
        // item dies at the end of its row, so the counts return to zero before the next row.
        view.setShowHiddenItems(row.showHidden);
        EXPECT_EQ(item.isVisible(), row.visible) << row.hidden << row.filtered << row.showHidden;
    }

    EXPECT_FALSE(a.isReadOnly());
    for (auto editor : {CNOLViewItem::EDITOR_DRAWN, CNOLViewItem::EDITOR_READ_ONLY}) {
        // Both the drawn and the read-only editor make the item read-only.
        a.setEditor(editor);
        EXPECT_TRUE(a.isReadOnly());
    }
    a.setEditor(CNOLViewItem::EDITOR_TABLE);
    // With the table editor, an explicit setReadOnly(true) still makes the item read-only.
    a.setReadOnly(true);
    EXPECT_TRUE(a.isReadOnly());
}

TEST_F(ViewItem, CopiesTakeFreshIDsUnlessTheSourceHasNone) {
    CNOLViewItem none(&view, nullObjectUID, false);
    EXPECT_EQ(none.getID(), 0);
    // An item made with false has ID 0, and so does its copy.
    EXPECT_EQ(CNOLViewItem(none).getID(), 0);
    const CNOLViewItem copy(b);
    // A copy of an item with an ID gets a newer, larger ID, while assignment takes over the
    // source's ID unchanged.
    EXPECT_GT(copy.getID(), b.getID());
    EXPECT_GT(b.getID(), a.getID());
    CNOLViewItem assigned(&view, nullObjectUID, false);
    assigned = a;
    EXPECT_EQ(assigned.getID(), a.getID());
    EXPECT_EQ(copy.getView(), &view);
}

TEST(ViewItemIDs, AreUniqueWhenTwoThreadsMakeItemsAtOnce) {
    constexpr int perThread = 20000;
    std::vector<int> first(perThread), second(perThread);
    auto make = [](std::vector<int>& ids) {
        for (int& id : ids)
            id = CNOLViewItem(nullptr, nullObjectUID, true).getID();
    };
    std::thread one(make, std::ref(first)), two(make, std::ref(second));
    one.join();
    two.join();
    std::set<int> all(first.begin(), first.end());
    all.insert(second.begin(), second.end());
    // The 40000 IDs from the two threads are all distinct, and none of them is 0.
    EXPECT_EQ(all.size(), 2u * perThread);
    EXPECT_EQ(all.count(0), 0u);
}

// Orders values by their length only, so that equal values show whether the sort is stable.
class ByLength : public CSortValues {
public:
    ByLength() : CSortValues(false) {}
    // Only the length is compared, so "b2" and "b1" are equal and a stable sort keeps them in
    // insertion order.
    bool compare(const std::string& x, const std::string& y) const override { return x.size() < y.size(); }
};

TEST(ViewItemValues, KeepTheirIndexInRangeAndSortStably) {
    CNOLViewItem item(nullptr, nullObjectUID, false);
    std::string value = "stale";
    // On an item with no values, setCurrValue(0) fails and getCurrValue overwrites "stale" with an
    // empty string.
    EXPECT_FALSE(item.setCurrValue(0));
    item.getCurrValue(value);
    EXPECT_EQ(value, "");

    for (const char* v : {"ccc", "b2", "a", "b1"})
        item.addValue(v);
    EXPECT_TRUE(item.setCurrValue(3));
    EXPECT_FALSE(item.setCurrValue(4));
    // Index 4 is past the four values, so getValue gives an empty string.
    item.getValue(value, 4);
    EXPECT_EQ(value, "");
    item.sortValues(ByLength());
    std::vector<std::string> sorted;
    for (unsigned i = 0; i < item.getNumValues(); ++i) {
        item.getValue(value, i);
        sorted.push_back(value);
    }
    EXPECT_EQ(sorted, (std::vector<std::string>{"a", "b2", "b1", "ccc"}));
    item.getCurrValue(value);
    // The current index is a position, not a value: position 3 held "b1" before the sort and holds
    // "ccc" after it.
    EXPECT_EQ(value, "ccc"); // the index stayed at 3
    item.clearValues();
    EXPECT_EQ(item.getNumValues(), 0u);
    EXPECT_FALSE(item.setCurrValue(0));
}

TEST(ViewItemNames, CompareAsAnEqualityTest) {
    CNOLViewItem x(nullptr, nullObjectUID, false), y(nullptr, nullObjectUID, false);
    x.setName("U1");
    y.setName("U1");
    NOL::NOLVIEWS::CNOLViewItemCmpByName same;
    // compare is true for equal names and false for "U1" against "u1". Setting m_reverse inverts
    // the answer.
    EXPECT_TRUE(same.compare(&x, &y));
    y.setName("u1");
    EXPECT_FALSE(same.compare(&x, &y));
    same.m_reverse = true;
    EXPECT_TRUE(same.compare(&x, &y));
}

} // namespace

} // namespace NOL::TEST::ViewItemTest
