/*
 * Unit tests for four containers keyed by object identity: an object table of design-object
 * pointers, a map and a set of identities, and a source table keyed by Quarry Index. Identities
 * come from uidOf, which packs a serial above a type byte, and the tests expect every
 * identity-keyed container to key on the serial alone, so a lookup with another type byte still
 * hits. Each container first gets hand-picked edge cases. It then gets seeded std::mt19937 runs
 * that replay the same changes into a std::map or std::set and demand the same answers, sizes and
 * walk order. Objects supplies owned pointers, and the tables only compare their addresses.
 */
#include "datastore/NOLObjectTable.h"
#include "model/NOLDsgnNet.h"
#include "platform/quarry/QuarryValues.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <vector>

namespace NOL::TEST::RegistryTablesTest {

using namespace NOL::NOLDATALAYER;
using Quarry::Index;

namespace {

// An identity of the serial and type, without an object behind it.
CNOLObjectUID uidOf(std::uint32_t serial, std::uint8_t type = 10) {
    // The serial sits above the low eight bits, so uidOf(5) is (5 << 8) | 10 = 0x50A; because the
    // shift is on 32 bits, any serial above 0xFFFFFF would lose its top bits, so 0xFFFFFF is the
    // highest serial that survives.
    return CNOLObjectUID((serial << 8) | type);
}

// A few real objects to store; the tables only keep and compare the pointers.
struct Objects {
    // Each net is heap-allocated and held by a unique_ptr, so its address stays put while the
    // vector grows and for the whole test.
    explicit Objects(std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            owned.push_back(std::make_unique<CNOLDsgnNet>(nullptr));
    }
    // Indexes wrap modulo the count, so a test with 50000 keys can ask for objects[n] from a
    // handful of nets; with Objects(7), objects[9] is owned[2], and consecutive indexes get
    // different nets whenever there are at least two.
    CNOLDsgnNet* operator[](std::size_t i) const { return owned[i % owned.size()].get(); }
    std::vector<std::unique_ptr<CNOLDsgnNet>> owned;
};

// ---- CNOLObjectTable ---------------------------------------------------------------------------------------------

TEST(ObjectTable, FindsInsertsOnceAndErasesBySerial) {
    const Objects objects(2);
    CNOLObjectTable table;
    // An empty table answers a find with null and an erase with false.
    EXPECT_EQ(table.find(uidOf(5)), nullptr);
    EXPECT_FALSE(table.erase(uidOf(5)));

    EXPECT_TRUE(table.insert(uidOf(5), objects[0]));
    // A second insert for a taken serial is refused and leaves the first object bound, as the
    // finds below confirm.
    EXPECT_FALSE(table.insert(uidOf(5), objects[1]));
    EXPECT_FALSE(table.insert(uidOf(5, 3), objects[1])) << "the serial is taken whatever the type";
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(table.find(uidOf(5)), objects[0]);
    EXPECT_EQ(table.find(uidOf(5, 3)), objects[0]);
    // Type 7 was never inserted, yet contains is true because only serial 5 is looked up.
    EXPECT_TRUE(table.contains(uidOf(5, 7)));
    // Serials 4 and 6 sit on either side of the stored one and must not be matched by it.
    EXPECT_EQ(table.find(uidOf(4)), nullptr);
    EXPECT_EQ(table.find(uidOf(6)), nullptr);

    // Erasing with type 3 removes the entry inserted with type 10, so the repeat erase finds
    // nothing.
    EXPECT_TRUE(table.erase(uidOf(5, 3)));
    EXPECT_FALSE(table.erase(uidOf(5)));
    EXPECT_EQ(table.size(), 0u);
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.find(uidOf(5)), nullptr);
    // After the erase the serial is free again and takes a different object.
    EXPECT_TRUE(table.insert(uidOf(5), objects[1]));
    EXPECT_EQ(table.find(uidOf(5)), objects[1]);
}

TEST(ObjectTable, SerialsFarApartLiveInTheirOwnPagesAndAreVisitedInAscendingOrder) {
    // Both sides of page boundaries, a lone serial far out and the highest serial there is.
    const std::uint32_t serials[] = {0xFFFFFF, 4096, 1, 1000000, 4095, 8192, 4097, 2};
    // One net per serial, so each find below shows which slot answered; the serials are listed out
    // of order, so a sorted walk must come from the table and not from insertion order.
    const Objects objects(std::size(serials));
    CNOLObjectTable table;
    for (std::size_t i = 0; i < std::size(serials); ++i)
        ASSERT_TRUE(table.insert(uidOf(serials[i]), objects[i])) << serials[i];
    EXPECT_EQ(table.size(), std::size(serials));
    for (std::size_t i = 0; i < std::size(serials); ++i)
        EXPECT_EQ(table.find(uidOf(serials[i])), objects[i]) << serials[i];
    // Neighbours in made and unmade pages are empty; a serial past the last page is not there.
    for (std::uint32_t absent : {3u, 4094u, 4098u, 8191u, 12288u, 999999u, 0xFFFFFEu})
        EXPECT_EQ(table.find(uidOf(absent)), nullptr) << absent;

    // forEach is expected to hand the objects over in ascending serial order, whatever order they
    // went in.
    std::vector<const CNOLDsgnObj*> visited;
    table.forEach([&](const CNOLDsgnObj* object) { visited.push_back(object); });
    std::vector<std::size_t> bySerial(std::size(serials));
    for (std::size_t i = 0; i < bySerial.size(); ++i)
        bySerial[i] = i;
    // bySerial is the permutation that sorts the serials: 1, 2, 4095, 4096, 4097, 8192, 1000000,
    // 0xFFFFFF come from positions 2, 7, 4, 1, 6, 5, 3, 0, so the first visit must be objects[2]
    // and the last objects[0].
    std::sort(bySerial.begin(), bySerial.end(), [&](std::size_t a, std::size_t b) { return serials[a] < serials[b]; });
    ASSERT_EQ(visited.size(), bySerial.size());
    for (std::size_t i = 0; i < bySerial.size(); ++i)
        EXPECT_EQ(visited[i], objects[bySerial[i]]) << "visit " << i;

    // Removing the lone far serial must not disturb the rest; 1000001 is next to it but was never
    // stored, and 4096 stays bound to objects[1], its position in the list.
    EXPECT_TRUE(table.erase(uidOf(1000000)));
    EXPECT_FALSE(table.erase(uidOf(1000001)));
    EXPECT_EQ(table.find(uidOf(4096)), objects[1]);
    EXPECT_EQ(table.size(), std::size(serials) - 1);

    // After clear no serial is found and forEach calls its callback zero times.
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.find(uidOf(4096)), nullptr);
    std::size_t left = 0;
    table.forEach([&](const CNOLDsgnObj*) { ++left; });
    EXPECT_EQ(left, 0u);
}

