/*
 * Tests exposing component pins: each pin of a placed instance gets a net or bus of its own,
 * either through exposeComponentPins, through putComponentOnBlock with exposure asked for, or
 * through exposeExComponentsPins, which takes the chooser's maps of primary, frozen and dynamic
 * pins. Components are written through a host writer by placeComponent, and the results are read
 * back with netNamesOn and busOn. Table tests hand OperationRow entries to run, each holding a
 * description, a setup, an action whose answer is compared with the row's boolean, an empty field
 * and a check. Fault injection through Quarry::Faults drives refused database calls, and the tests
 * then compare the model with a snapshot taken before the call, both after the failure and after
 * an undo.
 */
#include "controller/NOLControllerImpl.h"
#include "datastore/NOLData.h"
#include "datastore/NOLDataHelpers.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLFindConnected.h"
#include "tests/controller/ConnectTestSupport.h"
#include "tests/controller/PortTestSupport.h"
#include "tests/support/OperationHarness.h"
#include "tests/support/SignalFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace NOL::TEST::ExposeTest {

namespace {

using namespace NOLDATALAYER;
using namespace connect;
using NOLCTRL::SNOLExExDynamicPin;
using NOLCTRL::SNOLExExPrimaryPin;
using NOLCTRL::UIDList;

// A component placed by a host client: a definition of its own with pins of the given widths, and optionally a
// global signal name on the definition and on the instance.
void placeComponent(H& h, const std::string& label, std::initializer_list<std::pair<const char*, int>> pins,
                    const std::string& global = "", const std::string& block = "TOP") {
    // The definition and its instance are written through the host writer rather than the
    // controller; setups that go on to use the controller call sync first.
    HostWriter host(h);
    Quarry::MutableContainerT<Quarry::IComp> definition;
    // A plain symbol by default; a global signal name adds the global-signal type, so the
    // definition is both.
    Quarry::BitContainerT<Quarry::ECompType> types{Quarry::eCompSymbol};
    if (!global.empty())
        types = {Quarry::eCompSymbol, Quarry::eCompGlobalSignal};
    // Each label gets its own definition named "DEF_" plus the label, for example DEF_EX for EX.
    // An ASSERT failing here returns from placeComponent only, not from the calling test.
    ASSERT_TRUE(host.snapshot()->AddCompDefinition(definition, "lib", "DEF_" + label, types));
    if (!global.empty()) {
        // The global name is set twice: once as a definition attribute here, and once as an object
        // attribute on the placed instance below.
        ASSERT_TRUE(definition->SetAttribute("Global Signal Name", global, Quarry::eAttrDefinition));
    }
    // Every pin is an output of the given width. In the tests a width of 1 is exposed to a net and
    // a width above 1 to a bus, so a 4-wide pin named "D[0:3]" gets the bus D[0:3].
    for (const auto& [name, width] : pins) {
        Quarry::MutableContainerT<Quarry::IPin> pin;
        ASSERT_TRUE(definition->AddPin(pin, name, Quarry::ePinOutput));
        ASSERT_TRUE(pin->SetWidth(width));
    }
    Quarry::MutableContainerT<Quarry::IComp> placed;
    // The label becomes the instance name that instance() and pinOf() later look up; the block
    // defaults to TOP.
    ASSERT_TRUE(host.block(block)->AddComp(placed, definition.AsConst(), label));
    if (!global.empty()) {
        ASSERT_TRUE(placed->SetAttribute("Global Signal Name", global, Quarry::eAttrObject));
    }
}

// The operation's answer, after checking the output's texts without their path fields.
bool says(H& h, bool answer, const std::vector<std::string>& expected) {
    // EXPECT rather than ASSERT, so a mismatch in the texts still hands the answer back, and an
    // action lambda can check its output and return the operation's result in one expression.
    EXPECT_EQ(textsOf(h.takeOutput()), expected);
    return answer;
}

// Names of every net connected to the pin, in the order getConnect yields them; an empty vector
// means the pin is on no net. The pin must not be null.
std::vector<std::string> netNamesOn(const CNOLDsgnObj* pin) {
    std::vector<std::string> names;
    CNOLDsgnObjIters range;
    pin->getConnect(range, CNOLDsgnNet::isType);
    for (auto it = range.first; it != range.last; ++it)
        names.push_back((*it)->getName());
    return names;
}

// Only the first connected bus is read; an empty string means the pin is on no bus.
std::string busOn(const CNOLDsgnObj* pin) {
    CNOLDsgnObjIters range;
    pin->getConnect(range, CNOLDsgnBus::isType);
    return range.first == range.last ? "" : (*range.first)->getName();
}

const std::string exposed = "(0) [Pin ";

// Joins gtest with the operation harness, so each row's lambdas can cast their harness back to
// this class to reach expose.
class ExposeTest : public ::testing::Test, public OperationHarness {
public:
    bool expose(const std::string& label, bool usePinNames) {
        // The instance is found by label and passed by uid. With usePinNames true each net or bus
        // takes the pin's name; with false the tests expect generated names.
        return controller.exposeComponentPins(uidOf(instance(*this, label)), usePinNames);
    }
};

TEST_F(ExposeTest, ExposingEveryPinOfAComponent) {
    const std::vector<OperationRow> rows = {
        {"a component without pins",
         [](H& h) { placeComponent(h, "NP", {}); },
         [](H& h) {
             // A component with no pins reports error 313, yet the row still expects the answer
             // true.
             return says(h, static_cast<ExposeTest&>(h).expose("NP", true), {"(313) [SymbolNP] Cannot expose pins."});
         },
         true,
         {},
         {}},
        {"pins of nets and a bus, by their names",
         [](H& h) {
             // Two 1-wide pins and one 4-wide pin: the expected texts show nets EA and EB and the
             // bus D[0:3], announced in pin order.
             placeComponent(h, "EX", {{"EA", 1}, {"EB", 1}, {"D[0:3]", 4}});
         },
         [](H& h) {
             return says(h, static_cast<ExposeTest&>(h).expose("EX", true),
                         {"(0) [Pin EA Symbol EX] Pin exposed to Net EA",
                          "(0) [Pin EB Symbol EX] Pin exposed to Net EB",
                          "(0) [Pin D[0:3] Symbol EX] Pin exposed to Bus D[0:3]"});
         },
         true,
         {},
         [](H& h) {
             // Each pin sits on exactly one net, named after the pin.
             EXPECT_EQ(netNamesOn(pinOf(h, "EX", "EA")), std::vector<std::string>{"EA"});
             EXPECT_EQ(netNamesOn(pinOf(h, "EX", "EB")), std::vector<std::string>{"EB"});
             EXPECT_EQ(busOn(pinOf(h, "EX", "D[0:3]")), "D[0:3]");
         }},
        {"generated names, the bus keeping the pin's range",
         [](H& h) {
             // Generated names are asked for below, so only their form can be checked, not their
             // exact text.
             placeComponent(h, "EY", {{"EA", 1}, {"Q<2:5>", 4}});
         },
         [](H& h) {
             EXPECT_TRUE(static_cast<ExposeTest&>(h).expose("EY", false));
             const std::vector<std::string> texts = textsOf(h.takeOutput());
             // One announcement per pin. The wording is not compared because it carries the
             // generated names.
             EXPECT_EQ(texts.size(), 2u);
             return true;
         },
         true,
         {},
         [](H& h) {
             const std::vector<std::string> nets = netNamesOn(pinOf(h, "EY", "EA"));
             ASSERT_EQ(nets.size(), 1u);
             // Generated names begin with '$'. For the bus pin Q<2:5>, a name such as "$" plus any
             // stem plus "<2:5>" passes: it is longer than 5 characters and ends in the pin's
             // range.
             EXPECT_EQ(nets.front().front(), '$');
             const std::string bus = busOn(pinOf(h, "EY", "Q<2:5>"));
             // The size check keeps the substr below in range and leaves at least one character
             // before the range.
             ASSERT_GT(bus.size(), 5u);
             EXPECT_EQ(bus.front(), '$');
             EXPECT_EQ(bus.substr(bus.size() - 5), "<2:5>");
         }},
        {"a component with a global signal: one net for every pin",
         [](H& h) {
             // Both pins belong to a component whose definition and instance name the global
             // signal GX.
             placeComponent(h, "GS", {{"V1", 1}, {"V2", 1}}, "GX");
             // The global signal exists beforehand, as a net of another block.
             h.sync();
             // The busy guard is held for the controller calls in this setup and is released when
             // the lambda ends.
             const CNOLDataBusyGuard busy(&h.data);
             CNOLObjectUID elsewhere;
             // GX is created on CHILD and then made global by name, so on TOP the signal already
             // exists before any pin is exposed.
             ASSERT_TRUE(h.controller.createNet(h.uid("CHILD"), "GX", elsewhere));
             ASSERT_TRUE(h.impl().publicCall([&] { return h.impl().makeNetsGlobalByName(elsewhere); }));
         },
         [](H& h) {
             // Both pins land on the one net GX: the second exposure first warns 335 that the net
             // exists and then joins it.
             return says(h, static_cast<ExposeTest&>(h).expose("GS", true),
                         {"(0) [Pin V1 Symbol GS] Pin exposed to Net GX",
                          "Warning: (335) [Object already exists. ] Net GX",
                          "(0) [Pin V2 Symbol GS] Pin exposed to Net GX"});
         },
         true,
         {},
         [](H& h) {
             EXPECT_EQ(netNamesOn(pinOf(h, "GS", "V1")), std::vector<std::string>{"GX"});
             EXPECT_EQ(netNamesOn(pinOf(h, "GS", "V2")), std::vector<std::string>{"GX"});
         }},
        {"a partly connected pin is left alone; an existing net is taken",
         [](H& h) {
             // W is 2 wide and is connected to B before exposure; A is 1 wide and unconnected.
             placeComponent(h, "PC", {{"W", 2}, {"A", 1}});
             h.sync();
             const CNOLDataBusyGuard busy(&h.data);
             ASSERT_TRUE(h.controller.connectSignalToSlot(h.uid("B"), uidOf(instance(h, "PC")), "W"));
         },
         [](H& h) {
             // W is refused with 337 because it is already connected. The warning for A shows a
             // net A already in the design, which the pin then joins.
             return says(h, static_cast<ExposeTest&>(h).expose("PC", true),
                         {"(337) [PinW] Object is already connected ", "Warning: (335) [Object already exists. ] Net A",
                          "(0) [Pin A Symbol PC] Pin exposed to Net A"});
         },
         true,
         {},
         [](H& h) {
             // W keeps B alone and gets no second net.
             EXPECT_EQ(netNamesOn(pinOf(h, "PC", "W")), std::vector<std::string>{"B"});
             EXPECT_EQ(netNamesOn(pinOf(h, "PC", "A")), std::vector<std::string>{"A"});
         }},
        {"placing an instance with its pins exposed",
         [](H& h) {
             placeComponent(h, "PL0", {{"XA", 1}, {"XB", 1}});
         },
         [](H& h) {
             // The definition is taken from PL0, so PL1 is a second instance of the same
             // definition.
             CNOLDsgnSymbol* definition = nullptr;
             static_cast<CNOLDsgnSymbol*>(instance(h, "PL0"))->getDefinition(definition);
             CNOLObjectUID placed;
             // With the flags set as here, the new instance PL1 is placed on TOP and its pins are
             // exposed under their own names.
             return says(
                 h, h.controller.putComponentOnBlock("PL1", h.uid("TOP"), uidOf(definition), placed, true, true),
                 {"(0) [Pin XA Symbol PL1] Pin exposed to Net XA", "(0) [Pin XB Symbol PL1] Pin exposed to Net XB"});
         },
         true,
         {},
         [](H& h) {
             EXPECT_EQ(netNamesOn(pinOf(h, "PL1", "XA")), std::vector<std::string>{"XA"});
             EXPECT_EQ(netNamesOn(pinOf(h, "PL1", "XB")), std::vector<std::string>{"XB"});
             // Exposure applies only to the new instance; PL0's pins stay unconnected.
             EXPECT_TRUE(netNamesOn(pinOf(h, "PL0", "XA")).empty());
         }},
    };
    // Rows are run in list order, each with its own setup.
    for (const OperationRow& row : rows)
        run(row);
}

// A connection the database refuses is reported by the connection and the pin is not announced as exposed.
TEST_F(ExposeTest, APinWhoseConnectionFailsIsNotAnnounced) {
    // Same shape as the table rows, but run directly, because the fault has to be armed between
    // the setup and the operation.
    placeComponent(*this, "FX", {{"FA", 1}, {"FB", 1}});
    sync();
    const CNOLDataBusyGuard busy(&data);
    // Refreshing and draining the output first leaves only the operation's own texts to inspect
    // below.
    controller.RefreshData();
    takeOutput();
    // The scoped guard clears the armed faults when the test ends.
    const Quarry::ScopedFaults faults;
    // The dry run writes nothing: the first connection of the real run fails.
    Quarry::Faults::FailNext("IPin::Connect");
    // The refused connection does not make the operation answer false.
    EXPECT_TRUE(expose("FX", true));
    const std::vector<std::string> texts = textsOf(takeOutput());
    ASSERT_FALSE(texts.empty());
    // FB, connected after FA's refusal, is still exposed and is announced last.
    EXPECT_EQ(texts.back(), "(0) [Pin FB Symbol FX] Pin exposed to Net FB");
    for (const std::string& text : texts)
        EXPECT_EQ(text.find("Pin exposed to Net FA"), std::string::npos) << text;
    // FA stays unconnected while FB gets its net FB.
    EXPECT_TRUE(netNamesOn(pinOf(*this, "FX", "FA")).empty());
    EXPECT_EQ(netNamesOn(pinOf(*this, "FX", "FB")), std::vector<std::string>{"FB"});
    controller.RefreshData();
    // After a refresh, the database must match the model despite the refused connection.
    expectDatabaseAgrees(*this, "after the refused connection");
}

// ---- The chooser's operation -----------------------------------------------------------------------------------

// The design holds every configured port symbol before any row (see PortFixture).
class ExposeChosenTest : public ports::PortFixture {
public:
    using Primary = std::map<CNOLObjectUID, SNOLExExPrimaryPin>;
    using Frozen = std::map<CNOLObjectUID, UIDList>;
    using Dynamic = std::map<CNOLObjectUID, std::vector<SNOLExExDynamicPin>>;

