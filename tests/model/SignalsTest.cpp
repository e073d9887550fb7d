/*
 * Tests for nets, differential pairs and buses, both as connections held in memory and as records
 * written through to the host database. MemoryModel builds bare objects with write-through off and
 * no open project, while SignalFixture backs each object with a host record that the hostXxx
 * helpers read back. Inside a test, a CNOLSrcUpdateGuard switches write-through on or off for its
 * scope, and Quarry::ScopedFaults makes named host calls fail. errorOf runs a call and returns the
 * CNOLDataLayerError it throws, so each refusal can be checked by code, message, detail and record
 * path. Most checks also confirm that a failed call leaves the memory state, edit state and
 * write-through switch as they were.
 */
#include "datastore/NOLCreateOrReuse.h"
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLQueryVisitors.h"
#include "platform/host/PropertyMangler.h"
#include "platform/quarry/QuarryFaults.h"
#include "tests/support/DataFixture.h"
#include "tests/support/SignalFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace NOL::TEST::SignalsTest {

using namespace NOL::NOLDATALAYER;
using NOL::TEST::DataFixture;
using NOL::TEST::errorOf;
using NOL::TEST::MemberNets;
using NOL::TEST::SignalFixture;
using NOL::TEST::WriteThroughOff;

namespace {

// WriteThroughOff is listed first, so it is constructed before DataFixture and destroyed after it;
// every object made through make<T>() lives in a model with no database behind it.
struct MemoryModel : WriteThroughOff, DataFixture {};

// Builds the key under which the host stores a net's pair value, by passing "DIFF_PAIR" and 5 to
// the host's property mangler; tests compare hostNetAttribute values under this key, where
// "(none)" is what they expect when nothing is stored.
std::string diffPairAttribute() {
    std::string stored;
    SkR::Utils::CPropertyMangler::Mangle("DIFF_PAIR", 5, stored);
    return stored;
}

// Keeps the order of the input vector, so the result can be compared directly with connectedNames.
std::vector<std::string> namesOf(const std::vector<CNOLDsgnNet*>& nets) {
    std::vector<std::string> names;
    for (const CNOLDsgnNet* net : nets)
        names.push_back(net->getName());
    return names;
}

// getConnect fills the iterator range with the connections that pass the kind filter; the names
// come back in that iteration order, which the bus tests compare against.
std::vector<std::string> connectedNames(const CNOLDsgnObj& object, const CNOLObjectType& kind) {
    std::vector<std::string> names;
    CNOLDsgnObjIters range;
    object.getConnect(range, kind);
    for (; !range.atEnd(); ++range.current)
        names.push_back((*range.current)->getName());
    return names;
}

// A pin whose side of a bus connection fails, as a broken subclass or a failing write might.
class BusRefusingPin : public CNOLDsgnPin {
public:
    explicit BusRefusingPin(CNOLData* data) : CNOLDsgnPin(data) {}
    // A bus is refused before the base class is called, so the pin never records it; every other
    // kind goes through the base unchanged, which lets the bus tests fail only the last step of a
    // connection.
    void connectObj(CNOLDsgnObj* object) override {
        if (CNOLDsgnBus::isType(object))
            throw CNOLDataLayerError(333, MSG_CANNOT_CONNECT, LBL_PIN, SrcUIDPath(), SEVERITY_ERROR, false);
        CNOLDsgnPin::connectObj(object);
    }
};

} // namespace

// ---- nets ----------------------------------------------------------------------------------------------------

TEST(Net, ConnectingTwiceWritesNothingTheSecondTime) {
    SignalFixture f;
    CNOLDsgnNet* net = f.makeNet(f.n1, "N1");
    CNOLDsgnPin* pin = f.makePin(f.pinA, "A");
    CNOLDsgnPort* port = f.makePort(f.in, "IN");
    // From here on, links also write to the host records, so a repeated link would have to reach
    // the database to change anything.
    const CNOLSrcUpdateGuard writing(true);
    SignalFixture::link(net, pin);
    SignalFixture::link(net, port);
    // Clears the edit state, so the check below can show that the repeated links marked nothing.
    net->setStateEditNone();

    // Every host call that a connection could make now fails, so the repeated links below pass
    // only if they make none of these calls.
    Quarry::ScopedFaults faults;
    for (const char* call : {"INet::Connect", "IPin::Connect", "IPort::Connect", "LockerT::Lock"})
        Quarry::Faults::FailAlways(call);
    SignalFixture::link(net, pin);
    SignalFixture::link(net, port);
    EXPECT_EQ(net->getStateEdit(), CNOLDsgnObj::EDIT_NONE);
    // Only the pin and the port are counted: the second round added no duplicates.
    EXPECT_EQ(net->getCountConnect(noneObjectType), 2u);
    // The pin's width was taken up by the first link and is not taken again by the second.
    EXPECT_EQ(pin->getCurrentWidth(), 0);
}

TEST(Net, PinCountsItsInstanceWhichCannotBeDisconnectedItself) {
    MemoryModel m;
    CNOLDsgnNet* net = m.make<CNOLDsgnNet>();
    CNOLDsgnComp* comp = m.make<CNOLDsgnComp>();
    CNOLDsgnPin* a = m.make<CNOLDsgnPin>();
    CNOLDsgnPin* b = m.make<CNOLDsgnPin>();
    // Both pins belong to the instance, so connecting either of them makes the net report the
    // instance as connected.
    a->setParent(comp);
    b->setParent(comp);
    net->connectObj(a);
    net->connectObj(b);
    EXPECT_TRUE(net->isConnect(comp->getUID()));

    net->connectObj(comp); // connected through its pins already: nothing
    // The instance is reported by isConnect but is not one of the counted connections: the count
    // stays at the two pins.
    EXPECT_EQ(net->getCountConnect(noneObjectType), 2u);
    // The instance can only leave the net when its last pin does, so disconnecting it directly is
    // refused with code 102.
    const CNOLDataLayerError error = errorOf([&] { net->disconnectObj(comp); });
    EXPECT_EQ(error.getCode(), 102);
    EXPECT_EQ(error.getMessage(), MSG_CANNOT_DISCONNECT);
    EXPECT_EQ(error.getDetail(), LBL_NET);

    net->disconnectObj(a);
    EXPECT_TRUE(net->isConnect(comp->getUID())) << "B is still on the net";
    net->disconnectObj(b);
    EXPECT_FALSE(net->isConnect(comp->getUID()));
}