// ---- CNOLUIDMap --------------------------------------------------------------------------------------------------

std::vector<std::uint32_t> serialsOf(const CNOLUIDMap<int>& map) {
    // Collects serials in iteration order, so a test can compare the whole walk with one sorted
    // vector.
    std::vector<std::uint32_t> out;
    for (const auto& entry : map)
        out.push_back(entry.uid.getSerial());
    return out;
}

TEST(UIDMap, KeepsOneEntryPerSerialInSerialOrder) {
    CNOLUIDMap<int> map;
    EXPECT_EQ(map.find(uidOf(1)), nullptr);
    EXPECT_FALSE(map.erase(uidOf(1)));
    for (std::uint32_t serial : {30u, 10u, 50u, 20u, 40u})
        EXPECT_TRUE(map.emplace(uidOf(serial), static_cast<int>(serial)));
    // Inserted as 30, 10, 50, 20, 40, the entries must come back sorted by serial, each value
    // equal to its serial.
    EXPECT_EQ(serialsOf(map), (std::vector<std::uint32_t>{10, 20, 30, 40, 50}));

    // Emplace only inserts: type 3 for serial 20 is the same key, so the call returns false and
    // must keep the stored 20 rather than -1.
    EXPECT_FALSE(map.emplace(uidOf(20, 3), -1)) << "a second entry went in for a serial";
    ASSERT_NE(map.find(uidOf(20, 7)), nullptr);
    EXPECT_EQ(*map.find(uidOf(20, 7)), 20) << "emplace replaced the value";
    EXPECT_EQ(map.size(), 5u);
    // Probes between two keys, past the last and before the first, so no neighbour may answer at
    // any of the three edges of a sorted search.
    EXPECT_FALSE(map.contains(uidOf(25)));
    EXPECT_FALSE(map.contains(uidOf(60)));
    EXPECT_FALSE(map.contains(uidOf(5)));

    // Erasure ignores the type byte too; the repeat and serial 35, never stored, both report
    // false.
    EXPECT_TRUE(map.erase(uidOf(30, 1)));
    EXPECT_FALSE(map.erase(uidOf(30)));
    EXPECT_FALSE(map.erase(uidOf(35)));
    // With 30 already gone, the values above 35 are 40 and 50, which leaves serials 10 and 20.
    map.eraseIf([](const CNOLUIDMap<int>::Entry& entry) { return entry.value > 35; });
    EXPECT_EQ(serialsOf(map), (std::vector<std::uint32_t>{10, 20}));
    // A serial removed by eraseIf is free again and takes a fresh value.
    EXPECT_TRUE(map.emplace(uidOf(40), 41));
    EXPECT_EQ(*map.find(uidOf(40)), 41);
}

