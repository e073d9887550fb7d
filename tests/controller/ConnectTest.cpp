/*
 * Tests connecting and disconnecting nets, buses and global signals on pins and ports, together
 * with notes that answer true without changing anything, attribute removal and checks answered
 * from the model. The fixture loads a bus contents table for D[7:0]; made creates a net,
 * globalElsewhere makes a global net in another block so that a global signal of that name exists,
 * and toPort connects through connectSignalToPortByName. Tests either run OperationRows through
 * the harness or hold a busy guard and compare model snapshots with differences to show that
 * nothing changed. Expected texts are built with naming, errorEnd and warningEnd from the connect
 * test support.
 */
#include "app/NOLOutputFmt.h"
#include "controller/NOLControllerKinds.h"
#include "datastore/NOLData.h"
#include "datastore/NOLDataHelpers.h"
#include "history/NOLDataFuncRun.h"
#include "model/NOLBusContents.h"
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLFindConnected.h"
#include "model/NOLQueryVisitors.h"
#include "model/NOLTypePredicates.h"
#include "tests/controller/ConnectTestSupport.h"
#include "tests/support/OperationHarness.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NOL::TEST::ConnectTest {

namespace {

using namespace NOLDATALAYER;
using namespace connect;

class ConnectTest : public ::testing::Test, public OperationHarness {
public:
    // The table is loaded before any test makes bus D[7:0], so that bus takes its eight members
    // from it.
    ConnectTest() { data.getBusContents().load(contentsWith({{"D[7:0]", "D[7:0]"}})); }
    CNOLObjectUID made(const std::string& name, const std::string& block = "TOP") {
        const CNOLDataBusyGuard busy(&data);
        CNOLObjectUID out;
        EXPECT_TRUE(controller.createNet(uid(block), name, out));
        return out;
    }
    // A net of that name in the other block, made global, so that a global signal of that name exists.
    void globalElsewhere(const std::string& name, const std::string& block = "CHILD") {
        const CNOLDataBusyGuard busy(&data);
        const CNOLObjectUID made = this->made(name, block);
        // Goes through publicCall, the way an outside caller reaches makeNetsGlobalByName.
        EXPECT_TRUE(impl().publicCall([&] { return impl().makeNetsGlobalByName(made); }));
    }
    bool toPort(const std::string& name, const CNOLDsgnObj* object) {
        return impl().publicCall(
            [&] { return impl().connectSignalToPortByName(uid("TOP"), uidOf(object), name, false); });
    }
};

// Every pair of a slot owner and a signal: the pairs the visitors handle reach their primitive, which tells itself
// by its refusal of a pin or port the owner lacks; the others are refused with one warning. Nothing changes.
TEST_F(ConnectTest, TheSlotOperationsReachThePrimitiveOfEachPairOfKinds) {
    // The echo of the database waits while the model is read.
    const CNOLDataBusyGuard busy(&data);
    CNOLObjectUID kinds;
    // Opens KINDS as a top block so its FPGA instance and nets can be found.
    ASSERT_TRUE(data.openTopBlock(idx.at("KINDS"), kinds));
    // GS is made global in CHILD, so TOP has a global signal GS but no net of that name.
    globalElsewhere("GS");
    controller.RefreshData();
    takeOutput();
    CNOLDsgnObj* fpga = connectedNamed(*this, "T1_9_10", CNOLDsgnFPGA::isType, "KINDS");
    ASSERT_NE(fpga, nullptr);
    // The net of the FPGA column is made in KINDS, the FPGA's own block.
    const CNOLObjectUID fpgaNet = made("K", "KINDS");
    CNOLDsgnObj* gs = globalSignal(*this, "GS");
    ASSERT_NE(gs, nullptr);
    // The spacing inside each text is part of the expected output and must match exactly.
    const std::string netA = "Error: (336) [Pin  NOPE doesn't exist] Cannot connect Net  A";
    const std::string noPort = "Error: (336) [Port  NOPE doesn't exist] Cannot connect Net A";
    const std::string noPortBus = "Error: (336) [Port  NOPE doesn't exist] Cannot connect Bus DATA[1:0]";
    const std::string busPin = "Error: (336) [Pin  NOPE doesn't exist] Cannot connect Bus  DATA[1:0]";
    const std::string globalPin = "Error: (336) [Pin  NOPE doesn't exist] Cannot connect Net  GS";
    const std::string globalFailed = "Error: (333) [Net ] Cannot connect ";
    const std::string offNet = "Error: (336) [Pin NOPE] Cannot disconnect NetA";
    const std::string offBus = "Error: (336) [Pin NOPE] Cannot connect BusDATA[1:0]";
    const std::string offGlobal = "(338) [Pin NOPE] Object is already disconnected Global Net GS";
    // Builds the single warning given for a pair of kinds that no visitor handles.
    const auto refused = [](const std::string& what) { return "Warning: (343) [" + what + "] Bad object type "; };
    struct Pair {
        const char* owner;
        const char* signal;
        std::vector<std::string> connect;    // output without path fields; empty: refused with no output
        std::vector<std::string> disconnect; // the same for the disconnection
        // The answer expected from the disconnection.
        bool disconnected;
    };
    const std::vector<Pair> pairs = {
        {"FU1", "A", {netA}, {offNet}, false},
        {"FU1", "GS", {globalPin, globalFailed}, {offGlobal}, true},
        {"FU1", "DATA[1:0]", {busPin}, {offBus}, false},
        {"U1", "A", {netA}, {offNet}, false},
        {"U1", "DATA[1:0]", {busPin}, {offBus}, false},
        {"X1", "A", {netA}, {offNet}, false},
        {"X1", "GS", {globalPin, globalFailed}, {offGlobal}, true},
        {"TOP", "A", {noPort}, {}, true},
        {"TOP", "DATA[1:0]", {noPortBus}, {}, true},
        {"TOP", "GS", {refused("Nets collection GS")}, {refused("Nets collection GS")}, false},
        {"TOP", "TOP", {refused("Block TOP")}, {refused("Block TOP")}, false},
        {"U1", "U1.A", {refused("Pin A")}, {refused("Pin A")}, false},
        {"A", "B", {refused("Net A")}, {refused("Net A")}, false},
        {"G1", "A", {refused("Group G1")}, {refused("Group G1")}, false},
        {"U1", "TOP", {refused("Block TOP")}, {refused("Block TOP")}, false},
    };
    // Snapshot taken after the set-up, so every pair below must leave the model exactly as it is
    // here.
    const ModelState start = modelOf(data);
    // GS is resolved to the global signal, not to a net of that name.
    const auto resolve = [&](const std::string& name) { return name == "GS" ? gs->getUID() : uid(name); };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(std::string(pair.owner) + " / " + pair.signal);
        // No owner has a slot named NOPE, so every connection in the table is refused.
        EXPECT_FALSE(controller.connectSignalToSlot(resolve(pair.signal), resolve(pair.owner), "NOPE"));
        EXPECT_EQ(textsOf(takeOutput()), std::vector<std::string>(pair.connect.begin(), pair.connect.end()))
            << "connect";
        EXPECT_EQ(controller.disconnectSignalFromSlot(resolve(pair.signal), resolve(pair.owner), "NOPE"),
                  pair.disconnected);
        EXPECT_EQ(textsOf(takeOutput()), pair.disconnect) << "disconnect";
        // Refusals and notes alike leave the model unchanged.
        EXPECT_EQ(differences(modelOf(data), start), "");
    }
    // The FPGA column, in its own block.
    EXPECT_FALSE(controller.connectSignalToSlot(fpgaNet, fpga->getUID(), "NOPE"));
    EXPECT_EQ(textsOf(takeOutput()),
              std::vector<std::string>{"Error: (336) [Pin  NOPE doesn't exist] Cannot connect Net  K"});
    // A net of one block and an instance of another.
    EXPECT_FALSE(controller.connectSignalToSlot(uid("A"), fpga->getUID(), "P"));
    EXPECT_EQ(textsOf(takeOutput()), std::vector<std::string>{refused("Net A")});
    EXPECT_EQ(differences(modelOf(data), start), "");
}