TEST(Net, RefusesKindsItDoesNotHoldBeforeAnythingChanges) {
    MemoryModel m;
    // Each of these kinds is one a net does not hold; each one gets a fresh net, so an earlier
    // refusal cannot affect the next case.
    const std::function<CNOLDsgnObj*()> kinds[] = {
        [&] { return m.make<CNOLDsgnNet>(); }, [&] { return m.make<CNOLDsgnBlock>(); },
        [&] { return m.make<CNOLDsgnComp>(); }, [&] { return m.make<CNOLDsgnDesign>(); }};
    for (const auto& make : kinds) {
        CNOLDsgnNet* net = m.make<CNOLDsgnNet>();
        // The net is marked as drawn. The check below expects the other object to stay
        // EDITOR_TABLE, which shows that the refusal happens before the editor mark spreads.
        net->setAsAlterableBy(CNOLDsgnObj::EDITOR_DRAWN);
        net->setStateEditNone();
        CNOLDsgnObj* other = make();
        SCOPED_TRACE(getDsgnObjTypeName(other));
        const CNOLDataLayerError error = errorOf([&] { net->connectObj(other); });
        EXPECT_EQ(error.getCode(), 102);
        EXPECT_EQ(error.getMessage(), MSG_CANNOT_CONNECT);
        EXPECT_EQ(error.getDetail(), LBL_NET);
        // The memory model has no record behind the net, so the error carries no record path.
        EXPECT_TRUE(error.getPath().second.IsEmpty());
        EXPECT_FALSE(net->isConnect(other->getUID()));
        EXPECT_EQ(other->isAlterableBy(), CNOLDsgnObj::EDITOR_TABLE);
        EXPECT_EQ(net->getStateEdit(), CNOLDsgnObj::EDIT_NONE);
    }
}

TEST(Net, OwnerIsABlockAnyOtherOwnerIsIgnored) {
    MemoryModel m;
    CNOLDsgnNet* net = m.make<CNOLDsgnNet>();
    CNOLDsgnBlock* block = m.make<CNOLDsgnBlock>();
    net->setParent(block);
    net->setStateEditNone();
    // A group and a bus are both ignored as owners: the block stays the parent and the edit state
    // is not touched.
    for (CNOLDsgnObj* other :
         {static_cast<CNOLDsgnObj*>(m.make<CNOLDsgnGroup>()), static_cast<CNOLDsgnObj*>(m.make<CNOLDsgnBus>())}) {
        net->setParent(other);
        EXPECT_EQ(net->getParent(), block);
        EXPECT_EQ(net->getStateEdit(), CNOLDsgnObj::EDIT_NONE);
    }
    // Unlike the ignored kinds, nullptr does clear the owner.
    net->setParent(nullptr);
    EXPECT_EQ(net->getParent(), nullptr);
}

TEST(Net, RenameWritesTheLabelFirst) {
    SignalFixture f;
    CNOLDsgnNet* net = f.makeNet(f.n1, "N1");
    const CNOLSrcUpdateGuard writing(true);
    {
        Quarry::ScopedFaults faults;
        // Only the host's label write fails, so a failed rename shows that the label is written
        // before the name changes in memory.
        Quarry::Faults::FailNext("INet::SetLabel");
        const CNOLDataLayerError error = errorOf([&] { net->setName("CLK"); });
        EXPECT_EQ(error.getCode(), 205);
        EXPECT_EQ(error.getMessage(), MSG_CANNOT_RENAME_OBJECT);
        // The detail ends with the old name "N1", since the rename never took effect, and the path
        // holds the net's own record.
        EXPECT_EQ(error.getDetail(), std::string(LBL_NET) + "N1");
        EXPECT_EQ(error.getPath().second, Quarry::ListT<Quarry::Index>{f.n1});
        EXPECT_EQ(net->getName(), "N1");
    }
    net->setName("CLK");
    EXPECT_EQ(net->getName(), "CLK");
    EXPECT_EQ(f.hostNetLabel(f.n1), "CLK");
}

TEST(Net, GlobalFlagIsWrittenFirstAndSupplyStaysInMemory) {
    SignalFixture f;
    CNOLDsgnNet* net = f.makeNet(f.n1, "N1");
    const CNOLSrcUpdateGuard writing(true);
    // With write-through on, the global flag reaches the host record as well as memory.
    net->setGlobal();
    EXPECT_TRUE(net->isGlobal());
    EXPECT_TRUE(f.hostNetGlobal(f.n1));
    {
        Quarry::ScopedFaults faults;
        // A failing host write refuses with 208 and leaves the net global, so the flag is written
        // to the host before memory changes.
        Quarry::Faults::FailNext("INet::SetGlobal");
        const CNOLDataLayerError error = errorOf([&] { net->setLocal(); });
        EXPECT_EQ(error.getCode(), 208);
        EXPECT_EQ(error.getMessage(), MSG_CANNOT_SET_OBJECT_TYPE);
        EXPECT_TRUE(net->isGlobal());
    }
    net->setLocal();
    EXPECT_FALSE(f.hostNetGlobal(f.n1));

    // The supply mark never reaches the database, so nothing there can refuse it.
    Quarry::ScopedFaults faults;
    // Locking and net lookups fail from here on. setSupply still succeeding shows that it makes
    // neither call.
    Quarry::Faults::FailAlways("LockerT::Lock");
    Quarry::Faults::FailAlways("IUIDManager::GetNet");
    net->setStateEditNone();
    net->setSupply();
    EXPECT_TRUE(net->isSupply());
    // Although nothing is written, the change is still recorded as an edit.
    EXPECT_EQ(net->getStateEdit(), CNOLDsgnObj::EDIT_MODIFIED);
    net->setNotSupply();
    EXPECT_FALSE(net->isSupply());
}

TEST(Net, WritesWithoutAnOpenProjectFailInsteadOfReachingForNoDatabase) {
    MemoryModel m;
    CNOLDsgnNet* net = m.make<CNOLDsgnNet>();
    // Set while write-through is still off, so this name is held only in memory.
    net->setName("N1");
    const CNOLSrcUpdateGuard writing(true);
    // There is no open project, so with write-through on the rename fails with 202 and the name
    // stays "N1".
    const CNOLDataLayerError error = errorOf([&] { net->setName("N2"); });
    EXPECT_EQ(error.getCode(), 202);
    EXPECT_EQ(net->getName(), "N1");
}

TEST(Net, CopyHoldsTheSameConnectionsAndFlags) {
    MemoryModel m;
    CNOLDsgnNet* net = m.make<CNOLDsgnNet>();
    CNOLDsgnPin* pin = m.make<CNOLDsgnPin>();
    CNOLDsgnBus* bus = m.make<CNOLDsgnBus>();
    net->connectObj(pin);
    net->connectObj(bus);
    net->setSupply();
    net->setGlobal();
    // The copy has one pin and one bus connection, two in all, and both the supply and global
    // flags.
    const CNOLDsgnNet copy(*net);
    EXPECT_EQ(copy.getCountConnect(CNOLDsgnPin::isType), 1u);
    EXPECT_EQ(copy.getCountConnect(CNOLDsgnBus::isType), 1u);
    EXPECT_EQ(copy.getCountConnect(noneObjectType), 2u);
    EXPECT_TRUE(copy.isSupply());
    EXPECT_TRUE(copy.isGlobal());
    CNOLDsgnNet assigned(nullptr);
    assigned.connectObj(m.make<CNOLDsgnPort>());
    // Assignment replaces the connections the target had: its port is gone, and only the source's
    // two remain.
    assigned = *net;
    EXPECT_EQ(assigned.getCountConnect(CNOLDsgnPort::isType), 0u);
    EXPECT_EQ(assigned.getCountConnect(noneObjectType), 2u);
}

