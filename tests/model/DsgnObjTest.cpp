/*
 * Tests the base design object's edit state, lock state and connection bookkeeping, the
 * object-list map, the full path and the provider's connection-by-name cache. ProbeNet is a bare
 * object whose overrides go straight to the base's in-memory helpers, so what the tests see is the
 * base alone; ProbeBlock gives a block sets for nets and buses. Objects built with a null data
 * pointer stay in memory and report nothing. Objects made through DataFixture report to its
 * CNOLData, which isChanged reads. Every test builds its own objects, so no state carries from one
 * test to the next.
 */
#include "datastore/NOLData.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLFindConnected.h"
#include "tests/support/DataFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace NOL::TEST::DsgnObjTest {

using namespace NOL::NOLDATALAYER;
using NOL::TEST::DataFixture;

namespace {

using State = CNOLDsgnObj::enumEditState;

// A net that exposes the protected state helpers and takes pins and nets as connections.
// A bare design object, of the net kind, that takes pins and nets as connections and keeps everything in memory: the
// base alone, without any class's own rules.
class ProbeNet : public CNOLDsgnObj {
public:
    // The pin and net sets are registered by address here. A kind with no registered set, such as
    // a bus, is refused by connectObj, as RangesAndCountsByKind shows.
    explicit ProbeNet(CNOLData* data) : CNOLDsgnObj(data, CNOLDsgnNet::isType) {
        getObjectsMap().addList(CNOLDsgnPin::isType, &m_pins);
        getObjectsMap().addList(CNOLDsgnNet::isType, &m_nets);
    }
    // Visitors are ignored; no test walks a ProbeNet with one.
    void acceptVoyager(CNOLDsgnObjVoyagerConst*) const override {}
    void acceptVoyager(CNOLDsgnObjVoyager*) override {}
    // Each override forwards to a base helper and adds no checks, so any refusal or state change
    // the tests see comes from the base.
    void setParent(CNOLDsgnObj* parent) override { reparentInMemory(parent); }
    void connectObj(CNOLDsgnObj* object) override { connectByKind(object); }
    void disconnectObj(CNOLDsgnObj* object) override { disconnectByKind(object); }
    void setName(const std::string& name) override { renameInMemory(name); }
    using CNOLDsgnObj::addConnectObjUID;
    using CNOLDsgnObj::removeConnectObjUID;
    using CNOLDsgnObj::setPropEditState;

private:
    // Owned by the probe and held by the map only as pointers taken in the constructor, so they
    // live exactly as long as the registration.
    CNOLDsgnObjSet m_pins, m_nets;
};

// A block that holds nets and buses, as a block does.
class ProbeBlock : public CNOLDsgnBlock {
public:
    // Without these two registrations a block could not take a net or a bus as a connection, and
    // the ConnectionCache tests would find nothing.
    explicit ProbeBlock(CNOLData* data) : CNOLDsgnBlock(data) {
        getObjectsMap().addList(CNOLDsgnNet::isType, &m_nets);
        getObjectsMap().addList(CNOLDsgnBus::isType, &m_buses);
    }

private:
    CNOLDsgnObjSet m_nets, m_buses;
};

// Builds a fresh set for each call and asks the provider for every changed UID, so the answer
// depends only on the provider's current list.
bool isChanged(const CNOLData& data, const CNOLDsgnObj& object) {
    std::set<CNOLObjectUID> changed;
    data.getChangedObject(changed);
    return changed.count(object.getUID()) != 0;
}

} // namespace

