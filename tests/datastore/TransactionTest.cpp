#include "datastore/NOLData.h"
#include "model/NOLSrcUIDManagerCache.h"
#include "platform/quarry/Quarry.h"
#include "tests/support/ProjectFixture.h"

#include <gtest/gtest.h>

namespace NOL::TEST::TransactionTest {

using namespace NOL::NOLDATALAYER;
using NOL::TEST::ProjectFixture;

namespace {

std::string labelOf(ProjectFixture& f, const Quarry::Index& net) {
    Quarry::ContainerT<const Quarry::INet> record;
    Quarry::IUIDManager manager;
    f.hostSnapshot()->GetUIDManager(manager);
    manager.GetNet(record, net);
    Quarry::String label;
    record->GetLabel(label);
    return label.str();
}

bool relabel(ProjectFixture& f, const Quarry::Index& net, const char* label) {
    Quarry::MutableContainerT<Quarry::INet> record;
    return f.data.getSrcUIDManagerCache().getMutableNet(record, net) && record->SetLabel(label);
}

// Opens the provider and relabels N2 "LOST" in a transaction of its own, left open.
void openWithWorkOpen(ProjectFixture& f) {
    f.open();
    ASSERT_TRUE(f.data.beginTransaction());
    ASSERT_TRUE(relabel(f, f.n2, "LOST"));
}

// What reached the output since the last call.
std::vector<std::string> takeReports(ProjectFixture& f) {
    std::vector<std::string> reports = f.output.drain();
    f.output.delivered.clear();
    return reports;
}

} // namespace

TEST(Transactions, OneLevelDeep) {
    Quarry::ScopedFaults faults;
    ProjectFixture f;
    f.open();
    // Each row: operation, its answer, whether a transaction is active afterwards.
    enum Op { Begin, Commit, Rollback };
    struct Step {
        Op op;
        bool answer;
        bool activeAfter;
    };
    const Step steps[] = {{Begin, true, true},     {Begin, true, true},     {Commit, true, false},
                          {Commit, true, false},   {Rollback, true, false}, {Begin, true, true},
                          {Rollback, true, false}, {Rollback, true, false}};
    for (const Step& step : steps) {
        bool answer = false;
        switch (step.op) {
        case Begin:
            answer = f.data.beginTransaction();
            break;
        case Commit:
            answer = f.data.commitTransaction();
            break;
        case Rollback:
            answer = f.data.rollbackTransaction();
            break;
        }
        EXPECT_EQ(answer, step.answer);
        EXPECT_EQ(f.data.isTransactionActive(), step.activeAfter);
    }
    // Ending nothing makes no database call.
    Quarry::Faults::FailAlways("ISnapshot::CommitTransaction");
    Quarry::Faults::FailAlways("ISnapshot::RollbackTransaction");
    EXPECT_TRUE(f.data.commitTransaction());
    EXPECT_TRUE(f.data.rollbackTransaction());
    EXPECT_EQ(Quarry::Faults::GetHits("ISnapshot::CommitTransaction"), 0);
    EXPECT_EQ(Quarry::Faults::GetHits("ISnapshot::RollbackTransaction"), 0);
}

TEST(Transactions, ClosedProviderHasNone) {
    ProjectFixture f;
    EXPECT_FALSE(f.data.beginTransaction());
    EXPECT_FALSE(f.data.commitTransaction());
    EXPECT_TRUE(f.data.rollbackTransaction());
    EXPECT_FALSE(f.data.isTransactionActive());
}

TEST(Transactions, CommitAndRollbackKeepOrUndoTheChanges) {
    ProjectFixture f;
    f.open();
    ASSERT_TRUE(f.data.beginTransaction());
    ASSERT_TRUE(relabel(f, f.n1, "KEPT"));
    ASSERT_TRUE(f.data.commitTransaction());
    EXPECT_EQ(labelOf(f, f.n1), "KEPT");

    ASSERT_TRUE(f.data.beginTransaction());
    ASSERT_TRUE(relabel(f, f.n1, "UNDONE"));
    ASSERT_TRUE(f.data.rollbackTransaction());
    EXPECT_EQ(labelOf(f, f.n1), "KEPT");
}

TEST(Transactions, RefusedCommitIsRolledBackReportedAndReleasesLocks) {
    Quarry::ScopedFaults faults;
    ProjectFixture f;
    openWithWorkOpen(f);
    Quarry::Faults::FailNext("ISnapshot::CommitTransaction");
    EXPECT_FALSE(f.data.commitTransaction());
    EXPECT_FALSE(f.data.isTransactionActive());
    EXPECT_EQ(labelOf(f, f.n2), "N2");
    const auto reports = f.output.drain();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind("Error: (352) [", 0), 0u) << reports[0];
    EXPECT_NE(reports[0].find("] Operation aborted. Cannot commit transaction."), std::string::npos);