// ---- differential pairs --------------------------------------------------------------------------------------

TEST(DiffPairStorage, EachFlowStoresThePairItsOwnWay) {
    // code is the expected refusal for a flow that cannot store pairs; partners and attribute say
    // which host fields a successful store fills.
    struct Case {
        const char* flow;
        int code; // 0: stored
        bool partners;
        bool attribute;
    };
    const Case cases[] = {
        {"", 103, false, false},
        {"SK", 0, true, false},
        {"NETLIST", 0, true, true},
        {"BoardFlow", 0, true, false},
    };
    const std::string attribute = diffPairAttribute();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("flow '") + c.flow + "'");
        SignalFixture f(c.flow);
        CNOLDsgnNet* n1 = f.makeNet(f.n1, "N1");
        CNOLDsgnNet* n2 = f.makeNet(f.n2, "N2");
        CNOLDsgnDiffPair* pair = f.makePair("N");
        const CNOLSrcUpdateGuard writing(true);
        // The pair's side of each link comes first. The write happens on the net's side, in
        // n1->connectObj(pair).
        pair->connectObj(n1);
        pair->connectObj(n2);
        if (c.code) {
            const CNOLDataLayerError error = errorOf([&] { n1->connectObj(pair); });
            EXPECT_EQ(error.getCode(), c.code);
            EXPECT_EQ(error.getMessage(), MSG_CANNOT_SET_NETS_IN_DIFFPAIR);
            EXPECT_EQ(error.getDetail(), std::string(LBL_NET) + "N1");
            EXPECT_EQ(error.getPath().second, Quarry::ListT<Quarry::Index>{f.n1});
            EXPECT_FALSE(n1->isConnect(pair->getUID()));
            // Taken in memory, the pair cannot be dissolved in the database either.
            {
                // With write-through off, the net takes the pair in memory only, giving a joined
                // pair whose undo must then be written.
                const CNOLSrcUpdateGuard loading(false);
                n1->connectObj(pair);
            }
            // Disconnecting is a write too, so it fails in the same flow with the same code and
            // leaves the net in the pair.
            const CNOLDataLayerError undo = errorOf([&] { n1->disconnectObj(pair); });
            EXPECT_EQ(undo.getCode(), c.code);
            EXPECT_EQ(undo.getMessage(), MSG_CANNOT_UNDIFFPAIR_NETS);
            EXPECT_TRUE(n1->isConnect(pair->getUID()));
            continue;
        }
        n1->connectObj(pair);
        n2->connectObj(pair);
        // Each net's partner field names the other net's record, or is empty when the flow keeps
        // no partners.
        EXPECT_EQ(f.hostPartner(f.n1), c.partners ? f.n2 : Quarry::Index());
        EXPECT_EQ(f.hostPartner(f.n2), c.partners ? f.n1 : Quarry::Index());
        // The last net to join writes the value: its own label first.
        EXPECT_EQ(f.hostNetAttribute(f.n1, attribute), c.attribute ? "N2,N1" : "(none)");
        EXPECT_EQ(f.hostNetAttribute(f.n2, attribute), c.attribute ? "N2,N1" : "(none)");

        n1->disconnectObj(pair);
        // Leaving clears N1's partner and attribute.
        EXPECT_EQ(f.hostPartner(f.n1), Quarry::Index());
        EXPECT_EQ(f.hostNetAttribute(f.n1, attribute), "(none)");
        EXPECT_EQ(f.hostNetAttribute(f.n2, attribute), c.attribute ? "N2,N1" : "(none)") << "only N1 is written";
        EXPECT_FALSE(n1->isConnect(pair->getUID()));
    }
}

namespace {
struct StoredPair {
    CNOLDsgnNet* n1;
    CNOLDsgnNet* n2;
    CNOLDsgnDiffPair* pair;
};
// Nets N1 and N2 joined in the pair N, written through in the fixture's flow.
StoredPair storePair(SignalFixture& f) {
    // Braced initialisers are evaluated in order, so N1 is made before N2 and both are made before
    // the pair.
    StoredPair p{f.makeNet(f.n1, "N1"), f.makeNet(f.n2, "N2"), f.makePair("N")};
    const CNOLSrcUpdateGuard writing(true);
    // The pair side first, then each net's side written through, as in the flow test above.
    p.pair->connectObj(p.n1);
    p.pair->connectObj(p.n2);
    p.n1->connectObj(p.pair);
    p.n2->connectObj(p.pair);
    return p;
}
} // namespace

TEST(DiffPairStorage, APairTheDatabaseCannotDissolveIs349AndStays) {
    struct Case {
        const char* flow;
        // "SK" dissolves a pair with its own host call, while "NETLIST" removes the attribute.
        const char* failingCall; // the write that dissolves the pair in that flow
    };
    const Case cases[] = {{"SK", "INet::UnDiffPair"}, {"NETLIST", "INet::RemoveAttribute"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flow);
        SignalFixture f(c.flow);
        const auto [n1, n2, pair] = storePair(f);
        const CNOLSrcUpdateGuard writing(true);
        const Quarry::ScopedFaults faults;
        Quarry::Faults::FailAlways(c.failingCall);
        const CNOLDataLayerError error = errorOf([&] { n1->disconnectObj(pair); });
        // Both flows report 349 and keep N1 in the pair.
        EXPECT_EQ(error.getCode(), 349);
        EXPECT_EQ(error.getMessage(), MSG_CANNOT_UNDIFFPAIR_NETS);
        EXPECT_EQ(error.getDetail(), std::string(LBL_NET) + "N1");
        EXPECT_EQ(error.getPath().second, Quarry::ListT<Quarry::Index>{f.n1});
        EXPECT_TRUE(n1->isConnect(pair->getUID()));
        // At least one hit shows that the failure came from the call that was made to fail, not
        // from an earlier step.
        EXPECT_GE(Quarry::Faults::GetHits(c.failingCall), 1);
    }
}