// The cases read 0 as unchanged, 1 as modified, 2 as created and 3 as deleted. A request for 1 or
// 2 is stored only over 0. deleteObj always gives 3, and 3 then holds against every request except
// setStateEditNone. A request for 0 never replaces a non-zero state.
TEST(EditState, StoredOnlyOverUnchangedOrWhenDeleted) {
    // Each step: (action, state after). Action < 0: setStateEditNone, 10: forceStateEditModified, 11: deleteObj.
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> steps;
    };
    const Case cases[] = {
        {"new object is created", {}},
        {"force modified keeps created", {{10, 2}}},
        {"created stays created when modified", {{1, 2}}},
        {"delete of created", {{11, 3}}},
        {"deleted stays deleted", {{11, 3}, {1, 3}, {2, 3}, {0, 3}}},
        {"revive then modify", {{11, 3}, {-1, 0}, {1, 1}}},
        {"unchanged then force modified", {{-1, 0}, {10, 1}}},
        {"modified stays modified under 0 and 2", {{-1, 0}, {1, 1}, {0, 1}, {2, 1}}},
        {"unchanged stores 0", {{-1, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With null data nothing is reported, so only the stored state is checked; every case
        // starts from created (2).
        ProbeNet net(nullptr);
        EXPECT_EQ(net.getStateEdit(), CNOLDsgnObj::EDIT_CREATED);
        // Example: "revive then modify" runs deleteObj to get 3, then setStateEditNone to get 0,
        // then setPropEditState(1) to get 1.
        for (const auto& [action, expected] : c.steps) {
            if (action < 0)
                net.setStateEditNone();
            else if (action == 10)
                net.forceStateEditModified();
            else if (action == 11)
                net.deleteObj();
            else
                net.setPropEditState(static_cast<State>(action));
            EXPECT_EQ(net.getStateEdit(), expected);
        }
    }
}

// An object left at 0 is never listed as changed. One that keeps 2 through forceStateEditModified
// is still listed.
TEST(EditState, ProviderIsToldOnlyOfNonZeroStates) {
    DataFixture f;
    CNOLData& data = f.data;
    ProbeNet& quiet = *f.make<ProbeNet>();
    ProbeNet& created = *f.make<ProbeNet>();

    // Storing 0 over 0 reports nothing either.
    quiet.setStateEditNone();
    quiet.setPropEditState(CNOLDsgnObj::EDIT_NONE);
    EXPECT_FALSE(isChanged(data, quiet));

    created.forceStateEditModified(); // stays 2, and is still reported
    EXPECT_EQ(created.getStateEdit(), CNOLDsgnObj::EDIT_CREATED);
    EXPECT_TRUE(isChanged(data, created));
    // Exactly one: created is listed once although it was made and then forced, and quiet adds
    // nothing.
    EXPECT_EQ(data.getCountChangedObject(), 1);
}

// The first party to lock holds the lock. A lock or unlock by the other party changes nothing
// while it is held, and only the holder's unlock frees it.
TEST(LockState, LockedByOnePartyUntilThatPartyUnlocks) {
    DataFixture f;
    CNOLData& data = f.data;
    ProbeNet& net = *f.make<ProbeNet>();
    // Starting from 0 makes the edit caused by Lock visible.
    net.setStateEditNone();

    // Locking counts as an edit: 0 becomes modified, and the object is reported.
    net.Lock(CNOLDsgnObj::LOCK_THIS_CLIENT);
    EXPECT_EQ(net.isLocked(), CNOLDsgnObj::LOCK_THIS_CLIENT);
    EXPECT_EQ(net.getStateEdit(), CNOLDsgnObj::EDIT_MODIFIED);
    EXPECT_TRUE(isChanged(data, net));

    net.Lock(CNOLDsgnObj::LOCK_OTHER_CLIENT);
    EXPECT_EQ(net.isLocked(), CNOLDsgnObj::LOCK_THIS_CLIENT);
    net.Unlock(CNOLDsgnObj::LOCK_OTHER_CLIENT);
    EXPECT_EQ(net.isLocked(), CNOLDsgnObj::LOCK_THIS_CLIENT);
    net.Unlock(CNOLDsgnObj::LOCK_THIS_CLIENT);
    EXPECT_EQ(net.isLocked(), CNOLDsgnObj::LOCK_NONE);

    // Once freed, the other party can take the lock.
    net.Lock(CNOLDsgnObj::LOCK_OTHER_CLIENT);
    EXPECT_EQ(net.isLocked(), CNOLDsgnObj::LOCK_OTHER_CLIENT);
}

// Unlock with no lock held is not an edit, unlike Lock: the state stays 0 and nothing is reported.
TEST(LockState, UnlockOfAnUnlockedUnchangedObjectReportsNothing) {
    DataFixture f;
    CNOLData& data = f.data;
    ProbeNet& net = *f.make<ProbeNet>();
    net.setStateEditNone();
    net.Unlock(CNOLDsgnObj::LOCK_THIS_CLIENT);
    EXPECT_EQ(net.getStateEdit(), CNOLDsgnObj::EDIT_NONE);
    EXPECT_FALSE(isChanged(data, net));
}

// Connections are counted per UID. Two adds need two removes before isConnect turns false, and a
// third remove leaves the UID unconnected.
TEST(Connections, CountedPerIdentity) {
    ProbeNet net(nullptr);
    // A UID made from a type alone, tied to no object, since the counting here works on identity
    // only.
    const CNOLObjectUID pin(CNOLDsgnPin::isType);
    net.addConnectObjUID(pin);
    net.addConnectObjUID(pin);
    net.removeConnectObjUID(pin);
    EXPECT_TRUE(net.isConnect(pin));
    net.removeConnectObjUID(pin);
    EXPECT_FALSE(net.isConnect(pin));
    net.removeConnectObjUID(pin); // removing what is not there changes nothing
    EXPECT_FALSE(net.isConnect(pin));
}

// Connections are kept per kind, and noneObjectType walks and counts all kinds together. The bus
// has no set on a ProbeNet, so it is neither counted nor connected.
TEST(Connections, RangesAndCountsByKind) {
    ProbeNet net(nullptr);
    CNOLDsgnPin p1(nullptr), p2(nullptr);
    ProbeNet other(nullptr);
    CNOLDsgnBus bus(nullptr);
    net.connectObj(&p1);
    net.connectObj(&p2);
    net.connectObj(&other);
    net.connectObj(&bus); // no set for buses: refused, nothing counted

    struct Case {
        CNOLObjectType kind;
        unsigned count;
    };
    // Expected: pins 2, nets 1, all kinds 3 (2 + 1), buses 0.
    const Case cases[] = {
        {CNOLDsgnPin::isType, 2}, {CNOLDsgnNet::isType, 1}, {noneObjectType, 3}, {CNOLDsgnBus::isType, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind.getId()));
        EXPECT_EQ(net.getCountConnect(c.kind), c.count);
        CNOLDsgnObjIters range;
        net.getConnect(range, c.kind);
        unsigned walked = 0;
        // Stepping current up to last checks that the range bounds agree with getCountConnect for
        // the same kind.
        for (; range.current != range.last; ++range.current)
            ++walked;
        EXPECT_EQ(walked, c.count);
    }
    EXPECT_FALSE(net.isConnect(bus.getUID()));

    // The all-objects range is ordered by serial, so the walk is the same on every run.
    CNOLDsgnObjIters all;
    net.getConnect(all, noneObjectType);
    // p1, p2 and other are expected in the order they were constructed, which is also the order
    // they were connected.
    std::vector<const CNOLDsgnObj*> order(all.first, all.last);
    EXPECT_EQ(order, (std::vector<const CNOLDsgnObj*>{&p1, &p2, &other}));

    // One disconnect lowers both the pin count (2 to 1) and the all-kinds count (3 to 2).
    net.disconnectObj(&p1);
    EXPECT_EQ(net.getCountConnect(CNOLDsgnPin::isType), 1u);
    EXPECT_EQ(net.getCountConnect(noneObjectType), 2u);
    EXPECT_FALSE(net.isConnect(p1.getUID()));
}

// Room made for connections of a kind, before, between and after connections of any kind, and for a kind the object
// takes no set for: what the object holds, counts and walks, in serial order, is what it would be without the room.
TEST(Connections, RoomMadeBeforeConnectingChangesNoRangeOrCount) {
    // Example: {6, 2, true, 20, 20} connects pin, net, pin, net and then four more pins. It makes
    // room for 20 pins and adds 20, giving 26 pins and 28 objects in all. Removing even-indexed
    // and then odd-indexed pins leaves only the 2 nets.
    struct Case {
        int pinsBefore, netsBefore; // connected before the room is made
        bool forPins;               // room for pins; otherwise for buses, which the object takes no set for
        unsigned more;              // room asked for
        int pinsAfter;              // connected after
    };
    // The cases cover room larger than what is later used (300 for 5), room smaller than what is
    // already held (2 after 30), and room asked for buses.
    const Case cases[] = {
        {0, 0, true, 0, 3}, {0, 0, true, 1, 1},   {0, 0, true, 20, 20}, {0, 0, true, 20, 40},  {0, 0, true, 300, 5},
        {1, 1, true, 5, 5}, {6, 2, true, 20, 20}, {30, 1, true, 2, 8},  {0, 0, false, 20, 20}, {4, 1, false, 9, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pinsBefore) + " pins and " + std::to_string(c.netsBefore) + " nets, room for " +
                     std::to_string(c.more) + (c.forPins ? " pins, then " : " buses, then ") +
                     std::to_string(c.pinsAfter) + " pins");
        // The pins and nets live in unique_ptr vectors, so their addresses stay fixed as the
        // vectors grow and can be compared after each step.
        ProbeNet net(nullptr);
        std::vector<std::unique_ptr<CNOLDsgnPin>> pins;
        std::vector<std::unique_ptr<ProbeNet>> nets;
        // Made in the order they are connected, nets among the pins, so that the all-objects walk interleaves them.
        std::vector<CNOLDsgnObj*> expectedPins, expectedNets, expectedAll;
        const auto addPin = [&] {
            pins.push_back(std::make_unique<CNOLDsgnPin>(nullptr));
            net.connectObj(pins.back().get());
            expectedPins.push_back(pins.back().get());
            expectedAll.push_back(pins.back().get());
        };
        // Runs to the larger of the two counts so that pins and nets interleave while both last.
        for (int i = 0; i < std::max(c.pinsBefore, c.netsBefore); ++i) {
            if (i < c.pinsBefore)
                addPin();
            if (i < c.netsBefore) {
                nets.push_back(std::make_unique<ProbeNet>(nullptr));
                net.connectObj(nets.back().get());
                expectedNets.push_back(nets.back().get());
                expectedAll.push_back(nets.back().get());
            }
        }
        // Compares every per-kind walk and count with the expected vectors. It also checks
        // isConnect for every pin ever made, so removed pins must read false.
        const auto check = [&] {
            const auto walk = [&](const CNOLObjectType& kind) {
                CNOLDsgnObjIters range;
                net.getConnect(range, kind);
                return std::vector<CNOLDsgnObj*>(range.first, range.last);
            };
            EXPECT_EQ(walk(CNOLDsgnPin::isType), expectedPins);
            EXPECT_EQ(walk(CNOLDsgnNet::isType), expectedNets);
            EXPECT_EQ(walk(noneObjectType), expectedAll);
            EXPECT_TRUE(walk(CNOLDsgnBus::isType).empty());
            EXPECT_EQ(net.getCountConnect(CNOLDsgnPin::isType), expectedPins.size());
            EXPECT_EQ(net.getCountConnect(noneObjectType), expectedAll.size());
            EXPECT_EQ(net.getCountConnect(CNOLDsgnBus::isType), 0u);
            for (const auto& pin : pins)
                EXPECT_EQ(net.isConnect(pin->getUID()),
                          std::find(expectedPins.begin(), expectedPins.end(), pin.get()) != expectedPins.end());
        };
        // Called after the first connections and checked right away, so reserving must leave
        // existing ranges untouched as well as later ones.
        net.reserveConnect(c.forPins ? CNOLObjectType(CNOLDsgnPin::isType) : CNOLObjectType(CNOLDsgnBus::isType),
                           c.more);
        check();
        for (int i = 0; i < c.pinsAfter; ++i)
            addPin();
        check();
        // Every other pin goes again, then the rest.
        for (std::size_t i = 0; i < pins.size(); i += 2) {
            net.disconnectObj(pins[i].get());
            std::erase(expectedPins, pins[i].get());
            std::erase(expectedAll, pins[i].get());
        }
        check();
        for (std::size_t i = 1; i < pins.size(); i += 2) {
            net.disconnectObj(pins[i].get());
            std::erase(expectedPins, pins[i].get());
            std::erase(expectedAll, pins[i].get());
        }
        check();
    }
}