TEST_F(ConnectTest, ConnectionsMadeAndUndoneAgreeWithTheDatabase) {
    // Static so the captureless row lambdas share S1's UID; later rows find S1 through it after it
    // is renamed.
    static CNOLObjectUID wasS1;
    const std::vector<OperationRow> rows = {
        {"net to a pin of a component",
         [](H& h) {
             // Net S1 and the pins and ports the later rows use; the numbers are the widths the
             // rows rely on, such as two-bit pin Q and eight-bit port P.
             static_cast<ConnectTest&>(h).made("S1");
             HostWriter host(h);
             host.place("W1", {{"Q", 2}, {"R", 2}});
             host.place("UP", {{"P", 1}, {"P", 1}});
             host.port("PA", 1);
             host.port("P", 8);
             host.port("P4", 4);
             host.port("PB", 1);
         },
         [](H& h) {
             wasS1 = h.uid("TOP").isNull() ? CNOLObjectUID() : uidOf(net(h, "S1"));
             return h.controller.connectSignalToSlot(wasS1, h.uid("X1"), "CLK");
         },
         true,
         {},
         [](H& h) {
             CNOLDsgnPin* pin = pinOf(h, "X1", "CLK");
             EXPECT_TRUE(pin->isConnect(wasS1));
             EXPECT_TRUE(net(h, "S1")->isConnect(pin->getUID()));
             // Exactly one pin is on S1 after the connection.
             EXPECT_EQ(net(h, "S1")->getCountConnect(CNOLDsgnPin::isType), 1u);
         }},
        {"empty pin name; no such pin",
         {},
         [](H& h) {
             // Both calls are made; the row's answer is true if either succeeds, and false is
             // expected.
             const bool empty = h.controller.connectSignalToSlot(wasS1, h.uid("X1"), "");
             const bool missing = h.controller.connectSignalToSlot(wasS1, h.uid("X1"), "X");
             const std::string at = naming({h.loaded("X1")});
             return saying(h, empty || missing,
                           {"Error: (336) [Pin   doesn't exist] Cannot connect Net  S1" + at + errorEnd,
                            "Error: (336) [Pin  X doesn't exist] Cannot connect Net  S1" + at + errorEnd});
         },
         false,
         {},
         {}},
        {"pin taken, net not on it",
         {},
         [](H& h) {
             // U1's pin A is already on another net, so S1 is refused with an error.
             const bool answer = h.controller.connectSignalToSlot(wasS1, h.uid("U1"), "A");
             return saying(h, answer,
                           {"Error: (337) Object is already connected PinA" + naming({h.loaded("U1")}) + errorEnd});
         },
         false,
         {},
         {}},
        {"power-symbol pin, global net named otherwise",
         {},
         [](H& h) {
             // A global net of another name cannot be renamed by a power-symbol pin, so the
             // connection is refused and N1 keeps its name.
             const bool answer = h.controller.connectSignalToSlot(h.uid("N1"), h.uid("PW1"), "V");
             return saying(h, answer,
                           {"Error: (100) [Pin V] Cannot rename signal NetN1" + naming({h.loaded("PW1")}) + errorEnd});
         },
         false,
         {},
         [](H& h) { EXPECT_EQ(h.loaded("N1")->getName(), "N1"); }},
        {"power-symbol pin, local net named otherwise",
         [](H& h) {
             // The global signal is there before: a local VCC of CHILD joins it.
             static_cast<ConnectTest&>(h).globalElsewhere("VCC", "LEAF");
             // Made after the global VCC of LEAF exists, so CHILD's local VCC joins the global
             // signal.
             static_cast<ConnectTest&>(h).made("VCC", "CHILD");
         },
         [](H& h) { return h.controller.connectSignalToSlot(wasS1, h.uid("PW1"), "V"); },
         true,
         {},
         [](H& h) {
             // Connecting to the power-symbol pin renames S1 to the pin's name VCC and makes it
             // global.
             const CNOLDsgnObj* renamed = h.data.getObject(wasS1);
             EXPECT_EQ(renamed->getName(), "VCC");
             EXPECT_TRUE(isGlobal(renamed));
             EXPECT_TRUE(isGlobal(net(h, "VCC", "CHILD")));
             EXPECT_TRUE(pinOf(h, "PW1", "V")->isConnect(wasS1));
         }},
        {"global signal to a pin, block without a net of that name",
         [](H& h) { static_cast<ConnectTest&>(h).globalElsewhere("GS"); },
         [](H& h) { return h.controller.connectSignalToSlot(uidOf(globalSignal(h, "GS")), h.uid("U1"), "B"); },
         true,
         {},
         [](H& h) {
             const CNOLDsgnObj* made = net(h, "GS");
             ASSERT_NE(made, nullptr);
             EXPECT_TRUE(isGlobal(made));
             EXPECT_TRUE(pinOf(h, "U1", "B")->isConnect(made->getUID()));
         }},
        {"a net made global otherwise keeps flag and name",
         {},
         [](H& h) { return h.controller.disconnectSignalFromSlot(h.uid("N1"), h.uid("U1"), "A"); },
         true,
         {},
         [](H& h) {
             EXPECT_EQ(h.loaded("N1")->getName(), "N1");
             EXPECT_TRUE(isGlobal(h.loaded("N1")));
         }},
        {"a global net losing the pin that named it",
         {},
         [](H& h) { return h.controller.disconnectSignalFromSlot(wasS1, h.uid("PW1"), "V"); },
         true,
         {},
         [](H& h) {
             const CNOLDsgnObj* named = h.data.getObject(wasS1);
             EXPECT_FALSE(isGlobal(named));
             EXPECT_EQ(named->getName().substr(0, 1), "$");
             EXPECT_TRUE(isGlobal(net(h, "VCC", "CHILD")));
         }},
        {"bus to pin: new",
         [](H& h) {
             CNOLObjectUID out;
             const CNOLDataBusyGuard busy(&h.data);
             ASSERT_TRUE(h.controller.createBus(h.uid("TOP"), "E[1:0]", {}, out));
         },
         [](H& h) { return h.controller.connectSignalToSlot(uidOf(bus(h, "E[1:0]")), uidOf(instance(h, "W1")), "Q"); },
         true,
         {},
         [](H& h) {
             CNOLDsgnPin* pin = pinOf(h, "W1", "Q");
             EXPECT_TRUE(pin->isConnect(bus(h, "E[1:0]")->getUID()));
             EXPECT_EQ(memberNetsOf(bus(h, "E[1:0]")), (std::vector<std::string>{"E0", "E1"}));
             EXPECT_TRUE(pin->isConnect(net(h, "E0")->getUID()));
         }},
        {"bus to pin: pin already referenced by the bus",
         [](H& h) {
             const CNOLDataBusyGuard busy(&h.data);
             // DATA[1] goes on W1's pin R first, so the bus that holds it is refused on the same
             // pin.
             ASSERT_TRUE(h.controller.connectSignalToSlot(h.uid("DATA[1]"), uidOf(instance(h, "W1")), "R"));
         },
         [](H& h) {
             const bool answer = h.controller.connectSignalToSlot(h.uid("DATA[1:0]"), uidOf(instance(h, "W1")), "R");
             return saying(
                 h, answer,
                 {"Error: (337) [Pin  R] Cannot connect Bus DATA[1:0]" + naming({instance(h, "W1")}) + errorEnd});
         },
         false,
         {},
         {}},
        {"bus to pin: pin narrower than the bus",
         {},
         [](H& h) {
             // CLK is narrower than the two-bit bus: a warning, and the answer is false.
             const bool answer = h.controller.connectSignalToSlot(h.uid("DATA[1:0]"), h.uid("X1"), "CLK");
             return saying(
                 h, answer,
                 {"Warning: (337) [Pin  CLK] Cannot connect Bus DATA[1:0]" + naming({h.loaded("X1")}) + warningEnd});
         },
         false,
         {},
         {}},
        {"net A to a free one-bit port A",
         [](H& h) { static_cast<ConnectTest&>(h).made("PA"); },
         [](H& h) { return h.controller.connectSignalToSlot(uidOf(net(h, "PA")), h.uid("TOP"), "PA"); },
         true,
         {},
         [](H& h) { EXPECT_TRUE(port(h, "PA")->isConnect(net(h, "PA")->getUID())); }},
        {"bus D[7:0] to an eight-bit port P",
         [](H& h) {
             CNOLObjectUID out;
             const CNOLDataBusyGuard busy(&h.data);
             ASSERT_TRUE(h.controller.createBus(h.uid("TOP"), "D[7:0]", {}, out));
         },
         [](H& h) { return static_cast<ConnectTest&>(h).toPort("P", bus(h, "D[7:0]")); },
         true,
         {},
         [](H& h) {
             EXPECT_TRUE(port(h, "P")->isConnect(bus(h, "D[7:0]")->getUID()));
             EXPECT_EQ(memberNetsOf(bus(h, "D[7:0]")).size(), 8u);
             EXPECT_EQ(bus(h, "D[7:0]")->getName(), "D[7:0]");
         }},
        {"bus D[7:0] to a four-bit port",
         {},
         [](H& h) {
             // The four-bit port is refused for the eight-bit bus.
             const bool answer = static_cast<ConnectTest&>(h).toPort("P4", bus(h, "D[7:0]"));
             return saying(
                 h, answer,
                 {"Error: (337) [Port P4] Object is already connected " + naming({port(h, "P4")}) + errorEnd});
         },
         false,
         {},
         {}},
        {"bus D[7:0] to a one-bit port",
         {},
         [](H& h) { return static_cast<ConnectTest&>(h).toPort("PB", bus(h, "D[7:0]")); },
         true,
         {},
         [](H& h) {
             EXPECT_TRUE(port(h, "PB")->isConnect(net(h, "D7")->getUID()));
             EXPECT_FALSE(port(h, "PB")->isConnect(bus(h, "D[7:0]")->getUID()));
         }},
        {"port name the block lacks",
         {},
         [](H& h) {
             // TOP has no port X, so the call is refused with an error.
             const bool answer = h.controller.connectSignalToSlot(h.uid("A"), h.uid("TOP"), "X");
             return saying(
                 h, answer,
                 {"Error: (336) [Port  X doesn't exist] Cannot connect Net A" + naming({h.loaded("A")}) + errorEnd});
         },
         false,
         {},
         {}},
        {"disconnect a bus from the last connection of a component pin",
         {},
         [](H& h) {
             // The bus is taken off the pin, and its member nets go with it; the pin itself is not
             // deleted.
             return h.controller.disconnectSignalFromSlot(uidOf(bus(h, "E[1:0]")), uidOf(instance(h, "W1")), "Q");
         },
         true,
         {},
         [](H& h) {
             CNOLDsgnPin* pin = pinOf(h, "W1", "Q");
             ASSERT_NE(pin, nullptr);
             EXPECT_EQ(pin->getStateEdit() == CNOLDsgnObj::EDIT_DELETED, false);
             EXPECT_FALSE(pin->isConnect(bus(h, "E[1:0]")->getUID()));
             EXPECT_EQ(pin->getCountConnect(CNOLDsgnNet::isType), 0u);
         }},
        {"two pins named P: connecting takes the first",
         [](H& h) { static_cast<ConnectTest&>(h).made("G"); },
         [](H& h) { return h.controller.connectSignalToSlot(uidOf(net(h, "G")), uidOf(instance(h, "UP")), "P"); },
         true,
         {},
         [](H& h) {
             EXPECT_TRUE(pinOf(h, "UP", "P")->isConnect(net(h, "G")->getUID()));
             EXPECT_EQ(net(h, "G")->getCountConnect(CNOLDsgnPin::isType), 1u);
         }},
        {"two pins named P: disconnecting lets go of the one on the net and notes the other",
         {},
         [](H& h) {
             // The pin that holds G lets go of it, and the other pin named P gives a note; the
             // answer is still true.
             const bool answer =
                 h.controller.disconnectSignalFromSlot(uidOf(net(h, "G")), uidOf(instance(h, "UP")), "P");
             return saying(h, answer,
                           {"(338) [Pin P] Object is already disconnected NetG" + naming({instance(h, "UP")})});
         },
         true,
         {},
         [](H& h) { EXPECT_EQ(net(h, "G")->getCountConnect(CNOLDsgnPin::isType), 0u); }},
    };
    for (const OperationRow& row : rows) {
        run(row);
    }
}