TEST(DiffPairStorage, OnlyAPairOfThisNetAndOneOtherIsWritten) {
    struct Case {
        const char* name;
        // Index 0 of the nets array below is left empty, so these numbers match the net names.
        std::vector<int> before; // nets the pair holds when N1 joins: 1 N1, 2 N2, 3 N3
    };
    const Case cases[] = {
        {"pair holding only N1", {1}},
        {"pair holding three nets", {1, 2, 3}},
        {"pair holding two other nets", {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Flow 0 stores no pairs: any write would fail with 103.
        SignalFixture f("");
        // The nullptr at index 0 is never used: case lists start at 1.
        CNOLDsgnNet* nets[] = {nullptr, f.makeNet(f.n1, "N1"), f.makeNet(f.n2, "N2"), f.makeNet(f.n3, "N3")};
        CNOLDsgnDiffPair* pair = f.makePair("N");
        for (int n : c.before)
            pair->connectObj(nets[n]);
        const CNOLSrcUpdateGuard writing(true);
        // None of the three pair shapes is a pair of N1 and exactly one other net. The join
        // succeeding in a flow that would refuse any write shows that nothing was written.
        nets[1]->connectObj(pair);
        EXPECT_TRUE(nets[1]->isConnect(pair->getUID()));
        EXPECT_EQ(f.hostPartner(f.n1), Quarry::Index());
    }
}

TEST(DiffPairStorage, NetlistRenameRenamesThePairAttributeOfBothNets) {
    SignalFixture f("NETLIST");
    const auto [n1, n2, pair] = storePair(f);
    const CNOLSrcUpdateGuard writing(true);
    // In the stored pair the attribute was "N2,N1". After the rename, each net holds "CLK_P,N2",
    // with the renamed net's label first.
    n1->setName("CLK_P");
    EXPECT_EQ(f.hostNetLabel(f.n1), "CLK_P");
    EXPECT_EQ(f.hostNetAttribute(f.n1, diffPairAttribute()), "CLK_P,N2");
    EXPECT_EQ(f.hostNetAttribute(f.n2, diffPairAttribute()), "CLK_P,N2");
}

TEST(DiffPairStorage, PartnerLabelThatCannotBeReadIsAnErrorNotAnEmptyValue) {
    SignalFixture f("NETLIST");
    CNOLDsgnNet* n1 = f.makeNet(f.n1, "N1");
    CNOLDsgnNet* n2 = f.makeNet(f.n2, "N2");
    CNOLDsgnDiffPair* pair = f.makePair("N");
    pair->connectObj(n1);
    pair->connectObj(n2);
    Quarry::ScopedFaults faults;
    // The first label read fails. That read is of the partner N2, since N1's own label is already
    // in memory.
    Quarry::Faults::FailNext("INet::GetLabel");
    const CNOLSrcUpdateGuard writing(true);
    const CNOLDataLayerError error = errorOf([&] { n1->connectObj(pair); });
    // An unreadable partner label refuses with 347 and writes no attribute, instead of storing a
    // value built from an empty label.
    EXPECT_EQ(error.getCode(), 347);
    EXPECT_EQ(error.getMessage(), MSG_CANNOT_SET_NETS_IN_DIFFPAIR);
    EXPECT_EQ(f.hostNetAttribute(f.n1, diffPairAttribute()), "(none)");
    EXPECT_FALSE(n1->isConnect(pair->getUID()));
}

TEST(DiffPair, SecondPairIsRefused) {
    MemoryModel m;
    CNOLDsgnNet* net = m.make<CNOLDsgnNet>();
    CNOLDsgnBus* bus = m.make<CNOLDsgnBus>();
    // The same check runs on a net and on a bus, the two kinds a pair holds.
    for (CNOLDsgnSrcObj* signal : {static_cast<CNOLDsgnSrcObj*>(net), static_cast<CNOLDsgnSrcObj*>(bus)}) {
        SCOPED_TRACE(getDsgnObjTypeName(signal));
        CNOLDsgnDiffPair* first = m.make<CNOLDsgnDiffPair>();
        CNOLDsgnDiffPair* second = m.make<CNOLDsgnDiffPair>();
        SignalFixture::link(first, signal);
        second->setAsAlterableBy(CNOLDsgnObj::EDITOR_TABLE);
        signal->setAsAlterableBy(CNOLDsgnObj::EDITOR_DRAWN);
        // A signal already in one pair refuses a second one with 337. The second pair keeps
        // EDITOR_TABLE, so nothing spread to it before the refusal.
        const CNOLDataLayerError error = errorOf([&] { signal->connectObj(second); });
        EXPECT_EQ(error.getCode(), 337);
        EXPECT_EQ(error.getMessage(), MSG_OBJECT_IS_ALREADY_CONNECTED);
        EXPECT_EQ(error.getDetail(), signal == net ? LBL_NET : LBL_BUS);
        EXPECT_EQ(signal->getCountConnect(CNOLDsgnDiffPair::isType), 1u);
        EXPECT_EQ(second->isAlterableBy(), CNOLDsgnObj::EDITOR_TABLE);
    }
}

TEST(DiffPair, MembersCountTheirBlockAndOtherKindsAreIgnored) {
    MemoryModel m;
    CNOLDsgnBlock* block = m.make<CNOLDsgnBlock>();
    CNOLDsgnNet* net = m.make<CNOLDsgnNet>();
    net->setParent(block);
    CNOLDsgnDiffPair* pair = m.make<CNOLDsgnDiffPair>();
    pair->setAsAlterableBy(CNOLDsgnObj::EDITOR_DRAWN);
    pair->connectObj(net);
    // The pair reports the member net's block as connected, and the drawn mark spreads to the net.
    EXPECT_TRUE(pair->isConnect(block->getUID()));
    EXPECT_EQ(net->isAlterableBy(), CNOLDsgnObj::EDITOR_DRAWN);

    pair->setStateEditNone();
    CNOLDsgnPin* pin = m.make<CNOLDsgnPin>();
    CNOLDsgnPort* port = m.make<CNOLDsgnPort>();
    // Pins and ports are ignored: the count stays at the one net and the edit state stays clear.
    pair->connectObj(pin);
    pair->connectObj(port);
    EXPECT_EQ(pair->getCountConnect(noneObjectType), 1u);
    EXPECT_FALSE(pair->isConnect(pin->getUID()));
    EXPECT_EQ(pin->isAlterableBy(), CNOLDsgnObj::EDITOR_TABLE);
    EXPECT_EQ(pair->getStateEdit(), CNOLDsgnObj::EDIT_NONE);

    pair->disconnectObj(net);
    // Once the last member net leaves, the pair no longer reports the block.
    EXPECT_FALSE(pair->isConnect(block->getUID()));
    EXPECT_EQ(pair->getCountConnect(noneObjectType), 0u);

    // A group is refused as owner with 102, while a block is accepted below.
    const CNOLDataLayerError error = errorOf([&] { pair->setParent(m.make<CNOLDsgnGroup>()); });
    EXPECT_EQ(error.getCode(), 102);
    EXPECT_EQ(error.getMessage(), MSG_CANNOT_SET_OWNER_FOR_OBJECT);
    EXPECT_EQ(error.getDetail(), LBL_DIFFPAIR);
    pair->setParent(block);
    EXPECT_EQ(pair->getParent(), block);

    // Named in memory only: nothing is there to write to.
    const CNOLSrcUpdateGuard writing(true);
    // Unlike the net rename without a project, which failed with 202, the pair's rename succeeds
    // with write-through on, because a pair has no record to write.
    pair->setName("CLK");
    EXPECT_EQ(pair->getName(), "CLK");
}

TEST(DiffPair, OtherClientsAreAskedOfTheFirstTwoMembers) {
    // Each member: 'o' made by another client, 't' by this one; nets are asked before buses.
    struct Case {
        const char* nets;
        const char* buses;
        bool expected;
    };
    // Only the first two members count, nets before buses. "oot" reads o,o and is true; "to" is
    // false; "t","oo" reads t,o and is false; a lone "o" is true.
    const Case cases[] = {
        {"", "", false},  {"o", "", true},   {"t", "", false},   {"ot", "", false},
        {"oo", "", true}, {"to", "", false}, {"ooo", "", true},  {"oot", "", true},
        {"", "oo", true}, {"", "ot", false}, {"t", "oo", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.nets) + "|" + c.buses);
        MemoryModel m;
        CNOLDsgnDiffPair* pair = m.make<CNOLDsgnDiffPair>();
        // Serial numbers start at 1 and go up with each member, so no two members share a UID.
        std::uint32_t serial = 1;
        auto add = [&](CNOLDsgnSrcObj* member, char who) {
            // This provider has no session: its id is 0.
            member->setUIDSrc(
                Quarry::Index::Make(who == 'o' ? 7u : m.data.getSessionID(), Quarry::eObjectNet, serial++));
            pair->connectObj(member);
        };
        for (const char* who = c.nets; *who; ++who)
            add(m.make<CNOLDsgnNet>(), *who);
        for (const char* who = c.buses; *who; ++who)
            add(m.make<CNOLDsgnBus>(), *who);
        EXPECT_EQ(pair->isFromOthersClients(), c.expected);
    }
}

TEST(DiffPair, CopyHoldsTheSameMembers) {
    MemoryModel m;
    CNOLDsgnDiffPair* pair = m.make<CNOLDsgnDiffPair>();
    pair->connectObj(m.make<CNOLDsgnNet>());
    pair->connectObj(m.make<CNOLDsgnNet>());
    // The copy holds the same two nets and no buses.
    const CNOLDsgnDiffPair copy(*pair);
    EXPECT_EQ(copy.getCountConnect(CNOLDsgnNet::isType), 2u);
    EXPECT_EQ(copy.getCountConnect(CNOLDsgnBus::isType), 0u);
    EXPECT_EQ(copy.getCountConnect(noneObjectType), 2u);
}

// ---- buses ---------------------------------------------------------------------------------------------------

TEST(Bus, NameExpandsIntoMemberNames) {
    struct Case {
        const char* name;
        std::vector<std::string> members;
    };
    const Case cases[] = {
        {"D[3:0]", {"D3", "D2", "D1", "D0"}},
        {"A[0:1],CLK", {"A0", "A1", "CLK"}},
        {"A,B", {"A", "B"}},
        {"", {}},
        {"D[3:", {}},
    };
    MemoryModel m;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNOLDsgnBus* bus = m.make<CNOLDsgnBus>();
        // The two-member name set first means each case has to replace an existing list, not fill
        // an empty one.
        bus->setName("X[1:0]");
        bus->setName(c.name);
        EXPECT_EQ(bus->getName(), c.name);
        EXPECT_EQ(bus->getNets(), c.members);
        EXPECT_EQ(bus->getWidth(), static_cast<int>(c.members.size()));
    }
}

