/*
 * Tests port and pin-slot operations. The first test refuses a direction change on a top block's
 * port. The second disconnects every net from an instance, including both nets of a two-bit pin.
 * The parameterized suite sets pin numbers on instances of a two-part component from an explicit
 * map, or from each pin's "#" number list. For the last case, a project description is registered
 * for each flow, and its settings are applied to the data and the controller before the component
 * and its three instances are written through the host.
 */
#include "model/NOLDsgnPort.h"
#include "platform/host/DescribedProjectData.h"
#include "platform/host/InterfaceManager.h"
#include "platform/host/ProjectDescription.h"
#include "tests/controller/ConnectTestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace NOL::TEST::SlotTest {

namespace {

using namespace NOLDATALAYER;
using namespace connect;

class SlotTest : public ::testing::Test, public OperationHarness {
public:
    // Reads the port's slot type; it starts as SLOT_ANY, so a read that leaves it unset shows up
    // as SLOT_ANY.
    CNOLDsgnSlot::enumSlotType directionOf(const std::string& port) {
        CNOLDsgnSlot::enumSlotType type = CNOLDsgnSlot::SLOT_ANY;
        CNOLDsgnPort::isType.cast(loaded(port))->getTypeSlot(type);
        return type;
    }
};

TEST_F(SlotTest, APortOfATopBlockKeepsItsDirection) {
    // Refreshing and syncing first makes the model current before the start state is taken.
    controller.RefreshData();
    sync();
    const CNOLDataBusyGuard busy(&data);
    const ModelState start = modelOf(data);
    // Asking for the direction the port already has succeeds and writes nothing.
    EXPECT_TRUE(controller.changePortDirection(uid("IN"), CNOLDsgnSlot::SLOT_INPUT)) << "the same direction";
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
    // Any real change is refused with 509 for a port of the top block, and the direction and model
    // stay as they were.
    EXPECT_FALSE(controller.changePortDirection(uid("IN"), CNOLDsgnSlot::SLOT_OUTPUT));
    EXPECT_EQ(takeOutput(),
              std::vector<std::string>{"Error: (509) [Cannot change direction.Port IN] BlockTOP" + errorEnd});
    EXPECT_EQ(directionOf("IN"), CNOLDsgnSlot::SLOT_INPUT);
    EXPECT_EQ(differences(modelOf(data), start), "");
    // An instance without connections: nothing to let go.
    EXPECT_TRUE(controller.disconnectNetsFromInstance(uid("X2")));
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
    EXPECT_EQ(differences(modelOf(data), start), "");
}

TEST_F(SlotTest, DisconnectingAnInstanceLetsGoOfEveryNetOfAWidePin) {
    const std::vector<OperationRow> rows = {
        {"a pin with two nets",
         [](H& h) {
             {
                 // The host writer lives in its own scope, and sync() then brings the placed W2,
                 // with pin Q two bits wide and pin R one bit wide, into the model.
                 HostWriter host(h);
                 host.place("W2", {{"Q", 2}, {"R", 1}});
             }
             h.sync();
             const CNOLDataBusyGuard busy(&h.data);
             NOLCTRL::UIDList nets;
             // nets[2] is R0, which is connected to pin R below.
             ASSERT_TRUE(h.controller.createNets(h.uid("TOP"), {"Q0", "Q1", "R0"}, nets));
             CNOLObjectUID bus;
             // The bus takes Q0 and Q1 through its range, so connecting it to Q below puts two
             // nets on that pin.
             ASSERT_TRUE(h.controller.createBus(h.uid("TOP"), "Q[1:0]", {}, bus));
             // The bus puts both of its nets on the two-bit pin.
             const CNOLObjectUID w2 = uidOf(instance(h, "W2"));
             ASSERT_TRUE(h.controller.connectSignalToSlot(bus, w2, "Q"));
             ASSERT_TRUE(h.controller.connectSignalToSlot(nets[2], w2, "R"));
             ASSERT_EQ(pinOf(h, "W2", "Q")->getCountConnect(CNOLDsgnNet::isType), 2u);
         },
         [](H& h) { return h.controller.disconnectNetsFromInstance(uidOf(instance(h, "W2"))); },
         true,
         {},
         [](H& h) {
             // After the disconnect, neither pin holds any net, and Q1 no longer touches any pin.
             for (const char* pin : {"Q", "R"})
                 EXPECT_EQ(pinOf(h, "W2", pin)->getCountConnect(CNOLDsgnNet::isType), 0u) << pin;
             EXPECT_EQ(net(h, "Q1")->getCountConnect(CNOLDsgnPin::isType), 0u);
         }},
    };
    for (const OperationRow& row : rows)
        run(row);
}

// A project of the flow that defines the pin-number properties, registered for the fixture's life.
std::shared_ptr<SkR::IInterfaceFactory> flowProject(const std::string& flow) {
    // The flow attribute comes from the test parameter, and both "Pin Number" and "#" are declared
    // as properties.
    const std::string text = "<project flow=\"" + flow +
                             "\"><propertyDefinitions source=\"primary\"><property name=\"Pin Number\"/>"
                             "<property name=\"#\"/></propertyDefinitions></project>";
    std::string error;
    const auto description = NProjectTools::CProjectDescription::parse(text, "pin numbers", ".", error);
    // On a failed parse, description is empty and error holds the reason, which is printed with
    // the failure.
    EXPECT_TRUE(description) << error;
    return std::make_shared<SkR::CDescribedProjectDataFactory>(description);
}

// Three instances of a two-part component on TOP, its pins A (one bit, numbers "3,7"), W (four bits, "[1:4]") and
// N (a list that does not read, "A1").
class PinNumberTest : public ::testing::TestWithParam<const char*>, public OperationHarness {
public:
    // m_project is set up in the initializer list, so the registration already exists when the
    // settings are applied in the body.
    PinNumberTest() : m_project("IProjectData", flowProject(GetParam())) {
        data.onApplySettings();
        controller.onApplySettings();
        {
            HostWriter host(*this);
            Quarry::MutableContainerT<Quarry::IComp> definition;
            EXPECT_TRUE(host.snapshot()->AddCompDefinition(definition, "lib", "MP", {Quarry::eCompSymbol}));
            // PARTS 2 makes the three instances fall into parts 0, 1 and 0 in placement order.
            EXPECT_TRUE(definition->SetAttribute("PARTS", "2", Quarry::eAttrObject));
            // Each pin gets a width and its number list: A has "3,7", one entry per part; W has
            // "[1:4]" across four bits; N has "A1".
            for (const auto& [name, width, numbers] : {std::tuple{"A", 1, "3,7"}, {"W", 4, "[1:4]"}, {"N", 1, "A1"}}) {
                Quarry::MutableContainerT<Quarry::IPin> pin;
                EXPECT_TRUE(definition->AddPin(pin, name, Quarry::ePinInput));
                EXPECT_TRUE(pin->SetWidth(width));
                EXPECT_TRUE(pin->SetAttribute("#", numbers, Quarry::eAttrObject));
            }
            for (const char* label : {"MP1", "MP2", "MP3"}) {
                Quarry::MutableContainerT<Quarry::IComp> placed;
                EXPECT_TRUE(host.block()->AddComp(placed, definition.AsConst(), label));
            }
        }
        // Refresh and sync load the new component and its instances into the model before any test
        // runs.
        controller.RefreshData();
        sync();
    }
    std::map<std::string, std::string> pinProperties(const char* instanceName, const char* pin) {
        std::map<std::string, std::string> values;
        // The entry under the empty key is dropped, so only named properties remain.
        data.getAttrsOnBlock(pinOf(*this, instanceName, pin)->getUID(), "", values, false);
        values.erase("");
        return values;
    }

private:
    SkR::CInterfaceRegistration m_project;
};

TEST_P(PinNumberTest, NumbersComeFromTheMapOrFromThePartOfTheInstance) {
    const CNOLDataBusyGuard busy(&data);
    const std::string flow = GetParam();
    // A map naming a pin the instance lacks sets the pins it has, whatever the flow.
    EXPECT_TRUE(controller.setPinsNumberFromSlot(uidOf(instance(*this, "MP1")), -1, {{"A", "12"}, {"NOPE", "9"}}));
    EXPECT_EQ(pinProperties("MP1", "A").at("Pin Number"), "12");
    // The third instance of the two-part component is in part 0 (position 2 of 0, 1, 2).
    EXPECT_TRUE(controller.setPinsNumberFromSlot(uidOf(instance(*this, "MP3")), -1, {}));
    EXPECT_TRUE(controller.setPinsNumberFromSlot(uidOf(instance(*this, "MP2")), -1, {}));
    const std::map<std::string, std::map<std::string, std::string>> expected = {
        {"NETLIST", {{"MP3.A", "3"}, {"MP3.W", "[1:4]"}, {"MP2.A", "7"}, {"MP2.W", "[1:4]"}}},
        {"SK", {{"MP3.A", ""}, {"MP3.W", ""}, {"MP3.N", ""}, {"MP2.A", ""}, {"MP2.W", ""}, {"MP2.N", ""}}},
        {"BoardFlow", {{"MP3.A", ""}, {"MP3.W", ""}, {"MP3.N", ""}, {"MP2.A", ""}, {"MP2.W", ""}, {"MP2.N", ""}}},
        {"OTHER", {}},
    };
    // NETLIST stores numbers under "#"; every other flow stores them under "Pin Number".
    const std::string key = flow == "NETLIST" ? "#" : "Pin Number";
    for (const char* inst : {"MP3", "MP2"})
        for (const char* pin : {"A", "W", "N"}) {
            const std::string name = std::string(inst) + "." + pin;
            const std::map<std::string, std::string> values = pinProperties(inst, pin);
            // A pin with no entry for the flow must lack the key altogether, such as N under
            // NETLIST or every pin under OTHER; "(none)" only labels a missing key in the failure
            // message.
            const auto want = expected.at(flow).find(name);
            if (want == expected.at(flow).end())
                EXPECT_EQ(values.count(key), 0u) << name;
            else
                EXPECT_EQ(values.count(key) ? values.at(key) : "(none)", want->second) << name;
        }
    // Setting pin numbers writes no output under any flow.
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
}

// Each flow runs the same test, with its own row of the expected table.
INSTANTIATE_TEST_SUITE_P(Flows, PinNumberTest, ::testing::Values("SK", "NETLIST", "BoardFlow", "OTHER"));

} // namespace

} // namespace NOL::TEST::SlotTest
