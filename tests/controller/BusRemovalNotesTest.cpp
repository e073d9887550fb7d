// Taking nets out of a bus reports per net and goes on; each note reads as the message table gives it: what could
// not be done is the message, the net the detail.

#include "model/NOLBusContents.h"
#include "platform/quarry/QuarryFaults.h"
#include "tests/controller/SignalTestSupport.h"
#include "tests/support/OperationHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NOL::TEST::BusRemovalNotesTest {

namespace {

using namespace NOLDATALAYER;
class BusRemovalNotesTest : public ::testing::Test, public OperationHarness {
public:
    BusRemovalNotesTest() {
        data.getBusContents().load(contentsWith({{"D[3:0]", "D[3:0]"}}));
        CNOLObjectUID made;
        EXPECT_TRUE(controller.createBus(uid("TOP"), "D[3:0]", {}, made));
        NOLCTRL::UIDList nets;
        EXPECT_TRUE(controller.createNets(uid("TOP"), {"D2", "D1", "E"}, nets));
        CNOLObjectUID pair;
        EXPECT_TRUE(controller.createDiffPairFromSignals(signal("D2"), signal("D1"), "PD", pair))
            << ::testing::PrintToString(takeOutput());
        takeOutput();
    }
    ~BusRemovalNotesTest() override { Quarry::Faults::ClearAll(); }

    CNOLObjectUID signal(const std::string& name) {
        const CNOLDsgnObj* net = connectedNamed(*this, name, CNOLDsgnNet::isType);
        return net ? net->getUID() : CNOLObjectUID();
    }
};

TEST_F(BusRemovalNotesTest, EachNoteNamesWhatFailedAndTheNetAsItsDetail) {
    const struct {
        const char* what;
        const char* failing; // a database call made to fail, or null
        const char* name;
        const char* note;
    } cases[] = {
        {"no net of that name", nullptr, "NONE", "(336) [Net NONE] Cannot remove from D[3:0]"},
        {"a net outside the bus", nullptr, "E", "(338) [NetE] Cannot remove from Bus D[3:0]"},
        {"a member whose pair cannot be dissolved", "INet::UnDiffPair", "D2",
         "Error: (210) [NetD2] Cannot remove from Diffpair PD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.failing)
            Quarry::Faults::FailAlways(c.failing);
        controller.removeNetFromBus(uid("TOP"), "D[3:0]", {c.name});
        Quarry::Faults::ClearAll();
        EXPECT_THAT(textsOf(takeOutput()), ::testing::Contains(c.note));
    }
}

} // namespace

} // namespace NOL::TEST::BusRemovalNotesTest
