/*
 * Tests CNOLConnectionCache, which records the owners each object is connected to and, per owner,
 * which object answers to a name of a given type. A Harness pairs the cache with a registry of
 * names and drives it as the data provider does: connect and disconnect under the current name,
 * and renames as disconnect, rename, reconnect across all owners. find reads names back through a
 * callback, so stale or hash-colliding entries are checked against real names. Scripted sequences,
 * colliding hashes, table growth and erasure, far-apart serials, reserved room and a random
 * workload compared against a plain model all run through the harness.
 */
#include "datastore/NOLConnectionCache.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace NOL::TEST::ConnectionCacheTest {

using namespace NOL::NOLDATALAYER;

namespace {

// Type codes go in the low byte of a UID; blocks act as owners, nets and buses as connected
// objects.
constexpr std::uint8_t blockType = 1;
constexpr std::uint8_t netType = 3;
constexpr std::uint8_t busType = 4;

// Packs serial above an 8-bit type: serial 10 with netType 3 gives 10 << 8 | 3 = 2563. Serials up
// to (1 << 24) - 1, the largest tested, keep all their bits.
CNOLObjectUID makeUID(std::uint32_t serial, std::uint8_t type) {
    return CNOLObjectUID(serial << 8 | type);
}

// Owners are blocks, told apart from objects by type even when serials coincide.
CNOLObjectUID ownerUID(std::uint32_t serial) {
    return makeUID(serial, blockType);
}

// The cache with a registry of names beside it, driven the way the data provider drives it: connect and disconnect
// under the object's current name, a rename taken out under the old name and put back under the new one for every
// owner, and find reading names back from the registry.
class Harness {
public:
    // A null hash leaves the cache's default in place; tests pass a function to force collisions.
    explicit Harness(CNOLConnectionCache::NameHash hash = nullptr) : m_cache(hash) {}

    // Registers or re-registers an object's name by serial without touching the cache.
    void add(const CNOLObjectUID& object, const std::string& name) { m_objects[object.getSerial()] = {object, name}; }

    // The name passed is the registry's current one; an unregistered object goes in under the
    // empty name.
    void connect(const CNOLObjectUID& object, const CNOLObjectUID& owner) {
        m_cache.connect(object, owner, nameOf(object));
    }
    void disconnect(const CNOLObjectUID& object, const CNOLObjectUID& owner) {
        m_cache.disconnect(object, owner, nameOf(object));
    }

    // The owners are read before anything changes. The object leaves each owner under its old
    // name, the registry takes the new name, and then the object rejoins each owner, so the cache
    // is never asked to remove a name it was not given.
    void rename(const CNOLObjectUID& object, const std::string& name) {
        std::set<CNOLObjectUID> owners;
        m_cache.getOwners(object, owners);
        for (const CNOLObjectUID& owner : owners)
            disconnect(object, owner);
        m_objects.at(object.getSerial()).name = name;
        for (const CNOLObjectUID& owner : owners)
            connect(object, owner);
    }

    void forget(const CNOLObjectUID& object) { m_cache.forget(object); }
    void reserveNames(const CNOLObjectUID& owner, std::size_t more) { m_cache.reserveNames(owner, more); }

    // Gone without taking its connections back, as a loader's half-made object is: its entries go stale.
    void remove(const CNOLObjectUID& object) {
        // Dropped from the registry first, so find's reader returns null for this serial and the
        // cache has to skip the object's leftover name entries.
        m_objects.erase(object.getSerial());
        m_cache.forget(object);
    }

    CNOLObjectUID find(std::string_view name, std::uint8_t type, const CNOLObjectUID& owner) const {
        // Maps a UID to its registered name, or to null once the object is gone; the cache uses it
        // to confirm candidates.
        const auto read = [this](const CNOLObjectUID& uid) -> const std::string* {
            const auto it = m_objects.find(uid.getSerial());
            return it == m_objects.end() ? nullptr : &it->second.name;
        };
        return m_cache.find(name, type, owner, read);
    }

    // Starts with nullObjectUID in the set, so a getOwners that added to the set instead of
    // replacing it would show in the result.
    std::set<CNOLObjectUID> owners(const CNOLObjectUID& object) const {
        std::set<CNOLObjectUID> out{nullObjectUID}; // replaced, not added to
        m_cache.getOwners(object, out);
        return out;
    }

    const CNOLConnectionCache& cache() const { return m_cache; }

private:
    // Unknown objects get the empty name.
    std::string nameOf(const CNOLObjectUID& object) const {
        const auto it = m_objects.find(object.getSerial());
        return it == m_objects.end() ? std::string() : it->second.name;
    }