// The notes that answer true and change nothing.
// The nets collection of the first global net of a name goes with the undo that takes the net's global state away,
// as a fresh load makes none, and comes back with the redo under the same identity.
TEST_F(ConnectTest, TheFirstGlobalNetOfANameBringsAndTakesItsCollection) {
    // Static so the captureless row lambdas share the net's UID.
    static CNOLObjectUID first;
    // The live nets collection of that name, or null.
    const auto collectionOf = [](H& h, const std::string& name) -> const CNOLDsgnObj* {
        CNOLDsgnObjIters all;
        h.data.getObjectIter(CNOLDsgnNets::isType, all);
        for (auto it = all.first; it != all.last; ++it)
            if ((*it)->getName() == name && (*it)->getStateEdit() != CNOLDsgnObj::EDIT_DELETED)
                return *it;
        return nullptr;
    };
    const std::vector<OperationRow> rows = {
        {"the first global net of a name",
         [](H& h) { first = static_cast<ConnectTest&>(h).made("GFIRST", "CHILD"); },
         [](H& h) { return h.impl().publicCall([&] { return h.impl().makeNetsGlobalByName(first); }); },
         true,
         {},
         [collectionOf](H& h) {
             // Collections are kept up at the refresh.
             h.controller.RefreshData();
             const CNOLDsgnObj* collection = collectionOf(h, "GFIRST");
             ASSERT_NE(collection, nullptr);
             // The collection holds exactly the net that was made global.
             EXPECT_TRUE(collection->isConnect(first));
             EXPECT_EQ(collection->getCountConnect(CNOLDsgnNet::isType), 1u);
         }},
    };
    for (const OperationRow& row : rows)
        run(row);
}

