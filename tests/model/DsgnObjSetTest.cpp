/*
 * Tests three containers with GoogleTest. CNOLCompactVector is compared with std::vector through
 * inserts, erases, copies, moves and values stored inside the object. CNOLDsgnObjSet is a set of
 * design objects ordered and keyed by UID serial; it is compared with sorted position lists,
 * including through runs of neighbouring erasures, and in debug builds death tests cover stale
 * iterators. CNOLObjListMap maps object kinds to sets registered one at a time or as runs, beside
 * an all-objects set under kind zero. Nets creates objects whose serials ascend with their index,
 * so positionsIn can turn any set's order into index lists, and Checked mirrors each set change on
 * a sorted vector.
 */
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnObj.h"
#include "model/NOLDsgnObjSet.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

namespace NOL::TEST::DsgnObjSetTest {

using namespace NOL::NOLDATALAYER;

namespace {

// ---- CNOLCompactVector -------------------------------------------------------------------------------------------

std::vector<int> valuesOf(const CNOLCompactVector<int>& v) {
    // Copying through begin/end into a std::vector lets gtest compare and print whole contents, so
    // a mismatch shows both sequences side by side.
    return std::vector<int>(v.begin(), v.end());
}

// Drives a compact vector and a std::vector with the same inserts and erases, far enough to grow through every
// size class and to shrink back below a quarter of the capacity more than once; the sanitizers catch a capacity
// that is wrong by one.
TEST(CompactVector, InsertsAndErasesAnywhereLikeAStdVectorThroughGrowthAndShrink) {
    CNOLCompactVector<int> v;
    std::vector<int> expected;
    // A fixed seed makes the positions drawn, and so any failure, repeat on every run.
    std::mt19937 random(7);
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 300; ++i) {
            // Taking the draw modulo size()+1 lets the position equal the size, so appends are
            // drawn as well as inserts before an element; with 4 elements the position ranges over
            // 0..4.
            const std::size_t at = random() % (expected.size() + 1);
            v.insertAt(at, i);
            expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), i);
            // Checking the size after each insert makes a miscounted growth step fail at the
            // insert that caused it rather than at the later comparison.
            ASSERT_EQ(v.size(), expected.size());
        }
        ASSERT_EQ(valuesOf(v), expected);
        // The modulo size() draw keeps every erase position in range, and comparing the whole
        // contents after each erase catches values shifted wrongly while the vector shrinks.
        while (!expected.empty()) {
            const std::size_t at = random() % expected.size();
            v.eraseAt(at);
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
            ASSERT_EQ(valuesOf(v), expected) << "after erasing at " << at;
        }
        // The next round regrows the same emptied vector, so growth after a full shrink is tested
        // too.
        EXPECT_TRUE(v.empty());
    }
}

