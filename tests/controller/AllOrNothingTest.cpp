#include "model/NOLDsgnBus.h"
#include "platform/quarry/QuarryFaults.h"
#include "tests/support/FaultSweep.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NOL::TEST {
namespace {

using namespace NOLDATALAYER;

bool startsWith(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
}

// Undo and redo with their transaction are one unit: whichever call of it the database refuses, the answer is false
// with one error line, the model and the database stay where they were, the step stays on its stack, and the walk
// works once the database takes it.
TEST(AllOrNothingTest, ARefusedUndoOrRedoLeavesModelDatabaseAndHistoryAsTheyWere) {
    const struct {
        const char* what;
        const char* call;
        const char* said;
    } cases[] = {
        {"the recorded inverse refused", "INet::SetLabel", "Error: "},
        {"the commit refused", "ISnapshot::CommitTransaction", "Error: (352)"},
        {"the transaction refused", "ISnapshot::IsTransactionActive", "Warning: (352)"},
    };
    for (const auto& c : cases) {
        for (const bool forward : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (forward ? ", redo" : ", undo"));
            SweepFixture h;
            {
                const CNOLDataBusyGuard busy(&h.data);
                ASSERT_TRUE(h.controller.renameObject(h.uid("A"), "A2"));
                if (forward) {
                    ASSERT_TRUE(h.controller.undo());
                }
            }
            h.controller.RefreshData();
            h.sync();
            h.takeOutput();
            const ModelState before = h.database();
            const std::size_t undoSize = h.history.getUndoSize();
            const std::size_t redoSize = h.history.getRedoSize();
            {
                const CNOLDataBusyGuard busy(&h.data);
                const Quarry::ScopedFaults faults;
                Quarry::Faults::FailAlways(c.call);
                EXPECT_FALSE(forward ? h.controller.redo() : h.controller.undo());
                EXPECT_GE(Quarry::Faults::GetHits(c.call), 1);
            }
            const std::vector<std::string> said = h.takeOutput();
            ASSERT_EQ(said.size(), 1u) << testing::PrintToString(said);
            EXPECT_TRUE(startsWith(said[0], c.said)) << said[0];
            h.controller.RefreshData();
            h.sync();
            EXPECT_EQ(differences(h.database(), before), "");
            expectDatabaseAgrees(h, "after the refusal");
            EXPECT_EQ(h.history.getUndoSize(), undoSize);
            EXPECT_EQ(h.history.getRedoSize(), redoSize);
            {
                const CNOLDataBusyGuard busy(&h.data);
                EXPECT_TRUE(forward ? h.controller.redo() : h.controller.undo());
            }
            h.controller.RefreshData();
            h.sync();
            EXPECT_EQ(h.loaded("A")->getName(), forward ? "A2" : "A");
            expectDatabaseAgrees(h, "walked");
        }
    }
}

// Texts the name reader reads as no name at all are refused by rename as create refuses them.
TEST(AllOrNothingTest, RenameRefusesTextsThatNameNothing) {
    SweepFixture h;
    for (const char* text : {" ", "\t", ",,,", ";"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        {
            const CNOLDataBusyGuard busy(&h.data);
            EXPECT_FALSE(h.controller.renameObject(h.uid("A"), text));
        }
        const std::vector<std::string> said = h.takeOutput();
        ASSERT_EQ(said.size(), 1u) << testing::PrintToString(said);
        EXPECT_TRUE(startsWith(said[0], "Error: (505)")) << said[0];
        EXPECT_EQ(h.loaded("A")->getName(), "A");
    }
    expectDatabaseAgrees(h, "after the refusals");
}

// An undone bus rename takes its members from the project's bus contents, as a load does.
TEST(AllOrNothingTest, AnUndoneBusRenameKeepsTheMembersOfTheBusContents) {
    SweepFixture h;
    const auto* bus = CNOLDsgnBus::isType.cast(h.loaded("DATA[1:0]"));
    ASSERT_NE(bus, nullptr);
    const std::vector<std::string> members = bus->getNets();
    {
        const CNOLDataBusyGuard busy(&h.data);
        ASSERT_TRUE(h.controller.renameObject(h.uid("DATA[1:0]"), "D[1:0]"));
        ASSERT_TRUE(h.controller.undo());
    }
    h.controller.RefreshData();
    h.sync();
    EXPECT_EQ(bus->getName(), "DATA[1:0]");
    EXPECT_EQ(bus->getNets(), members);
    EXPECT_EQ(members, (std::vector<std::string>{"DATA[1]", "DATA[0]"}));
}

// A net whose record was added but whose index cannot be read leaves no record behind.
TEST(AllOrNothingTest, ANetWhoseIndexCannotBeReadLeavesNoRecord) {
    SweepFixture h;
    const ModelState before = h.database();
    {
        const CNOLDataBusyGuard busy(&h.data);
        const Quarry::ScopedFaults faults;
        Quarry::Faults::FailNext("INet::GetIndex");
        NOLCTRL::UIDList out;
        EXPECT_FALSE(h.controller.createNets(h.uid("TOP"), {"S1"}, out));
        EXPECT_EQ(Quarry::Faults::GetHits("INet::GetIndex"), 1);
    }
    EXPECT_FALSE(h.takeOutput().empty());
    h.controller.RefreshData();
    h.sync();
    EXPECT_EQ(differences(h.database(), before), "");
    expectDatabaseAgrees(h, "after the refusal");
}

// A deletion whose locks are refused leaves the instance bound to its record, so that it can be found and deleted
// again.
TEST(AllOrNothingTest, ADeletionWhoseLocksAreRefusedKeepsItsObjectsFoundByRecord) {
    SweepFixture h;
    {
        const CNOLDataBusyGuard busy(&h.data);
        const Quarry::ScopedFaults faults;
        Quarry::Faults::FailNext("ISnapshot::GetMultiLocker");
        EXPECT_FALSE(h.controller.deleteObjects({h.uid("U1")}));
        EXPECT_EQ(Quarry::Faults::GetHits("ISnapshot::GetMultiLocker"), 1);
    }
    h.takeOutput();
    h.controller.RefreshData();
    h.sync();
    ASSERT_NE(h.loaded("U1"), nullptr);
    ASSERT_NE(h.loaded("U1.A"), nullptr);
    expectDatabaseAgrees(h, "after the refusal");
    {
        const CNOLDataBusyGuard busy(&h.data);
        EXPECT_TRUE(h.controller.deleteObjects({h.uid("U1")})) << testing::PrintToString(h.takeOutput());
    }
    h.controller.RefreshData();
    h.sync();
    EXPECT_EQ(h.loaded("U1"), nullptr);
    expectDatabaseAgrees(h, "deleted");
}

} // namespace
} // namespace NOL::TEST