TEST_F(ConnectTest, NotesAnswerTrueAndChangeNothing) {
    {
        // W1 is placed with a two-bit pin Q for this test; sync then applies the host's writes.
        HostWriter host(*this);
        host.place("W1", {{"Q", 2}});
    }
    sync();
    // The echo of the database waits while the model is read.
    const CNOLDataBusyGuard busy(&data);
    CNOLObjectUID bus;
    ASSERT_TRUE(controller.createBus(uid("TOP"), "E[1:0]", {}, bus));
    // The bus is put on W1's pin Q so that connecting it again is a note.
    ASSERT_TRUE(controller.connectSignalToSlot(bus, uidOf(instance(*this, "W1")), "Q"));
    // GT is global in CHILD only, so U1's block has no net of that name.
    globalElsewhere("GT");
    controller.RefreshData();
    takeOutput();
    const CNOLDsgnObj* w1 = instance(*this, "W1");
    struct Note {
        const char* what;
        std::function<bool()> operation;
        std::string output;
    };
    const std::vector<Note> notes = {
        {"pin taken, net on it", [&] { return controller.connectSignalToSlot(uid("N1"), uid("U1"), "A"); },
         "(337) [Pin A] Object is already connected NetN1" + naming({loaded("U1")})},
        {"bus already on the pin", [&] { return controller.connectSignalToSlot(bus, w1->getUID(), "Q"); },
         "(337) [Pin  Q] Object is already connected Bus E[1:0]" + naming({w1})},
        {"global signal off a block without its net",
         [&] { return controller.disconnectSignalFromSlot(uidOf(globalSignal(*this, "GT")), uid("U1"), "B"); },
         "(338) [Pin B] Object is already disconnected Global Net GT" + naming({loaded("U1")})},
        {"net off a pin it is not on", [&] { return controller.disconnectSignalFromSlot(uid("A"), uid("X1"), "CLK"); },
         "(338) [Pin CLK] Object is already disconnected NetA" + naming({loaded("X1")})},
    };
    const ModelState start = modelOf(data);
    for (const Note& note : notes) {
        SCOPED_TRACE(note.what);
        // Each note answers true with exactly one text and leaves the model unchanged.
        EXPECT_TRUE(note.operation());
        EXPECT_EQ(takeOutput(), std::vector<std::string>{note.output});
        EXPECT_EQ(differences(modelOf(data), start), "");
    }
    // Disconnecting the global signal did not make a net GT in TOP.
    EXPECT_EQ(connectedNamed(*this, "GT", CNOLDsgnNet::isType), nullptr);
    expectDatabaseAgrees(*this, "after the notes");
}