TEST(CompactVector, InsertAtFrontMiddleAndEndAndPushBack) {
    CNOLCompactVector<int> v;
    // Trace of the contents: [2], then [0,2], then [0,1,2], then insert at 3 (equal to the size,
    // so an append) gives [0,1,2,4], then insert at 3 again lands before the 4 giving [0,1,2,3,4].
    v.pushBack(2);
    v.insertAt(0, 0);
    v.insertAt(1, 1);
    v.insertAt(3, 4);
    v.insertAt(3, 3);
    EXPECT_EQ(valuesOf(v), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(v.back(), 4);
    EXPECT_EQ(v[2], 2);
}

// A named predicate for keepIf together with the values it should leave out of 0..9, in order.
struct KeepIfCase {
    const char* name;
    std::function<bool(int)> keep;
    std::vector<int> expected;
};

// gtest finds this overload by argument-dependent lookup and prints only the case name when it
// reports a parameter.
void PrintTo(const KeepIfCase& c, std::ostream* out) {
    *out << c.name;
}

class CompactVectorKeepIf : public testing::TestWithParam<KeepIfCase> {};

TEST_P(CompactVectorKeepIf, KeepsTheMatchingValuesInOrder) {
    CNOLCompactVector<int> v;
    for (int i = 0; i < 10; ++i)
        v.pushBack(i);
    // keepIf takes the predicate; comparing with the expected list shows both which values stay
    // and that they keep their relative order.
    v.keepIf(GetParam().keep);
    EXPECT_EQ(valuesOf(v), GetParam().expected);
    // What is left is a working vector: it grows again from there.
    v.pushBack(100);
    EXPECT_EQ(v.back(), 100);
    EXPECT_EQ(v.size(), GetParam().expected.size() + 1);
}

// The cases cover no survivors, all survivors, alternate survivors, and a single survivor at
// either end; with LastOnly the value 9 ends up at index 0.
const KeepIfCase keepIfCases[] = {
    {"None", [](int) { return false; }, {}},
    {"All", [](int) { return true; }, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    {"Even", [](int i) { return i % 2 == 0; }, {0, 2, 4, 6, 8}},
    {"FirstOnly", [](int i) { return i == 0; }, {0}},
    {"LastOnly", [](int i) { return i == 9; }, {9}},
};

// The name generator makes each case's test name its name field, so names must be unique and made
// of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, CompactVectorKeepIf, testing::ValuesIn(keepIfCases),
                         [](const testing::TestParamInfo<KeepIfCase>& info) { return info.param.name; });

// Builds 0..n-1 by pushBack and returns it by value.
CNOLCompactVector<int> countingTo(int n) {
    CNOLCompactVector<int> v;
    for (int i = 0; i < n; ++i)
        v.pushBack(i);
    return v;
}

TEST(CompactVector, CopiesAreIndependentWhateverTheTargetHeld) {
    const CNOLCompactVector<int> source = countingTo(20);
    // Target sizes 0 and 3 are below the source's 20, 20 equals it and 100 exceeds it, so
    // assignment is tried into empty, smaller, equal and larger existing contents.
    for (int held : {0, 3, 20, 100}) {
        SCOPED_TRACE(held);
        CNOLCompactVector<int> target = countingTo(held);
        target = source;
        EXPECT_EQ(valuesOf(target), valuesOf(source));
        // Changing the target after assignment and then rechecking the source shows the two do not
        // share storage.
        target.eraseAt(0);
        target[0] = -1;
        EXPECT_EQ(valuesOf(source), valuesOf(countingTo(20)));
    }
    CNOLCompactVector<int> copy(source);
    EXPECT_EQ(valuesOf(copy), valuesOf(source));
    // Distinct data pointers show the copy constructor does not hand the source's storage to the
    // copy.
    EXPECT_NE(copy.data(), source.data());

    const CNOLCompactVector<int> empty;
    CNOLCompactVector<int> emptied = countingTo(5);
    emptied = empty;
    EXPECT_TRUE(emptied.empty());

    CNOLCompactVector<int> self = countingTo(5);
    // Assigning through a const reference alias is self-assignment; the contents must come out
    // unchanged.
    const CNOLCompactVector<int>& alias = self;
    self = alias;
    EXPECT_EQ(valuesOf(self), valuesOf(countingTo(5)));
}

TEST(CompactVector, MoveTakesTheValuesAndLeavesTheSourceEmpty) {
    CNOLCompactVector<int> source = countingTo(20);
    const int* storage = source.data();
    CNOLCompactVector<int> moved(std::move(source));
    // The moved-to vector reports the very data pointer the source had, so the move takes over the
    // storage instead of copying the 20 values.
    EXPECT_EQ(moved.data(), storage);
    EXPECT_EQ(moved.size(), 20u);
    EXPECT_TRUE(source.empty());
    // begin equal to end shows the moved-from source exposes no range over the storage it gave
    // away.
    EXPECT_EQ(source.begin(), source.end());

    CNOLCompactVector<int> target = countingTo(3);
    // Move assignment into a target that already held 3 values; those are discarded.
    target = std::move(moved);
    EXPECT_EQ(valuesOf(target), valuesOf(countingTo(20)));
    EXPECT_TRUE(moved.empty());
    // A moved-from vector is usable again.
    moved.pushBack(5);
    EXPECT_EQ(valuesOf(moved), (std::vector<int>{5}));
}

// Compares raw addresses: true when data() points within the sizeof(v) bytes of the vector object
// itself, meaning the values live in the object rather than in a separate block.
bool keptInside(const CNOLCompactVector<int>& v) {
    const auto* self = reinterpret_cast<const unsigned char*>(&v);
    const auto* values = reinterpret_cast<const unsigned char*>(v.data());
    return values >= self && values < self + sizeof(v);
}

// Two ints fit in the vector itself: no heap block until a third, and copies and moves of such a vector carry the
// values, not a pointer to the source.
TEST(CompactVector, ValuesThatFitInThePointerStayInside) {
    for (int n : {0, 1, 2, 3}) {
        SCOPED_TRACE(n);
        CNOLCompactVector<int> v = countingTo(n);
        // Counts 0, 1 and 2 keep the values inside, even the empty vector's data() pointing into
        // the object; 3 is the first count stored elsewhere.
        EXPECT_EQ(keptInside(v), n <= 2);
        CNOLCompactVector<int> copy(v);
        EXPECT_EQ(valuesOf(copy), valuesOf(countingTo(n)));
        EXPECT_EQ(keptInside(copy), n <= 2);
        CNOLCompactVector<int> moved(std::move(v));
        EXPECT_EQ(valuesOf(moved), valuesOf(countingTo(n)));
        EXPECT_TRUE(v.empty());
        CNOLCompactVector<int> assigned = countingTo(5);
        // Move-assigns into a vector holding 5 values, so an inline or empty source replaces
        // contents kept outside the object.
        assigned = std::move(moved);
        EXPECT_EQ(valuesOf(assigned), valuesOf(countingTo(n)));
        // Growing out of the vector keeps the values, in order.
        assigned.insertAt(0, -1);
        assigned.pushBack(99);
        std::vector<int> expected = valuesOf(countingTo(n));
        expected.insert(expected.begin(), -1);
        expected.push_back(99);
        EXPECT_EQ(valuesOf(assigned), expected);
    }
}

TEST(CompactVector, ClearAndReserveKeepItUsable) {
    CNOLCompactVector<int> v = countingTo(50);
    // clear followed by begin equal to end shows the range is really empty, not just the size.
    v.clear();
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(v.begin(), v.end());
    // After reserve(40) the 40 pushBacks must all fit in the reserved capacity; the check below
    // expects data() to stay put.
    v.reserve(40);
    const int* reserved = v.data();
    for (int i = 0; i < 40; ++i)
        v.pushBack(i);
    EXPECT_EQ(v.data(), reserved) << "growing within the reserved capacity moved the values";
    EXPECT_EQ(valuesOf(v), valuesOf(countingTo(40)));
}

// ---- CNOLDsgnObjSet ----------------------------------------------------------------------------------------------

// Nets made one after the other, so their serials ascend with their position; nets[i] is the i-th smallest.
struct Nets {
    // Nets are built with nullptr in order, and owned keeps them alive for the Nets' lifetime
    // while all holds the same objects as CNOLDsgnObj* for std::find and range construction.
    explicit Nets(std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            owned.push_back(std::make_unique<CNOLDsgnNet>(nullptr));
            all.push_back(owned.back().get());
        }
    }
    // Gives the net as its base type, the pointer type the set and map take.
    CNOLDsgnObj* operator[](std::size_t i) const { return owned[i].get(); }
    std::size_t size() const { return owned.size(); }
    // Positions of the set's members, in the set's order.
    std::vector<std::size_t> positionsIn(const CNOLDsgnObjSet& set) const {
        // Each member is looked up with a linear std::find, so the cost is members times nets;
        // fine for the few hundred objects used here.
        std::vector<std::size_t> out;
        for (CNOLDsgnObj* member : set) {
            const auto it = std::find(all.begin(), all.end(), member);
            // SIZE_MAX stands for a member that is none of these nets, so such a member shows up
            // as a mismatch instead of being dropped from the list.
            out.push_back(it == all.end() ? SIZE_MAX : static_cast<std::size_t>(it - all.begin()));
        }
        return out;
    }
    std::vector<std::unique_ptr<CNOLDsgnNet>> owned;
    std::vector<CNOLDsgnObj*> all;
};

// Another object with the serial of an existing one: the pending identity gives a new object a chosen serial.
std::unique_ptr<CNOLDsgnNet> twinOf(const CNOLDsgnObj* object) {
    // setPending is called right before the construction so that the next object made, this net,
    // takes that UID.
    CNOLObjectUID::setPending(object->getUID());
    return std::make_unique<CNOLDsgnNet>(nullptr);
}

// The insertion positions are distinct, so each insert must report that it added a member.
struct OrderCase {
    const char* name;
    std::vector<std::size_t> insertions; // positions in Nets
};

void PrintTo(const OrderCase& c, std::ostream* out) {
    *out << c.name;
}

class DsgnObjSetOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(DsgnObjSetOrder, IteratesBySerialWhateverTheInsertionOrder) {
    const Nets nets(6);
    CNOLDsgnObjSet set;
    for (std::size_t i : GetParam().insertions)
        EXPECT_TRUE(set.insert(nets[i]).second);
    std::vector<std::size_t> expected = GetParam().insertions;
    // Because serials ascend with position, sorting the insertion positions gives the order the
    // set must iterate in.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(nets.positionsIn(set), expected);
    for (std::size_t i : GetParam().insertions)
        EXPECT_TRUE(set.contains(nets[i]));
}

// Cases cover appends only, each insert at the front, mixed positions, front inserts after back
// ones, and alternate gaps filled later.
const OrderCase orderCases[] = {
    {"Appends", {0, 1, 2, 3, 4, 5}},  {"Descending", {5, 4, 3, 2, 1, 0}},      {"IntoTheMiddle", {0, 5, 2, 3, 1, 4}},
    {"FrontAfterBack", {4, 5, 0, 1}}, {"GapsFilledLater", {1, 3, 5, 0, 2, 4}},
};