// Random emplaces and erases against a std::map keyed by serial.
TEST(UIDMap, AgreesWithAnOrderedMapThroughRandomChanges) {
    CNOLUIDMap<int> map;
    std::map<std::uint32_t, int> expected;
    // A fixed seed makes a failure replay the same serials and types.
    std::mt19937 random(3);
    for (int step = 0; step < 6000; ++step) {
        // Drawing from only 1500 serials makes repeats frequent, so both the insert path and the
        // refused-duplicate path run often.
        const std::uint32_t serial = 1 + random() % 1500;
        // A random type byte on every call checks that the key is the serial alone: an emplace
        // with type 4 must be refused when the serial went in with type 11.
        const std::uint8_t type = static_cast<std::uint8_t>(random() % 20);
        if (random() % 3 != 0) {
            // std::map::emplace also refuses a taken key without overwriting, so its result and
            // kept value follow the same rule as CNOLUIDMap.
            const bool wentIn = expected.emplace(serial, step).second;
            ASSERT_EQ(map.emplace(uidOf(serial, type), step), wentIn) << serial;
        } else {
            const bool erased = expected.erase(serial) != 0;
            ASSERT_EQ(map.erase(uidOf(serial, type)), erased) << serial;
        }
        // Every 1000 steps, every multiple of 7 is dropped in one pass; the predicate removes the
        // same serial from the reference as it goes, so both stay in step.
        if (step % 1000 == 999) {
            map.eraseIf([&](const CNOLUIDMap<int>::Entry& entry) {
                const bool drop = entry.uid.getSerial() % 7 == 0;
                if (drop)
                    expected.erase(entry.uid.getSerial());
                return drop;
            });
        }
    }
    ASSERT_EQ(map.size(), expected.size());
    // Sizes were asserted equal, so walking expected alongside the map cannot pass its end; values
    // are compared too, since emplace keeps the first value.
    auto it = expected.begin();
    for (const auto& entry : map) {
        EXPECT_EQ(entry.uid.getSerial(), it->first);
        EXPECT_EQ(entry.value, it->second);
        ++it;
    }
    // Serials 0 and 1501 lie just outside the generated range and must never be found.
    for (std::uint32_t serial = 0; serial <= 1501; ++serial) {
        const int* found = map.find(uidOf(serial));
        const auto want = expected.find(serial);
        ASSERT_EQ(found != nullptr, want != expected.end()) << serial;
        if (found) {
            EXPECT_EQ(*found, want->second) << serial;
        }
    }
}