TEST(Bus, RenameWritesTheLabelFirst) {
    SignalFixture f;
    CNOLDsgnBus* bus = f.makeBus(f.busD, "D[3:0]");
    const CNOLSrcUpdateGuard writing(true);
    {
        Quarry::ScopedFaults faults;
        Quarry::Faults::FailNext("IBus::SetLabel");
        // A failed label write refuses with 205; the detail holds the old name, and the width
        // stays at 4 members.
        const CNOLDataLayerError error = errorOf([&] { bus->setName("Q[1:0]"); });
        EXPECT_EQ(error.getCode(), 205);
        EXPECT_EQ(error.getMessage(), MSG_CANNOT_RENAME_OBJECT);
        EXPECT_EQ(error.getDetail(), std::string(LBL_BUS) + "D[3:0]");
        EXPECT_EQ(bus->getWidth(), 4);
    }
    // A name that does not expand still names the record.
    bus->setName("Q[1:");
    EXPECT_EQ(f.hostBusLabel(f.busD), "Q[1:");
    EXPECT_EQ(bus->getWidth(), 0);
}

TEST(Bus, SignalsMapTakesIndexedMembersAndKeepsEntriesAlreadyThere) {
    MemoryModel m;
    CNOLDsgnBus* bus = m.make<CNOLDsgnBus>();
    // Only names with a single index become entries, keyed by that index. Ranges like "D[2:0]" and
    // plain names like "B" are skipped.
    bus->setNets({"A[3]", "B", "C[1]", "D[2:0]", "E[3]"});
    std::map<int, std::string> map{{1, "kept"}};
    bus->getSignalsMap(map);
    // "C[1]" finds key 1 already holding "kept", and "E[3]" finds key 3 already holding "A[3]";
    // neither overwrites it.
    EXPECT_EQ(map, (std::map<int, std::string>{{1, "kept"}, {3, "A[3]"}}));

    bus->setNets({"P", "Q"});
    std::map<int, std::string> plain{{7, "x"}};
    bus->getSignalsMap(plain);
    // Names with no index add nothing, and the existing entry stays.
    EXPECT_EQ(plain, (std::map<int, std::string>{{7, "x"}}));
}

// A member-list version names one list of one bus: setting the list, even to the same names, gives a version never
// seen before, and a new bus never shows another's.
TEST(Bus, MemberListVersionChangesWithEverySetAndNeverRepeats) {
    MemoryModel m;
    CNOLDsgnBus* first = m.make<CNOLDsgnBus>();
    CNOLDsgnBus* second = m.make<CNOLDsgnBus>();
    // The two new buses give two distinct starting versions, and each insert below must add a new
    // one.
    std::set<std::uint64_t> seen{first->getNetsVersion(), second->getNetsVersion()};
    for (int i = 0; i < 2; ++i) {
        first->setNets({"A", "B"});
        EXPECT_TRUE(seen.insert(first->getNetsVersion()).second);
    }
    EXPECT_TRUE(seen.insert(m.make<CNOLDsgnBus>()->getNetsVersion()).second);
    // Five distinct versions: two starting ones, two from setting the same list twice, and one
    // from a third bus.
    EXPECT_EQ(seen.size(), 5u);
}