    struct Registered {
        CNOLObjectUID uid;
        std::string name;
    };
    CNOLConnectionCache m_cache;
    // Keyed by serial; every object in these tests has its own serial.
    std::unordered_map<std::uint32_t, Registered> m_objects;
};

// ---- connect, disconnect and find, as scripts over one cast of objects --------------------------------------------

// The cast: serial -> type and name. Owners are blocks 1 to 5, outside the registry.
struct Cast {
    std::uint32_t serial;
    std::uint8_t type;
    const char* name;
};
// Serials 10, 11 and 12 share the net name A so the smallest-serial rule can be checked; 20 is a
// bus named A, and 30 has the empty name.
constexpr Cast cast[] = {
    {10, netType, "A"}, {11, netType, "A"}, {12, netType, "A"},
    {13, netType, "B"}, {20, busType, "A"}, {30, netType, ""},
};

// Looks an object up in the cast by serial; an unknown serial fails the test and yields
// nullObjectUID.
CNOLObjectUID castUID(std::uint32_t serial) {
    for (const Cast& c : cast)
        if (c.serial == serial)
            return makeUID(c.serial, c.type);
    ADD_FAILURE() << "no object " << serial << " in the cast";
    return nullObjectUID;
}

// Find, Owners and NoEntry check state; the other operations change it.
enum class Op { Connect, Disconnect, Rename, Remove, Forget, Find, Owners, NoEntry };

struct Step {
    Op op;
    std::uint32_t object = 0;          // the object acted on or asked about; Find: the answer (0: none)
    std::uint32_t owner = 0;           // Connect, Disconnect, Find
    std::string name;                  // Rename: the new name; Find: the name asked for
    std::uint8_t type = 0;             // Find: the type asked for
    std::vector<std::uint32_t> owners; // Owners: the owners expected
};

// Builds a step; the helpers below fill only the fields their operation reads.
Step step(Op op, std::uint32_t object, std::uint32_t owner = 0, std::string name = {}, std::uint8_t type = 0,
          std::vector<std::uint32_t> owners = {}) {
    return {op, object, owner, std::move(name), type, std::move(owners)};
}
Step connectTo(std::uint32_t object, std::uint32_t owner) {
    return step(Op::Connect, object, owner);
}
Step disconnectFrom(std::uint32_t object, std::uint32_t owner) {
    return step(Op::Disconnect, object, owner);
}
Step renameTo(std::uint32_t object, std::string name) {
    return step(Op::Rename, object, 0, std::move(name));
}
Step removeObject(std::uint32_t object) {
    return step(Op::Remove, object);
}
Step forgetObject(std::uint32_t object) {
    return step(Op::Forget, object);
}
// The answer goes in object, and 0 there means find must return nullObjectUID.
Step expectFind(std::string name, std::uint8_t type, std::uint32_t owner, std::uint32_t answer) {
    return step(Op::Find, answer, owner, std::move(name), type);
}
Step expectOwners(std::uint32_t object, std::vector<std::uint32_t> owners) {
    return step(Op::Owners, object, 0, {}, 0, std::move(owners));
}
Step expectNoEntry(std::uint32_t object) {
    return step(Op::NoEntry, object);
}

struct Script {
    const char* what;
    std::vector<Step> steps;
};

// Each script starts from a fresh harness with the whole cast registered and nothing connected;
// the traces name the script and step of any failure.
void play(const Script& script) {
    SCOPED_TRACE(script.what);
    Harness h;
    for (const Cast& c : cast)
        h.add(makeUID(c.serial, c.type), c.name);
    for (std::size_t i = 0; i < script.steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        const Step& s = script.steps[i];
        switch (s.op) {
        case Op::Connect:
            h.connect(castUID(s.object), ownerUID(s.owner));
            break;
        case Op::Disconnect:
            h.disconnect(castUID(s.object), ownerUID(s.owner));
            break;
        case Op::Rename:
            h.rename(castUID(s.object), s.name);
            break;
        case Op::Remove:
            h.remove(castUID(s.object));
            break;
        case Op::Forget:
            h.forget(castUID(s.object));
            break;
        case Op::Find:
            EXPECT_EQ(h.find(s.name, s.type, ownerUID(s.owner)), s.object ? castUID(s.object) : nullObjectUID)
                << "find " << s.name << " under " << s.owner;
            break;
        case Op::Owners: {
            std::set<CNOLObjectUID> expected;
            for (const std::uint32_t owner : s.owners)
                expected.insert(ownerUID(owner));
            // Owners also needs an owner entry to exist even when the expected set is empty,
            // unlike NoEntry, which needs none.
            EXPECT_EQ(h.owners(castUID(s.object)), expected);
            EXPECT_TRUE(h.cache().hasOwnerEntry(castUID(s.object)));
            break;
        }
        case Op::NoEntry:
            EXPECT_FALSE(h.cache().hasOwnerEntry(castUID(s.object)));
            EXPECT_TRUE(h.owners(castUID(s.object)).empty());
            break;
        }
    }
}

TEST(ConnectionCache, FollowsConnectsDisconnectsAndRenames) {
    // Each title states the rule its script checks. For example, the first connects 12, 10 and 11
    // to block 1; find then answers 10, then 11, then 12 as each smaller serial disconnects, then
    // nothing, and 11 again once reconnected.
    const Script scripts[] = {
        {"the smallest serial of a name wins, and the next takes over when it goes",
         {connectTo(12, 1), connectTo(10, 1), connectTo(11, 1), expectFind("A", netType, 1, 10), disconnectFrom(10, 1),
          expectFind("A", netType, 1, 11), disconnectFrom(11, 1), expectFind("A", netType, 1, 12),
          disconnectFrom(12, 1), expectFind("A", netType, 1, 0), connectTo(11, 1), expectFind("A", netType, 1, 11)}},
        {"one name under another type or another owner is another entry",
         {connectTo(10, 1), connectTo(20, 1), connectTo(11, 2), expectFind("A", netType, 1, 10),
          expectFind("A", busType, 1, 20), expectFind("A", netType, 2, 11), expectFind("A", busType, 2, 0),
          expectFind("B", netType, 1, 0), expectFind("a", netType, 1, 0), disconnectFrom(10, 1),
          expectFind("A", netType, 1, 0), expectFind("A", busType, 1, 20), expectFind("A", netType, 2, 11)}},
        {"an unnamed object has owners but no name entry",
         {connectTo(30, 1), expectFind("", netType, 1, 0), expectOwners(30, {1}), disconnectFrom(30, 1),
          expectOwners(30, {})}},
        {"the empty name finds nothing even when something is connected",
         {connectTo(10, 1), expectFind("", netType, 1, 0)}},
        {"a rename moves the object to its new name under every owner",
         {connectTo(10, 1), connectTo(10, 2), connectTo(11, 1), renameTo(10, "B"), expectFind("A", netType, 1, 11),
          expectFind("B", netType, 1, 10), expectFind("B", netType, 2, 10), expectFind("A", netType, 2, 0),
          renameTo(10, "A"), expectFind("A", netType, 1, 10), expectFind("B", netType, 1, 0),
          expectFind("A", netType, 2, 10), renameTo(10, ""), expectFind("A", netType, 1, 11),
          expectOwners(10, {1, 2})}},
        {"connecting twice then disconnecting once removes, inline",
         {connectTo(10, 1), connectTo(10, 1), disconnectFrom(10, 1), expectFind("A", netType, 1, 0),
          expectOwners(10, {})}},
        {"connecting twice then disconnecting once removes, among many",
         {connectTo(10, 1), connectTo(11, 1), connectTo(12, 1), connectTo(11, 1), disconnectFrom(11, 1),
          expectFind("A", netType, 1, 10), disconnectFrom(10, 1), expectFind("A", netType, 1, 12), connectTo(10, 2),
          connectTo(10, 3), connectTo(10, 4), connectTo(10, 3), disconnectFrom(10, 3), expectOwners(10, {2, 4})}},
        {"owners past the two kept inline, and back",
         {connectTo(10, 5), connectTo(10, 3), connectTo(10, 4), connectTo(10, 1), connectTo(10, 2),
          expectOwners(10, {1, 2, 3, 4, 5}), disconnectFrom(10, 3), disconnectFrom(10, 1), expectOwners(10, {2, 4, 5}),
          disconnectFrom(10, 5), expectOwners(10, {2, 4}), disconnectFrom(10, 2), expectOwners(10, {4}),
          disconnectFrom(10, 4), expectOwners(10, {}), connectTo(10, 3), expectOwners(10, {3}),
          expectFind("A", netType, 3, 10), expectFind("A", netType, 5, 0)}},
        {"disconnecting what was never connected changes nothing",
         {disconnectFrom(10, 1), expectNoEntry(10), connectTo(11, 1), disconnectFrom(10, 1), disconnectFrom(11, 2),
          expectFind("A", netType, 1, 11), expectOwners(11, {1}), connectTo(11, 3), disconnectFrom(11, 2),
          expectOwners(11, {1, 3}), connectTo(11, 4), connectTo(11, 5), disconnectFrom(11, 2),
          expectOwners(11, {1, 3, 4, 5})}},
        {"either of two owners kept inline can go",
         {connectTo(10, 1), connectTo(10, 2), disconnectFrom(10, 2), expectOwners(10, {1}), connectTo(10, 2),
          disconnectFrom(10, 1), expectOwners(10, {2}), expectFind("A", netType, 2, 10),
          expectFind("A", netType, 1, 0)}},
        {"a removed object is forgotten, and its stale entries are passed over",
         {connectTo(10, 1), connectTo(11, 1), connectTo(10, 2), expectOwners(10, {1, 2}), removeObject(10),
          expectNoEntry(10), expectFind("A", netType, 1, 11), expectFind("A", netType, 2, 0), disconnectFrom(10, 1),
          expectFind("A", netType, 1, 11)}},
        {"a forgotten object connected again starts with no owners, and its name entry is not doubled",
         {connectTo(10, 1),
          connectTo(10, 2),
          connectTo(10, 3),
          connectTo(10, 4),
          forgetObject(10),
          expectNoEntry(10),
          disconnectFrom(10, 1),
          expectNoEntry(10),
          connectTo(10, 5),
          expectOwners(10, {5}),
          connectTo(10, 1),
          expectOwners(10, {1, 5}),
          disconnectFrom(10, 1),
          expectFind("A", netType, 1, 0),
          expectFind("A", netType, 5, 10),
          forgetObject(10),
          forgetObject(10),
          expectNoEntry(10),
          connectTo(10, 5),
          expectOwners(10, {5})}},
    };
    for (const Script& script : scripts)
        play(script);
}

// ---- a hash that collides ----------------------------------------------------------------------------------------

std::uint64_t oneHashForAll(std::string_view) {
    // Every name gets one hash, so all names under one owner collide.
    return 42;
}

// Every name hashes alike, so every name under an owner shares one entry: find must still tell them apart.
TEST(ConnectionCache, NamesSharingAHashNeverAnswerForEachOther) {
    Harness h(&oneHashForAll);
    const CNOLObjectUID zed = makeUID(10, netType), alpha = makeUID(11, netType), mid = makeUID(12, netType);
    h.add(zed, "ZED");
    h.add(alpha, "ALPHA");
    h.add(mid, "MID");
    for (const CNOLObjectUID& object : {zed, alpha, mid})
        h.connect(object, ownerUID(1));
    h.connect(zed, ownerUID(2)); // alone in its entry

    struct Ask {
        const char* name;
        std::uint32_t owner;
        CNOLObjectUID answer;
    };
    const auto check = [&](std::initializer_list<Ask> asks) {
        for (const Ask& ask : asks)
            EXPECT_EQ(h.find(ask.name, netType, ownerUID(ask.owner)), ask.answer) << ask.name << " under " << ask.owner;
    };
    // Each colliding name finds its own object, a name never connected finds nothing, and owner 2
    // answers only for ZED.
    check({{"ALPHA", 1, alpha},
           {"MID", 1, mid},
           {"ZED", 1, zed},
           {"NONE", 1, nullObjectUID},
           {"ZED", 2, zed},
           {"ALPHA", 2, nullObjectUID}});

    // With ZED gone from owner 1, the other two stay reachable in the shared entry.
    h.disconnect(zed, ownerUID(1));
    check({{"ZED", 1, nullObjectUID}, {"ALPHA", 1, alpha}, {"MID", 1, mid}, {"ZED", 2, zed}});

    // alpha now carries the name ZED, so under owner 1 it answers for ZED and nothing answers for
    // ALPHA.
    h.rename(alpha, "ZED");
    check({{"ZED", 1, alpha}, {"ALPHA", 1, nullObjectUID}, {"MID", 1, mid}});

    h.rename(zed, "MID");        // re-keyed within its one entry under owner 2
    h.connect(zed, ownerUID(1)); // two of one name under owner 1 now: the smaller serial wins

    // zed (serial 10) and mid (12) are both MID under owner 1, so zed wins; under owner 2 zed is
    // now MID, and ZED finds nothing there.
    check({{"MID", 1, zed}, {"ZED", 1, alpha}, {"MID", 2, zed}, {"ZED", 2, nullObjectUID}});
}

TEST(ConnectionCache, DefaultHashSeparatesShortAndNearNames) {
    // Every name of up to two bytes, the empty one and those holding zero bytes included.
    std::vector<std::string> names{""};
    for (int a = 0; a < 256; ++a) {
        names.push_back(std::string(1, static_cast<char>(a)));
        for (int b = 0; b < 256; ++b)
            names.push_back(std::string{static_cast<char>(a), static_cast<char>(b)});
    }
    // Across the eight-byte word boundary, and names that differ only by trailing zero bytes.
    for (const char* stem : {"NET_000", "NET_0000", "NET_00000", "DATA_BUS_"})
        for (int last = 0; last < 256; ++last) {
            names.push_back(std::string(stem) + static_cast<char>(last));
            names.push_back(std::string(stem) + static_cast<char>(last) + '\0');
        }
    std::unordered_set<std::uint64_t> seen;
    for (const std::string& name : names)
        seen.insert(CNOLConnectionCache::hashName(name));
    // Some strings repeat: NET_000 followed by '0' and a zero byte equals NET_0000 followed by a
    // zero byte. So the hash count is compared with the count of distinct strings, and any two
    // distinct names sharing a hash would show.
    EXPECT_EQ(seen.size(), std::unordered_set<std::string>(names.begin(), names.end()).size());
}

// ---- many entries -------------------------------------------------------------------------------------------------

std::uint64_t byLength(std::string_view name) {
    // Names of one length share a hash, so many names collide in few values.
    return name.size();
}

class ConnectionCacheGrowth : public testing::TestWithParam<CNOLConnectionCache::NameHash> {};

// A hundred thousand objects in groups of one to three sharing a name under an owner, through many growths of the
// tables; then half of them go (their owner entries forgotten, runs of the tables shifted back) and come back.
TEST_P(ConnectionCacheGrowth, AnswersStayRightThroughGrowthAndErasure) {
    struct Group {
        std::uint32_t first; // serials first .. first + size - 1
        std::uint32_t size;
        std::uint8_t type;
        CNOLObjectUID owner;
        std::string name;
    };
    Harness h(GetParam());
    std::vector<Group> groups;
    std::uint32_t serial = 1000; // owners are blocks 1 to 997
    // Groups are made until serials reach 101000. Group g has 1 + g % 3 members, alternates net
    // and bus, and takes owner 1 + g % 997; group 0 is one net named n0 at serial 1000 under owner
    // 1.
    for (std::uint32_t g = 0; serial < 101000; ++g) {
        Group group{serial, 1 + g % 3, g % 2 ? busType : netType, ownerUID(1 + g % 997), "n" + std::to_string(g)};
        serial += group.size;
        // The smallest serial comes last, so each group's list is kept in order by insertion, not by arrival.
        for (std::uint32_t s = group.first + group.size; s-- > group.first;) {
            h.add(makeUID(s, group.type), group.name);
            h.connect(makeUID(s, group.type), group.owner);
        }
        groups.push_back(std::move(group));
    }

    // find must answer each group's smallest present serial: with evens gone, its smallest odd
    // one, or none for a one-member group at an even serial. Every present member keeps an owner
    // entry holding just its group's owner, and forgotten members have no entry at all.
    const auto check = [&](bool evensGone) {
        for (const Group& group : groups) {
            std::uint32_t expected = 0;
            for (std::uint32_t s = group.first; s < group.first + group.size && !expected; ++s)
                if (!evensGone || s % 2)
                    expected = s;
            ASSERT_EQ(h.find(group.name, group.type, group.owner),
                      expected ? makeUID(expected, group.type) : nullObjectUID)
                << group.name;
            for (std::uint32_t s = group.first; s < group.first + group.size; ++s) {
                const bool gone = evensGone && s % 2 == 0;
                ASSERT_EQ(h.cache().hasOwnerEntry(makeUID(s, group.type)), !gone) << s;
                if (!gone) {
                    ASSERT_EQ(h.owners(makeUID(s, group.type)), std::set<CNOLObjectUID>{group.owner}) << s;
                }
            }
        }
    };
    check(false);

    // Even serials are disconnected and then forgotten, so their owner entries go as well.
    for (const Group& group : groups)
        for (std::uint32_t s = group.first; s < group.first + group.size; ++s)
            if (s % 2 == 0) {
                h.disconnect(makeUID(s, group.type), group.owner);
                h.forget(makeUID(s, group.type));
            }
    check(true);

    // Reconnecting the evens restores every group's smallest serial as the answer.
    for (const Group& group : groups)
        for (std::uint32_t s = group.first; s < group.first + group.size; ++s)
            if (s % 2 == 0)
                h.connect(makeUID(s, group.type), group.owner);
    check(false);
}

// Runs once with the default hash and once with length collisions, and the name generator labels
// each run.
INSTANTIATE_TEST_SUITE_P(Hashes, ConnectionCacheGrowth, testing::Values(CNOLConnectionCache::NameHash{}, &byLength),
                         [](const testing::TestParamInfo<CNOLConnectionCache::NameHash>& info) {
                             return info.param ? std::string("NamesCollideByLength") : std::string("DefaultHash");
                         });

// ---- serials far apart ----------------------------------------------------------------------------------------------

// Objects and owners on neighbouring pages and far beyond them, up to the largest serial: each keeps its own entries,
// and a serial on a page never made, or past the last one, has none.
TEST(ConnectionCache, SerialsFarApartKeepTheirOwnEntries) {
    // 1, 4095, 4096 and 4097 are neighbours, while 1 << 20 and (1 << 24) - 1 lie far beyond; the
    // untouched serials sit near them but are never connected.
    const std::uint32_t serials[] = {1, 4095, 4096, 4097, 1u << 20, (1u << 24) - 1};
    const std::uint32_t untouched[] = {2, 8191, 8192, 1u << 19, (1u << 24) - 2};
    const auto nameOf = [](std::uint32_t serial) { return "N" + std::to_string(serial); };
    Harness h;
    for (const std::uint32_t s : serials)
        h.add(makeUID(s, netType), nameOf(s));
    // Every one is connected to every other one.
    for (const std::uint32_t object : serials)
        for (const std::uint32_t owner : serials)
            if (object != owner)
                h.connect(makeUID(object, netType), makeUID(owner, netType));

    // Each object is found by name under every other serial as owner and has exactly those owners;
    // under its own serial, to which it was never connected, it is not found.
    for (const std::uint32_t object : serials) {
        std::set<CNOLObjectUID> expected;
        for (const std::uint32_t owner : serials)
            if (owner != object) {
                expected.insert(makeUID(owner, netType));
                EXPECT_EQ(h.find(nameOf(object), netType, makeUID(owner, netType)), makeUID(object, netType))
                    << object << " under " << owner;
            }
        EXPECT_EQ(h.owners(makeUID(object, netType)), expected) << object;
        EXPECT_EQ(h.find(nameOf(object), netType, makeUID(object, netType)), nullObjectUID) << object;
    }
    // Serials never used have no entry, no owners, and find nothing under them.
    for (const std::uint32_t s : untouched) {
        EXPECT_FALSE(h.cache().hasOwnerEntry(makeUID(s, netType))) << s;
        EXPECT_TRUE(h.owners(makeUID(s, netType)).empty()) << s;
        EXPECT_EQ(h.find(nameOf(1), netType, makeUID(s, netType)), nullObjectUID) << s;
    }

    for (const std::uint32_t object : serials)
        for (const std::uint32_t owner : serials)
            if (object != owner)
                h.disconnect(makeUID(object, netType), makeUID(owner, netType));
    // After every disconnect each object keeps its owner entry, but with no owners in it, and no
    // name finds anything.
    for (const std::uint32_t object : serials) {
        EXPECT_TRUE(h.cache().hasOwnerEntry(makeUID(object, netType))) << object;
        EXPECT_TRUE(h.owners(makeUID(object, netType)).empty()) << object;
        for (const std::uint32_t owner : serials)
            EXPECT_EQ(h.find(nameOf(object), netType, makeUID(owner, netType)), nullObjectUID) << object;
    }
}

// Room made under an owner before its names come, whatever it held (none, one inline, an array, a table) and however
// much is asked (none, short of what comes, exactly, far more): every answer is what it would be without the room,
// while names come, while half of them go again, and once all are gone.
TEST(ConnectionCache, RoomMadeForNamesChangesNoAnswer) {
    struct Case {
        std::size_t before; // names under the owner when the room is made
        std::size_t more;   // room asked for
        std::size_t after;  // names connected after it
    };
    const Case cases[] = {
        {0, 0, 3},   {0, 1, 1}, {0, 2, 2},   {0, 5, 5},  {0, 16, 16}, {0, 17, 17}, {0, 20, 20}, {0, 20, 40},
        {0, 200, 3}, {1, 1, 2}, {1, 19, 19}, {3, 2, 10}, {3, 30, 30}, {10, 6, 6},  {16, 4, 4},  {40, 40, 40},
    };
    for (const CNOLConnectionCache::NameHash hash : {CNOLConnectionCache::NameHash{}, &byLength}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.before) + " names, room for " + std::to_string(c.more) + ", then " +
                         std::to_string(c.after) + (hash ? ", names colliding by length" : ""));
            Harness h(hash);
            const std::size_t total = c.before + c.after;
            // Every fourth object, where i % 4 == 3, is a bus; the rest are nets.
            const auto uidOf = [](std::size_t i) {
                return makeUID(static_cast<std::uint32_t>(100 + i), i % 4 == 3 ? busType : netType);
            };
            // Every third name is given twice, so that find has to pick the smaller serial.
            const auto nameOf = [](std::size_t i) { return "P" + std::to_string(i - i % 3 / 2); };
            // nameOf(1) and nameOf(2) are both P1, because 2 % 3 / 2 is 1; both are nets, so find
            // for P1 must answer serial 101 while both are connected.
            for (std::size_t i = 0; i < total; ++i)
                h.add(uidOf(i), nameOf(i));
            const CNOLObjectUID owner = ownerUID(7);
            // The expected answer is the first connected index with the same name and type, which
            // is the smallest serial because serials rise with index; an object's owners are just
            // the owner while it is connected.
            const auto checkAll = [&](const std::vector<bool>& in) {
                for (std::size_t i = 0; i < total; ++i) {
                    CNOLObjectUID expected = nullObjectUID;
                    for (std::size_t j = 0; j < total && expected == nullObjectUID; ++j)
                        if (in[j] && nameOf(j) == nameOf(i) && uidOf(j).getType() == uidOf(i).getType())
                            expected = uidOf(j);
                    ASSERT_EQ(h.find(nameOf(i), uidOf(i).getType().getId(), owner), expected) << nameOf(i);
                    std::set<CNOLObjectUID> owners;
                    if (in[i])
                        owners.insert(owner);
                    ASSERT_EQ(h.owners(uidOf(i)), owners) << i;
                }
            };
            std::vector<bool> in(total, false);
            for (std::size_t i = 0; i < c.before; ++i) {
                h.connect(uidOf(i), owner);
                in[i] = true;
            }
            // Room is made after the first c.before names, and every later connect is checked
            // against the same model.
            h.reserveNames(owner, c.more);
            checkAll(in);
            for (std::size_t i = c.before; i < total; ++i) {
                h.connect(uidOf(i), owner);
                in[i] = true;
                checkAll(in);
            }
            // A second room asked of a full owner changes nothing either.
            h.reserveNames(owner, c.more);
            checkAll(in);
            // Even indices leave one at a time with a check after each; the odd ones then leave
            // together, so the final check sees nothing connected.
            for (std::size_t i = 0; i < total; i += 2) {
                h.disconnect(uidOf(i), owner);
                in[i] = false;
                checkAll(in);
            }
            for (std::size_t i = 1; i < total; i += 2) {
                h.disconnect(uidOf(i), owner);
                in[i] = false;
            }
            checkAll(in);
            // A fatal assertion inside a lambda only leaves that lambda, so the test stops here
            // instead.
            if (HasFatalFailure())
                return;
        }
    }
}