// Runs of erasures of neighbouring entries, with finds between them, then the entries put back in either order or
// other changes made while what the run left is still open, against a std::map keyed by serial.
TEST(UIDMap, RunsOfNeighbouringErasuresAndRefillsAgreeWithAnOrderedMap) {
    CNOLUIDMap<int> map;
    std::map<std::uint32_t, int> expected;
    // All 600 serials start present, so each erase in a run hits a real entry unless the run
    // repeats a serial.
    for (std::uint32_t serial = 1; serial <= 600; ++serial) {
        map.emplace(uidOf(serial), static_cast<int>(serial));
        expected.emplace(serial, static_cast<int>(serial));
    }
    // Compares the size and every serial from 0 to 601; a failing ASSERT here ends only this
    // lambda call, not the test.
    const auto agree = [&](int round) {
        ASSERT_EQ(map.size(), expected.size()) << round;
        for (std::uint32_t serial = 0; serial <= 601; ++serial) {
            const int* found = map.find(uidOf(serial));
            const auto want = expected.find(serial);
            ASSERT_EQ(found != nullptr, want != expected.end()) << round << " " << serial;
            if (found) {
                EXPECT_EQ(*found, want->second) << round << " " << serial;
            }
        }
    };
    std::mt19937 random(5);
    for (int round = 0; round < 80; ++round) {
        const std::uint32_t from = 1 + random() % 600;
        const std::uint32_t length = random() % 40;
        const bool upwards = random() % 2 != 0;
        std::vector<std::uint32_t> run;
        for (std::uint32_t i = 0; i < length; ++i) {
            // Downward runs stop at serial 1 and then repeat it: from 3 with length 5 gives 3, 2,
            // 1, 1, 1, and the last two erasures must report false on both sides. Upward runs past
            // 600 are cut by the check below, so from 590 with length 20 keeps 590 to 600.
            const std::uint32_t serial = upwards ? from + i : from - std::min(from - 1, i);
            if (serial >= 1 && serial <= 600)
                run.push_back(serial);
        }
        for (const std::uint32_t serial : run) {
            // Erasing with type 2 checks again that the key ignores the type; each erasure is
            // followed by a membership probe at a random serial while the run is still half done.
            EXPECT_EQ(map.erase(uidOf(serial, 2)), expected.erase(serial) != 0) << serial;
            const std::uint32_t asked = 1 + random() % 600;
            EXPECT_EQ(map.contains(uidOf(asked)), expected.count(asked) != 0) << asked;
        }
        switch (random() % 4) {
        case 0: // put back in reverse, as an undo does
            for (auto it = run.rbegin(); it != run.rend(); ++it)
                EXPECT_EQ(map.emplace(uidOf(*it), round), expected.emplace(*it, round).second) << *it;
            break;
        case 1: // put back in the order taken
            for (const std::uint32_t serial : run)
                EXPECT_EQ(map.emplace(uidOf(serial), round), expected.emplace(serial, round).second) << serial;
            break;
        case 2: { // a change elsewhere, then a walk
            const std::uint32_t other = 1 + random() % 600;
            // The value is negative, so the later comparison shows whether this emplace went in or
            // was refused.
            EXPECT_EQ(map.emplace(uidOf(other), -round), expected.emplace(other, -round).second) << other;
            auto it = expected.begin();
            // The walk must visit serials in the same ascending order as std::map; ASSERT_NE stops
            // before expected is dereferenced past its end.
            for (const auto& entry : map) {
                ASSERT_NE(it, expected.end());
                EXPECT_EQ(entry.uid.getSerial(), it->first);
                ++it;
            }
            break;
        }
        default: // a value changed through find
            // find gives a pointer into the map, so writing through it must change what later
            // finds see; if from was erased in this round, nothing changes on either side.
            if (int* value = map.find(uidOf(from))) {
                *value = 7000 + round;
                expected[from] = 7000 + round;
            }
            break;
        }
        agree(round);
    }
    // A last bulk erasure of every even serial, mirrored with std::erase_if and compared as round
    // -1.
    map.eraseIf([&](const CNOLUIDMap<int>::Entry& entry) { return entry.uid.getSerial() % 2 == 0; });
    std::erase_if(expected, [](const auto& entry) { return entry.first % 2 == 0; });
    agree(-1);
}

// ---- CNOLUIDSet --------------------------------------------------------------------------------------------------

std::vector<std::uint32_t> serialsOf(const CNOLUIDSet& set) {
    std::vector<std::uint32_t> out;
    for (const CNOLObjectUID& uid : set)
        out.push_back(uid.getSerial());
    return out;
}