    // order places the entry in the chooser's table; netName is the wanted signal; a non-empty
    // port asks for a port; current names the net the pin is thought to be on, which is renamed to
    // the wanted name when the pin is really on it.
    static SNOLExExPrimaryPin entry(int order, const std::string& wanted, const std::string& port = "",
                                    const std::string& current = "") {
        SNOLExExPrimaryPin made;
        made.order = order;
        made.netName = wanted;
        made.portName = port;
        made.currentNetName = current;
        return made;
    }
    // Resolves a pin of an instance to the uid used as a map key.
    CNOLObjectUID pin(const std::string& owner, const std::string& name) { return uidOf(pinOf(*this, owner, name)); }
    // The new net GNET with a global-net symbol of GS0's definition, as the chooser's global-net command gives it.
    SNOLExExPrimaryPin onGNETWithSymbolOfGS0() {
        // found set to true, with the definition of GS0, asks for a new symbol of that definition
        // placed beside the net.
        SNOLExExPrimaryPin wanted = entry(0, "GNET");
        wanted.globalSymbol.found = true;
        CNOLDsgnSymbol* definition = nullptr;
        static_cast<CNOLDsgnSymbol*>(instance(*this, "GS0"))->getDefinition(definition);
        wanted.globalSymbol.definition = uidOf(definition);
        return wanted;
    }
    bool exposeChosen(const Primary& primary, const Frozen& frozen = {}, const Dynamic& dynamic = {}) {
        return controller.exposeExComponentsPins(primary, frozen, dynamic, "");
    }
};

// An empty choice must report nothing, leave the model as it was and add no undo step, so canUndo
// keeps its earlier value.
TEST_F(ExposeChosenTest, AnEmptyChoiceChangesNothing) {
    const CNOLDataBusyGuard busy(&data);
    const ModelState before = modelOf(data);
    const bool couldUndo = history.canUndo();
    EXPECT_TRUE(exposeChosen({}));
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
    EXPECT_EQ(differences(modelOf(data), before), "");
    EXPECT_EQ(history.canUndo(), couldUndo);
}

TEST_F(ExposeChosenTest, ChosenPinsGetTheirSignalsInTableOrder) {
    // Static, so that the capture-less action and check lambdas can share the collected lines.
    static std::vector<std::string> order;
    const std::vector<OperationRow> rows = {
        {"entries in table order, a renamed net and frozen pins",
         [](H& h) {
             placeComponent(h, "CH", {{"P1", 1}, {"P2", 1}, {"P3", 1}});
             placeComponent(h, "FZ", {{"Z", 1}});
             h.sync();
             const CNOLDataBusyGuard busy(&h.data);
             CNOLObjectUID net;
             ASSERT_TRUE(h.controller.createNet(h.uid("TOP"), "OLD", net));
             // P3 starts on net OLD, which its entry names as current.
             ASSERT_TRUE(h.controller.connectSignalToSlot(net, uidOf(instance(h, "CH")), "P3"));
         },
         [](H& h) {
             auto& t = static_cast<ExposeChosenTest&>(h);
             // The identities run P1, P2, P3; the table runs P3, P1, P2.
             const Primary primary = {{t.pin("CH", "P1"), entry(1, "S1")},
                                      {t.pin("CH", "P2"), entry(2, "S2")},
                                      {t.pin("CH", "P3"), entry(0, "S3", "", "OLD")}};
             // Z of FZ is frozen to P2, so it must end on P2's signal S2.
             const Frozen frozen = {{t.pin("CH", "P2"), {t.pin("FZ", "Z")}}};
             EXPECT_TRUE(t.exposeChosen(primary, frozen));
             order.clear();
             for (const std::string& text : textsOf(h.takeOutput()))
                 if (text.rfind("(0) [Pin ", 0) == 0)
                     order.push_back(text);
             return true;
         },
         true,
         {},
         [](H& h) {
             EXPECT_EQ(order, (std::vector<std::string>{"(0) [Pin P3 Symbol CH] Pin exposed to Net S3",
                                                        "(0) [Pin P1 Symbol CH] Pin exposed to Net S1",
                                                        "(0) [Pin P2 Symbol CH] Pin exposed to Net S2"}));
             EXPECT_EQ(netNamesOn(pinOf(h, "CH", "P3")), std::vector<std::string>{"S3"});
             // OLD was renamed to S3 rather than replaced, so no net named OLD remains.
             EXPECT_EQ(net(h, "OLD"), nullptr);
             EXPECT_EQ(netNamesOn(pinOf(h, "CH", "P1")), std::vector<std::string>{"S1"});
             EXPECT_EQ(netNamesOn(pinOf(h, "FZ", "Z")), std::vector<std::string>{"S2"});
         }},
        {"a current net the pin lost is not renamed: the pin gets the wanted net",
         [](H& h) {
             placeComponent(h, "LS", {{"L", 1}});
         },
         [](H& h) {
             auto& t = static_cast<ExposeChosenTest&>(h);
             // The entry claims L is on A, but L is on no net: A must stay as it is and L gets a
             // new net LW.
             EXPECT_TRUE(t.exposeChosen({{t.pin("LS", "L"), entry(0, "LW", "", "A")}}));
             h.takeOutput();
             return true;
         },
         true,
         {},
         [](H& h) {
             EXPECT_NE(net(h, "A"), nullptr);
             EXPECT_EQ(netNamesOn(pinOf(h, "LS", "L")), std::vector<std::string>{"LW"});
         }},
        {"a failure at the third of five entries undoes the first two",
         [](H& h) {
             placeComponent(h, "F5", {{"Q1", 1}, {"Q2", 1}, {"Q3", 1}, {"Q4", 1}, {"Q5", 1}});
         },
         [](H& h) {
             auto& t = static_cast<ExposeChosenTest&>(h);
             Primary primary;
             // Orders 1 to 5 make the table run Q1 to Q5, wanting T1 to T5.
             for (int i = 1; i <= 5; ++i)
                 primary[t.pin("F5", "Q" + std::to_string(i))] = entry(i, "T" + std::to_string(i));
             // The third entry's frozen pin is a pin of no component: its connection is refused.
             const Frozen frozen = {{t.pin("F5", "Q3"), {h.uid("IN")}}};
             // The answer is expected to be false for this row.
             const bool answer = t.exposeChosen(primary, frozen);
             const std::vector<std::string> texts = textsOf(h.takeOutput());
             EXPECT_GE(texts.size(), 2u);
             if (texts.size() >= 2) {
                 // The last two texts are the 502 errors, for the symbol and then for the
                 // component with an empty name.
                 EXPECT_EQ(texts[texts.size() - 2], "Error: (502) [SymbolF5] Cannot expose pins.");
                 EXPECT_EQ(texts.back(), "Error: (502) [Component ] Cannot expose pins.");
             }
             return answer;
         },
         false,
         {},
         [](H& h) {
             // T1 and T2 were made and then taken back, and T3 was never finished; Q1 ends up
             // unconnected.
             for (const char* name : {"T1", "T2", "T3"})
                 EXPECT_EQ(net(h, name), nullptr) << name;
             EXPECT_TRUE(netNamesOn(pinOf(h, "F5", "Q1")).empty());
         }},
    };
    for (const OperationRow& row : rows)
        run(row);
}

// A global-net symbol is placed, named after the wanted net and connected to it.
TEST_F(ExposeChosenTest, AGlobalNetSymbolIsPlacedAndNamed) {
    const std::vector<OperationRow> rows = {
        {"a global-net symbol placed, named after the net and connected",
         [](H& h) {
             placeComponent(h, "GC", {{"K", 1}});
             placeComponent(h, "GS0", {{"G", 1}}, "GDEF");
             // The global signal exists beforehand, as a net of another block.
             h.sync();
             const CNOLDataBusyGuard busy(&h.data);
             CNOLObjectUID elsewhere;
             ASSERT_TRUE(h.controller.createNet(h.uid("CHILD"), "GNET", elsewhere));
             ASSERT_TRUE(h.impl().publicCall([&] { return h.impl().makeNetsGlobalByName(elsewhere); }));
         },
         [](H& h) {
             auto& t = static_cast<ExposeChosenTest&>(h);
             // Built the same way as onGNETWithSymbolOfGS0.
             SNOLExExPrimaryPin wanted = entry(0, "GNET");
             wanted.globalSymbol.found = true;
             CNOLDsgnSymbol* definition = nullptr;
             static_cast<CNOLDsgnSymbol*>(instance(h, "GS0"))->getDefinition(definition);
             wanted.globalSymbol.definition = uidOf(definition);
             // The streamed output is evaluated only when the expectation fails; the next
             // takeOutput drains it when the expectation holds.
             EXPECT_TRUE(t.exposeChosen({{t.pin("GC", "K"), wanted}})) << testing::PrintToString(h.takeOutput());
             h.takeOutput();
             return true;
         },
         true,
         {},
         [](H& h) {
             const CNOLDsgnObj* gnet = net(h, "GNET");
             ASSERT_NE(gnet, nullptr);
             // The net is global after exposure.
             EXPECT_TRUE(isGlobal(gnet));
             // The new symbol: the one of the definition beside GS0, on the net by its pin.
             std::vector<std::string> symbols;
             CNOLDsgnObjIters range;
             // GNET should carry two pins: K of GC and the pin of the newly placed symbol.
             gnet->getConnect(range, CNOLDsgnPin::isType);
             for (auto it = range.first; it != range.last; ++it)
                 symbols.push_back((*it)->getParent()->getName());
             ASSERT_EQ(symbols.size(), 2u);
             // Whichever of the two parents is not GC is the new symbol.
             const std::string symbol = symbols.front() == "GC" ? symbols.back() : symbols.front();
             std::string global;
             // The new symbol's global signal name reads back as the net's name, GNET.
             h.data.getGlobalSignalName(uidOf(instance(h, symbol)), Quarry::ListT<Quarry::Index>(), global);
             EXPECT_EQ(global, "GNET");
         }},
    };
    for (const OperationRow& row : rows)
        run(row);
}

// Ports only where the level above sees them: on a top block and on a functional block's block, whose instances
// take a pin for it; and a functional block's pin asked for the signal, with its inner port. A new port is joined to
// its signal through its symbol's pin, which a fresh load reads as the port's link.
TEST_F(ExposeChosenTest, PortsOnlyOnTopBlocksAndFunctionalBlocksBlocks) {
    // TC and TD are on TOP and FC is on FBBLK; U9, FB1 and FB2 are not placed here.
    placeComponent(*this, "TC", {{"K", 1}});
    placeComponent(*this, "TD", {{"K", 1}});
    placeComponent(*this, "FC", {{"K", 1}}, "", "FBBLK");
    sync();
    // Each case names the block, the owner of the pin, the port asked for, whether that port must
    // exist afterwards, and whether FB1 is asked for a pin.
    const struct {
        const char* what;
        const char* block;
        const char* owner;
        const char* port; // "" for none asked
        bool made;
        bool dynamic; // FB1 asked for a pin of the signal
    } cases[] = {
        {"a top block", "TOP", "TC", "PT", true, false},
        {"a component's block", "CHILD", "U9", "PC", false, false},
        {"a functional block's block: its instances take a pin", "FBBLK", "FC", "PF", true, false},
        {"a pin asked of a functional block for the signal", "TOP", "TD", "", false, true},
    };
    // Each case runs inside its own busy scope, and the model is synced before the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            const CNOLDataBusyGuard busy(&data);
            controller.RefreshData();
            takeOutput();
            const ModelState start = modelOf(data);
            const CNOLDsgnObj* owner = nullptr;
            // The owner is looked up first as a symbol and then as a component in the case's
            // block.
            for (const CNOLObjectType* kind :
                 std::vector<const CNOLObjectType*>{&CNOLDsgnSymbol::isType, &CNOLDsgnComp::isType})
                if (!owner)
                    owner = connectedNamed(*this, c.owner, *kind, c.block);
            ASSERT_NE(owner, nullptr);
            // U9's pin is B; every other owner's pin is K.
            const CNOLObjectUID pin = uidOf(findPinByName(&data, owner, owner == loaded("U9") ? "B" : "K"));
            // The signal is named after the owner, for example STC for TC.
            const std::string signal = std::string("S") + c.owner;
            Dynamic dynamic;
            if (c.dynamic)
                dynamic[pin] = {SNOLExExDynamicPin{uid("FB1"), CNOLDsgnSlot::SLOT_OUTPUT}};
            EXPECT_TRUE(exposeChosen({{pin, entry(0, signal, c.port)}}, {}, dynamic))
                << testing::PrintToString(takeOutput());
            takeOutput();
            // A port is checked only when one was asked for, that is, when the port name is not
            // empty.
            if (*c.port) {
                // The port must exist on TOP and FBBLK, and must be absent on CHILD.
                EXPECT_EQ(findConnectedPort(&data, loaded(c.block), c.port) != nullptr, c.made);
            }
            EXPECT_NE(connectedNamed(*this, signal, CNOLDsgnNet::isType, c.block), nullptr);
            // Functional-block instances take a pin named after the port, or after the signal when
            // FB1 was asked: PF for the FBBLK case, STD for the dynamic case.
            const std::string fubPin = c.dynamic ? signal : std::string(c.port);
            // Both instances FB1 and FB2 get the pin, not only the one that was asked.
            if (std::string(c.block) == "FBBLK" || c.dynamic) {
                EXPECT_NE(pinOf(*this, "FB1", fubPin), nullptr);
                EXPECT_NE(pinOf(*this, "FB2", fubPin), nullptr);
            }
            if (c.dynamic) {
                // In the dynamic case, FB1's new pin is on the signal's net, and FBBLK carries an
                // inner port of the same name.
                EXPECT_TRUE(pinOf(*this, "FB1", fubPin)->isConnect(uidOf(net(*this, signal))));
                EXPECT_NE(findConnectedPort(&data, loaded("FBBLK"), fubPin), nullptr);
            }
            controller.RefreshData();
            expectDatabaseAgrees(*this, "exposed");
            // The undo runs inside a transaction; afterwards the refreshed model must equal the
            // start and agree with the database.
            EXPECT_TRUE(controller.beginTransaction());
            history.undo();
            EXPECT_TRUE(controller.commitTransaction());
            controller.RefreshData();
            EXPECT_EQ(differences(modelOf(data), start), "");
            expectDatabaseAgrees(*this, "undone");
        }
        sync();
    }
}