// A default range has first equal to last and is at its end, so a walk over it does nothing.
TEST(Connections, NewRangeIsEmpty) {
    CNOLDsgnObjIters range;
    EXPECT_TRUE(range.atEnd());
    EXPECT_TRUE(range.first == range.last);
}

// addObject fails for a kind with no registered set, and a null set is not registered. After
// removeList, removeObject fails and the set keeps its object. clear leaves no list, even for
// noneObjectType.
TEST(ObjListMap, KindsWithoutSetsAreRefused) {
    CNOLObjListMap map;
    CNOLDsgnObjSet nets;
    CNOLDsgnPin pin(nullptr);
    EXPECT_FALSE(map.addObject(CNOLDsgnPin::isType, &pin));
    // The refused add leaves the all-kinds total at 0.
    EXPECT_EQ(map.getCount(noneObjectType), 0u);
    map.addList(CNOLDsgnPin::isType, nullptr); // ignored
    EXPECT_EQ(map.getList(CNOLDsgnPin::isType), nullptr);
    map.addList(CNOLDsgnPin::isType, &nets);
    EXPECT_TRUE(map.addObject(CNOLDsgnPin::isType, &pin));
    EXPECT_EQ(map.getCount(noneObjectType), 1u);
    map.removeList(CNOLDsgnPin::isType);
    EXPECT_FALSE(map.removeObject(CNOLDsgnPin::isType, &pin));
    EXPECT_EQ(nets.size(), 1u); // unregistering does not touch the set
    map.clear();
    EXPECT_EQ(map.getList(noneObjectType), nullptr);
}