TEST(Bus, SlotOnAllMemberNetsIsOnTheBus) {
    SignalFixture f;
    CNOLDsgnBus* bus = f.makeBus(f.busD, "D[3:0]");
    std::vector<CNOLDsgnNet*> members = f.makeMembers();
    for (CNOLDsgnNet* member : members)
        SignalFixture::link(bus, member);
    // A 4-wide pin whose slot can cover all four member nets of D[3:0].
    CNOLDsgnPin* pin = f.makePin(f.pinA, "A", 4);

    const CNOLSrcUpdateGuard writing(true);
    for (std::size_t i = 0; i < 3; ++i)
        SignalFixture::link(pin, members[i]);
    // Three member nets give the bus a reference count of 3 for the pin, but that is not yet a
    // connection in either direction.
    EXPECT_EQ(bus->getRefCount(pin->getUID()), 3);
    EXPECT_FALSE(pin->isConnect(bus->getUID()));
    EXPECT_FALSE(bus->isConnect(pin->getUID()));
    EXPECT_EQ(bus->getCountConnect(CNOLDsgnPin::isType), 0u);

    // The fourth member net completes the slot, so the pin now joins the bus in memory.
    SignalFixture::link(pin, members[3]);
    EXPECT_TRUE(pin->isConnect(bus->getUID()));
    EXPECT_TRUE(bus->isConnect(pin->getUID()));
    EXPECT_EQ(connectedNames(*bus, CNOLDsgnPin::isType), std::vector<std::string>{"A"});
    EXPECT_TRUE(bus->isConnect(f.comp->getUID())) << "the bus counts the pin's instance";
    // All four nets fill the 4-wide pin, so it has no free width left.
    EXPECT_EQ(pin->getCurrentWidth(), 0);
    EXPECT_EQ(f.hostNetsOfPin(f.pinA), (std::vector<Quarry::Index>{f.d3, f.d2, f.d1, f.d0}));
    EXPECT_EQ(f.hostBusesOfPin(f.pinA), std::vector<Quarry::Index>{}) << "the bus is joined in memory only";

    // Losing one member takes the pin off the bus and its instance with it. The count drops back
    // to 3, and one unit of width is free again.
    SignalFixture::unlink(pin, members[1]);
    EXPECT_FALSE(pin->isConnect(bus->getUID()));
    EXPECT_FALSE(bus->isConnect(pin->getUID()));
    EXPECT_FALSE(bus->isConnect(f.comp->getUID()));
    EXPECT_EQ(bus->getRefCount(pin->getUID()), 3);
    EXPECT_EQ(pin->getCountConnect(CNOLDsgnNet::isType), 3u);
    EXPECT_EQ(pin->getCurrentWidth(), 1);
    // The write-through switch is still on after the bus was joined and left implicitly.
    EXPECT_TRUE(CNOLDsgnSrcObj::getSrcUpdate());

    // Back on all four: back on the bus.
    SignalFixture::link(pin, members[1]);
    EXPECT_TRUE(pin->isConnect(bus->getUID()));
    EXPECT_TRUE(bus->isConnect(pin->getUID()));
    EXPECT_EQ(bus->getRefCount(pin->getUID()), 4);
}

TEST(Bus, SlotReachesTheBusWhenItsLastMemberNetJoins) {
    SignalFixture f;
    CNOLDsgnBus* bus = f.makeBus(f.busD, "D[3:0]");
    std::vector<CNOLDsgnNet*> members = f.makeMembers();
    // A 4-wide port already on all four member nets, before any of them is on the bus.
    CNOLDsgnPort* port = f.makePort(f.out, "OUT", 4);
    for (CNOLDsgnNet* member : members)
        SignalFixture::link(port, member);

    const CNOLSrcUpdateGuard writing(true);
    for (std::size_t i = 0; i < 3; ++i)
        SignalFixture::link(bus, members[i]);
    EXPECT_FALSE(port->isConnect(bus->getUID()));
    // The last member joining the bus brings the port onto the bus. The port's four net
    // connections are not added again.
    SignalFixture::link(bus, members[3]);
    EXPECT_TRUE(port->isConnect(bus->getUID()));
    EXPECT_TRUE(bus->isConnect(port->getUID()));
    EXPECT_EQ(port->getCountConnect(CNOLDsgnNet::isType), 4u) << "no member net is connected twice";
    EXPECT_EQ(port->getCurrentWidth(), 0);
    EXPECT_EQ(bus->getCountConnect(CNOLDsgnNet::isType), 4u);
    EXPECT_TRUE(CNOLDsgnSrcObj::getSrcUpdate());

    // Each net added goes first in the record: D0, D1, D2, D3.
    EXPECT_EQ(f.hostNetsOfBus(f.busD), (std::vector<Quarry::Index>{f.d0, f.d1, f.d2, f.d3}));

    // Removing one member takes the port off the bus. The port keeps its nets, and the host list
    // drops that net while keeping the order of the rest.
    SignalFixture::unlink(bus, members[2]);
    EXPECT_FALSE(port->isConnect(bus->getUID()));
    EXPECT_FALSE(bus->isConnect(port->getUID()));
    EXPECT_EQ(port->getCountConnect(CNOLDsgnNet::isType), 4u) << "the port keeps its nets";
    EXPECT_EQ(bus->getRefCount(port->getUID()), 3);
    EXPECT_EQ(f.hostNetsOfBus(f.busD), (std::vector<Quarry::Index>{f.d0, f.d2, f.d3}));

    // Joining the member again puts the port back on the bus.
    SignalFixture::link(bus, members[2]);
    EXPECT_TRUE(port->isConnect(bus->getUID()));
    EXPECT_TRUE(bus->isConnect(port->getUID()));
}

TEST(Bus, DirectConnectionWritesTheBusAndTakesItsNetsInMemory) {
    for (const bool writeThrough : {true, false}) {
        SCOPED_TRACE(writeThrough ? "writing" : "memory only");
        SignalFixture f;
        CNOLDsgnBus* bus = f.makeBus(f.busD, "D[3:0]");
        std::vector<CNOLDsgnNet*> members = f.makeMembers();
        for (CNOLDsgnNet* member : members)
            SignalFixture::link(bus, member);
        CNOLDsgnPin* pin = f.makePin(f.pinA, "A", 4);

        // The same steps run once with write-through on and once with it off; only the pin's host
        // bus list should differ.
        const CNOLSrcUpdateGuard switched(writeThrough);
        SignalFixture::link(pin, bus);
        // The switch is as the guard set it, so the link did not leave it changed.
        EXPECT_EQ(CNOLDsgnSrcObj::getSrcUpdate(), writeThrough);
        EXPECT_EQ(f.hostBusesOfPin(f.pinA),
                  writeThrough ? std::vector<Quarry::Index>{f.busD} : std::vector<Quarry::Index>{});
        EXPECT_EQ(f.hostNetsOfPin(f.pinA), std::vector<Quarry::Index>{}) << "member nets in memory only";
        // The pin takes each of the bus's four nets, and each net sees the pin, so the bus counts
        // 4 references and the pin's instance.
        EXPECT_EQ(pin->getCountConnect(CNOLDsgnNet::isType), 4u);
        for (CNOLDsgnNet* member : members)
            EXPECT_TRUE(member->isConnect(pin->getUID())) << member->getName();
        EXPECT_EQ(pin->getCurrentWidth(), 0);
        EXPECT_EQ(bus->getRefCount(pin->getUID()), 4);
        EXPECT_TRUE(bus->isConnect(f.comp->getUID()));

        // Unlinking undoes everything: no connections, no references, the instance gone from the
        // bus, and the full width of 4 free again.
        SignalFixture::unlink(pin, bus);
        EXPECT_EQ(CNOLDsgnSrcObj::getSrcUpdate(), writeThrough);
        EXPECT_EQ(f.hostBusesOfPin(f.pinA), std::vector<Quarry::Index>{});
        EXPECT_EQ(pin->getCountConnect(noneObjectType), 0u);
        EXPECT_FALSE(bus->isConnect(pin->getUID()));
        EXPECT_FALSE(bus->isConnect(f.comp->getUID()));
        EXPECT_EQ(bus->getRefCount(pin->getUID()), 0);
        EXPECT_EQ(pin->getCurrentWidth(), 4);
        for (CNOLDsgnNet* member : members)
            EXPECT_FALSE(member->isConnect(pin->getUID())) << member->getName();
    }
}