// The symbol's property is written in the real run alone, on a record the dry run could not lock: a refusal there
// fails the whole operation and leaves nothing behind.
TEST_F(ExposeChosenTest, ARefusedGlobalNetSymbolPropertyRollsBackCleanly) {
    placeComponent(*this, "GC", {{"K", 1}});
    placeComponent(*this, "GS0", {{"G", 1}}, "GDEF");
    sync();
    const CNOLDataBusyGuard busy(&data);
    controller.RefreshData();
    takeOutput();
    const ModelState before = modelOf(data);
    {
        const Quarry::ScopedFaults faults;
        // Every attribute write on a component is refused, so the new symbol's property can never
        // be set.
        Quarry::Faults::FailAlways("IComp::SetAttributes");
        // The guard scope ends before the output and model are checked, so the faults are cleared
        // by then.
        EXPECT_FALSE(exposeChosen({{pin("GC", "K"), onGNETWithSymbolOfGS0()}}));
    }
    EXPECT_FALSE(takeOutput().empty());
    controller.RefreshData();
    // Nothing is left behind: the model equals the snapshot and no net GNET exists.
    EXPECT_EQ(differences(modelOf(data), before), "");
    EXPECT_EQ(net(*this, "GNET"), nullptr);
    expectDatabaseAgrees(*this, "after the refusal");
}