TEST(UIDSet, HoldsEachSerialOnceInSerialOrder) {
    // The inserts list 3 twice; the duplicate must collapse into one member.
    CNOLUIDSet set;
    for (std::uint32_t serial : {70000u, 3u, 40000u, 1u, 3u})
        set.insert(uidOf(serial));
    EXPECT_EQ(serialsOf(set), (std::vector<std::uint32_t>{1, 3, 40000, 70000}));
    EXPECT_FALSE(set.insert(uidOf(40000, 2))) << "a serial went in twice";
    // Membership ignores the type: 40000 went in with type 10 and is found with type 9.
    EXPECT_TRUE(set.contains(uidOf(40000, 9)));
    // count answers only 0 or 1, since each serial is held once.
    EXPECT_EQ(set.count(uidOf(3)), 1u);
    EXPECT_EQ(set.count(uidOf(2)), 0u);
    EXPECT_EQ(*set.begin(), uidOf(1)) << "the set keeps the identity it was given";

    // Erasure ignores the type, as membership does.
    EXPECT_TRUE(set.erase(uidOf(3, 4)));
    EXPECT_FALSE(set.erase(uidOf(3)));
    EXPECT_FALSE(set.contains(uidOf(3)));
    // Reinserted, serial 3 returns to its sorted place between 1 and 40000.
    EXPECT_TRUE(set.insert(uidOf(3)));
    EXPECT_EQ(serialsOf(set), (std::vector<std::uint32_t>{1, 3, 40000, 70000}));
    // Erased and given again, out of order and with no walk between: the walk holds the identity given last.
    for (std::uint32_t round = 5; round <= 7; ++round) {
        // Each round erases serial 3 and reinserts it with type 5, 6 and then 7, with no walk
        // between, so a stale member would show in the walk below as a repeated or misplaced 3.
        EXPECT_TRUE(set.erase(uidOf(3)));
        EXPECT_TRUE(set.insert(uidOf(3, round)));
    }
    EXPECT_EQ(set.size(), 4u);
    EXPECT_EQ(serialsOf(set), (std::vector<std::uint32_t>{1, 3, 40000, 70000}));
    // The second member must be serial 3 with type 7, the last type given.
    EXPECT_EQ(*std::next(set.begin()), uidOf(3, 7));

    // clear empties both membership and the walk; 70000 then goes back in as the only member.
    set.clear();
    EXPECT_TRUE(set.empty());
    EXPECT_FALSE(set.contains(uidOf(70000)));
    EXPECT_TRUE(set.insert(uidOf(70000)));
    EXPECT_EQ(serialsOf(set), (std::vector<std::uint32_t>{70000}));
}

TEST(UIDSet, IdentitiesErasedByEraseIfCanComeBack) {
    CNOLUIDSet set;
    // Serials 1000 to 100000 in steps of 1000.
    for (std::uint32_t serial = 1; serial <= 100; ++serial)
        set.insert(uidOf(serial * 1000)); // across several pages of membership bits
    std::size_t asked = 0;
    set.eraseIf([&](const CNOLObjectUID& uid) {
        ++asked;
        return uid.getSerial() % 3000 == 0;
    });
    // The predicate must be asked exactly once per member: 100 calls drop the 33 multiples of 3000
    // and leave 67.
    EXPECT_EQ(asked, 100u);
    EXPECT_EQ(set.size(), 67u);
    for (std::uint32_t serial = 1; serial <= 100; ++serial) {
        const CNOLObjectUID uid = uidOf(serial * 1000);
        const bool dropped = serial % 3 == 0;
        EXPECT_EQ(set.contains(uid), !dropped) << serial;
        // insert must return true for exactly the 33 dropped serials and false for the members
        // that stayed.
        EXPECT_EQ(set.insert(uid), dropped) << serial;
        EXPECT_TRUE(set.contains(uid)) << serial;
    }
    EXPECT_EQ(set.size(), 100u);
    // After all reinserts the walk must be ascending with no serial repeated; adjacent_find
    // returns end only when no two neighbours are equal.
    const std::vector<std::uint32_t> walked = serialsOf(set);
    EXPECT_TRUE(std::is_sorted(walked.begin(), walked.end()));
    EXPECT_EQ(std::adjacent_find(walked.begin(), walked.end()), walked.end());
}

// Random inserts, erases and bulk erasures against a std::set: the membership bits and the sorted list answer alike.
TEST(UIDSet, AgreesWithAnOrderedSetThroughRandomChanges) {
    CNOLUIDSet set;
    std::set<std::uint32_t> expected;
    std::mt19937 random(5);
    // Serials are 1 + 37k for k below 3000, so they run from 1 to 110964 with gaps of 36 between
    // them.
    const auto serial = [&] { return 1 + static_cast<std::uint32_t>(random() % 3000) * 37; }; // about 3 pages of bits
    for (int step = 0; step < 8000; ++step) {
        const std::uint32_t s = serial();
        if (random() % 3 != 0) {
            ASSERT_EQ(set.insert(uidOf(s)), expected.insert(s).second) << s;
        } else {
            ASSERT_EQ(set.erase(uidOf(s)), expected.erase(s) != 0) << s;
        }
        // At steps 1999, 3999, 5999 and 7999 the modulus is 2, 3, 4 and 5, so each bulk erasure
        // removes a different share of the members.
        if (step % 2000 == 1999) {
            const std::uint32_t modulus = 2 + static_cast<std::uint32_t>(step / 2000);
            set.eraseIf([&](const CNOLObjectUID& uid) { return uid.getSerial() % modulus == 0; });
            std::erase_if(expected, [&](std::uint32_t s) { return s % modulus == 0; });
        }
    }
    EXPECT_EQ(set.size(), expected.size());
    EXPECT_EQ(serialsOf(set), std::vector<std::uint32_t>(expected.begin(), expected.end()));
    // Probes every serial up to 111001, past the largest possible 110964, including every gap
    // between generated serials.
    for (std::uint32_t s = 0; s < 3000 * 37 + 2; ++s)
        ASSERT_EQ(set.contains(uidOf(s)), expected.count(s) != 0) << s;
}

