#include "tests/support/FaultSweep.h"

#include "platform/quarry/QuarryFaults.h"

#include <gtest/gtest.h>

namespace NOL::TEST {
namespace {

int failedParts() {
    const testing::TestResult* result = testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i)
        failed += result->GetTestPartResult(i).failed() ? 1 : 0;
    return failed;
}

// Brings a fresh fixture to the operation's starting state, with the echo of the preparation applied.
void prepare(SweepFixture& h, const SweepOperation& operation) {
    if (operation.prepare) {
        const NOLDATALAYER::CNOLDataBusyGuard busy(&h.data);
        operation.prepare(h);
    }
    h.controller.RefreshData();
    h.sync();
    h.takeOutput();
}

// Lets the operation's echo arrive, as the application refreshes after an operation.
void settle(SweepFixture& h) {
    h.controller.RefreshData();
    h.sync();
}

} // namespace

ModelState SweepFixture::database() {
    return freshLoadOf(*this);
}

std::ostream& operator<<(std::ostream& out, const SweepFigures& figures) {
    return out << figures.operations << " operations, " << figures.refused << " calls refused, " << figures.runs
               << " runs";
}

void FaultSweep::sweep(const SweepOperation& operation) {
    SCOPED_TRACE(operation.what);
    ++m_figures.operations;
    ModelState before;
    ModelState after;
    int calls = 0;
    {
        SweepFixture h;
        ++m_figures.runs;
        prepare(h, operation);
        before = h.database();
        {
            const NOLDATALAYER::CNOLDataBusyGuard busy(&h.data);
            Quarry::Faults::StartCounting();
            const bool answer = operation.operation(h);
            calls = Quarry::Faults::StopCounting();
            ASSERT_TRUE(answer) << "unrefused: " << testing::PrintToString(h.takeOutput());
        }
        settle(h);
        after = h.database();
        expectDatabaseAgrees(h, "unrefused");
    }
    for (int n = 1; n <= calls; ++n) {
        const int failedBefore = failedParts();
        SweepFixture h;
        ++m_figures.runs;
        prepare(h, operation);
        const std::size_t undoSize = h.history.getUndoSize();
        const std::size_t redoSize = h.history.getRedoSize();
        bool answer = false;
        std::string refused;
        std::vector<std::string> said;
        {
            const NOLDATALAYER::CNOLDataBusyGuard busy(&h.data);
            const Quarry::ScopedFaults faults;
            Quarry::Faults::FailNth(n);
            answer = operation.operation(h);
            refused = Quarry::Faults::GetRefusedCall();
            said = h.takeOutput();
        }
        SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(calls) +
                     " refused: " + (refused.empty() ? "(none reached)" : refused));
        m_figures.refused += refused.empty() ? 0 : 1;
        settle(h);
        const ModelState now = h.database();
        expectDatabaseAgrees(h, "after the run");
        if (answer) {
            EXPECT_EQ(differences(now, after), "") << "answered true";
        } else {
            EXPECT_FALSE(refused.empty()) << "answered false with nothing refused";
            EXPECT_EQ(differences(now, before), "") << "answered false";
            EXPECT_EQ(said.size(), 1u) << testing::PrintToString(said);
            EXPECT_EQ(h.history.getUndoSize(), undoSize);
            EXPECT_EQ(h.history.getRedoSize(), redoSize);
            // The same operation then works.
            {
                const NOLDATALAYER::CNOLDataBusyGuard busy(&h.data);
                EXPECT_TRUE(operation.operation(h)) << "again: " << testing::PrintToString(h.takeOutput());
            }
            settle(h);
            EXPECT_EQ(differences(h.database(), after), "") << "again";
            expectDatabaseAgrees(h, "again");
        }
        // One run's failures are enough to show a fault; the next runs usually repeat it.
        if (failedParts() - failedBefore > 0 && failedParts() > 40)
            return;
    }
}

void FaultSweep::sweepWithUndoAndRedo(const SweepOperation& operation) {
    sweep(operation);
    const auto done = [operation](SweepFixture& h) {
        if (operation.prepare)
            operation.prepare(h);
        ASSERT_TRUE(operation.operation(h)) << testing::PrintToString(h.takeOutput());
        h.controller.RefreshData();
    };
    sweep({operation.what + ", undone", done, [](SweepFixture& h) { return h.controller.undo(); }});
    sweep({operation.what + ", redone",
           [done](SweepFixture& h) {
               done(h);
               ASSERT_TRUE(h.controller.undo()) << testing::PrintToString(h.takeOutput());
               h.controller.RefreshData();
           },
           [](SweepFixture& h) { return h.controller.redo(); }});
}

} // namespace NOL::TEST