// A port drawn as a symbol takes the signal on the symbol's pin as well: the database keeps that pin's connection,
// which a fresh load reads as the port's.
TEST_F(ConnectTest, APortWithASymbolTakesTheSignalOnTheSymbolsFirstPin) {
    {
        HostWriter host(*this);
        host.port("PS", 1);
        // The symbol is of kinds symbol and port and has one pin T.
        host.place("PS", {{"T", 1}}, {Quarry::eCompSymbol, Quarry::eCompPort});
    }
    sync();
    const CNOLDataBusyGuard busy(&data);
    const CNOLObjectUID signal = made("PS");
    takeOutput();
    // Connecting to the port also puts the signal on the symbol's pin, with no output.
    ASSERT_TRUE(controller.connectSignalToSlot(signal, uid("TOP"), "PS"));
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
    EXPECT_TRUE(port(*this, "PS")->isConnect(signal));
    CNOLDsgnObj* symbol = connectedNamed(*this, "PS", CNOLDsgnSymbol::isType);
    ASSERT_NE(symbol, nullptr);
    EXPECT_TRUE(findPinByName(&data, symbol, "T")->isConnect(signal));
    expectDatabaseAgrees(*this, "connected");
    // Disconnecting takes the signal off both the port and the symbol's pin.
    ASSERT_TRUE(controller.disconnectSignalFromSlot(signal, uid("TOP"), "PS"));
    EXPECT_FALSE(port(*this, "PS")->isConnect(signal));
    EXPECT_FALSE(findPinByName(&data, symbol, "T")->isConnect(signal));
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
    expectDatabaseAgrees(*this, "disconnected");
}