// ---- CNOLSourceTable ---------------------------------------------------------------------------------------------

Index indexNumber(std::uint32_t n) {
    // The first word takes 256 values from n's low byte and the second carries n itself, so
    // indexNumber(7) is Index(0x10007, 0x0A000007), and indexNumber(263) has the same first word
    // but a different second word.
    return Index(0x10000 + (n & 0xFF), 0x0A000000u | n);
}

TEST(SourceTable, AssignReplacesAndEmplaceKeepsTheBinding) {
    const Objects objects(3);
    CNOLSourceTable table;
    const Index index(7, 0x0A000001);
    EXPECT_EQ(table.find(index), nullptr);
    EXPECT_TRUE(table.emplace(index, objects[0]));
    // emplace refuses a bound index and keeps objects[0]; assign then replaces the object without
    // adding an entry, so the size stays 1.
    EXPECT_FALSE(table.emplace(index, objects[1]));
    EXPECT_EQ(table.find(index), objects[0]);
    table.assign(index, objects[1]);
    EXPECT_EQ(table.find(index), objects[1]);
    EXPECT_EQ(table.size(), 1u);
    // assign on an unbound index adds it and raises the size to 2.
    table.assign(Index(7, 0x0A000002), objects[2]);
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(table.count(Index(7, 0x0A000002)), 1u);

    // Every word of the index counts in the key.
    const Index sameFirstTwo(7, 0x0A000001, 1);
    EXPECT_EQ(table.find(sameFirstTwo), nullptr);
    EXPECT_TRUE(table.emplace(sameFirstTwo, objects[2]));
    EXPECT_EQ(table.find(index), objects[1]);
    EXPECT_EQ(table.find(sameFirstTwo), objects[2]);
    // A first word of 8 instead of 7 is a different key and misses.
    EXPECT_EQ(table.find(Index(8, 0x0A000001)), nullptr);
}

TEST(SourceTable, NullObjectIsNeverBound) {
    // A null object marks a free slot; binding one would hide the keys probed past it.
    const Objects objects(1);
    CNOLSourceTable table;
    // emplace refuses a null object, so nothing is stored.
    EXPECT_FALSE(table.emplace(indexNumber(1), nullptr));
    EXPECT_TRUE(table.empty());
    table.assign(indexNumber(2), objects[0]);
    // Assigning null over a bound index leaves the old object bound.
    table.assign(indexNumber(2), nullptr);
    EXPECT_EQ(table.find(indexNumber(2)), objects[0]);
}

// One row of the erase table: whether erase is given an object to match, whether that object is
// the bound one, and the result expected.
struct EraseCase {
    const char* name;
    bool withOnlyIf;
    bool onlyIfIsTheBoundObject;
    bool erased;
};

// Lets googletest print a case by its name in failure output.
void PrintTo(const EraseCase& c, std::ostream* out) {
    *out << c.name;
}

class SourceTableErase : public testing::TestWithParam<EraseCase> {};

TEST_P(SourceTableErase, UnbindsOnlyWhenAskedForTheBoundObjectOrAny) {
    const Objects objects(2);
    CNOLSourceTable table;
    // Twenty indexes, all bound to objects[0]; the erasure targets number 7 in their middle.
    for (std::uint32_t n = 0; n < 20; ++n)
        table.emplace(indexNumber(n), objects[0]);
    // Null asks for an unconditional erase; otherwise either the bound object or another one is
    // passed.
    const CNOLDsgnSrcObj* onlyIf = !GetParam().withOnlyIf              ? nullptr
                                   : GetParam().onlyIfIsTheBoundObject ? objects[0]
                                                                       : objects[1];
    EXPECT_EQ(table.erase(indexNumber(7), onlyIf), GetParam().erased);
    // On success 7 is gone and the size drops to 19; on refusal nothing changes.
    EXPECT_EQ(table.find(indexNumber(7)) == nullptr, GetParam().erased);
    EXPECT_EQ(table.size(), GetParam().erased ? 19u : 20u);
    // The other 19 bindings must survive either outcome.
    for (std::uint32_t n = 0; n < 20; ++n)
        if (n != 7) {
            EXPECT_EQ(table.find(indexNumber(n)), objects[0]) << n;
        }
    // What is not there is not erased, with or without the object.
    EXPECT_FALSE(table.erase(indexNumber(99), onlyIf));
    EXPECT_EQ(table.size(), GetParam().erased ? 19u : 20u);
}