TEST(Bus, BlocksAndInstancesAreIgnoredOtherKindsRefused) {
    MemoryModel m;
    CNOLDsgnBus* bus = m.make<CNOLDsgnBus>();
    bus->setStateEditNone();
    for (CNOLDsgnObj* ignored :
         {static_cast<CNOLDsgnObj*>(m.make<CNOLDsgnBlock>()), static_cast<CNOLDsgnObj*>(m.make<CNOLDsgnComp>())}) {
        // Blocks and instances are accepted and ignored both ways, adding nothing and leaving the
        // edit state clear.
        bus->connectObj(ignored);
        bus->disconnectObj(ignored);
    }
    EXPECT_EQ(bus->getCountConnect(noneObjectType), 0u);
    EXPECT_EQ(bus->getStateEdit(), CNOLDsgnObj::EDIT_NONE);

    CNOLDsgnBus* other = m.make<CNOLDsgnBus>();
    // Another bus is refused with 102, and the refused bus keeps EDITOR_TABLE.
    const CNOLDataLayerError error = errorOf([&] { bus->connectObj(other); });
    EXPECT_EQ(error.getCode(), 102);
    EXPECT_EQ(error.getMessage(), MSG_CANNOT_CONNECT);
    EXPECT_EQ(error.getDetail(), LBL_BUS);
    EXPECT_EQ(other->isAlterableBy(), CNOLDsgnObj::EDITOR_TABLE);

    // As with pairs, a group is refused as owner with 102.
    const CNOLDataLayerError owner = errorOf([&] { bus->setParent(m.make<CNOLDsgnGroup>()); });
    EXPECT_EQ(owner.getCode(), 102);
    EXPECT_EQ(owner.getMessage(), MSG_CANNOT_SET_OWNER_FOR_OBJECT);
    EXPECT_EQ(owner.getDetail(), LBL_BUS);
}