// The attribute removal walks what is there once and ends, also on an instance with two pins of one name.
TEST_F(ConnectTest, AttributeRemovalEndsAndLeavesNone) {
    {
        HostWriter host(*this);
        host.place("UP", {{"P", 1}, {"P", 1}});
    }
    sync();
    // The echo of the database waits while the model is read.
    const CNOLDataBusyGuard busy(&data);
    CNOLDsgnObj* owner = instance(*this, "UP");
    ASSERT_NE(owner, nullptr);
    for (const char* name : {"VALUE", "SPEED"}) {
        // Each attribute is made, connected to the instance, parented to it and given a value in
        // one direct run; && stops at the first step that fails.
        ASSERT_TRUE(impl().publicCall([&] {
            return impl().runDirect([&] {
                CNOLDsgnAttr* attribute = nullptr;
                return runCreateAttrFunc(&data, impl().getDispatcher(), true, CNOLObjectUID(), name, attribute) &&
                       runConnectFunc(&data, impl().getDispatcher(), false, owner->getUID(), attribute->getUID()) &&
                       runSetParentFunc(&data, impl().getDispatcher(), true, attribute->getUID(), owner->getUID()) &&
                       runAttrSetValueFunc(&data, impl().getDispatcher(), true, attribute->getUID(), "1");
            });
        }));
    }
    ASSERT_EQ(owner->getCountConnect(CNOLDsgnAttr::isType), 2u);
    // Removal from the instance and then from a pin named P; on the pin, which holds no
    // attributes, it still answers true.
    for (const CNOLObjectUID& object : {owner->getUID(), pinOf(*this, "UP", "P")->getUID()})
        EXPECT_TRUE(impl().publicCall([&] { return impl().removeAllAttributes(object); }));
    EXPECT_EQ(owner->getCountConnect(CNOLDsgnAttr::isType), 0u);
    std::map<std::string, std::string> left;
    // Reads the attributes back from the model to show that neither name is left.
    data.getAttrsOnBlock(owner->getUID(), "", left, false);
    EXPECT_EQ(left.count("VALUE") + left.count("SPEED"), 0u);
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
}