// Only the last case, with another object given, leaves the binding in place.
const EraseCase eraseCases[] = {
    {"Unconditional", false, false, true},
    {"OnlyIfBoundToIt", true, true, true},
    {"OnlyIfBoundToAnother", true, false, false},
};

// Names each instance after its case, for example
// Cases/SourceTableErase.UnbindsOnlyWhenAskedForTheBoundObjectOrAny/OnlyIfBoundToAnother.
INSTANTIATE_TEST_SUITE_P(Cases, SourceTableErase, testing::ValuesIn(eraseCases),
                         [](const testing::TestParamInfo<EraseCase>& info) { return info.param.name; });

TEST(SourceTable, EraseOnAnEmptyOrClearedTableFindsNothing) {
    const Objects objects(1);
    CNOLSourceTable table;
    // erase reports false on a table never used and again after clear; a cleared index can then be
    // bound again.
    EXPECT_FALSE(table.erase(indexNumber(1)));
    table.assign(indexNumber(1), objects[0]);
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.find(indexNumber(1)), nullptr);
    EXPECT_FALSE(table.erase(indexNumber(1)));
    EXPECT_TRUE(table.emplace(indexNumber(1), objects[0]));
    EXPECT_EQ(table.find(indexNumber(1)), objects[0]);
}

// Checks that exactly the indexes marked bound are found, each with its object.
void expectBound(const CNOLSourceTable& table, const std::vector<bool>& bound, const Objects& objects) {
    // count tallies the bound entries, so the size check below also catches entries that no probed
    // index reaches.
    std::size_t count = 0;
    for (std::uint32_t n = 0; n < bound.size(); ++n) {
        const CNOLDsgnSrcObj* found = table.find(indexNumber(n));
        if (bound[n]) {
            // A failing ASSERT returns from this helper at the first wrong index, so one fault
            // does not report every later index.
            ASSERT_EQ(found, objects[n]) << "index " << n << " was lost";
            ++count;
        } else {
            ASSERT_EQ(found, nullptr) << "index " << n << " is still found";
        }
    }
    EXPECT_EQ(table.size(), count);
}

// Indexes of different sessions fall in pages of their own, so a table of many of them has long runs of pages that
// probe past each other. Erasing any key, and with it its page, wherever the page stands in its run (the wrap past
// the last slot included), must leave every other key reachable.
TEST(SourceTable, EraseOfAnyKeyOfAFullTableLeavesTheOthersFindable) {
    const Objects objects(7);
    for (std::uint32_t keys : {32u, 64u}) { // half of 64 and of 128 slots
        // SCOPED_TRACE adds the key count to any failure in this iteration.
        SCOPED_TRACE(keys);
        CNOLSourceTable table;
        std::vector<bool> bound(keys, true);
        for (std::uint32_t n = 0; n < keys; ++n)
            ASSERT_TRUE(table.emplace(indexNumber(n), objects[n]));
        // Each key is erased while all the others are bound, the rest are checked, and it is put
        // back, so every key is tried once as the one erased from a full table.
        for (std::uint32_t n = 0; n < keys; ++n) {
            ASSERT_TRUE(table.erase(indexNumber(n)));
            bound[n] = false;
            expectBound(table, bound, objects);
            ASSERT_TRUE(table.emplace(indexNumber(n), objects[n]));
            bound[n] = true;
        }
        expectBound(table, bound, objects);
    }
}