// A global-net symbol joins the net, which becomes the global signal the symbol names, or is taken back: a refused
// connection of its pin, a net that cannot be made global, or a name that cannot be read back for the net leaves the
// pin exposed on the new net without the symbol, and says so.
TEST_F(ExposeChosenTest, AGlobalNetSymbolThatCannotJoinTheNetIsTakenBack) {
    placeComponent(*this, "GC", {{"K", 1}});
    placeComponent(*this, "GS0", {{"G", 1}}, "GDEF");
    sync();
    const struct {
        const char* what;
        const char* call;
        // FailAfter lets this many calls of that name pass and then refuses one; GetHits below
        // checks that exactly one refusal happened.
        int passes; // calls of that name let through first, in the real run
    } cases[] = {
        {"the symbol's pin refuses the connection", "IPin::Connect", 1},
        {"the net cannot be made global", "INet::SetGlobal", 0},
        {"the symbol's global name cannot be read back", "IComp::GetAttribute", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            const CNOLDataBusyGuard busy(&data);
            controller.RefreshData();
            takeOutput();
            const ModelState before = modelOf(data);
            const SNOLExExPrimaryPin wanted = onGNETWithSymbolOfGS0();
            {
                const Quarry::ScopedFaults faults;
                Quarry::Faults::FailAfter(c.call, c.passes);
                // The operation still answers true: the symbol is taken back, but the pin stays
                // exposed.
                EXPECT_TRUE(exposeChosen({{pin("GC", "K"), wanted}}));
                EXPECT_EQ(Quarry::Faults::GetHits(c.call), 1);
            }
            const std::vector<std::string> said = textsOf(takeOutput());
            EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const std::string& line) {
                // Each case must report that the symbol's pin G could not be connected to GNET.
                return line.find("[Pin G] Cannot connect NetGNET") != std::string::npos;
            })) << testing::PrintToString(said);
            controller.RefreshData();
            const CNOLDsgnObj* gnet = net(*this, "GNET");
            ASSERT_NE(gnet, nullptr);
            CNOLDsgnObjIters pins;
            gnet->getConnect(pins, CNOLDsgnPin::isType);
            // GNET keeps exactly one pin, and it belongs to GC.
            EXPECT_EQ(std::distance(pins.first, pins.last), 1);
            EXPECT_EQ((*pins.first)->getParent()->getName(), "GC");
            // No symbol of the definition but GS0 on the block.
            CNOLDsgnObjIters symbols;
            loaded("TOP")->getConnect(symbols, CNOLDsgnSymbol::isType);
            // Only GS0 may remain among non-deleted symbols of that definition; a symbol that was
            // taken back may still be present but marked deleted.
            EXPECT_EQ(std::count_if(symbols.first, symbols.last,
                                    [&](const CNOLDsgnObj* symbol) {
                                        CNOLDsgnSymbol* of = nullptr;
                                        static_cast<const CNOLDsgnSymbol*>(symbol)->getDefinition(of);
                                        return uidOf(of) == wanted.globalSymbol.definition &&
                                               symbol->getStateEdit() != CNOLDsgnObj::EDIT_DELETED;
                                    }),
                      1);
            expectDatabaseAgrees(*this, "exposed without the symbol");
            EXPECT_TRUE(controller.beginTransaction());
            history.undo();
            EXPECT_TRUE(controller.commitTransaction());
            controller.RefreshData();
            // Undo returns the model to the snapshot taken before this case.
            EXPECT_EQ(differences(modelOf(data), before), "");
        }
        sync();
    }
}

} // namespace

} // namespace NOL::TEST::ExposeTest
