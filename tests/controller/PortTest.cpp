/*
 * Tests making ports and pins, the text port command, and placing components from definitions.
 * PortFixture supplies the lookups (port, directionOf, namesOf, definitionOf) and withTexts, which
 * pairs a call with the texts it must leave. Harness rows cover the refused and simple cases. The
 * other tests snapshot the model and check the result directly, and for new ports they also check
 * the database through undo and redo. Pins are compared by name, number, direction and copied
 * properties against the definition they came from.
 */
#include "tests/controller/PortTestSupport.h"

#include "history/NOLDataFuncRun.h"
#include "model/NOLDsgnAttr.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NOL::TEST::PortTest {

namespace {

using namespace ports;

using PortTest = PortFixture;

// Port creation through the harness: every row is checked against the database's echo, undone and redone.
TEST_F(PortTest, PortsAreMadeOnceWithTheirSymbolAndSignal) {
    // Static so the rows' captureless lambdas can take the identity createPort writes.
    static CNOLObjectUID out;
    const std::vector<OperationRow> rows = {
        {"a block whose first user is a component",
         {},
         [](H& h) {
             // CHILD is the block inside component X1, so a port there is refused with error 509
             // and none is made.
             return withTexts(h, [&] { return h.controller.createPort(h.uid("CHILD"), Slot::SLOT_INPUT, "Q", out); },
                              {"Error: (509) [Object cannot be created. Port Q] BlockCHILD"});
         },
         false,
         {},
         [](H& h) { EXPECT_EQ(port(h, "Q", "CHILD"), nullptr); }},
        {"a direction no port symbol is configured for",
         {},
         [](H& h) {
             // SLOT_ANY has no port symbol in the settings, so creation fails before any port
             // exists.
             return withTexts(
                 h, [&] { return h.controller.createPort(h.uid("TOP"), Slot::SLOT_ANY, "Q", out); },
                 {"Error: (509) [Port Q] Object cannot be created. Port type is not defined in settings."});
         },
         false,
         {},
         [](H& h) { EXPECT_EQ(port(h, "Q"), nullptr); }},
    };
    for (const OperationRow& row : rows)
        run(row);
}

// A port drawn as a symbol is joined to its signal through the symbol's pin, which a fresh load reads as the port's
// link: these cases check the model, the symbol's pin, a fresh load and undo.
TEST_F(PortTest, NewPortsJoinTheSignalOfTheirName) {
    struct Case {
        std::string name;
        Slot::enumSlotType direction;
        std::vector<std::string> output;
        // bus marks a name with a range, whose port takes a bus and all its member nets.
        bool bus;
    };
    // Net A already exists, so the port joins it and the call still succeeds, leaving notice 335.
    const std::vector<Case> cases = {
        {"P1", Slot::SLOT_INPUT, {}, false},
        {"DATA[7:0]", Slot::SLOT_OUTPUT, {}, true},
        {"A", Slot::SLOT_BIDIRECTIONAL, {"(335) [Object already exists. ] Net A"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ModelState start = modelOf(data);
        CNOLObjectUID out;
        EXPECT_TRUE(controller.createPort(uid("TOP"), c.direction, c.name, out));
        EXPECT_EQ(textsOf(takeOutput()), c.output);
        // Syncing applies the database's echo before the model is checked.
        sync();
        const CNOLDsgnObj* made = port(*this, c.name);
        ASSERT_NE(made, nullptr);
        // The identity handed back must be the port the model now holds under that name.
        EXPECT_EQ(out, made->getUID());
        EXPECT_EQ(directionOf(made), c.direction);
        // A bus name makes the bus, and the port, as wide as its range, takes the bus with every member net.
        std::vector<std::string> nets = namesOf(made, CNOLDsgnNet::isType);
        std::vector<std::string> expectedNets{c.name};
        if (c.bus) {
            const auto* bus = CNOLDsgnBus::isType.cast(connectedNamed(*this, c.name, CNOLDsgnBus::isType));
            ASSERT_NE(bus, nullptr);
            expectedNets = bus->getNets();
            // DATA[7:0] gives eight member nets. Both lists are sorted because the port's nets and
            // the bus's nets may come in different orders.
            ASSERT_EQ(expectedNets.size(), 8u);
            EXPECT_TRUE(bus->isConnect(out));
            std::sort(nets.begin(), nets.end());
            std::sort(expectedNets.begin(), expectedNets.end());
        }
        EXPECT_EQ(nets, expectedNets);
        // For a bus, the signal checked is the first member in sorted order. For a plain name, it
        // is the net of that name.
        const std::string expected = c.bus ? expectedNets.front() : c.name;
        const CNOLDsgnObj* signal = connectedNamed(*this, expected, CNOLDsgnNet::isType);
        ASSERT_NE(signal, nullptr);
        EXPECT_TRUE(signal->isConnect(out));
        const CNOLDsgnObj* symbol = connectedNamed(*this, c.name, CNOLDsgnSymbol::isType);
        ASSERT_NE(symbol, nullptr);
        // The symbol's pin named P carries the link to the signal, which a fresh load reads as the
        // port's own.
        const CNOLDsgnObj* pin = findPinByName(&data, symbol, "P");
        ASSERT_NE(pin, nullptr);
        EXPECT_TRUE(pin->isConnect(signal->getUID()));
        expectDatabaseAgrees(*this, "made");
        sync();
        walk(&NOLHISTORY::CNOLHistory::undo);
        EXPECT_EQ(differences(modelOf(data), start), "");
        expectDatabaseAgrees(*this, "undone");
        walk(&NOLHISTORY::CNOLHistory::redo);
        // After redo the port must exist again and the database must agree. The port's nets are
        // not checked again here.
        EXPECT_NE(port(*this, c.name), nullptr);
        expectDatabaseAgrees(*this, "redone");
    }
}

TEST_F(PortTest, AnExistingPortIsNeverDuplicated) {
    const ModelState start = modelOf(data);
    CNOLObjectUID out;
    EXPECT_TRUE(controller.createPort(uid("TOP"), Slot::SLOT_INPUT, "IN", out));
    // A port of the same name and direction is handed back as it is, with no output.
    EXPECT_EQ(out, uid("IN"));
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
    // Another direction: a warning, and no identity a caller could take for a port of the direction it asked for.
    EXPECT_TRUE(controller.createPort(uid("TOP"), Slot::SLOT_OUTPUT, "IN", out));
    EXPECT_EQ(out, CNOLObjectUID());
    EXPECT_EQ(textsOf(takeOutput()),
              std::vector<std::string>{
                  "Warning: (0) [Port IN] Attempt to duplicate existing port with different direction aborted."});
    // The refused request leaves the existing port's input direction and the whole model
    // unchanged.
    EXPECT_EQ(directionOf(loaded("IN")), Slot::SLOT_INPUT);
    EXPECT_EQ(differences(modelOf(data), start), "");
}

TEST_F(PortTest, PortsMayBeOfferedOnTopBlocksAndBlocksNoComponentUses) {
    EXPECT_TRUE(controller.canCreatePort(uid("TOP")));    // a top block with components
    EXPECT_FALSE(controller.canCreatePort(uid("CHILD"))); // inside the component X1
    EXPECT_TRUE(controller.canCreatePort(uid("FBBLK")));  // inside the functional block FB1
    EXPECT_FALSE(controller.canCreatePort(uid("N1")));    // not a block
}

TEST_F(PortTest, PinsAreMadeFromSignalsOnFunctionalBlocksOnly) {
    // Only the functional block FU1 and the functional block instance FB1 may take pins made from
    // signals. Neither answer leaves any output.
    for (const auto& [name, answer] : std::vector<std::pair<std::string, bool>>{
             {"FU1", true}, {"FB1", true}, {"U1", false}, {"X1", false}, {"PW1", false}, {"N1", false}}) {
        EXPECT_EQ(controller.canCreatePin(uid(name)), answer) << name;
        EXPECT_EQ(takeOutput(), std::vector<std::string>()) << name;
    }
}

TEST_F(PortTest, ThePortCommandMakesOnePortPerNameAfterEachKeyword) {
    struct Case {
        std::string text;
        bool answer;
        std::vector<std::string> output;
        std::vector<std::pair<std::string, Slot::enumSlotType>> ports;
    };
    // A name with no direction keyword is refused with 505. Each keyword sets the direction for
    // the names after it, up to the next keyword.
    const std::vector<Case> cases = {
        {"A", false, {"Error: (505) [Port A] Invalid name convention.Object cannot be created. "}, {}},
        {"IN: A1,B1 OUT: C1",
         true,
         {},
         {{"A1", Slot::SLOT_INPUT}, {"B1", Slot::SLOT_INPUT}, {"C1", Slot::SLOT_OUTPUT}}},
        {"OUT: Q[3:0]", true, {}, {{"Q[3:0]", Slot::SLOT_OUTPUT}}},
        {"ANALOG: W1 IN: W2 OUT: W3 TRI: W4 BI: W5 OCL: W6 OEM: W7",
         true,
         {},
         {{"W1", Slot::SLOT_ANALOG},
          {"W2", Slot::SLOT_INPUT},
          {"W3", Slot::SLOT_OUTPUT},
          {"W4", Slot::SLOT_TRISTATE},
          {"W5", Slot::SLOT_BIDIRECTIONAL},
          {"W6", Slot::SLOT_OPEN_COLLECTOR},
          {"W7", Slot::SLOT_OPEN_EMITTER}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(controller.executeAddPortCommand(c.text, uid("TOP")), c.answer);
        EXPECT_EQ(textsOf(takeOutput()), c.output);
        for (const auto& [name, direction] : c.ports) {
            ASSERT_NE(port(*this, name), nullptr) << name;
            EXPECT_EQ(directionOf(port(*this, name)), direction) << name;
        }
    }
    // A range makes one bus port named Q[3:0], not ports per bit such as Q3.
    EXPECT_EQ(port(*this, "Q3"), nullptr);
    EXPECT_NE(connectedNamed(*this, "Q[3:0]", CNOLDsgnBus::isType), nullptr);
}

// Placing through the harness.
TEST_F(PortTest, PlacingMakesTheInstanceWithItsDefinitionsPins) {
    static CNOLObjectUID out;
    // Holds the converted port symbol between the last row's preparation and its operation.
    static CNOLObjectUID portSymbol;
    const std::vector<OperationRow> rows = {
        {"a definition whose block holds the target",
         {},
         [](H& h) {
             // X1's definition block holds LEAF, so placing that definition in LEAF would nest it
             // within itself and is refused with 204.
             const CNOLObjectUID cpu = definitionOf(h.loaded("X1"))->getUID();
             return withTexts(
                 h, [&] { return h.controller.putComponentOnBlock("Z", h.uid("LEAF"), cpu, out, false, false); },
                 {"Error: (204) [Block ] Object cannot be created. "});
         },
         false,
         {},
         [](H& h) { EXPECT_EQ(connectedNamed(h, "Z", CNOLDsgnSymbol::isType, "LEAF"), nullptr); }},
        {"instance pins copy the definition's pins",
         {},
         [](H& h) {
             const CNOLObjectUID r = definitionOf(h.loaded("U1"))->getUID();
             return h.controller.putComponentOnBlock("U50", h.uid("TOP"), r, out, false, false);
         },
         true,
         {},
         [](H& h) {
             const CNOLDsgnObj* placed = h.data.getObject(out);
             ASSERT_NE(placed, nullptr);
             EXPECT_EQ(placed->getName(), "U50");
             EXPECT_EQ(placed->getParent(), h.loaded("TOP"));
             const CNOLDsgnObj* definition = definitionOf(h.loaded("U1"));
             EXPECT_EQ(definitionOf(placed), definition);
             EXPECT_EQ(namesOf(placed, CNOLDsgnPin::isType), namesOf(definition, CNOLDsgnPin::isType));
             CNOLDsgnObjIters pins;
             definition->getConnect(pins, CNOLDsgnPin::isType);
             // Every definition pin must come back on the instance with the same pin number and
             // direction.
             for (auto it = pins.first; it != pins.last; ++it) {
                 const auto* source = CNOLDsgnPin::isType.cast(*it);
                 const auto* made = CNOLDsgnPin::isType.cast(findPinByName(&h.data, placed, source->getName()));
                 ASSERT_NE(made, nullptr);
                 std::string want, got;
                 source->getPinNumber(want);
                 made->getPinNumber(got);
                 EXPECT_EQ(got, want);
                 EXPECT_EQ(directionOf(made), directionOf(source));
             }
         }},
        {"a port symbol brings an unconnected port of its name and its pin's direction",
         [](H& h) { ASSERT_TRUE(h.data.convertSymbolToQRY("ports:OUT", portSymbol)); },
         [](H& h) { return h.controller.putComponentOnBlock("PO", h.uid("TOP"), portSymbol, out, false, true); },
         true,
         {},
         [](H& h) {
             ASSERT_NE(port(h, "PO"), nullptr);
             EXPECT_EQ(directionOf(port(h, "PO")), Slot::SLOT_OUTPUT);
             // No net named PO exists, so the placed port is left unconnected.
             EXPECT_EQ(connectedNamed(h, "PO", CNOLDsgnNet::isType), nullptr);
             EXPECT_EQ(h.data.getObject(out)->getName(), "PO");
         }},
    };
    for (const OperationRow& row : rows)
        run(row);
}

// The properties of a definition's pins reach the pins of a placed instance; pins without any get none.
TEST_F(PortTest, PlacingCopiesTheDefinitionPinsProperties) {
    const CNOLDsgnObj* definition = definitionOf(loaded("U1"));
    ASSERT_NE(definition, nullptr);
    const std::vector<std::string> pins = namesOf(definition, CNOLDsgnPin::isType);
    ASSERT_GE(pins.size(), 2u);
    // Only the first pin gets a property, so the loop can check both a pin with one and pins with
    // none.
    const CNOLObjectUID withProperty = findPinByName(&data, definition, pins.front())->getUID();
    {
        const CNOLSrcUpdateGuard through(true);
        ASSERT_TRUE(impl().publicCall([&] {
            return impl().runDirect([&] {
                CNOLDsgnAttr* attribute = nullptr;
                // The && chain stops at the first refused step, which also keeps attribute from
                // being used when its creation fails.
                return runCreateAttrFunc(&data, impl().getDispatcher(), true, CNOLObjectUID(), "SPEED", attribute) &&
                       runConnectFunc(&data, impl().getDispatcher(), false, withProperty, attribute->getUID()) &&
                       runSetParentFunc(&data, impl().getDispatcher(), true, attribute->getUID(), withProperty) &&
                       runAttrSetValueFunc(&data, impl().getDispatcher(), true, attribute->getUID(), "fast");
            });
        }));
    }
    CNOLObjectUID placed;
    ASSERT_TRUE(controller.putComponentOnBlock("U60", uid("TOP"), definition->getUID(), placed, false, false));
    const CNOLDsgnObj* instance = data.getObject(placed);
    ASSERT_NE(instance, nullptr);
    for (const std::string& name : pins) {
        SCOPED_TRACE(name);
        const CNOLDsgnObj* pin = findPinByName(&data, instance, name);
        ASSERT_NE(pin, nullptr);
        CNOLDsgnObjIters attributes;
        pin->getConnect(attributes, CNOLDsgnAttr::isType);
        // Pins whose definition pins had no property must get an empty attribute range.
        if (name != pins.front()) {
            EXPECT_EQ(attributes.first, attributes.last);
            continue;
        }
        // Exactly one attribute, the copy of SPEED with its value fast, must reach the first pin.
        ASSERT_EQ(std::distance(attributes.first, attributes.last), 1);
        std::string value;
        CNOLDsgnAttr::isType.cast(*attributes.first)->getValue(value);
        EXPECT_EQ((*attributes.first)->getName(), "SPEED");
        EXPECT_EQ(value, "fast");
    }
}

} // namespace

} // namespace NOL::TEST::PortTest