TEST_F(ConnectTest, ChecksAnswerFromTheModel) {
    // The echo of the database waits while the model is read.
    const CNOLDataBusyGuard busy(&data);
    const CNOLObjectUID in = uid("IN");
    // Port IN is on a block that may take ports.
    EXPECT_TRUE(impl().isOnPortCapableBlock(in));
    EXPECT_FALSE(impl().isOnPortCapableBlock(uid("CN"))) << "CHILD is used by the components X1 and X2";
    // A pin the instance lacks is not free, while pin B, which carries no bus, is.
    EXPECT_FALSE(impl().isPinFreeOfBus(uid("DATA[1:0]"), uid("U1"), "NOPE"));
    EXPECT_TRUE(impl().isPinFreeOfBus(uid("DATA[1:0]"), uid("U1"), "B"));
    // A null UID is refused, and nothing is put on the undo history.
    EXPECT_FALSE(impl().setAttributeIfObject(CNOLObjectUID(), "VALUE", "1", false));
    EXPECT_FALSE(history.canUndo());
    // A deleted port, whatever its block.
    ASSERT_TRUE(impl().publicCall(
        [&] { return impl().runDirect([&] { return runEraseFunc(&data, impl().getDispatcher(), false, in); }); }));
    // A deleted port gives false, whatever block it was on.
    EXPECT_FALSE(impl().isOnPortCapableBlock(in));
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
}

} // namespace

} // namespace NOL::TEST::ConnectTest
