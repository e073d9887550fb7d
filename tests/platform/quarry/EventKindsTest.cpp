// Each mutation of the design reports its changes with the kinds and indices the observers rely on.

#include "tests/platform/quarry/EventRecorder.h"
#include "tests/platform/quarry/QuarryFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

namespace NOL::TEST::EventKindsTest {

using namespace Quarry;
using namespace QuarryTest;

namespace {

// Turns a failed call into an exception, which gtest reports as a failure of the test, so setup
// and act lambdas need no result checks of their own.
void must(const Result& r, const char* what = "call") {
    if (!r)
        throw std::runtime_error(std::string(what) + ": " + r.GetMessage());
}

// Shared by a case's setup and act and by the building of its expectations, so records a case made
// can be named in its expected changes.
struct Ctx {
    Fixture& f;
    std::map<std::string, Index> made; // records the case made or looked up

    // An empty name gives the default Index, which expectations use for an empty field; a name the
    // case made wins over the fixture's, and any other name goes to the fixture's at table.
    Index at(const std::string& name) const {
        if (name.empty())
            return Index();
        auto it = made.find(name);
        return it != made.end() ? it->second : f.at.at(name);
    }
    // Each call takes a new write lock on the fixture's snapshot.
    MutableContainerT<ISnapshot> snap() const { return lock(f.snap); }
};

// An expected change; records by fixture name or by the names a case gave what it made ("" = empty index).
struct Expect {
    // One of "Add", "Change", "Connectivity" or "Delete", naming which kind enum the number comes
    // from.
    const char* family;
    // A value of AddKind, ChangeKind, ConnectivityKind or DeleteKind, kept as an int so one struct
    // serves all four.
    int kind;
    // The changed record; other is a second record where the change has one, such as the owning
    // block, the net a pin joins or the group a member leaves.
    const char* index;
    const char* other;
};

struct KindCase {
    const char* name;
    std::function<void(Ctx&)> setup; // runs before the observer is registered
    std::function<void(Ctx&)> act;   // one stored change
    // Order matters: the changes are compared as one list in the order they arrive.
    std::vector<Expect> expect;
};

// Lets gtest print a case by its name.
std::ostream& operator<<(std::ostream& os, const KindCase& c) {
    return os << c.name;
}

// Names the pins of an instance or definition as "<name>.<pin>" in the case's records.
void namePins(Ctx& x, const std::string& name, const ContainerT<const IComp>& comp) {
    // For instance R7 with pins A and B this adds "R7.A" and "R7.B" to made.
    IteratorT<const IPin> pins;
    must(comp->GetIterPins(pins), "GetIterPins");
    for (auto p : pins) {
        String pn;
        p->GetName(pn);
        x.made[name + "." + pn.str()] = indexOf(p);
    }
}

void setAttr(Ctx& x, const std::string& net, const char* name, const char* value) {
    // Adds an attribute with no kind through a write lock on the net.
    must(lock(x.f.net(net))->SetAttribute(name, value), "SetAttribute");
}

// Each act makes one stored change, and expect is the whole content of the first bracket it must
// produce, in order; removals list what they take along, so removing TOP/N1 reports the bus change
// on TOP/D, two pin disconnections and its membership of G before the net itself.
const KindCase kCases[] = {
    // --- additions ---
    {"AddBlock",
     nullptr,
     [](Ctx& x) {
         MutableContainerT<IBlock> b;
         must(x.snap()->AddBlock(b, "NEWBLK", false));
         // The new block is recorded as "NEW"; its Add carries no other record.
         x.made["NEW"] = indexOf(b);
     },
     {{"Add", AddKind::Block, "NEW", ""}}},
    {"AddCompDefinition",
     nullptr,
     [](Ctx& x) {
         MutableContainerT<IComp> d;
         must(x.snap()->AddCompDefinition(d, "lib", "NEWDEF", {eCompSymbol}));
         // A definition's Add carries no owner, unlike a net, bus or port, whose Add names TOP.
         x.made["NEW"] = indexOf(d);
     },
     {{"Add", AddKind::Definition, "NEW", ""}}},
    {"AddGroup",
     nullptr,
     [](Ctx& x) {
         MutableContainerT<IGroup> g;
         must(x.snap()->AddGroup(g, "NEWGRP", eGroupUser));
         // A group's Add also has an empty other.
         x.made["NEW"] = indexOf(g);
     },
     {{"Add", AddKind::Group, "NEW", ""}}},
    {"AddDefaultConfig",
     [](Ctx& x) {
         // B2 is made before the observer is registered, so the bracket holds only the config's
         // Add, with B2 as its other.
         MutableContainerT<IBlock> b;
         must(x.snap()->AddBlock(b, "B2", false));
         x.made["B2"] = indexOf(b);
     },
     [](Ctx& x) {
         MutableContainerT<IConfig> c;
         must(x.snap()->AddDefaultConfig(c, "B2"));
         // The config's index is only known here, so the act itself records it as "NEW".
         x.made["NEW"] = indexOf(c);
     },
     {{"Add", AddKind::Other, "NEW", "B2"}}},
    {"AddNet",
     nullptr,
     [](Ctx& x) {
         MutableContainerT<INet> n;
         // The Add of a net names its block, TOP, as the other record.
         must(lock(x.f.block("TOP"))->AddNet(n, "NEW", {eNetSignal, eNetConnectivity}));
         x.made["NEW"] = indexOf(n);
     },
     {{"Add", AddKind::Net, "NEW", "TOP"}}},
    {"AddBus",
     nullptr,
     [](Ctx& x) {
         MutableContainerT<IBus> b;
         must(lock(x.f.block("TOP"))->AddBus(b, "NEW"));
         // The bus is reported as one Add naming TOP.
         x.made["NEW"] = indexOf(b);
     },
     {{"Add", AddKind::Bus, "NEW", "TOP"}}},
    {"AddPort",
     nullptr,
     [](Ctx& x) {
         MutableContainerT<IPort> p;
         // The port's direction does not appear in the change, only its Add under TOP.
         must(lock(x.f.block("TOP"))->AddPort(p, "NEW", ePinOutput));
         x.made["NEW"] = indexOf(p);
     },
     {{"Add", AddKind::Port, "NEW", "TOP"}}},
    {"AddCompPlacesTheInstanceWithItsPins",
     nullptr,
     [](Ctx& x) {
         // One AddComp reports the instance first and then each pin it got, A before B, each
         // naming the instance.
         MutableContainerT<IComp> c;
         must(lock(x.f.block("TOP"))->AddComp(c, x.f.comp("RES"), "R7"));
         x.made["R7"] = indexOf(c);
         // The pins have no fixture names, so they are named after the act; expectations are built
         // after it, so these names resolve.
         namePins(x, "R7", c);
     },
     {{"Add", AddKind::Instance, "R7", "TOP"},
      {"Add", AddKind::Pin, "R7.A", "R7"},
      {"Add", AddKind::Pin, "R7.B", "R7"}}},
    {"AddPinAddsItToEveryInstance",
     nullptr,
     [](Ctx& x) {
         // Adding pin C to definition RES reports the definition's pin and then a pin for each
         // instance, R1 before R9.
         MutableContainerT<IPin> p;
         must(lock(x.f.comp("RES"))->AddPin(p, "C", ePinBidirectional));
         x.made["RES.C"] = indexOf(p);
         namePins(x, "R1", x.f.comp("TOP/R1"));
         namePins(x, "R9", x.f.comp("LEAFBLK/R9"));
     },
     {{"Add", AddKind::Pin, "RES.C", "RES"},
      {"Add", AddKind::Pin, "R1.C", "TOP/R1"},
      {"Add", AddKind::Pin, "R9.C", "LEAFBLK/R9"}}},
    {"AddObjectToGroup",
     nullptr,
     [](Ctx& x) { must(lock(x.f.group("G"))->AddObject(x.f["TOP/N2"])); },
     {{"Add", AddKind::GroupMember, "TOP/N2", "G"}}},

    // --- names, types, flags ---
    {"BlockSetName",
     nullptr,
     [](Ctx& x) { must(lock(x.f.block("TOP"))->SetName("TOP2")); },
     {{"Change", ChangeKind::Name, "TOP", ""}}},
    {"BlockSetType",
     nullptr,
     [](Ctx& x) {
         // Setting two flags still reports a single Type change.
         must(lock(x.f.block("TOP"))->SetType({eBlockLogical, eBlockDrawn}));
     },
     {{"Change", ChangeKind::Type, "TOP", ""}}},
    {"BlockSetAsTopLevel",
     nullptr,
     [](Ctx& x) { must(lock(x.f.block("TOP"))->SetAsTopLevel(false)); },
     {{"Change", ChangeKind::TopLevel, "TOP", ""}}},
    {"DefinitionSetName",
     nullptr,
     [](Ctx& x) { must(lock(x.f.comp("RES"))->SetName("RESISTOR")); },
     {{"Change", ChangeKind::Name, "RES", ""}}},
    {"DefinitionSetChildBlock",
     [](Ctx& x) {
         // CHIPBLK is made before the observer is registered, so setting it as the child block is
         // the only change seen.
         MutableContainerT<IBlock> b;
         must(x.snap()->AddBlock(b, "CHIPBLK", false));
         x.made["CHIPBLK"] = indexOf(b);
     },
     [](Ctx& x) {
         // Containers from setup are not kept, so the act fetches the block again by the index
         // setup stored.
         ContainerT<const IBlock> b;
         must(x.f.uid.GetBlock(b, x.at("CHIPBLK")));
         must(lock(x.f.comp("CHIP"))->SetChildBlock(b));
     },
     {{"Change", ChangeKind::ChildBlock, "CHIP", ""}}},
    {"DefinitionSetDrawnView",
     nullptr,
     [](Ctx& x) { must(lock(x.f.comp("CHIP"))->SetDrawnView(true)); },
     {{"Change", ChangeKind::DrawnView, "CHIP", ""}}},
    {"InstanceSetLabel",
     nullptr,
     [](Ctx& x) { must(lock(x.f.comp("TOP/R1"))->SetLabel("R100")); },
     {{"Change", ChangeKind::Label, "TOP/R1", ""}}},
    {"InstanceSetForwardFlag",
     nullptr,
     [](Ctx& x) { must(lock(x.f.comp("TOP/R1"))->SetInstanceForwardPCBFlag(eForwardNo)); },
     {{"Change", ChangeKind::ForwardPCB, "TOP/R1", ""}}},
    {"InstanceSetArray",
     nullptr,
     [](Ctx& x) {
         // Two array names give a single Array change.
         must(lock(x.f.comp("TOP/R1"))->SetArray({"R1_0", "R1_1"}));
     },
     {{"Change", ChangeKind::Array, "TOP/R1", ""}}},
    {"NetSetLabel",
     nullptr,
     [](Ctx& x) { must(lock(x.f.net("TOP/N1"))->SetLabel("CLK")); },
     {{"Change", ChangeKind::Label, "TOP/N1", ""}}},
    {"NetSetGlobal",
     nullptr,
     [](Ctx& x) { must(lock(x.f.net("TOP/N1"))->SetGlobal(true)); },
     {{"Change", ChangeKind::Global, "TOP/N1", ""}}},
    {"BusSetLabel",
     nullptr,
     [](Ctx& x) { must(lock(x.f.bus("TOP/D"))->SetLabel("DATA")); },
     {{"Change", ChangeKind::Label, "TOP/D", ""}}},
    {"PinSetName",
     nullptr,
     [](Ctx& x) { must(lock(x.f.pin("RES.A"))->SetName("AA")); },
     {{"Change", ChangeKind::Name, "RES.A", ""}}},
    {"PinSetType",
     nullptr,
     [](Ctx& x) { must(lock(x.f.pin("TOP/U1.P1"))->SetType(ePinOutput)); },
     {{"Change", ChangeKind::Type, "TOP/U1.P1", ""}}},
    {"PinSetWidth",
     nullptr,
     [](Ctx& x) { must(lock(x.f.pin("TOP/U1.P1"))->SetWidth(8)); },
     {{"Change", ChangeKind::Width, "TOP/U1.P1", ""}}},
    {"PortSetName",
     nullptr,
     [](Ctx& x) { must(lock(x.f.port("TOP/IN"))->SetName("IN2")); },
     {{"Change", ChangeKind::Name, "TOP/IN", ""}}},
    {"PortSetNameToABusRange",
     nullptr,
     [](Ctx& x) { must(lock(x.f.port("TOP/IN"))->SetName("IN[3:0]")); },
     {{"Change", ChangeKind::Name, "TOP/IN", ""}, {"Change", ChangeKind::Width, "TOP/IN", ""}}},
    {"PortSetType",
     nullptr,
     [](Ctx& x) { must(lock(x.f.port("TOP/IN"))->SetType(ePinOutput)); },
     {{"Change", ChangeKind::Type, "TOP/IN", ""}}},
    {"GroupSetName",
     nullptr,
     [](Ctx& x) { must(lock(x.f.group("G"))->SetName("G2")); },
     {{"Change", ChangeKind::Name, "G", ""}}},
    {"GroupSetOwner",
     nullptr,
     [](Ctx& x) { must(lock(x.f.group("G"))->SetOwner(x.f["MIDBLK"])); },
     {{"Change", ChangeKind::GroupOwner, "G", ""}}},
    {"GroupSetContentsType",
     nullptr,
     [](Ctx& x) { must(lock(x.f.group("G"))->SetContentsType({eObjectNet})); },
     {{"Change", ChangeKind::GroupContents, "G", ""}}},

    // --- relations ---
    {"BusReplaceNets",
     nullptr,
     [](Ctx& x) { must(lock(x.f.bus("TOP/D"))->ReplaceNets({x.f.net("TOP/N3")})); },
     {{"Change", ChangeKind::BusNets, "TOP/D", ""}}},
    {"BusSetParentBus",
     [](Ctx& x) {
         // Bus E is made before the observer is registered and is fetched again by index in the
         // act.
         MutableContainerT<IBus> e;
         must(lock(x.f.block("TOP"))->AddBus(e, "E"));
         x.made["E"] = indexOf(e);
     },
     [](Ctx& x) {
         ContainerT<const IBus> e;
         must(x.f.uid.GetBus(e, x.at("E")));
         // Only E reports the change, as ParentBus; the parent bus TOP/D reports nothing.
         must(lock(e)->SetParentBus(*lock(x.f.bus("TOP/D"))));
     },
     {{"Change", ChangeKind::ParentBus, "E", ""}}},
    {"SetDiffPairNetReportsBothNets",
     nullptr,
     [](Ctx& x) { must(lock(x.f.net("TOP/N1"))->SetDiffPairNet(*lock(x.f.net("TOP/N2")))); },
     {{"Change", ChangeKind::DiffPairJoined, "TOP/N1", ""}, {"Change", ChangeKind::DiffPairJoined, "TOP/N2", ""}}},
    {"SetDiffPairNetReportsTheFormerPartnerFirst",
     [](Ctx& x) { must(lock(x.f.net("TOP/N1"))->SetDiffPairNet(*lock(x.f.net("TOP/N2")))); },
     [](Ctx& x) { must(lock(x.f.net("TOP/N1"))->SetDiffPairNet(*lock(x.f.net("TOP/N3")))); },
     {{"Change", ChangeKind::DiffPairLeft, "TOP/N2", ""},
      {"Change", ChangeKind::DiffPairJoined, "TOP/N1", ""},
      {"Change", ChangeKind::DiffPairJoined, "TOP/N3", ""}}},
    {"UnDiffPairReportsBothNets",
     [](Ctx& x) { must(lock(x.f.net("TOP/N1"))->SetDiffPairNet(*lock(x.f.net("TOP/N2")))); },
     [](Ctx& x) { must(lock(x.f.net("TOP/N1"))->UnDiffPair()); },
     {{"Change", ChangeKind::DiffPairLeft, "TOP/N1", ""}, {"Change", ChangeKind::DiffPairLeft, "TOP/N2", ""}}},
    {"NetConnectPin",
     nullptr,
     [](Ctx& x) { must(lock(x.f.net("TOP/N2"))->Connect(*lock(x.f.pin("TOP/U1.P3")), -2)); },
     {{"Connectivity", ConnectivityKind::PinConnected, "TOP/U1.P3", "TOP/N2"}}},
    {"NetConnectPort",
     nullptr,
     [](Ctx& x) { must(lock(x.f.net("TOP/N1"))->Connect(*lock(x.f.port("TOP/IN")))); },
     {{"Connectivity", ConnectivityKind::PortConnected, "TOP/IN", "TOP/N1"}}},
    {"PinConnectBus",
     nullptr,
     [](Ctx& x) { must(lock(x.f.pin("TOP/R1.B"))->Connect(*lock(x.f.bus("TOP/D")))); },
     {{"Connectivity", ConnectivityKind::PinConnected, "TOP/R1.B", "TOP/D"}}},
    {"NetDisconnectPin",
     nullptr,
     [](Ctx& x) { must(lock(x.f.net("TOP/N1"))->Disconnect(*lock(x.f.pin("TOP/R1.A")))); },
     {{"Connectivity", ConnectivityKind::PinDisconnected, "TOP/R1.A", "TOP/N1"}}},
    {"PortDisconnectNet",
     nullptr,
     [](Ctx& x) { must(lock(x.f.port("TOP/IN"))->Disconnect(*lock(x.f.net("TOP/N3")))); },
     {{"Connectivity", ConnectivityKind::PortDisconnected, "TOP/IN", "TOP/N3"}}},
    {"RemoveObjectFromGroup",
     nullptr,
     [](Ctx& x) { must(lock(x.f.group("G"))->RemoveObject(x.f["TOP/N1"])); },
     {{"Delete", DeleteKind::GroupMember, "TOP/N1", "G"}}},

    // --- attributes ---
    {"SetAttributeAddsOne",
     nullptr,
     [](Ctx& x) { setAttr(x, "TOP/N1", "X", "1"); },
     {{"Change", ChangeKind::AttributeAdded, "TOP/N1", ""}}},
    {"SetAttributeChangesAValue",
     [](Ctx& x) { setAttr(x, "TOP/N1", "X", "1"); },
     [](Ctx& x) { setAttr(x, "TOP/N1", "X", "2"); },
     {{"Change", ChangeKind::AttributeValue, "TOP/N1", ""}}},
    {"SetAttributesWritesAList",
     nullptr,
     [](Ctx& x) {
         // Writing a list of two attributes reports one Attributes change, not one change per
         // attribute.
         must(lock(x.f.comp("TOP/U1"))
                  ->SetAttributes({Attribute("A", "1", eAttrObject), Attribute("B", "2", eAttrObject)}));
     },
     {{"Change", ChangeKind::Attributes, "TOP/U1", ""}}},
    {"SetAttributeOnADefinition",
     nullptr,
     [](Ctx& x) { must(lock(x.f.comp("CHIP"))->SetAttribute("STAMP", "1", eAttrDefinition)); },
     {{"Change", ChangeKind::AttributeAdded, "CHIP", ""}}},
    {"SetAttributeOnAnOccurrence",
     [](Ctx& x) {
         ContainerT<const IConfig> cfg;
         must(x.f.snap->GetDefaultConfig(cfg, "TOP"));
         ContainerT<const IPath> path;
         // The occurrence of LEAFBLK/R9 through TOP/M1 and MIDBLK/L2; its index is stored as "OCC"
         // for the act and the expectation.
         must(cfg->GetPathByHierarchyIndexes(path, {x.f["TOP/M1"], x.f["MIDBLK/L2"]}));
         ContainerT<const IComp> occ;
         must(path->GetCompInPath(occ, x.f["LEAFBLK/R9"]));
         x.made["OCC"] = indexOf(occ);
     },
     [](Ctx& x) {
         ContainerT<const IComp> occ;
         must(x.f.uid.GetComp(occ, x.at("OCC")));
         // The occurrence-kind value is reported as an AttributeAdded on the occurrence's own
         // index.
         must(lock(occ)->SetAttribute("VALUE", "4k7", eAttrOccurrence));
     },
     {{"Change", ChangeKind::AttributeAdded, "OCC", ""}}},
    {"RemoveAttribute",
     [](Ctx& x) { setAttr(x, "TOP/N1", "X", "1"); },
     [](Ctx& x) { must(lock(x.f.net("TOP/N1"))->RemoveAttribute("X")); },
     {{"Delete", DeleteKind::Attribute, "", "TOP/N1"}}},
    {"RemoveAttributes",
     [](Ctx& x) {
         // Two attributes are set before the observer is registered; removing them all reports one
         // Attributes delete with an empty index and the net as other.
         setAttr(x, "TOP/N1", "X", "1");
         setAttr(x, "TOP/N1", "Y", "1");
     },
     [](Ctx& x) { must(lock(x.f.net("TOP/N1"))->RemoveAttributes()); },
     {{"Delete", DeleteKind::Attributes, "", "TOP/N1"}}},

    // --- removals, with what they take along ---
    {"RemoveNetCutsItsConnectionsMembershipsAndBusesFirst",
     nullptr,
     [](Ctx& x) { must(lock(x.f.block("TOP"))->RemoveNet(x.f["TOP/N1"])); },
     {{"Change", ChangeKind::BusNets, "TOP/D", ""},
      {"Connectivity", ConnectivityKind::PinDisconnected, "TOP/R1.A", "TOP/N1"},
      {"Connectivity", ConnectivityKind::PinDisconnected, "TOP/U1.P1", "TOP/N1"},
      {"Delete", DeleteKind::GroupMember, "TOP/N1", "G"},
      {"Delete", DeleteKind::Net, "TOP/N1", "TOP"}}},
    {"RemoveBusDisconnectsItsPins",
     nullptr,
     [](Ctx& x) { must(lock(x.f.block("TOP"))->RemoveBus(x.f["TOP/D"])); },
     {{"Connectivity", ConnectivityKind::PinDisconnected, "TOP/U1.P4", "TOP/D"},
      {"Delete", DeleteKind::Bus, "TOP/D", "TOP"}}},
    {"RemovePort",
     nullptr,
     [](Ctx& x) { must(lock(x.f.block("TOP"))->RemovePort(x.f["TOP/IN"])); },
     {{"Delete", DeleteKind::Port, "TOP/IN", "TOP"}}},
    {"RemoveCompTakesItsPins",
     nullptr,
     [](Ctx& x) { must(lock(x.f.block("TOP"))->RemoveComp(x.f["TOP/U1"])); },
     {{"Delete", DeleteKind::GroupMember, "TOP/U1", "G"},
      {"Delete", DeleteKind::Instance, "TOP/U1", "TOP"},
      {"Delete", DeleteKind::WithOwner, "TOP/U1.P4", "TOP/U1"},
      {"Delete", DeleteKind::WithOwner, "TOP/U1.P3", "TOP/U1"},
      {"Delete", DeleteKind::WithOwner, "TOP/U1.P2", "TOP/U1"},
      {"Delete", DeleteKind::WithOwner, "TOP/U1.P1", "TOP/U1"}}},
    {"RemovePinTakesTheInstancePins",
     nullptr,
     [](Ctx& x) { must(lock(x.f.comp("CHIP"))->RemovePin(x.f["CHIP.P1"])); },
     {{"Delete", DeleteKind::DefinitionPin, "CHIP.P1", "CHIP"},
      {"Delete", DeleteKind::WithOwner, "TOP/U1.P1", "TOP/U1"}}},
    {"RemoveBlockClearsTheChildBlockAndTakesItsContents",
     [](Ctx& x) {
         // The config's index is needed for the expectation, so it is recorded before the removal;
         // the removal reports the child block change on LEAF, then the block, then its config,
         // net, instance and the instance's pins, B before A.
         ContainerT<const IConfig> cfg;
         must(x.f.snap->GetDefaultConfig(cfg, "LEAFBLK"));
         x.made["LEAFCFG"] = indexOf(cfg);
     },
     [](Ctx& x) { must(x.snap()->RemoveBlock(x.f["LEAFBLK"])); },
     {{"Change", ChangeKind::ChildBlock, "LEAF", ""},
      {"Delete", DeleteKind::Block, "LEAFBLK", ""},
      {"Delete", DeleteKind::WithOwner, "LEAFCFG", "LEAFBLK"},
      {"Delete", DeleteKind::Net, "LEAFBLK/LN", "LEAFBLK"},
      {"Delete", DeleteKind::Instance, "LEAFBLK/R9", "LEAFBLK"},
      {"Delete", DeleteKind::WithOwner, "LEAFBLK/R9.B", "LEAFBLK/R9"},
      {"Delete", DeleteKind::WithOwner, "LEAFBLK/R9.A", "LEAFBLK/R9"}}},
    {"RemoveCompDefinitionTakesItsPins",
     [](Ctx& x) {
         // A definition of its own with pin X is made before the observer is registered, so
         // removing it reports the definition and then its pin.
         MutableContainerT<IComp> d;
         must(x.snap()->AddCompDefinition(d, "lib", "SPARE", {eCompSymbol}));
         MutableContainerT<IPin> p;
         must(d->AddPin(p, "X", ePinInput));
         x.made["SPARE"] = indexOf(d);
         x.made["SPARE.X"] = indexOf(p);
     },
     [](Ctx& x) { must(x.snap()->RemoveCompDefinition(x.at("SPARE"))); },
     {{"Delete", DeleteKind::Definition, "SPARE", ""}, {"Delete", DeleteKind::DefinitionPin, "SPARE.X", "SPARE"}}},
    {"RemoveGroupNamesItsOwner",
     nullptr,
     [](Ctx& x) { must(x.snap()->RemoveGroup(x.f["G"])); },
     {{"Delete", DeleteKind::Group, "G", "TOP"}}},
};

// Has no fixture state: each test builds its own in-memory design.
class EventKinds : public ::testing::TestWithParam<KindCase> {};

} // namespace

TEST_P(EventKinds, EachMutationReportsItsKindWithItsIndices) {
    const KindCase& c = GetParam();
    Recorder rec; // outlives the design: closing it removes the observer
    QRYPI host;
    QUARRY_OK(host.CreateQRY(inMemory("kinds")));
    Fixture f = buildFixture(host);
    Ctx x{f, {}};
    // Setup runs before the observer is registered, so its changes never reach the recorder.
    if (c.setup)
        c.setup(x);
    QUARRY_OK(f.snap->AddEventObserver(&rec));
    c.act(x);
    // Brackets are waited for rather than read at once; the test stops when none arrives.
    ASSERT_TRUE(rec.waitForBrackets(1)) << "no bracket arrived";
    // Built after the act so names the act stored in made resolve; an empty name becomes an empty
    // index.
    std::vector<Change> expected;
    for (const Expect& e : c.expect)
        expected.push_back(Change{e.family, e.kind, x.at(e.index), x.at(e.other)});
    // Only the first bracket is compared, so all of one act's changes must arrive in it.
    const std::vector<Bracket> got = rec.brackets();
    // Compared as text, so order and every field count and a failure shows both lists.
    EXPECT_EQ(text(got[0].changes), text(expected));
    for (bool byOther : got[0].byOther)
        EXPECT_FALSE(byOther) << "the session's own change";
    // Removing the observer before the test ends keeps it from being called once the recorder is
    // gone.
    QUARRY_OK(f.snap->RemoveEventObserver(&rec));
}

INSTANTIATE_TEST_SUITE_P(EveryMutation, EventKinds, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

} // namespace NOL::TEST::EventKindsTest