    // The engine's write container went with the transaction: the host may lock the net now.
    EXPECT_TRUE(f.hostBlock(f.top).IsValid());
    Quarry::IUIDManager manager;
    f.hostSnapshot()->GetUIDManager(manager);
    Quarry::ContainerT<const Quarry::INet> net;
    ASSERT_TRUE(manager.GetNet(net, f.n2).IsOk());
    Quarry::MutableContainerT<Quarry::INet> hostLock;
    EXPECT_TRUE(Quarry::LockerT<Quarry::INet>::Lock(net, hostLock).IsOk());
}

// A refused commit whose rollback is refused too: the work stays open in the database and the provider owes its
// rollback. Nothing begins, joins or commits on top of it: every begin and commit retries the rollback first and,
// while it stays refused, answers false and says the open work could not be taken back.
TEST(Transactions, RefusedRollbackOfARefusedCommitIsRetriedBeforeAnythingElse) {
    Quarry::ScopedFaults faults;
    ProjectFixture f;
    openWithWorkOpen(f);
    Quarry::Faults::FailNext("ISnapshot::CommitTransaction");
    Quarry::Faults::FailNext("ISnapshot::RollbackTransaction");
    EXPECT_FALSE(f.data.commitTransaction());
    EXPECT_TRUE(f.data.isRollbackOwed());
    EXPECT_TRUE(f.data.isTransactionActive());
    auto reports = takeReports(f);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind("Error: (352) [", 0), 0u) << reports[0];
    EXPECT_NE(reports[0].find(MSG_ROLLBACK_TRANSACTION_FAILED), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find(MSG_OPEN_WORK_NOT_TAKEN_BACK), std::string::npos) << reports[0];

    // Refused again: a begin and a commit both answer false and say why, one line each.
    Quarry::Faults::FailNext("ISnapshot::RollbackTransaction", 2);
    EXPECT_FALSE(f.data.beginTransaction());
    EXPECT_FALSE(f.data.commitTransaction());
    EXPECT_TRUE(f.data.isRollbackOwed());
    reports = takeReports(f);
    ASSERT_EQ(reports.size(), 2u) << testing::PrintToString(reports);
    for (const std::string& report : reports) {
        EXPECT_EQ(report.rfind("Error: (353) [", 0), 0u) << report;
        EXPECT_NE(report.find(MSG_OPEN_WORK_NOT_TAKEN_BACK), std::string::npos) << report;
    }

    // The next begin takes the work back and opens a transaction of its own.
    ASSERT_TRUE(f.data.beginTransaction());
    EXPECT_FALSE(f.data.isRollbackOwed());
    EXPECT_EQ(labelOf(f, f.n2), "N2");
    ASSERT_TRUE(relabel(f, f.n1, "KEPT"));
    ASSERT_TRUE(f.data.commitTransaction());
    EXPECT_FALSE(f.data.isTransactionActive());
    EXPECT_EQ(labelOf(f, f.n1), "KEPT");
    EXPECT_EQ(labelOf(f, f.n2), "N2");
    EXPECT_TRUE(takeReports(f).empty());
}

// A rollback refused on its own leaves the same debt: a later rollback or begin settles it.
TEST(Transactions, RefusedRollbackIsOwedUntilOneGoesThrough) {
    Quarry::ScopedFaults faults;
    ProjectFixture f;
    openWithWorkOpen(f);
    Quarry::Faults::FailNext("ISnapshot::RollbackTransaction");
    EXPECT_FALSE(f.data.rollbackTransaction());
    EXPECT_TRUE(f.data.isRollbackOwed());
    EXPECT_TRUE(f.data.isTransactionActive());
    // A commit never stores what was asked to be rolled back.
    EXPECT_FALSE(f.data.commitTransaction());
    EXPECT_FALSE(f.data.isRollbackOwed());
    EXPECT_FALSE(f.data.isTransactionActive());
    EXPECT_EQ(labelOf(f, f.n2), "N2");
}

} // namespace NOL::TEST::TransactionTest