// A full path is the object's name followed by its owners' names, joined by " / ", and the
// design's name is left out. The design itself, or an object with no owner, gives its own name
// alone.
TEST(FullPath, StopsBelowTheDesign) {
    CNOLDsgnDesign design(nullptr);
    design.setName("D");
    CNOLDsgnBlock block(nullptr);
    block.setName("B");
    block.setParent(&design);
    CNOLDsgnNet net(nullptr);
    net.setName("N");
    net.setParent(&block);
    CNOLDsgnNet orphan(nullptr);
    orphan.setName("O");

    struct Case {
        const CNOLDsgnObj* object;
        const char* path;
    };
    const Case cases[] = {{&net, "N / B"}, {&block, "B"}, {&design, "D"}, {&orphan, "O"}};
    for (const Case& c : cases) {
        // The preset text shows that getFullPath replaces the string rather than appending to it.
        std::string path = "stale";
        c.object->getFullPath(path);
        EXPECT_EQ(path, c.path);
    }
}

// Lookup goes by owner, name and kind. A net and a bus both named CLK under one block are found
// separately, the match is case-sensitive, and an object that is not the owner finds nothing. A
// rename moves only that object's entry, and a disconnect removes it.
TEST(ConnectionCache, FindsConnectedObjectsByNameAndFollowsRenames) {
    DataFixture f;
    CNOLData& data = f.data;
    ProbeBlock& block = *f.make<ProbeBlock>();
    CNOLDsgnNet& net = *f.make<CNOLDsgnNet>();
    CNOLDsgnBus& bus = *f.make<CNOLDsgnBus>();
    net.setName("CLK");
    bus.setName("CLK");
    net.setParent(&block); // a block takes only what it owns
    bus.setParent(&block);
    block.connectObj(&net);
    block.connectObj(&bus);

    EXPECT_EQ(findConnectedByName<CNOLDsgnNet>(&data, &block, "CLK"), &net);
    EXPECT_EQ(findConnectedByName<CNOLDsgnBus>(&data, &block, "CLK"), &bus);
    EXPECT_EQ(findConnectedByName<CNOLDsgnNet>(&data, &block, "clk"), nullptr); // case-sensitive
    EXPECT_EQ(findConnectedByName<CNOLDsgnNet>(&data, &net, "CLK"), nullptr);   // another owner

    net.setName("RESET");
    EXPECT_EQ(findConnectedByName<CNOLDsgnNet>(&data, &block, "CLK"), nullptr);
    EXPECT_EQ(findConnectedByName<CNOLDsgnNet>(&data, &block, "RESET"), &net);
    EXPECT_EQ(findConnectedByName<CNOLDsgnBus>(&data, &block, "CLK"), &bus);

    block.disconnectObj(&net);
    EXPECT_EQ(findConnectedByName<CNOLDsgnNet>(&data, &block, "RESET"), nullptr);
}

// The unnamed net is connected, yet an empty name yields nullObjectUID. out is preset to the net's
// UID so that the overwrite can be seen.
TEST(ConnectionCache, EmptyNameFindsNothing) {
    DataFixture f;
    CNOLData& data = f.data;
    ProbeBlock& block = *f.make<ProbeBlock>();
    CNOLDsgnNet& unnamed = *f.make<CNOLDsgnNet>();
    unnamed.setParent(&block);
    block.connectObj(&unnamed);
    CNOLObjectUID out = unnamed.getUID();
    data.getConnectedConnectionCache("", CNOLDsgnNet::isType.getId(), block.getUID(), out);
    EXPECT_EQ(out, nullObjectUID);
}

} // namespace NOL::TEST::DsgnObjTest