INSTANTIATE_TEST_SUITE_P(Cases, DsgnObjSetOrder, testing::ValuesIn(orderCases),
                         [](const testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

TEST(DsgnObjSet, ManyObjectsInShuffledOrderStaySortedThroughInsertsAndErases) {
    const Nets nets(600);
    std::vector<std::size_t> order(nets.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // A fixed seed shuffles the 600 insertion positions the same way on every run.
    std::shuffle(order.begin(), order.end(), std::mt19937(11));

    CNOLDsgnObjSet set;
    for (std::size_t i : order)
        ASSERT_TRUE(set.insert(nets[i]).second);
    std::vector<std::size_t> all = order;
    std::sort(all.begin(), all.end());
    EXPECT_EQ(nets.positionsIn(set), all);

    std::vector<std::size_t> kept;
    for (std::size_t i : order) {
        // Erases, in the shuffled order, every member whose position is not a multiple of 5, so
        // erasures hit scattered places; each erase of a member returns count 1.
        if (i % 5 != 0) {
            EXPECT_EQ(set.erase(nets[i]), 1u);
        }
    }
    // The survivors are 0, 5, 10 up to 595, which is 120 members.
    for (std::size_t i = 0; i < nets.size(); i += 5)
        kept.push_back(i);
    EXPECT_EQ(nets.positionsIn(set), kept);
    for (std::size_t i = 0; i < nets.size(); ++i)
        EXPECT_EQ(set.contains(nets[i]), i % 5 == 0) << i;
}

TEST(DsgnObjSet, InsertOfATakenSerialReturnsTheMemberAndFalse) {
    const Nets nets(3);
    CNOLDsgnObjSet set;
    set.insert(nets[0]);
    set.insert(nets[2]);

    // nets[1] goes between the two members; insert returns an iterator to it and true.
    const auto [inserted, wentIn] = set.insert(nets[1]);
    EXPECT_TRUE(wentIn);
    EXPECT_EQ(*inserted, nets[1]);

    for (std::size_t i = 0; i < nets.size(); ++i) {
        // Inserting an object already in the set returns an iterator to the stored member and
        // false.
        const auto [member, again] = set.insert(nets[i]);
        EXPECT_FALSE(again);
        EXPECT_EQ(*member, nets[i]);
    }
    // Another object of a member's serial is that member as far as the set is concerned.
    const auto twin = twinOf(nets[1]);
    ASSERT_EQ(twin->getUID().getSerial(), nets[1]->getUID().getSerial());
    // The twin is not stored: the returned iterator points at nets[1], the member already holding
    // that serial.
    const auto [member, wentInTwin] = set.insert(twin.get());
    EXPECT_FALSE(wentInTwin);
    EXPECT_EQ(*member, nets[1]);
    EXPECT_EQ(set.size(), 3u);
    EXPECT_TRUE(set.contains(twin.get()));
    EXPECT_EQ(set.count(twin.get()), 1u);
    EXPECT_EQ(*set.find(twin.get()), nets[1]);

    // Erasing through the twin removes nets[1], since the set matches by serial, not by pointer.
    EXPECT_EQ(set.erase(twin.get()), 1u);
    EXPECT_FALSE(set.contains(nets[1]));
    EXPECT_EQ(nets.positionsIn(set), (std::vector<std::size_t>{0, 2}));
}

TEST(DsgnObjSet, FindCountAndContainsMissForObjectsNotIn) {
    const Nets nets(4);
    // On an empty set find returns end, count 0 and contains false.
    const CNOLDsgnObjSet empty;
    EXPECT_EQ(empty.find(nets[0]), empty.end());
    EXPECT_EQ(empty.count(nets[0]), 0u);
    EXPECT_FALSE(empty.contains(nets[0]));

    CNOLDsgnObjSet set;
    set.insert(nets[1]);
    set.insert(nets[2]);
    // Below the first, between none, past the last.
    for (std::size_t i : {0u, 3u}) {
        EXPECT_EQ(set.find(nets[i]), set.end()) << i;
        EXPECT_EQ(set.count(nets[i]), 0u) << i;
        EXPECT_FALSE(set.contains(nets[i])) << i;
    }
    // The set's iterators subtract like random-access ones, giving a member's index in the set's
    // order: nets[2] is second, after nets[1].
    EXPECT_EQ(set.find(nets[2]) - set.begin(), 1);
    // Erasing a non-member returns 0 and leaves the size unchanged.
    EXPECT_EQ(set.erase(nets[3]), 0u);
    EXPECT_EQ(set.size(), 2u);
}

TEST(DsgnObjSet, EraseByIteratorReturnsTheFollower) {
    const Nets nets(5);
    CNOLDsgnObjSet set(nets.all.begin(), nets.all.end());
    ASSERT_EQ(set.size(), 5u);

    // Trace from {0,1,2,3,4}: erasing 2 hands back 3, erasing the first (0) hands back 1, erasing
    // the last (4) hands back end, leaving {1,3}.
    auto next = set.erase(set.find(nets[2]));
    ASSERT_NE(next, set.end());
    EXPECT_EQ(*next, nets[3]);
    next = set.erase(set.begin());
    EXPECT_EQ(*next, nets[1]);
    next = set.erase(set.find(nets[4]));
    EXPECT_EQ(next, set.end());
    EXPECT_EQ(nets.positionsIn(set), (std::vector<std::size_t>{1, 3}));

    // The usual erase loop visits and takes out every member.
    std::size_t visited = 0;
    // visited is counted in the loop's increment step while erase returns the follower, so the
    // loop must run exactly once per member.
    for (auto it = set.begin(); it != set.end(); ++visited)
        it = set.erase(it);
    EXPECT_EQ(visited, 2u);
    EXPECT_TRUE(set.empty());
}

TEST(DsgnObjSet, EraseIfDropsTheMatchingMembersAskingOncePerMember) {
    const Nets nets(10);
    CNOLDsgnObjSet set(nets.all.begin(), nets.all.end());
    std::size_t asked = 0;
    // The predicate drops positions divisible by 3, that is 0, 3, 6 and 9, and counts its calls,
    // which must equal the 10 members.
    set.eraseIf([&](CNOLDsgnObj* member) {
        ++asked;
        return (std::find(nets.all.begin(), nets.all.end(), member) - nets.all.begin()) % 3 == 0;
    });
    EXPECT_EQ(asked, 10u);
    EXPECT_EQ(nets.positionsIn(set), (std::vector<std::size_t>{1, 2, 4, 5, 7, 8}));
    // The set still keeps its order as members come and go.
    set.insert(nets[0]);
    set.insert(nets[6]);
    EXPECT_EQ(nets.positionsIn(set), (std::vector<std::size_t>{0, 1, 2, 4, 5, 6, 7, 8}));
}

TEST(DsgnObjSet, RangeInsertKeepsOneMemberPerSerial) {
    const Nets nets(4);
    // Positions 3 and 1 appear twice; the range constructor keeps one member per serial and sorts
    // them.
    std::vector<CNOLDsgnObj*> input{nets[3], nets[1], nets[3], nets[0], nets[1]};
    CNOLDsgnObjSet set(input.begin(), input.end());
    EXPECT_EQ(nets.positionsIn(set), (std::vector<std::size_t>{0, 1, 3}));
    std::vector<CNOLDsgnObj*> more{nets[2], nets[0]};
    // The range insert brings one new member (2) and one already present (0).
    set.insert(more.begin(), more.end());
    EXPECT_EQ(nets.positionsIn(set), (std::vector<std::size_t>{0, 1, 2, 3}));
}

TEST(DsgnObjSet, CopyIsIndependentAndMoveEmptiesTheSource) {
    const Nets nets(4);
    CNOLDsgnObjSet source;
    source.insert(nets[0]);
    source.insert(nets[2]);

    CNOLDsgnObjSet copy(source);
    // operator== compares two sets; after the copy is changed below, the two differ and the source
    // is untouched.
    EXPECT_TRUE(copy == source);
    copy.insert(nets[1]);
    copy.erase(nets[0]);
    EXPECT_FALSE(copy == source);
    EXPECT_EQ(nets.positionsIn(source), (std::vector<std::size_t>{0, 2}));

    CNOLDsgnObjSet assigned;
    assigned.insert(nets[3]);
    // Copy assignment replaces the target's own member nets[3] with the source's contents.
    assigned = source;
    EXPECT_TRUE(assigned == source);

    CNOLDsgnObjSet moved(std::move(source));
    EXPECT_EQ(nets.positionsIn(moved), (std::vector<std::size_t>{0, 2}));
    EXPECT_TRUE(source.empty());
    EXPECT_EQ(source.begin(), source.end());

    CNOLDsgnObjSet target;
    target.insert(nets[1]);
    // Move assignment discards the target's nets[1] and takes the source's members.
    target = std::move(moved);
    EXPECT_EQ(nets.positionsIn(target), (std::vector<std::size_t>{0, 2}));
    EXPECT_TRUE(moved.empty());
    // Both stay usable.
    moved.insert(nets[3]);
    target.insert(nets[3]);
    EXPECT_EQ(nets.positionsIn(moved), (std::vector<std::size_t>{3}));
    EXPECT_EQ(nets.positionsIn(target), (std::vector<std::size_t>{0, 2, 3}));
}

TEST(DsgnObjSet, IteratorsHandedOutByAChangeAreGood) {
    // In a debug build a stale iterator stops the program; the ones a change hands back must not be stale.
    const Nets nets(3);
    CNOLDsgnObjSet set;
    set.insert(nets[0]);
    // The iterator from an insert at the end advances to end.
    auto inserted = set.insert(nets[2]).first;
    EXPECT_EQ(*inserted, nets[2]);
    ++inserted;
    EXPECT_EQ(inserted, set.end());
    // An insert that finds the member already present still hands back a usable iterator.
    const auto again = set.insert(nets[0]).first;
    EXPECT_EQ(*again, nets[0]);
    // Erasing the first member hands back an iterator to nets[2], the member that followed it.
    auto follower = set.erase(set.begin());
    EXPECT_EQ(*follower, nets[2]);
    // An iterator of a copy is not affected by a change of the original.
    const CNOLDsgnObjSet copy(set);
    const auto inCopy = copy.begin();
    // The copy has its own members, so inserting into the original leaves the copy's iterator
    // usable.
    set.insert(nets[1]);
    EXPECT_EQ(*inCopy, nets[2]);
}

// ---- runs of erasures and what follows them ----------------------------------------------------------------------

// A set beside the sorted positions it should hold, compared after every step through every way of reading it.
struct Checked {
    // Fills the set with the first members nets and mirrors them in held, which stays sorted.
    explicit Checked(const Nets& n, std::size_t members) : nets(n) {
        for (std::size_t i = 0; i < members; ++i) {
            set.insert(nets[i]);
            held.push_back(i);
        }
    }
    void erase(std::size_t i) {
        // An erase must return 1 exactly when i is in held, and only then is i taken out of held.
        const bool in = std::binary_search(held.begin(), held.end(), i);
        EXPECT_EQ(set.erase(nets[i]), in ? 1u : 0u) << "erase " << i;
        if (in)
            held.erase(std::lower_bound(held.begin(), held.end(), i));
    }
    void insert(std::size_t i) {
        const bool in = std::binary_search(held.begin(), held.end(), i);
        // Insert must add only when i is not held; either way the returned member is nets[i],
        // whether newly stored or found.
        const auto [member, wentIn] = set.insert(nets[i]);
        EXPECT_EQ(wentIn, !in) << "insert " << i;
        EXPECT_EQ(*member, nets[i]) << "insert " << i;
        if (!in)
            held.insert(std::lower_bound(held.begin(), held.end(), i), i);
    }
    // Compares the size and the full walk of the set with held; after is printed to show which
    // step failed.
    void check(const char* after) const {
        EXPECT_EQ(set.size(), held.size()) << after;
        EXPECT_EQ(nets.positionsIn(set), held) << after;
    }
    // Held by reference, so the Nets must outlive the Checked.
    const Nets& nets;
    CNOLDsgnObjSet set;
    std::vector<std::size_t> held;
};

struct RunCase {
    const char* name;
    std::size_t members;
    std::function<void(Checked&)> script;
};

void PrintTo(const RunCase& c, std::ostream* out) {
    *out << c.name;
}

class DsgnObjSetRuns : public testing::TestWithParam<RunCase> {};

// Erasures of neighbours in a row leave a gap that the next other call closes; every call in between must see the
// members as if each erasure had moved them.
TEST_P(DsgnObjSetRuns, ReadsAndChangesAfterARunOfErasuresSeeTheSetAsErasedOneByOne) {
    const Nets nets(400);
    // Only the first members nets are inserted; the rest of the 400 are outsiders a script can
    // insert or try to erase.
    Checked c(nets, GetParam().members);
    GetParam().script(c);
    c.check("the end");
    // contains is asked for all 400 nets, members and outsiders, against a binary search of held.
    for (std::size_t i = 0; i < nets.size(); ++i)
        EXPECT_EQ(c.set.contains(nets[i]), std::binary_search(c.held.begin(), c.held.end(), i)) << i;
}

// Erases the half-open range [from,to) upwards when from <= to, otherwise the same positions from
// from-1 down to to; eraseRun(c,150,50) erases 149 down to 50, and from equal to to erases
// nothing.
void eraseRun(Checked& c, std::size_t from, std::size_t to) {
    if (from <= to)
        for (std::size_t i = from; i < to; ++i)
            c.erase(i);
    else
        for (std::size_t i = from; i-- > to;)
            c.erase(i);
}

// Inserts the positions with the same direction rules as eraseRun.
void insertRun(Checked& c, std::size_t from, std::size_t to) {
    if (from <= to)
        for (std::size_t i = from; i < to; ++i)
            c.insert(i);
    else
        for (std::size_t i = from; i-- > to;)
            c.insert(i);
}

const RunCase runCases[] = {
    {"UpwardsThenWalked", 300, [](Checked& c) { eraseRun(c, 50, 150); }},
    {"DownwardsThenWalked", 300, [](Checked& c) { eraseRun(c, 150, 50); }},
    {"BothWaysFromOnePlace", 300,
     [](Checked& c) {
         // Erases 100..119 upwards, then 99 down to 80 from the same place, then carries on
         // upwards over 120..129, widening one erased stretch at both ends.
         eraseRun(c, 100, 120);
         eraseRun(c, 100, 80);
         eraseRun(c, 120, 130);
     }},
    {"PutBackDownwardsAsAnUndoDoes", 300,
     [](Checked& c) {
         // Erases 100..199 upwards, puts them back from 199 down to 100, checks, then erases them
         // again.
         eraseRun(c, 100, 200);
         insertRun(c, 200, 100);
         c.check("put back");
         eraseRun(c, 100, 200);
     }},
    {"PutBackUpwards", 300,
     [](Checked& c) {
         eraseRun(c, 100, 200);
         insertRun(c, 100, 200);
     }},
    {"ReadsBetweenErasures", 300,
     [](Checked& c) {
         // Between erasures, every third step walks the whole set, finds the next position (still
         // a member), or asks for the member just erased.
         for (std::size_t i = 10; i < 40; ++i) {
             c.erase(i);
             if (i % 3 == 0)
                 c.check("a walk between");
             if (i % 3 == 1) {
                 EXPECT_NE(c.set.find(c.nets[i + 1]), c.set.end());
             }
             if (i % 3 == 2) {
                 EXPECT_FALSE(c.set.contains(c.nets[i]));
             }
         }
     }},
    {"OtherMembersErasedAndInsertedWhileAGapIsOpen", 300,
     [](Checked& c) {
         // Trace: a stretch 100..109 is erased, then 250 far away, then 110..119, then 5 before
         // the stretch; 250 comes back, 120..124 are erased, 5 comes back, 104 goes back inside
         // the erased stretch, outsider 300 goes in, outsider 399 is erased for 0, then 101 and
         // 100 go back.
         eraseRun(c, 100, 110);
         c.erase(250);
         eraseRun(c, 110, 120);
         c.erase(5);
         c.insert(250);
         eraseRun(c, 120, 125);
         c.insert(5);
         c.insert(104); // into the gap, but not beside what is left of it
         c.insert(300);
         c.erase(399); // not a member
         c.insert(101);
         c.insert(100);
     }},
    {"MembersAndTwinsAskedForWhileAGapIsOpen", 300,
     [](Checked& c) {
         eraseRun(c, 100, 110);
         // Twins of the members at both sides of the erased stretch (99 and 110) and of both ends
         // (0 and 299) are found; 105 was erased, so its twin goes in as new and is taken out
         // again at once, held never recording it.
         for (std::size_t i : {99u, 110u, 0u, 299u, 105u}) {
             const auto twin = twinOf(c.nets[i]);
             const auto [member, wentIn] = c.set.insert(twin.get());
             EXPECT_EQ(wentIn, i == 105u) << i;
             if (i == 105u) {
                 EXPECT_EQ(c.set.erase(twin.get()), 1u);
             } else {
                 EXPECT_EQ(*member, c.nets[i]) << i;
             }
             // The next erase is at 110 plus i modulo 7: positions 111, 115, 110, then 115 and 110
             // again, by then not members, so those erases must return 0.
             eraseRun(c, 110 + (i % 7), 111 + (i % 7));
         }
     }},
    {"ErasedAtTheEndsOfTheSet", 300,
     [](Checked& c) {
         // Erases 0..19 at the front and 299 down to 280 at the back, checking after each, then
         // puts the back back downwards and the front back from 19 to 0.
         eraseRun(c, 0, 20);
         c.check("front");
         eraseRun(c, 300, 280);
         c.check("back");
         insertRun(c, 300, 280);
         insertRun(c, 20, 0);
     }},
    {"ErasedUntilEmpty", 100, [](Checked& c) { eraseRun(c, 0, 100); }},
    {"EmptiedByAGapThenFilledAgain", 100,
     [](Checked& c) {
         // Erasing 99 down to 0 empties the set; it is then refilled upwards.
         eraseRun(c, 100, 0);
         EXPECT_TRUE(c.set.empty());
         insertRun(c, 0, 100);
     }},
    {"TooSmallForAGap", 40,
     [](Checked& c) {
         // The same erase and put back downwards, on a set of only 40 members.
         eraseRun(c, 10, 30);
         insertRun(c, 30, 10);
     }},
    {"ByIteratorEraseIfAndReserveWhileAGapIsOpen", 300,
     [](Checked& c) {
         // Member 200 is erased by iterator, which hands back 201; held is updated by hand because
         // Checked's erase is bypassed.
         eraseRun(c, 100, 110);
         const auto it = c.set.find(c.nets[200]);
         ASSERT_NE(it, c.set.end());
         EXPECT_EQ(*c.set.erase(it), c.nets[201]);
         c.held.erase(std::find(c.held.begin(), c.held.end(), 200u));
         eraseRun(c, 110, 115);
         // An eraseIf that drops nothing and a reserve(400) are called between the erasures of the
         // stretch.
         c.set.eraseIf([](const CNOLDsgnObj*) { return false; });
         eraseRun(c, 115, 120);
         c.set.reserve(400);
         eraseRun(c, 120, 125);
         std::vector<CNOLDsgnObj*> back;
         for (std::size_t i = 100; i < 105; ++i)
             back.push_back(c.nets[i]);
         // insertSorted receives 100..104 in ascending order, and held is updated by hand to
         // match.
         c.set.insertSorted(back.data(), back.data() + back.size());
         for (std::size_t i = 100; i < 105; ++i)
             c.held.insert(std::lower_bound(c.held.begin(), c.held.end(), i), i);
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, DsgnObjSetRuns, testing::ValuesIn(runCases),
                         [](const testing::TestParamInfo<RunCase>& info) { return info.param.name; });

TEST(DsgnObjSet, CopiesMovesAndDestructionOfASetWithAGapOpen) {
    const Nets nets(300);
    std::vector<std::size_t> expected;
    for (std::size_t i = 0; i < 300; ++i)
        if (i < 100 || i >= 150)
            expected.push_back(i);
    // Each call builds a fresh set of all 300 with 100..149 erased, so every block below starts
    // from an identical set.
    const auto withGap = [&] {
        auto set = std::make_unique<CNOLDsgnObjSet>();
        for (std::size_t i = 0; i < 300; ++i)
            set->insert(nets[i]);
        for (std::size_t i = 100; i < 150; ++i)
            set->erase(nets[i]);
        return set;
    };
    {
        const auto source = withGap();
        const CNOLDsgnObjSet copy(*source);
        EXPECT_EQ(nets.positionsIn(copy), expected);
        EXPECT_TRUE(copy == *source);
    }
    {
        const auto source = withGap();
        CNOLDsgnObjSet assigned;
        assigned.insert(nets[7]);
        assigned = *source;
        EXPECT_EQ(nets.positionsIn(assigned), expected);
    }
    {
        const auto target = withGap();
        *target = *withGap(); // both with a gap
        EXPECT_EQ(nets.positionsIn(*target), expected);
    }
    {
        auto source = withGap();
        CNOLDsgnObjSet moved(std::move(*source));
        EXPECT_TRUE(source->empty());
        // 150 is the first member after the erased stretch; erasing it from the moved-to set shows
        // the move carried the set in a usable state.
        moved.erase(nets[150]);
        std::vector<std::size_t> less = expected;
        less.erase(std::find(less.begin(), less.end(), 150u));
        EXPECT_EQ(nets.positionsIn(moved), less);
        CNOLDsgnObjSet assigned;
        assigned = std::move(moved);
        EXPECT_EQ(nets.positionsIn(assigned), less);
    }
    {
        const auto cleared = withGap();
        // clear on a set with erased members, then an insert, must leave just that one member.
        cleared->clear();
        EXPECT_TRUE(cleared->empty());
        cleared->insert(nets[3]);
        EXPECT_EQ(nets.positionsIn(*cleared), (std::vector<std::size_t>{3}));
    }
    // Destroyed with the gap open: the sanitizers check the block goes back whole.
    withGap().reset();
}

TEST(DsgnObjSet, LongRandomRunsOfErasuresAndPutBacksAgreeWithASortedList) {
    const Nets nets(400);
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        Checked c(nets, 400);
        for (int round = 0; round < 60; ++round) {
            const std::size_t from = random() % 400;
            const std::size_t length = random() % 30;
            // Runs go up or down from from, clamped to 0..400: from 390 upwards with length 25
            // gives to 400, and from 10 downwards with length 25 gives to 0 by way of min(from,
            // length).
            const std::size_t to =
                random() % 2 ? std::min<std::size_t>(400, from + length) : from - std::min(from, length);
            // The four actions are an erase run, an insert run, an erase run put back in the
            // opposite direction, and an erase run followed by a full check.
            switch (random() % 4) {
            case 0:
                eraseRun(c, from, to);
                break;
            case 1:
                insertRun(c, from, to);
                break;
            case 2:
                eraseRun(c, from, to);
                insertRun(c, to, from);
                break;
            default:
                eraseRun(c, from, to);
                c.check("a run");
                break;
            }
        }
        c.check("the rounds");
    }
}

#if !defined(NDEBUG) && GTEST_HAS_DEATH_TEST && !defined(_WIN32)
// A named change made to the set between taking an iterator and using it.
struct StaleCase {
    const char* name;
    std::function<void(CNOLDsgnObjSet&, const Nets&)> change;
};

void PrintTo(const StaleCase& c, std::ostream* out) {
    *out << c.name;
}

class DsgnObjSetDeathTest : public testing::TestWithParam<StaleCase> {};

TEST_P(DsgnObjSetDeathTest, IteratorUsedAfterItsSetChangedStopsTheProgram) {
    const Nets nets(4);
    CNOLDsgnObjSet set;
    set.insert(nets[1]);
    set.insert(nets[2]);
    // EXPECT_DEATH runs the block in a child process; the program must stop with output matching
    // the text when the stale iterator is advanced, and likewise below when it is dereferenced.
    EXPECT_DEATH(
        {
            auto it = set.begin();
            GetParam().change(set, nets);
            ++it;
        },
        "changed while it was walked");
    EXPECT_DEATH(
        {
            const auto it = set.begin();
            GetParam().change(set, nets);
            [[maybe_unused]] CNOLDsgnObj* member = *it;
        },
        "changed while it was walked");
}

// Changes cover an insert before the members, one after them, erase by object and by iterator,
// eraseIf, clear, and assignment from an empty temporary.
const StaleCase staleCases[] = {
    {"Insert", [](CNOLDsgnObjSet& set, const Nets& nets) { set.insert(nets[0]); }},
    {"Append", [](CNOLDsgnObjSet& set, const Nets& nets) { set.insert(nets[3]); }},
    {"EraseObject", [](CNOLDsgnObjSet& set, const Nets& nets) { set.erase(nets[2]); }},
    {"EraseIterator", [](CNOLDsgnObjSet& set, const Nets&) { set.erase(set.begin()); }},
    {"EraseIf",
     [](CNOLDsgnObjSet& set, const Nets& nets) { set.eraseIf([&](CNOLDsgnObj* m) { return m == nets[1]; }); }},
    {"Clear", [](CNOLDsgnObjSet& set, const Nets&) { set.clear(); }},
    {"Assign", [](CNOLDsgnObjSet& set, const Nets&) { set = CNOLDsgnObjSet(); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, DsgnObjSetDeathTest, testing::ValuesIn(staleCases),
                         [](const testing::TestParamInfo<StaleCase>& info) { return info.param.name; });

TEST(DsgnObjSetDeathTest, IteratorOfAMovedFromSetStopsTheProgram) {
    const Nets nets(2);
    CNOLDsgnObjSet set;
    set.insert(nets[0]);
    set.insert(nets[1]);
    // Moving the set away counts as a change too: advancing the iterator taken before must stop
    // the program.
    EXPECT_DEATH(
        {
            auto it = set.begin();
            CNOLDsgnObjSet taken(std::move(set));
            ++it;
        },
        "changed while it was walked");
}
#endif

// ---- CNOLObjListMap ----------------------------------------------------------------------------------------------

const CNOLObjectType kindA(3);
// kindA to kindG are seven distinct kinds, none of them noneObjectType, which the tests treat as
// kind zero.
const CNOLObjectType kindB(4);
const CNOLObjectType kindC(5);
const CNOLObjectType kindD(6);
const CNOLObjectType kindE(7);
const CNOLObjectType kindF(8);
const CNOLObjectType kindG(9);

CNOLDsgnObjSet* allOf(const CNOLObjListMap& map) {
    // getAllObjects returns a const reference; the const_cast only yields a pointer comparable
    // with getList's result, and nothing is written through it.
    return const_cast<CNOLDsgnObjSet*>(&map.getAllObjects());
}

TEST(ObjListMap, KindZeroIsTheAllObjectsSetUntilReplacedOrRemoved) {
    CNOLObjListMap map;
    // A new map answers kind zero with its own all-objects set.
    EXPECT_EQ(map.getList(noneObjectType), allOf(map));

    CNOLDsgnObjSet mine;
    // A set registered under kind zero replaces that answer; after removeList kind zero answers
    // nullptr, and the all-objects set does not come back.
    map.addList(noneObjectType, &mine);
    EXPECT_EQ(map.getList(noneObjectType), &mine);
    map.removeList(noneObjectType);
    EXPECT_EQ(map.getList(noneObjectType), nullptr);
    map.addList(noneObjectType, &mine);
    EXPECT_EQ(map.getList(noneObjectType), &mine);

    CNOLObjListMap removed;
    removed.removeList(noneObjectType);
    EXPECT_EQ(removed.getList(noneObjectType), nullptr);
    // getCount of a kind with no set registered is 0.
    EXPECT_EQ(removed.getCount(noneObjectType), 0u);

    CNOLObjListMap cleared;
    // clear alone also stops kind zero from answering.
    cleared.clear();
    EXPECT_EQ(cleared.getList(noneObjectType), nullptr);
}

TEST(ObjListMap, AddListRegistersAndReplacesAKindsSet) {
    CNOLObjListMap map;
    CNOLDsgnObjSet first;
    CNOLDsgnObjSet second;
    EXPECT_EQ(map.getList(kindA), nullptr);
    map.addList(kindA, &first);
    map.addList(kindB, &second);
    EXPECT_EQ(map.getList(kindA), &first);
    // A second addList for the same kind replaces the first set.
    map.addList(kindA, &second);
    EXPECT_EQ(map.getList(kindA), &second);
    map.addList(kindA, nullptr); // ignored
    EXPECT_EQ(map.getList(kindA), &second);
    map.removeList(kindA);
    EXPECT_EQ(map.getList(kindA), nullptr);
    EXPECT_EQ(map.getList(kindB), &second);
    EXPECT_EQ(map.getList(noneObjectType), allOf(map));
}

// The registrations an object makes of its own sets: a run of kinds with their sets side by side.
struct RunOfSets {
    // kinds holds the count in its first byte and then one id byte per kind; sets is a parallel
    // array, so set(i) belongs to kinds[i + 1].
    RunOfSets(std::initializer_list<CNOLObjectType> of) {
        kinds.push_back(static_cast<std::uint8_t>(of.size()));
        for (const CNOLObjectType& kind : of)
            kinds.push_back(kind.getId());
        sets = std::make_unique<CNOLDsgnObjSet[]>(of.size());
    }
    CNOLDsgnObjSet* set(std::size_t i) const { return &sets[i]; }
    // addLists gets raw pointers into this object, and getList later hands back set(i), so the
    // RunOfSets must outlive the map's use of them.
    void registerIn(CNOLObjListMap& map) const { map.addLists(kinds.data(), sets.get()); }
    std::vector<std::uint8_t> kinds;
    std::unique_ptr<CNOLDsgnObjSet[]> sets;
};

TEST(ObjListMap, LaterSingleRegistrationsTakePrecedenceOverARun) {
    CNOLObjListMap map;
    const RunOfSets run{kindA, kindB};
    run.registerIn(map);
    EXPECT_EQ(map.getList(kindA), run.set(0));
    EXPECT_EQ(map.getList(kindB), run.set(1));
    EXPECT_EQ(map.getList(kindC), nullptr);

    CNOLDsgnObjSet other;
    // A single registration made after the run replaces the run's set for that kind.
    map.addList(kindA, &other);
    EXPECT_EQ(map.getList(kindA), &other);
    // Removing the single registration must not uncover the run's set beneath it.
    map.removeList(kindA);
    EXPECT_EQ(map.getList(kindA), nullptr) << "removing a run kind's set left the run's set answering";
    map.addList(kindA, run.set(0));
    EXPECT_EQ(map.getList(kindA), run.set(0));

    map.removeList(kindB);
    EXPECT_EQ(map.getList(kindB), nullptr);
    map.removeList(kindB); // twice is still gone
    EXPECT_EQ(map.getList(kindB), nullptr);
    const Nets nets(1);
    // With kindB removed, addObject refuses and the all-objects set stays empty.
    EXPECT_FALSE(map.addObject(kindB, nets[0]));
    EXPECT_TRUE(map.getAllObjects().empty());
    CNOLDsgnObjSet back;
    map.addList(kindB, &back);
    EXPECT_EQ(map.getList(kindB), &back);
}

TEST(ObjListMap, ARunReplacesEarlierSingleRegistrationsOfItsKinds) {
    CNOLObjListMap map;
    CNOLDsgnObjSet single;
    map.addList(kindA, &single);
    map.addList(kindC, &single);
    const RunOfSets run{kindA, kindB};
    run.registerIn(map);
    // The run registered after the singles replaces kindA; kindC, not in the run, keeps its single
    // set.
    EXPECT_EQ(map.getList(kindA), run.set(0));
    EXPECT_EQ(map.getList(kindC), &single);
}

TEST(ObjListMap, AThirdRunFallsBackToSingleRegistrations) {
    CNOLObjListMap map;
    const RunOfSets first{kindA, kindB};
    const RunOfSets second{kindC};
    const RunOfSets third{kindD, kindE, kindA};
    first.registerIn(map);
    second.registerIn(map);
    third.registerIn(map);
    // Each kind answers the set of the run that registered it last.
    EXPECT_EQ(map.getList(kindB), first.set(1));
    EXPECT_EQ(map.getList(kindC), second.set(0));
    EXPECT_EQ(map.getList(kindD), third.set(0));
    EXPECT_EQ(map.getList(kindE), third.set(1));
    EXPECT_EQ(map.getList(kindA), third.set(2)) << "the third run's kind in the first run answered the older set";

    // Removing a kind of the third run leaves it answering nullptr.
    map.removeList(kindD);
    EXPECT_EQ(map.getList(kindD), nullptr);
    map.removeList(kindA);
    EXPECT_EQ(map.getList(kindA), nullptr) << "removing the third run's set uncovered the first run's";
}

TEST(ObjListMap, AddAndRemoveObjectKeepTheKindSetAndTheAllObjectsSetInStep) {
    const Nets nets(3);
    CNOLObjListMap map;
    CNOLDsgnObjSet ofA;
    map.addList(kindA, &ofA);
    const RunOfSets run{kindB};
    run.registerIn(map);

    EXPECT_TRUE(map.addObject(kindA, nets[0]));
    EXPECT_TRUE(map.addObject(kindB, nets[1]));
    // kindC has no set, so addObject refuses and the object does not go into the all-objects set,
    // which holds only 0 and 1 below.
    EXPECT_FALSE(map.addObject(kindC, nets[2]));
    EXPECT_EQ(nets.positionsIn(ofA), (std::vector<std::size_t>{0}));
    EXPECT_EQ(nets.positionsIn(*run.set(0)), (std::vector<std::size_t>{1}));
    EXPECT_EQ(nets.positionsIn(map.getAllObjects()), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(map.getCount(kindA), 1u);
    EXPECT_EQ(map.getCount(noneObjectType), 2u);
    EXPECT_EQ(map.getCount(kindC), 0u);

    // A removal under an unregistered kind returns false.
    EXPECT_FALSE(map.removeObject(kindC, nets[0]));
    EXPECT_TRUE(map.getAllObjects().contains(nets[0]))
        << "a refused removal took the object out of the all-objects set";
    EXPECT_TRUE(map.removeObject(kindA, nets[0]));
    EXPECT_TRUE(ofA.empty());
    EXPECT_EQ(nets.positionsIn(map.getAllObjects()), (std::vector<std::size_t>{1}));

    // Once kindB is unregistered, both adding and removing under it refuse and the all-objects set
    // is left as it was.
    map.removeList(kindB);
    EXPECT_FALSE(map.addObject(kindB, nets[2]));
    EXPECT_FALSE(map.getAllObjects().contains(nets[2]));
    EXPECT_FALSE(map.removeObject(kindB, nets[1]));
    EXPECT_TRUE(map.getAllObjects().contains(nets[1]));
}

TEST(ObjListMap, RemoveObjectsIfTakesTheDroppedOutOfEverySet) {
    const Nets nets(12);
    CNOLObjListMap map;
    CNOLDsgnObjSet single;
    map.addList(kindA, &single);
    const RunOfSets first{kindB, kindC};
    const RunOfSets second{kindD};
    const RunOfSets third{kindE, kindF}; // registered one by one
    first.registerIn(map);
    second.registerIn(map);
    third.registerIn(map);
    CNOLDsgnObjSet anyKind; // a set of its own under 0
    map.addList(noneObjectType, &anyKind);

    const CNOLObjectType kinds[] = {kindA, kindB, kindC, kindD, kindE, kindF};
    // Position i goes under kind i modulo 6: A gets 0 and 6, B 1 and 7, C 2 and 8, D 3 and 9, E 4
    // and 10, F 5 and 11.
    for (std::size_t i = 0; i < nets.size(); ++i)
        ASSERT_TRUE(map.addObject(kinds[i % 6], nets[i]));
    // The run's set for kindB is taken before a single registration overrides it.
    CNOLDsgnObjSet* run1 = map.getList(kindB);
    // A run's set overridden by a single registration is still the run's and is kept clean too.
    CNOLDsgnObjSet overriding;
    map.addList(kindB, &overriding);
    // nets[7] is already in the run's kindB set from the loop above and now goes into overriding
    // as well.
    ASSERT_TRUE(map.addObject(kindB, nets[7]));
    // anyKind gets members only through these direct inserts; addObject kept filling
    // getAllObjects, as the final checks show.
    anyKind.insert(nets[0]);
    anyKind.insert(nets[1]);

    const CNOLDsgnObj* dropped[] = {nets[0], nets[1], nets[7], nets[9], nets[11]};
    std::size_t asked = 0;
    map.removeObjectsIf([&](CNOLDsgnObj* object) {
        ++asked;
        return std::find(std::begin(dropped), std::end(dropped), object) != std::end(dropped);
    });
    // Only that the predicate was asked is checked, not how many times.
    EXPECT_GT(asked, 0u);

    // Every set the map knows of, overridden run sets included, plus the all-objects set, must
    // lose each dropped object.
    const CNOLDsgnObjSet* every[] = {&single,      run1,        first.set(1), second.set(0),       third.set(0),
                                     third.set(1), &overriding, &anyKind,     &map.getAllObjects()};
    for (std::size_t i = 0; i < std::size(every); ++i)
        for (const CNOLDsgnObj* object : dropped)
            EXPECT_FALSE(every[i]->contains(object)) << "set " << i << " kept a dropped object";
    // Survivors are the 12 positions minus 0, 1, 7, 9 and 11.
    EXPECT_EQ(nets.positionsIn(map.getAllObjects()), (std::vector<std::size_t>{2, 3, 4, 5, 6, 8, 10}));
    // single held 0 and 6 under kindA; only 6 survives.
    EXPECT_EQ(nets.positionsIn(single), (std::vector<std::size_t>{6}));
    // third.set(0) is kindE's set, which held 4 and 10, both kept.
    EXPECT_EQ(nets.positionsIn(*third.set(0)), (std::vector<std::size_t>{4, 10}));
}

// Objects dropped together are mostly the newest: given the oldest serial among them, the sets are read from there
// on only, and an older object stays even where drop would take it.
TEST(ObjListMap, RemoveObjectsIfAsksOnlyFromTheGivenSerialOn) {
    const Nets nets(6);
    CNOLObjListMap map;
    CNOLDsgnObjSet single;
    map.addList(kindA, &single);
    for (std::size_t i = 0; i < nets.size(); ++i)
        ASSERT_TRUE(map.addObject(kindA, nets[i]));
    std::vector<const CNOLDsgnObj*> asked;
    // The predicate drops every object it is shown, yet only nets 3, 4 and 5 go, those at or after
    // the given serial.
    map.removeObjectsIf(
        [&](CNOLDsgnObj* object) {
            asked.push_back(object);
            return true;
        },
        nets[3]->getUID().getSerial());
    EXPECT_EQ(nets.positionsIn(single), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(nets.positionsIn(map.getAllObjects()), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_FALSE(asked.empty());
    // Each object asked about has a serial at or after the given one.
    for (const CNOLDsgnObj* object : asked)
        EXPECT_GE(object->getUID().getSerial(), nets[3]->getUID().getSerial());
}

TEST(ObjListMap, ClearUnregistersEverySetKindZeroIncluded) {
    const Nets nets(2);
    CNOLObjListMap map;
    CNOLDsgnObjSet single;
    map.addList(kindA, &single);
    const RunOfSets first{kindB};
    const RunOfSets second{kindC};
    const RunOfSets third{kindD};
    first.registerIn(map);
    second.registerIn(map);
    third.registerIn(map);
    // kindB's run set is unregistered before the clear, so clear meets a removed run entry as
    // well.
    map.removeList(kindB);
    ASSERT_TRUE(map.addObject(kindA, nets[0]));

    map.clear();
    // kindG was never registered, giving an unregistered kind for comparison.
    for (const CNOLObjectType& kind : {noneObjectType, kindA, kindB, kindC, kindD, kindG}) {
        EXPECT_EQ(map.getList(kind), nullptr) << int(kind.getId());
        EXPECT_EQ(map.getCount(kind), 0u) << int(kind.getId());
        EXPECT_FALSE(map.addObject(kind, nets[1])) << int(kind.getId());
    }
    // The sets belong to their owners: clearing the map leaves their members alone.
    EXPECT_TRUE(single.contains(nets[0]));

    // A cleared map takes registrations again.
    map.addList(kindA, &single);
    first.registerIn(map);
    EXPECT_EQ(map.getList(kindA), &single);
    EXPECT_EQ(map.getList(kindB), first.set(0));
    // New registrations after clear do not bring back a set for kind zero.
    EXPECT_EQ(map.getList(noneObjectType), nullptr);
}

} // namespace

} // namespace NOL::TEST::DsgnObjSetTest
