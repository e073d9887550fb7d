#include "model/NOLDsgnPort.h"
#include "tests/controller/ConnectTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NOL::TEST {
namespace {

using namespace NOLDATALAYER;
using namespace connect;

class SlotTest : public ::testing::Test, public OperationHarness {
public:
    CNOLDsgnSlot::enumSlotType directionOf(const std::string& port) {
        CNOLDsgnSlot::enumSlotType type = CNOLDsgnSlot::SLOT_ANY;
        CNOLDsgnPort::isType.cast(loaded(port))->getTypeSlot(type);
        return type;
    }
};

TEST_F(SlotTest, APortOfATopBlockKeepsItsDirection) {
    controller.RefreshData();
    sync();
    const CNOLDataBusyGuard busy(&data);
    const ModelState start = modelOf(data);
    EXPECT_TRUE(controller.changePortDirection(uid("IN"), CNOLDsgnSlot::SLOT_INPUT)) << "the same direction";
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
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
                 HostWriter host(h);
                 host.place("W2", {{"Q", 2}, {"R", 1}});
             }
             h.sync();
             const CNOLDataBusyGuard busy(&h.data);
             NOLCTRL::UIDList nets;
             ASSERT_TRUE(h.controller.createNets(h.uid("TOP"), {"Q0", "Q1", "R0"}, nets));
             CNOLObjectUID bus;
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
             for (const char* pin : {"Q", "R"})
                 EXPECT_EQ(pinOf(h, "W2", pin)->getCountConnect(CNOLDsgnNet::isType), 0u) << pin;
             EXPECT_EQ(net(h, "Q1")->getCountConnect(CNOLDsgnPin::isType), 0u);
         }},
    };
    for (const OperationRow& row : rows)
        run(row);
}

} // namespace
} // namespace NOL::TEST