TEST(SourceTable, ErasingEveryThirdOfManyKeysLeavesTheRestFindable) {
    const Objects objects(11);
    const std::uint32_t keys = 50000; // through several growths of the table
    CNOLSourceTable table;
    std::vector<bool> bound(keys, false);
    for (std::uint32_t n = 0; n < keys; ++n) {
        ASSERT_TRUE(table.emplace(indexNumber(n), objects[n]));
        bound[n] = true;
    }
    expectBound(table, bound, objects);

    // The multiples of 3 from 0 to 49998, 16667 keys, are erased with their own object as the
    // object to match, so each erasure must succeed.
    for (std::uint32_t n = 0; n < keys; n += 3) {
        ASSERT_TRUE(table.erase(indexNumber(n), objects[n]));
        bound[n] = false;
    }
    expectBound(table, bound, objects);

    // The same keys go back in; each emplace must succeed because its index is unbound again.
    for (std::uint32_t n = 0; n < keys; n += 3) {
        ASSERT_TRUE(table.emplace(indexNumber(n), objects[n])) << n;
        bound[n] = true;
    }
    expectBound(table, bound, objects);
}

// Interleaved binds and erasures against a std::map, so that erasures hit runs as they are being built: indexes of
// many sessions (a page each), and dense indexes of one session that share pages, so that pages empty and come back
// while the last page used is held at hand.
Index denseNumber(std::uint32_t n) {
    // Every key has first word 7 and carries n in its second word; the third word becomes 1 at n =
    // 2000, so keys 1999 and 2000 differ in two words.
    return Index(7, 0x0A000000u | n, n >= 2000 ? 1u : 0u);
}

// One churn setup: its name, the function that turns a number into an index, and how many numbers
// the steps draw from.
struct ChurnCase {
    const char* name;
    Index (*index)(std::uint32_t);
    std::uint32_t keys;
};

void PrintTo(const ChurnCase& c, std::ostream* out) {
    *out << c.name;
}

class SourceTableChurn : public testing::TestWithParam<ChurnCase> {};

TEST_P(SourceTableChurn, AgreesWithAMap) {
    const auto indexOf = GetParam().index;
    const std::uint32_t keys = GetParam().keys;
    const Objects objects(5);
    CNOLSourceTable table;
    std::map<std::uint32_t, std::size_t> expected; // index number -> object
    std::mt19937 random(9);
    for (int step = 0; step < 40000; ++step) {
        const std::uint32_t n = random() % keys;
        const std::size_t object = random() % 5;
        // Half the steps emplace, a quarter assign and a quarter erase.
        switch (random() % 4) {
        case 0:
        case 1: {
            // emplace must agree with std::map::emplace on whether the key was free; a refused
            // emplace keeps the older object on both sides.
            const bool wentIn = expected.emplace(n, object).second;
            ASSERT_EQ(table.emplace(indexOf(n), objects[object]), wentIn);
            break;
        }
        case 2:
            // assign overwrites any binding, so the reference takes the new object through
            // operator[].
            table.assign(indexOf(n), objects[object]);
            expected[n] = object;
            break;
        default: {
            const bool erased = expected.erase(n) != 0;
            ASSERT_EQ(table.erase(indexOf(n)), erased);
            break;
        }
        }
        // Right after a change, the key and its neighbours on both sides of a page boundary.
        for (std::uint32_t m = n > 0 ? n - 1 : n; m <= n + 1 && m < keys; ++m) {
            const auto want = expected.find(m);
            ASSERT_EQ(table.find(indexOf(m)), want == expected.end() ? nullptr : objects[want->second]) << m;
        }
        // Every 4000 steps, the size and every index are compared with the reference.
        if (step % 4000 == 3999) {
            ASSERT_EQ(table.size(), expected.size());
            for (std::uint32_t m = 0; m < keys; ++m) {
                const auto want = expected.find(m);
                ASSERT_EQ(table.find(indexOf(m)), want == expected.end() ? nullptr : objects[want->second]) << m;
            }
        }
    }
}

// ManySessions spreads 3000 indexes over 256 first words; the dense cases keep first word 7, with
// 200 keys below the third-word switch and 4000 keys crossing it at 2000.
const ChurnCase churnCases[] = {
    {"ManySessions", &indexNumber, 3000},
    // Few keys per page, so that pages often empty and are dropped.
    {"DenseFewKeys", &denseNumber, 200},
    {"DenseAcrossThirdWords", &denseNumber, 4000},
};

INSTANTIATE_TEST_SUITE_P(Cases, SourceTableChurn, testing::ValuesIn(churnCases),
                         [](const testing::TestParamInfo<ChurnCase>& info) { return info.param.name; });

} // namespace

} // namespace NOL::TEST::RegistryTablesTest
