/*
 * Tests how the controller turns a signal into pins on a functional block: a net, bus or
 * differential pair given to createPinFromSignal makes a pin on the block's definition and its
 * instances, and, where the definition has an inner block, a port there as well. Several tests
 * hand OperationRow lists to run in order, so each row starts from the model the row before left;
 * a row gives its setup, the call, the expected answer and a check of the model afterwards. The
 * other tests call the controller directly under a CNOLDataBusyGuard to read the model before the
 * database's echo arrives, then sync and compare with the database. FubElsewhereTest opens a
 * second top block, FUBS, for definitions whose interface may not change or whose inner block
 * another editor draws.
 */
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "platform/quarry/QuarryFaults.h"
#include "tests/controller/PortTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace NOL::TEST::FubPinTest {

namespace {

using namespace ports;

using FubPinTest = PortFixture;

// Filters connectedNamed by the functional block type; block defaults to TOP, so blocks of FUBS
// must be named with it.
CNOLDsgnObj* fubNamed(H& h, const std::string& name, const std::string& block = "TOP") {
    return connectedNamed(h, name, CNOLDsgnFub::isType, block);
}

CNOLDsgnObj* netNamed(H& h, const std::string& name, const std::string& block = "TOP") {
    return connectedNamed(h, name, CNOLDsgnNet::isType, block);
}

// A null object gives the null identity, so a failed look-up reaches the controller as a null UID
// instead of failing here.
CNOLObjectUID uidOf(const CNOLDsgnObj* object) {
    return object ? object->getUID() : CNOLObjectUID();
}

// The direction of the owner's pin of that name; SLOT_MAX when it has none.
Slot::enumSlotType pinDirection(H& h, const CNOLDsgnObj* owner, const std::string& name) {
    const CNOLDsgnObj* pin = owner ? findPinByName(&h.data, owner, name) : nullptr;
    return pin ? directionOf(pin) : Slot::SLOT_MAX;
}

// The pin of that name on the definition of FB and on both its instances, all of the direction (SLOT_MAX: none).
void expectFbPins(H& h, const std::string& name, Slot::enumSlotType direction) {
    const CNOLDsgnObj* fb1 = fubNamed(h, "FB1");
    // ASSERT_NE returns only from this helper, not from the calling test, which goes on after a
    // failure.
    ASSERT_NE(fb1, nullptr);
    // FB2 is looked up inline below: if it is missing, pinDirection gives SLOT_MAX, so that check
    // fails only where a pin is expected.
    EXPECT_EQ(pinDirection(h, definitionOf(fb1), name), direction) << "definition";
    EXPECT_EQ(pinDirection(h, fb1, name), direction) << "FB1";
    EXPECT_EQ(pinDirection(h, fubNamed(h, "FB2"), name), direction) << "FB2";
}

// The differential pair the net belongs to.
CNOLDsgnObj* pairOf(const CNOLDsgnObj* net) {
    CNOLDsgnObjIters pairs;
    // Only the first connected pair is taken; a net in no pair gives nullptr, which uidOf turns
    // into the null identity.
    net->getConnect(pairs, CNOLDsgnDiffPair::isType);
    return pairs.atEnd() ? nullptr : *pairs.current;
}

// The global signal of that name.
CNOLDsgnObj* globalSignal(H& h, const std::string& name) {
    CNOLDsgnObjIters range;
    // Scans every object of the CNOLDsgnNets type in the data rather than a block's connections;
    // the first with a matching name wins.
    h.data.getObjectIter(CNOLDsgnNets::isType, range);
    for (auto it = range.first; it != range.last; ++it)
        if ((*it)->getName() == name)
            return *it;
    return nullptr;
}

// A net on FB1 gives the functional block's definition, both its instances and its inner block the interface for it;
// the rows build on each other: the pin, its new direction, its removal, a port of the inner block, its direction.
TEST_F(FubPinTest, NetsMakeThePinsOfEveryInstanceAndThePortOfTheInnerBlock) {
    // Static so the captureless row lambdas can reach it; createNet writes it in the second row
    // and createPort overwrites it in the fifth.
    static CNOLObjectUID out;
    const std::vector<OperationRow> rows = {
        {"power and ground pins",
         {},
         [](H& h) {
             return withTexts(h,
                              [&] {
                                  // The || stops at the first true answer; both refusal texts
                                  // listed below show that each call ran and was refused, giving
                                  // false overall.
                                  return h.controller.createPinFromSignal(h.uid("FB1"), h.uid("A"), Slot::SLOT_POWER) ||
                                         h.controller.createPinFromSignal(h.uid("FB1"), h.uid("A"), Slot::SLOT_GROUND);
                              },
                              {"Error: (520) [Pin  A] Bad object type ", "Error: (520) [Pin  A] Bad object type "});
         },
         false,
         {},
         [](H& h) { expectFbPins(h, "A", Slot::SLOT_MAX); }},
        {"the first pin for a net",
         [](H& h) { ASSERT_TRUE(h.controller.createNet(h.uid("TOP"), "S", out)); },
         [](H& h) {
             return withTexts(h,
                              [&] {
                                  // Net S is looked up only when the call runs, after this row's
                                  // setup has made it.
                                  return h.controller.createPinFromSignal(h.uid("FB1"), uidOf(netNamed(h, "S")),
                                                                          Slot::SLOT_INPUT);
                              },
                              {});
         },
         true,
         {},
         [](H& h) {
             expectFbPins(h, "S", Slot::SLOT_INPUT);
             const CNOLDsgnObj* net = netNamed(h, "S");
             // Only the instance the call named is wired to the net; FB2 gets the pin through the
             // shared definition but stays unconnected.
             EXPECT_TRUE(net->isConnect(uidOf(findPinByName(&h.data, fubNamed(h, "FB1"), "S"))));
             EXPECT_FALSE(net->isConnect(uidOf(findPinByName(&h.data, fubNamed(h, "FB2"), "S"))));
             // FB1's definition has the inner block FBBLK, which gains a port of the net's name
             // and direction, connected to an inner net S.
             const CNOLDsgnObj* inner = port(h, "S", "FBBLK");
             ASSERT_NE(inner, nullptr);
             EXPECT_EQ(directionOf(inner), Slot::SLOT_INPUT);
             EXPECT_EQ(namesOf(inner, CNOLDsgnNet::isType), std::vector<std::string>{"S"});
         }},
        {"the same net with another direction",
         {},
         [](H& h) {
             return withTexts(
                 h,
                 [&] {
                     // Asking again with another direction is accepted: the existing pin and port
                     // are reused and turned, as the already-exists and change-direction texts
                     // show.
                     return h.controller.createPinFromSignal(h.uid("FB1"), uidOf(netNamed(h, "S")), Slot::SLOT_OUTPUT);
                 },
                 {"(335) [Pin S] Object already exists. ", "(0) [Pin S] Change direction.",
                  "(337) [Pin S] Object is already connected NetS", "(335) [Port S] Object already exists. ",
                  "Warning: (0) [PortS] Directions are different."});
         },
         true,
         {},
         [](H& h) {
             expectFbPins(h, "S", Slot::SLOT_OUTPUT);
             EXPECT_EQ(directionOf(port(h, "S", "FBBLK")), Slot::SLOT_OUTPUT);
         }},
        {"removing the pin of the net",
         {},
         [](H& h) {
             return withTexts(
                 h, [&] { return h.controller.removePinConnectedToSignal(uidOf(netNamed(h, "S")), h.uid("FB1")); }, {});
         },
         true,
         {},
         [](H& h) {
             // The pin goes from the definition and both instances, the inner port goes with it,
             // and the outer net S stays.
             expectFbPins(h, "S", Slot::SLOT_MAX);
             EXPECT_EQ(port(h, "S", "FBBLK"), nullptr);
             EXPECT_NE(netNamed(h, "S"), nullptr);
         }},
        {"a port of the inner block",
         {},
         [](H& h) {
             // FB2 comes second: the net, the pin and the port are there by then.
             return withTexts(h, [&] { return h.controller.createPort(h.uid("FBBLK"), Slot::SLOT_INPUT, "P2", out); },
                              {"(335) [Object already exists. ] Net P2", "(335) [Pin P2] Object already exists. ",
                               "(335) [Port P2] Object already exists. "});
         },
         true,
         {},
         [](H& h) {
             const CNOLDsgnObj* made = port(h, "P2", "FBBLK");
             ASSERT_NE(made, nullptr);
             // out was written by createPort in this row's call, so it must name the port found by
             // name.
             EXPECT_EQ(out, made->getUID());
             EXPECT_EQ(directionOf(made), Slot::SLOT_INPUT);
             expectFbPins(h, "P2", Slot::SLOT_INPUT);
             // The new inner port works outward: a net P2 in TOP, connected to the P2 pin of each
             // instance.
             const CNOLDsgnObj* outer = netNamed(h, "P2");
             ASSERT_NE(outer, nullptr);
             for (const char* fub : {"FB1", "FB2"})
                 EXPECT_TRUE(outer->isConnect(uidOf(findPinByName(&h.data, fubNamed(h, fub), "P2")))) << fub;
         }},
        {"the inner port's direction through the functional block",
         {},
         [](H& h) {
             // Turning the inner port goes through the functional block: the pins of the
             // definition and both instances turn to OUTPUT too, with the same texts as a direct
             // pin change.
             return withTexts(
                 h, [&] { return h.controller.changePortDirection(uidOf(port(h, "P2", "FBBLK")), Slot::SLOT_OUTPUT); },
                 {"(335) [Pin P2] Object already exists. ", "(0) [Pin P2] Change direction.",
                  "(337) [Pin P2] Object is already connected NetP2", "(335) [Port P2] Object already exists. ",
                  "Warning: (0) [PortP2] Directions are different."});
         },
         true,
         {},
         [](H& h) {
             expectFbPins(h, "P2", Slot::SLOT_OUTPUT);
             EXPECT_EQ(directionOf(port(h, "P2", "FBBLK")), Slot::SLOT_OUTPUT);
         }},
    };
    // Rows run in order on one model, so reordering or removing one changes what the next starts
    // from.
    for (const OperationRow& row : rows)
        run(row);
}

// The pin is chosen by the signal's kind on FU1, whose definition has no block: a net pair gives two pins, which
// removing the pair's pins takes away again; a global signal gives none.
TEST_F(FubPinTest, EachKindOfSignalGivesItsPins) {
    const std::vector<OperationRow> rows = {
        {"a differential pair",
         {},
         [](H& h) {
             return withTexts(h,
                              [&] {
                                  // The pair is reached from its net CLK_P; the call is given the
                                  // pair's identity, not a net's.
                                  return h.controller.createPinFromSignal(
                                      h.uid("FU1"), uidOf(pairOf(h.loaded("CLK_P"))), Slot::SLOT_INPUT);
                              },
                              {});
         },
         true,
         {},
         [](H& h) {
             // One call made a pin for each half of the pair, each wired to its own net.
             for (const char* name : {"CLK_P", "CLK_N"}) {
                 const CNOLDsgnObj* pin = findPinByName(&h.data, fubNamed(h, "FU1"), name);
                 ASSERT_NE(pin, nullptr) << name;
                 EXPECT_TRUE(pin->isConnect(h.uid(name))) << name;
             }
         }},
        {"a global signal",
         {},
         [](H& h) {
             return withTexts(h,
                              [&] {
                                  // A global signal is refused: the call answers false and writes
                                  // no text.
                                  return h.controller.createPinFromSignal(h.uid("FU1"), uidOf(globalSignal(h, "N1")),
                                                                          Slot::SLOT_INPUT);
                              },
                              {});
         },
         false,
         {},
         [](H& h) { EXPECT_EQ(findPinByName(&h.data, fubNamed(h, "FU1"), "N1"), nullptr); }},
        {"the pins of the pair removed",
         {},
         [](H& h) {
             return withTexts(h,
                              [&] {
                                  // Removal is asked with the pair and takes both halves' pins
                                  // from the instance and from the definition.
                                  return h.controller.removePinConnectedToSignal(uidOf(pairOf(h.loaded("CLK_P"))),
                                                                                 h.uid("FU1"));
                              },
                              {});
         },
         true,
         {},
         [](H& h) {
             for (const char* name : {"CLK_P", "CLK_N"}) {
                 EXPECT_EQ(findPinByName(&h.data, fubNamed(h, "FU1"), name), nullptr) << name;
                 EXPECT_EQ(findPinByName(&h.data, definitionOf(fubNamed(h, "FU1")), name), nullptr) << name;
             }
         }},
    };
    for (const OperationRow& row : rows)
        run(row);
}

// A pair whose second pin the database refuses leaves no pin of the first: both halves or neither.
TEST_F(FubPinTest, APairMakesBothPinsOrNone) {
    // Kept for the whole test around the fault that the row's setup sets.
    const Quarry::ScopedFaults faults;
    // FailAfter lets one IComp::AddPin through and refuses the next, so CLK_P's pin is made and
    // CLK_N's is not; the expected texts name CLK_N.
    run({"the second pin refused",
         [](H&) { Quarry::Faults::FailAfter("IComp::AddPin", 1); },
         [](H& h) {
             return withTexts(
                 h,
                 [&] {
                     return h.controller.createPinFromSignal(h.uid("FU1"), uidOf(pairOf(h.loaded("CLK_P"))),
                                                             Slot::SLOT_INPUT);
                 },
                 {"Error: (207) [Component definition F] Object cannot be created. CLK_N Pin",
                  "(333) [FUBFU1] Cannot connect NetCLK_N", "Error: (503) [Pin ] Cannot connect Diffpair "});
         },
         false,
         {},
         [](H& h) {
             // Neither half remains on FU1: the pin made for CLK_P does not outlive the refusal of
             // CLK_N.
             for (const char* name : {"CLK_P", "CLK_N"})
                 EXPECT_EQ(findPinByName(&h.data, fubNamed(h, "FU1"), name), nullptr) << name;
         }});
}

// A bus gives a pin as wide as the bus, whose direction a second call changes on the definition and every instance.
TEST_F(FubPinTest, ABusGivesOneWidePin) {
    // The model before the test, for the check after both undos.
    const ModelState start = modelOf(data);
    const CNOLObjectUID bus = uid("DATA[1:0]");
    {
        // The model is read as the call leaves it: the notification thread applies the echo once the lock is free.
        const CNOLDataBusyGuard busy(&data);
        EXPECT_TRUE(controller.createPinFromSignal(uid("FB1"), bus, Slot::SLOT_INPUT));
        EXPECT_EQ(textsOf(takeOutput()), std::vector<std::string>());
        expectFbPins(*this, "DATA[1:0]", Slot::SLOT_INPUT);
        const auto* pin = CNOLDsgnPin::isType.cast(findPinByName(&data, fubNamed(*this, "FB1"), "DATA[1:0]"));
        ASSERT_NE(pin, nullptr);
        // DATA[1:0] spans bits 1 and 0, so the single pin has width 2 rather than one pin per bit.
        EXPECT_EQ(pin->getWidth(), 2);
        EXPECT_TRUE(data.getObject(bus)->isConnect(pin->getUID()));
        EXPECT_NE(port(*this, "DATA[1:0]", "FBBLK"), nullptr);
    }
    // Once the guard's lock is released, sync waits for the echo to be applied before model and
    // database are compared.
    sync();
    expectDatabaseAgrees(*this, "made");

    {
        const CNOLDataBusyGuard busy(&data);
        EXPECT_TRUE(controller.createPinFromSignal(uid("FB1"), bus, Slot::SLOT_OUTPUT));
        // The second call reuses the pin and only turns its direction, writing the already-exists
        // and change-direction texts.
        EXPECT_EQ(textsOf(takeOutput()), (std::vector<std::string>{"(335) [Pin DATA[1:0]] Object already exists. ",
                                                                   "(0) [Pin DATA[1:0]] Change direction."}));
        expectFbPins(*this, "DATA[1:0]", Slot::SLOT_OUTPUT);
    }
    sync();
    expectDatabaseAgrees(*this, "turned");

    // Each undo takes back one controller call: the first restores INPUT, the second removes pin
    // and port, leaving no difference from start.
    walk(&NOLHISTORY::CNOLHistory::undo);
    expectFbPins(*this, "DATA[1:0]", Slot::SLOT_INPUT);
    walk(&NOLHISTORY::CNOLHistory::undo);
    EXPECT_EQ(differences(modelOf(data), start), "");
    expectDatabaseAgrees(*this, "undone");
}

// A port wider than one bit whose name is no bus stays unconnected: no net of its name is made for it.
TEST_F(FubPinTest, AWidePortWithoutABusStaysUnconnected) {
    CNOLObjectUID made;
    {
        const CNOLDataBusyGuard busy(&data);
        // The port is made directly through impl, then widened to 4 before connectNewPort, so the
        // connection step sees a wide port whose name WP is no bus.
        ASSERT_TRUE(impl().createPortIn(uid("TOP"), Slot::SLOT_INPUT, "WP", made, false, false, CNOLObjectUID()));
        auto* wide = CNOLDsgnPort::isType.cast(data.getObject(made));
        ASSERT_NE(wide, nullptr);
        wide->setWidth(4);
        EXPECT_TRUE(impl().connectNewPort(CNOLDsgnBlock::isType.cast(loaded("TOP")), wide, "WP", CNOLObjectUID()));
        // connectNewPort still answers true but warns with 344, and no net WP is made.
        EXPECT_EQ(textsOf(takeOutput()),
                  std::vector<std::string>{"Warning: (344) [Port WP] Wide port should be connected to BUS "});
        EXPECT_EQ(namesOf(wide, CNOLDsgnNet::isType), std::vector<std::string>());
        EXPECT_EQ(netNamed(*this, "WP"), nullptr);
    }
    // Lets the echo of the made port be applied before the test ends.
    sync();
}

// Functional blocks of another top block: one whose definition is drawn on a schematic keeps its interface, one
// whose inner block another editor draws gets the pin but no port.
class FubElsewhereTest : public FubPinTest {
public:
    FubElsewhereTest() {
        // The guard holds back echoes while FUBS is opened; takeOutput then drops any messages
        // written so far, so each test's output checks see only its own calls.
        const CNOLDataBusyGuard busy(&data);
        CNOLObjectUID block;
        EXPECT_TRUE(data.openTopBlock(idx.at("FUBS"), block));
        controller.RefreshData();
        takeOutput();
    }
};

TEST_F(FubElsewhereTest, ADrawnDefinitionKeepsItsInterface) {
    CNOLObjectUID bus;
    // The bus is made in FUBS so that a net and a bus can both be tried; its output is dropped and
    // its echo applied before start is recorded.
    ASSERT_TRUE(controller.createBus(uid("FUBS"), "Q[1:0]", {}, bus));
    takeOutput();
    sync();
    const ModelState start = modelOf(data);
    const std::string refused = "Error: (521) [Block  FD1] Cannot change interface of symbol placed on schematic.";
    // Each kind of signal is refused with the same 521 text, because FD1's definition is placed on
    // a schematic.
    for (const CNOLObjectUID& signal : {uid("W"), bus}) {
        EXPECT_FALSE(controller.createPinFromSignal(uid("FD1"), signal, Slot::SLOT_INPUT));
        EXPECT_EQ(textsOf(takeOutput()), std::vector<std::string>{refused});
    }
    // A refusal leaves the model exactly as it was before either call.
    EXPECT_EQ(differences(modelOf(data), start), "");
}

TEST_F(FubElsewhereTest, AnInnerBlockOfAnotherEditorGetsNoPort) {
    // Applies pending echoes before start is recorded, so the final comparison sees only this
    // test's call.
    sync();
    const ModelState start = modelOf(data);
    const CNOLDsgnObj* fo1 = fubNamed(*this, "FO1", "FUBS");
    ASSERT_NE(fo1, nullptr);
    {
        // Read as the call leaves the model, before its echo.
        const CNOLDataBusyGuard busy(&data);
        EXPECT_TRUE(controller.createPinFromSignal(fo1->getUID(), uid("W"), Slot::SLOT_INPUT));
        EXPECT_EQ(textsOf(takeOutput()), std::vector<std::string>());
        // The definition and FO1 get the pin wired to W, but FOBLK gets no port W.
        EXPECT_EQ(pinDirection(*this, definitionOf(fo1), "W"), Slot::SLOT_INPUT);
        const CNOLDsgnObj* pin = findPinByName(&data, fo1, "W");
        ASSERT_NE(pin, nullptr);
        EXPECT_TRUE(pin->isConnect(uid("W")));
        EXPECT_EQ(port(*this, "W", "FOBLK"), nullptr);
    }
    sync();
    // One undo takes back the pin on the definition and on FO1.
    walk(&NOLHISTORY::CNOLHistory::undo);
    EXPECT_EQ(differences(modelOf(data), start), "");
}

} // namespace

} // namespace NOL::TEST::FubPinTest