TEST(Bus, RecordNetListFollowsEachChange) {
    struct Case {
        const char* name;
        // Positions index D3 D2 D1 D0, so {1} reads D2, and {0,1} reads D3 then D2.
        std::vector<int> record; // the record's list before, as indexes into D3 D2 D1 D0
        std::vector<int> memory; // member nets connected in memory before
        // The step run with write-through on; it is given the fixture, the bus and the member nets
        // in position order.
        std::function<void(SignalFixture&, CNOLDsgnBus*, std::vector<CNOLDsgnNet*>&)> change;
        std::vector<int> after;
    };
    // The collection is built with write-through off, so making it and filling it write nothing,
    // and only the change itself reaches the host.
    auto collectionOf = [](SignalFixture& f, std::vector<CNOLDsgnNet*> nets) {
        MemberNets* collection = nullptr;
        {
            const CNOLSrcUpdateGuard loading(false);
            collection = new MemberNets(&f.data);
            registerNewObject(collection, &f.data);
            for (CNOLDsgnNet* net : nets)
                collection->connectObj(net);
        }
        return collection;
    };
    const Case cases[] = {
        {"net added goes first",
         {1},
         {1},
         [](SignalFixture&, CNOLDsgnBus* bus, auto& d) { bus->connectObj(d[0]); },
         {0, 1}},
        {"net already listed is not listed twice",
         {1, 0},
         {1},
         [](SignalFixture&, CNOLDsgnBus* bus, auto& d) { bus->connectObj(d[0]); },
         {0, 1}},
        {"net removed",
         {0, 1, 2},
         {0, 1, 2},
         [](SignalFixture&, CNOLDsgnBus* bus, auto& d) { bus->disconnectObj(d[1]); },
         {0, 2}},
        {"collection added in member order",
         {},
         {3},
         [&](SignalFixture& f, CNOLDsgnBus* bus, auto& d) {
             bus->connectObj(collectionOf(f, {d[2], d[0]}));
         },
         {0, 2, 3}},
        {"empty collection empties the list",
         {0, 1},
         {0, 1},
         [&](SignalFixture& f, CNOLDsgnBus* bus, auto&) { bus->connectObj(collectionOf(f, {})); },
         {}},
        {"collection removed",
         {0, 1, 2},
         {0, 1, 2},
         [&](SignalFixture& f, CNOLDsgnBus* bus, auto& d) { bus->disconnectObj(collectionOf(f, {d[1]})); },
         {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SignalFixture f;
        const std::vector<Quarry::Index> records = {f.d3, f.d2, f.d1, f.d0};
        auto indexesOf = [&](const std::vector<int>& positions) {
            std::vector<Quarry::Index> out;
            for (int p : positions)
                out.push_back(records[static_cast<std::size_t>(p)]);
            return out;
        };
        // The host record starts with the case's list, which may differ from what memory holds.
        f.setHostBusNets(f.busD, indexesOf(c.record));
        CNOLDsgnBus* bus = f.makeBus(f.busD, "D[3:0]");
        std::vector<CNOLDsgnNet*> members = f.makeMembers();
        // Members linked here, before the guard below, are joined in memory only.
        for (int p : c.memory)
            SignalFixture::link(bus, members[static_cast<std::size_t>(p)]);
        const CNOLSrcUpdateGuard writing(true);
        c.change(f, bus, members);
        EXPECT_EQ(f.hostNetsOfBus(f.busD), indexesOf(c.after));
        EXPECT_TRUE(CNOLDsgnSrcObj::getSrcUpdate());
    }
}

TEST(Bus, CollectionConnectsEachOfItsNetsButIsNotListed) {
    SignalFixture f;
    CNOLDsgnBus* bus = f.makeBus(f.busD, "D[3:0]");
    std::vector<CNOLDsgnNet*> members = f.makeMembers();
    MemberNets* collection = new MemberNets(&f.data);
    registerNewObject(collection, &f.data);
    collection->connectObj(members[0]);
    collection->connectObj(members[1]);
    // The bus takes each net of the collection, listed in the collection's order, but does not
    // hold the collection itself.
    bus->connectObj(collection);
    EXPECT_EQ(namesOf({members[0], members[1]}), connectedNames(*bus, CNOLDsgnNet::isType));
    EXPECT_FALSE(bus->isConnect(collection->getUID()));
    // Disconnecting the collection removes all of its nets, leaving the bus with no connections.
    bus->disconnectObj(collection);
    EXPECT_EQ(bus->getCountConnect(noneObjectType), 0u);
}

TEST(Bus, FailuresLeaveTheNetListAndTheSwitchAsTheyWere) {
    SignalFixture f;
    CNOLDsgnBus* bus = f.makeBus(f.busD, "D[3:0]");
    std::vector<CNOLDsgnNet*> members = f.makeMembers();
    // Three of the four members are on the bus, so the fourth would complete it.
    for (std::size_t i = 0; i < 3; ++i)
        SignalFixture::link(bus, members[i]);

    {
        // The database refuses the new list: nothing changes in memory.
        CNOLDsgnPin* pin = f.makePin(f.pinA, "A", 4);
        for (CNOLDsgnNet* member : members)
            SignalFixture::link(pin, member);
        Quarry::ScopedFaults faults;
        // The host refuses the new list. The bus does not take the net, and the pin, already on
        // all four nets, stays off the bus with a count of 3.
        Quarry::Faults::FailNext("IBus::ReplaceNets");
        const CNOLSrcUpdateGuard writing(true);
        const CNOLDataLayerError error = errorOf([&] { bus->connectObj(members[3]); });
        EXPECT_EQ(error.getCode(), 321);
        // The message names the bus and its name, the detail names the net being added ("D0"), and
        // the path holds the bus record.
        EXPECT_EQ(error.getMessage(), std::string(MSG_CANNOT_ADD_TO) + LBL_BUS + "D[3:0]");
        EXPECT_EQ(error.getDetail(), std::string(LBL_NET) + "D0");
        EXPECT_EQ(error.getPath().second, Quarry::ListT<Quarry::Index>{f.busD});
        EXPECT_FALSE(bus->isConnect(members[3]->getUID()));
        EXPECT_EQ(bus->getRefCount(pin->getUID()), 3);
        EXPECT_FALSE(bus->isConnect(pin->getUID()));
        EXPECT_TRUE(CNOLDsgnSrcObj::getSrcUpdate());
        // Takes the pin off all four nets, so it plays no part in the second block.
        SignalFixture::unlink(pin, members[0]);
        SignalFixture::unlink(pin, members[1]);
        SignalFixture::unlink(pin, members[2]);
        SignalFixture::unlink(pin, members[3]);
    }
    {
        // A slot that fails to take the bus: the bus gets its net list back, and write-through its setting.
        BusRefusingPin* pin = new BusRefusingPin(&f.data);
        registerNewObject(pin, &f.data);
        pin->setWidth(4);
        for (CNOLDsgnNet* member : members)
            SignalFixture::link(pin, member);
        const CNOLSrcUpdateGuard writing(true);
        // The fourth member would complete the bus, and the slot's pin then throws 333. The bus is
        // back on its three nets, and write-through is still on.
        const CNOLDataLayerError error = errorOf([&] { bus->connectObj(members[3]); });
        EXPECT_EQ(error.getCode(), 333);
        EXPECT_EQ(connectedNames(*bus, CNOLDsgnNet::isType), namesOf({members[0], members[1], members[2]}));
        EXPECT_EQ(bus->getCountConnect(CNOLDsgnNet::isType), 3u);
        EXPECT_TRUE(CNOLDsgnSrcObj::getSrcUpdate());
    }
}

TEST(BusOwner, SubBusIsWrittenAndCyclesAreRefused) {
    SignalFixture f;
    const Quarry::Index busE = f.addHostBus("E[1:0]");
    const Quarry::Index busF = f.addHostBus("F[1:0]");
    CNOLDsgnBus* d = f.makeBus(f.busD, "D[3:0]");
    CNOLDsgnBus* e = f.makeBus(busE, "E[1:0]");
    // g stands for the bus whose host record is F[1:0].
    CNOLDsgnBus* g = f.makeBus(busF, "F[1:0]");
    const CNOLSrcUpdateGuard writing(true);

    {
        // Itself: nothing, not even a database call.
        Quarry::ScopedFaults faults;
        // Any database lock fails here, so making a bus its own owner passes only if it is ignored
        // without a call and without an edit.
        Quarry::Faults::FailAlways("LockerT::Lock");
        d->setStateEditNone();
        d->setBusOwner(d);
        EXPECT_EQ(d->getBusOwner(), nullptr);
        EXPECT_EQ(d->getStateEdit(), CNOLDsgnObj::EDIT_NONE);
    }

    // The owner is written to E's host record as its parent bus.
    e->setBusOwner(d);
    EXPECT_EQ(e->getBusOwner(), d);
    EXPECT_EQ(f.hostParentBus(busE), f.busD);
    g->setBusOwner(e);

    // D under F would make D a member of itself, through E.
    const CNOLDataLayerError cycle = errorOf([&] { d->setBusOwner(g); });
    EXPECT_EQ(cycle.getCode(), 102);
    EXPECT_EQ(cycle.getMessage(), std::string(MSG_CANNOT_SET_OWNER_FOR_OBJECT) + LBL_BUS + "D[3:0]");
    EXPECT_EQ(d->getBusOwner(), nullptr);
    EXPECT_EQ(f.hostParentBus(f.busD), Quarry::Index());

    {
        Quarry::ScopedFaults faults;
        // A failed detach refuses with 332 and leaves E under D.
        Quarry::Faults::FailNext("IBus::DetachParentBus");
        const CNOLDataLayerError error = errorOf([&] { e->setBusOwner(nullptr); });
        EXPECT_EQ(error.getCode(), 332);
        EXPECT_EQ(error.getDetail(), LBL_BUS);
        EXPECT_EQ(e->getBusOwner(), d);
    }
    // Detaching again succeeds and clears the host parent.
    e->setBusOwner(nullptr);
    EXPECT_EQ(e->getBusOwner(), nullptr);
    EXPECT_EQ(f.hostParentBus(busE), Quarry::Index());
}

TEST(BusOwner, CyclesAreRefusedAlsoInMemoryOnly) {
    MemoryModel m;
    CNOLDsgnBus* a = m.make<CNOLDsgnBus>();
    CNOLDsgnBus* b = m.make<CNOLDsgnBus>();
    CNOLDsgnBus* c = m.make<CNOLDsgnBus>();
    a->setBusOwner(b);
    b->setBusOwner(c);
    // As the loader applies what another client wrote: a cycle there is refused, not followed for ever.
    const CNOLDataLayerError error = errorOf([&] { c->setBusOwner(a); });
    EXPECT_EQ(error.getCode(), 102);
    EXPECT_EQ(c->getBusOwner(), nullptr);
    CNOLDsgnBus* d = m.make<CNOLDsgnBus>();
    // An ordinary chain d->a->b->c is accepted.
    d->setBusOwner(a);
    EXPECT_EQ(d->getBusOwner(), a);
}

TEST(Bus, CopyHasTheSameMembersAndCounts) {
    MemoryModel m;
    CNOLDsgnBus* bus = m.make<CNOLDsgnBus>();
    bus->setName("D[3:0]");
    CNOLDsgnPin* pin = m.make<CNOLDsgnPin>();
    pin->setWidth(4);
    bus->connectObj(pin);
    bus->connectObj(m.make<CNOLDsgnNet>());
    CNOLDsgnBus* owner = m.make<CNOLDsgnBus>();
    bus->setBusOwner(owner);
    const CNOLDsgnBus copy(*bus);
    // The width 4 comes from the copied name. The pin's 4 references and the owner come across,
    // along with the pin and net connections.
    EXPECT_EQ(copy.getWidth(), 4);
    EXPECT_EQ(copy.getNets(), bus->getNets());
    EXPECT_EQ(copy.getRefCount(pin->getUID()), 4);
    EXPECT_EQ(copy.getBusOwner(), owner);
    EXPECT_EQ(copy.getCountConnect(noneObjectType), 2u);
}

} // namespace NOL::TEST::SignalsTest