// ---- against a plain model ------------------------------------------------------------------------------------------

// One busy owner and two quiet ones (one on a far page), objects connected, disconnected and renamed in waves: the
// busy owner's names go from one entry to a few, to many that outgrow their storage twice over, and back down to
// none, again and again. Every answer is checked against a plain record of who is connected to whom under which name.
class ConnectionCacheWaves : public testing::TestWithParam<CNOLConnectionCache::NameHash> {};

TEST_P(ConnectionCacheWaves, AgreesWithAPlainModelFromNoneToManyAndBack) {
    // 200 objects share 40 names, so names repeat within one type and across both types.
    constexpr std::uint32_t firstObject = 100, objectCount = 200, nameCount = 40;
    const std::uint32_t owners[] = {1, 2, 5000}; // 1 is the busy one
    constexpr std::size_t many = 150;            // a wave grows the busy owner to this many names
    struct Object {
        std::string name;
        std::set<std::uint32_t> owners;
    };
    std::vector<Object> objects(objectCount);
    const auto uidOf = [&](std::uint32_t index) {
        return makeUID(firstObject + index, index % 3 == 0 ? busType : netType);
    };
    Harness h(GetParam());
    // A fixed seed makes every run go through the same sequence.
    std::mt19937 random(20240611);
    const auto pick = [&](std::size_t n) { return static_cast<std::uint32_t>(random() % n); };
    for (std::uint32_t i = 0; i < objectCount; ++i) {
        objects[i].name = "S" + std::to_string(pick(nameCount));
        h.add(uidOf(i), objects[i].name);
    }

    // The model answer is the lowest index with this name, type and owner, which is the smallest
    // serial because uidOf rises with index.
    const auto expectedFind = [&](const std::string& name, std::uint8_t type, std::uint32_t owner) {
        for (std::uint32_t i = 0; i < objectCount; ++i)
            if (uidOf(i).getType() == type && objects[i].name == name && objects[i].owners.count(owner))
                return uidOf(i);
        return nullObjectUID;
    };
    const auto check = [&](const std::string& name, std::uint8_t type, std::uint32_t owner) {
        ASSERT_EQ(h.find(name, type, ownerUID(owner)), expectedFind(name, type, owner))
            << name << " of type " << int(type) << " under " << owner;
    };
    const auto checkObject = [&](std::uint32_t index) {
        std::set<CNOLObjectUID> expected;
        for (const std::uint32_t owner : objects[index].owners)
            expected.insert(ownerUID(owner));
        ASSERT_EQ(h.owners(uidOf(index)), expected) << uidOf(index).toString();
        for (const std::uint32_t owner : owners)
            check(objects[index].name, uidOf(index).getType().getId(), owner);
    };
    const auto checkAll = [&] {
        for (std::uint32_t n = 0; n < nameCount; ++n)
            for (const std::uint8_t type : {netType, busType})
                for (const std::uint32_t owner : owners)
                    check("S" + std::to_string(n), type, owner);
    };
    const auto busyCount = [&] {
        return static_cast<std::size_t>(
            std::count_if(objects.begin(), objects.end(), [](const Object& o) { return o.owners.count(1) != 0; }));
    };

    for (int wave = 0; wave < 3; ++wave) {
        for (const bool growing : {true, false}) {
            SCOPED_TRACE(std::string(growing ? "growing" : "shrinking") + " in wave " + std::to_string(wave));
            // Growing goes on until owner 1 holds 150 objects, and shrinking until it holds none;
            // the step cap fails the test rather than looping forever.
            for (int step = 0; growing ? busyCount() < many : busyCount() > 0; ++step) {
                ASSERT_LT(step, 50000) << "the wave does not end";
                const std::uint32_t index = pick(objectCount);
                Object& object = objects[index];
                // Rolls 0 and 1 rename, 2 in 20. While growing, rolls 2 to 15 connect and 16 to 19
                // disconnect; while shrinking the shares swap, so 16 to 19 connect and 2 to 15
                // disconnect.
                const std::uint32_t roll = pick(20);
                if (roll < 2) {
                    object.name = "S" + std::to_string(pick(nameCount));
                    h.rename(uidOf(index), object.name);
                } else if ((roll < 16) == growing) {
                    // While the busy owner drains, only the quiet ones gain.
                    const std::uint32_t owner = growing && pick(3) ? 1 : owners[1 + pick(2)];
                    // While growing, pick(3) is nonzero two times in three, sending those connects
                    // to owner 1; the rest go to owner 2 or 5000.
                    h.connect(uidOf(index), ownerUID(owner));
                    object.owners.insert(owner);
                } else {
                    // Mostly an owner it has; now and then one it has not.
                    std::uint32_t owner = owners[pick(3)];
                    if (!object.owners.empty() && pick(8))
                        owner = *std::next(object.owners.begin(), pick(object.owners.size()));
                    // The model erases the owner too, so disconnecting from an owner the object
                    // lacks must leave both the cache and the model unchanged.
                    h.disconnect(uidOf(index), ownerUID(owner));
                    object.owners.erase(owner);
                }
                // After every step the touched object and one random query are checked; every name
                // is checked every 64 steps and at the end of each phase.
                checkObject(index);
                check("S" + std::to_string(pick(nameCount)), pick(2) ? netType : busType, owners[pick(3)]);
                if (step % 64 == 0)
                    checkAll();
                if (HasFatalFailure())
                    return;
            }
            checkAll();
        }
    }
}

std::uint64_t oneHashForAllNames(std::string_view) {
    // One constant for every name, so all names under an owner collide.
    return 0xFEEDull << 32;
}

// Runs with the default hash, length collisions and full collisions, each under a readable name.
INSTANTIATE_TEST_SUITE_P(Hashes, ConnectionCacheWaves,
                         testing::Values(CNOLConnectionCache::NameHash{}, &byLength, &oneHashForAllNames),
                         [](const testing::TestParamInfo<CNOLConnectionCache::NameHash>& info) {
                             if (!info.param)
                                 return std::string("DefaultHash");
                             return std::string(info.param == &byLength ? "NamesCollideByLength" : "AllNamesCollide");
                         });

} // namespace

} // namespace NOL::TEST::ConnectionCacheTest
