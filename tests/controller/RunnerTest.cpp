/*
 * Tests how the controller's operation runner drives a two-phase operation. ScriptedRun counts the
 * calls to its execute, and the tests check phase counts, output lines, the in-memory model, undo
 * history and the database for several outcomes: success, a failing dry run, a refused lock, a
 * refused begin, commit or rollback, nested operations and a thrown exception. The fixture copies
 * the model at construction into start, and expectSettled checks that no transaction, nesting or
 * lock outlives a run. Faults are injected with Quarry::Faults and cleared by the fixture's
 * ScopedFaults. The last test checks the single refresh that views receive after several
 * operations.
 */
#include "app/NOLOutputFmt.h"
#include "history/NOLDataFunc.h"
#include "history/NOLDataFuncRun.h"
#include "model/NOLDsgnSrcObj.h"
#include "model/NOLTypePredicates.h"
#include "platform/quarry/QuarryFaults.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/RecordingView.h"
#include "tests/support/SignalFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace NOL::TEST::RunnerTest {

namespace {

using namespace NOLDATALAYER;
using Impl = NOLCTRL::CNOLController::Impl;

// A two-phase operation whose body the test gives; it counts the phases it ran in.
class ScriptedRun : public Impl::CFunc {
public:
    // The body is stored and run by execute against the impl handed to CFunc.
    ScriptedRun(Impl* impl, std::function<bool(Impl&)> body) : CFunc(impl), m_body(std::move(body)) {}
    bool execute() override {
        // The runner calls execute once per phase: twice on success, once when the dry run fails.
        ++phases;
        return m_body(*m_impl);
    }
    int phases = 0;

private:
    std::function<bool(Impl&)> m_body;
};

std::string warning(const std::string& text) {
    // Expected lines go through the same output formatters, so they compare equal to the real
    // output, prefix included.
    return NOLOUTPUT::CNOLOutputFmtWarning().format(text);
}
std::string error(const std::string& text) {
    return NOLOUTPUT::CNOLOutputFmtError().format(text);
}
const std::string lockRefused = std::string("(351) ") + MSG_OBJECTS_IN_USE;
const std::string notCommitted = warning(std::string("(352) ") + MSG_OPERATION_ABORTED_CANNOT_COMMIT_TRANSACTION);
const std::string rollbackRefused = error(std::string("(353) ") + MSG_ROLLBACK_TRANSACTION_FAILED);

class RunnerTest : public ::testing::Test, public ControllerFixture {
public:
    // start is taken before any test step runs, so each test compares against the untouched model.
    RunnerTest() : start(modelOf(data)) {}

    bool rename(Impl& impl, const std::string& record, const std::string& name) {
        // The rename goes through the impl's dispatcher, so it belongs to the operation that is
        // running.
        return runSetNameFunc(&data, impl.getDispatcher(), true, uid(record), name);
    }
    // A body in the direct pattern that renames the nets A and B; it fails after the renames when fail is set.
    std::function<bool(Impl&)> renames(const std::string& suffix, bool fail = false) {
        // suffix and fail are captured by value because the returned body outlives this call.
        return [this, suffix, fail](Impl& impl) {
            return impl.runDirect([&] {
                rename(impl, "A", "A" + suffix);
                rename(impl, "B", "B" + suffix);
                // The throw comes after both renames, so the dry run has already changed A and B
                // and must take both back.
                if (fail)
                    throw CNOLDataLayerError(336, MSG_CANNOT_RENAME_OBJECT, "Net A", SrcUIDPath(), SEVERITY_ERROR,
                                             false);
                return true;
            });
        };
    }
    bool run(std::function<bool(Impl&)> body, int* phases = nullptr) {
        ScriptedRun operation(&impl(), std::move(body));
        // publicCall wraps the run the way a call from outside the controller is wrapped.
        const bool result = impl().publicCall([&] { return operation.run(); });
        if (phases)
            *phases = operation.phases;
        return result;
    }
    std::string name(const std::string& record) { return loaded(record)->getName(); }
    // Nothing of a run is left behind: no transaction, nesting or locks, write-through allowed.
    void expectSettled() {
        EXPECT_FALSE(data.isTransactionActive());
        EXPECT_EQ(impl().getTransactionNesting(), 0);
        EXPECT_EQ(Impl::getOperationNesting(), 0);
        EXPECT_TRUE(CNOLDataFunc::isSrcUpdateAllowed());
        // Another client can hold A and B only if this client has released its locks on them.
        OtherClient other(designName);
        EXPECT_TRUE(other.hold(idx.at("A")));
        EXPECT_TRUE(other.hold(idx.at("B")));
    }

    Quarry::ScopedFaults faults;
    const ModelState start;
};

TEST_F(RunnerTest, SuccessRecordsOneGroupAndCommits) {
    int phases = 0;
    // A successful run executes its body twice, once in the dry run and once in the real run.
    EXPECT_TRUE(run(renames("2"), &phases));
    EXPECT_EQ(phases, 2);
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
    EXPECT_EQ(name("A"), "A2");
    expectDatabaseAgrees(*this, "after the run");
    expectSettled();
    history.undo();
    // One undo reverts the whole run and empties the history, because the run was recorded as one
    // group.
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(modelOf(data), start);
    expectDatabaseAgrees(*this, "undone");
}

TEST_F(RunnerTest, DryRunFailureReportsOnceAndTouchesNothing) {
    int phases = 0;
    EXPECT_FALSE(run(renames("2", true), &phases));
    // The failing dry run stops before the real run, so the body runs once and the error is
    // printed once.
    EXPECT_EQ(phases, 1);
    EXPECT_EQ(takeOutput(), std::vector<std::string>{error(std::string("(336) [Net A] ") + MSG_CANNOT_RENAME_OBJECT)});
    EXPECT_EQ(modelOf(data), start);
    EXPECT_FALSE(history.canUndo());
    expectDatabaseAgrees(*this, "after the dry run");
    expectSettled();
}

TEST_F(RunnerTest, RefusedLockLeavesTheModelAsItWas) {
    OtherClient other(designName);
    // The other client holding A makes the lock refuse before any transaction is needed.
    ASSERT_TRUE(other.hold(idx.at("A")));
    // No transaction is opened: a begin would fail here and count.
    Quarry::Faults::FailAlways("ISnapshot::BeginTransaction");
    int phases = 0;
    // The body also erases a net: it must come back with everything no inverse carries.
    const bool result = run(
        [&](Impl& impl) {
            return impl.runDirect([&] {
                rename(impl, "A", "A2");
                // The erase means the model also has to get back the deleted net CLK_N, not just
                // the old name.
                return runEraseFunc(&data, impl.getDispatcher(), true, uid("CLK_N"));
            });
        },
        &phases);
    EXPECT_FALSE(result);
    EXPECT_EQ(phases, 1);
    EXPECT_EQ(takeOutput(), std::vector<std::string>{lockRefused});
    EXPECT_EQ(modelOf(data), start);
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(Quarry::Faults::GetHits("ISnapshot::BeginTransaction"), 0);
    // Faults are cleared and the hold is released before expectSettled, which itself takes holds
    // on A and B.
    Quarry::Faults::ClearAll();
    other.release();
    expectSettled();
}

TEST_F(RunnerTest, TransactionThatCannotBeOpenedWritesNothing) {
    // Only the first begin fails, and the run reports it as the transaction warning 352.
    Quarry::Faults::FailNext("ISnapshot::BeginTransaction");
    EXPECT_FALSE(run(renames("2")));
    EXPECT_EQ(takeOutput(), std::vector<std::string>{notCommitted});
    EXPECT_EQ(modelOf(data), start);
    expectDatabaseAgrees(*this, "refused begin");
    expectSettled();
}

TEST_F(RunnerTest, FailedRealRunIsRolledBackAndUndone) {
    // The second rename of the real run fails: the first was written and must go again.
    Quarry::Faults::FailAfter("INet::SetLabel", 1);
    EXPECT_FALSE(run(renames("2")));
    const std::vector<std::string> output = takeOutput();
    // Two lines come out, the last being the warning that the transaction was not committed.
    ASSERT_EQ(output.size(), 2u);
    EXPECT_EQ(output.back(), notCommitted);
    EXPECT_EQ(modelOf(data), start);
    EXPECT_FALSE(history.canUndo());
    expectDatabaseAgrees(*this, "rolled back");
    expectSettled();
}

TEST_F(RunnerTest, FailedRealRunInsideACallersTransactionRevertsItsOwnWrites) {
    ASSERT_TRUE(controller.beginTransaction());
    // The first run inside the caller's transaction succeeds, so A2 and B2 are pending when the
    // second run fails.
    EXPECT_TRUE(run(renames("2")));
    Quarry::Faults::FailAfter("INet::SetLabel", 1);
    EXPECT_FALSE(run(renames("3")));
    // The failed run leaves the caller's transaction open, so the caller can still commit it.
    EXPECT_TRUE(data.isTransactionActive());
    EXPECT_TRUE(controller.commitTransaction());
    // After commit only the first run's names remain: the second run reverted its own writes (A3,
    // B3) and nothing else.
    EXPECT_EQ(name("A"), "A2");
    EXPECT_EQ(name("B"), "B2");
    expectDatabaseAgrees(*this, "after the caller's commit");
    expectSettled();
}

TEST_F(RunnerTest, RefusedCommitUndoesTheRealRunInMemoryWithOneLine) {
    // The refused commit is the only fault, so one line with code 352 comes out.
    Quarry::Faults::FailNext("ISnapshot::CommitTransaction");
    EXPECT_FALSE(run(renames("2")));
    const std::vector<std::string> output = takeOutput();
    ASSERT_EQ(output.size(), 1u);
    EXPECT_NE(output.front().find("(352)"), std::string::npos);
    EXPECT_EQ(modelOf(data), start);
    EXPECT_FALSE(history.canUndo());
    expectDatabaseAgrees(*this, "refused commit");
    expectSettled();
}

TEST_F(RunnerTest, RefusedRollbackIsNotTakenForACommitLater) {
    Quarry::Faults::FailAfter("INet::SetLabel", 1);
    // Both the second rename and the rollback after it fail, giving three lines, the last two
    // being the rollback error and the commit warning.
    Quarry::Faults::FailNext("ISnapshot::RollbackTransaction");
    EXPECT_FALSE(run(renames("2")));
    const std::vector<std::string> output = takeOutput();
    ASSERT_EQ(output.size(), 3u);
    EXPECT_EQ(output[1], rollbackRefused);
    EXPECT_EQ(output[2], notCommitted);
    EXPECT_EQ(modelOf(data), start);
    // The next operation settles what the database still held open, then commits its own work.
    EXPECT_TRUE(run(renames("3")));
    EXPECT_EQ(name("A"), "A3");
    expectDatabaseAgrees(*this, "next operation");
    expectSettled();
}

TEST_F(RunnerTest, NestedBodyJoinsTheOuterPhases) {
    int innerPhases = 0;
    int outerPhases = 0;
    EXPECT_TRUE(run(
        [&](Impl& impl) {
            // The outer body renames A, then runs a whole inner operation that renames A and B.
            return impl.runDirect([&] {
                rename(impl, "A", "A2");
                ScriptedRun inner(&impl, renames("2"));
                const bool result = inner.run();
                innerPhases += inner.phases;
                return result;
            });
        },
        &outerPhases));
    // The inner run executes in each of the outer phases, so both counts are 2.
    EXPECT_EQ(outerPhases, 2);
    EXPECT_EQ(innerPhases, 2);
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
    EXPECT_EQ(name("B"), "B2");
    expectDatabaseAgrees(*this, "nested");
    expectSettled();
}

TEST_F(RunnerTest, FailingNestedBodyUndoesOnlyItsOwnEntries) {
    // Inside a direct operation's open group: the nested body runs once, locks nothing and reports no 351 or 352.
    ScriptedRun inner(&impl(), [&](Impl& impl) {
        rename(impl, "CLK_P", "CLK2_P");
        return false;
    });
    const bool result = impl().publicCall([&] {
        return impl().runDirect([&] {
            rename(impl(), "A", "A2");
            // The outer body returns the negation of the inner result, so the outer run succeeds
            // when the inner one fails.
            return !inner.run();
        });
    });
    EXPECT_TRUE(result);
    EXPECT_EQ(inner.phases, 1);
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
    EXPECT_EQ(name("A"), "A2");
    // The inner failure undoes only its own rename of CLK_P; the outer rename to A2 stays.
    EXPECT_EQ(name("CLK_P"), "CLK_P");
    expectDatabaseAgrees(*this, "nested failure");
    expectSettled();
}

TEST_F(RunnerTest, StandardExceptionIsReportedAndEverythingRestored) {
    EXPECT_FALSE(run([&](Impl& impl) -> bool {
        return impl.runDirect([&]() -> bool {
            rename(impl, "A", "A2");
            throw std::runtime_error("out of cheese");
        });
    }));
    const std::vector<std::string> output = takeOutput();
    ASSERT_EQ(output.size(), 1u);
    // The exception's text appears in brackets in the single output line.
    EXPECT_NE(output.front().find("[out of cheese]"), std::string::npos);
    EXPECT_EQ(modelOf(data), start);
    expectSettled();
    // A normal run afterwards still succeeds, so the exception left no state behind.
    EXPECT_TRUE(run(renames("2")));
    EXPECT_EQ(name("A"), "A2");
    expectDatabaseAgrees(*this, "next operation");
}

// Operations each close their dry run with a silent refresh; the host's refresh after several of them tells the
// views every object they changed, once, in its state, and none of what their dry runs made and took back.
TEST_F(RunnerTest, RefreshAfterSeveralOperationsTellsTheViewsEveryChangeOnce) {
    RecordingView view(&data);
    // This first refresh and the clear let the view record only what the operations below change.
    impl().RefreshData();
    view.refreshes.clear();
    const CNOLObjectUID top = uid("TOP");
    const CNOLObjectUID a = uid("A");
    const CNOLObjectUID b = uid("B");

    CNOLObjectUID first, second;
    ASSERT_TRUE(controller.createNet(top, "NEW1", first));
    ASSERT_TRUE(run(renames("2")));
    ASSERT_TRUE(controller.createNet(top, "NEW2", second));
    ASSERT_TRUE(run(renames("3")));
    ASSERT_TRUE(run([&](Impl& impl) {
        return impl.runDirect([&] { return runSetNameFunc(&data, impl.getDispatcher(), true, first, "NEW1X"); });
    }));
    // No operation tells the views anything by itself; the dry-run refreshes stay silent.
    EXPECT_TRUE(view.refreshes.empty());

    controller.RefreshData();
    // One refresh reports the changes of all five operations together.
    ASSERT_EQ(view.refreshes.size(), 1u);
    const std::map<CNOLObjectUID, int>& told = view.refreshes[0];
    // NEW1 was created and then renamed, and it is still reported as created, not modified.
    const std::map<CNOLObjectUID, int> expected = {{first, CNOLDsgnObj::EDIT_CREATED},
                                                   {second, CNOLDsgnObj::EDIT_CREATED},
                                                   {a, CNOLDsgnObj::EDIT_MODIFIED},
                                                   {b, CNOLDsgnObj::EDIT_MODIFIED}};
    for (const auto& [changed, state] : expected) {
        ASSERT_EQ(told.count(changed), 1u) << changed.toString();
        EXPECT_EQ(told.at(changed), state) << changed.toString();
    }
    // Nothing the dry runs made and took back appears, since no entry is deleted, unchanged or -1.
    for (const auto& [changed, state] : told) {
        EXPECT_NE(state, -1) << changed.toString() << " is not a live object";
        EXPECT_NE(state, CNOLDsgnObj::EDIT_DELETED) << changed.toString();
        EXPECT_NE(state, CNOLDsgnObj::EDIT_NONE) << changed.toString();
    }
    // An object with no source record gives an empty Index.
    const auto recordOf = [&](const CNOLObjectUID& net) {
        const CNOLDsgnSrcObj* source = CNOLIsSourceObject(data.getObject(net)).getObject();
        return source ? source->getUIDSrc() : Quarry::Index();
    };
    // Each created net's source record maps back to that same net.
    EXPECT_EQ(data.getObjectBySourceUID(recordOf(first)), first);
    EXPECT_EQ(data.getObjectBySourceUID(recordOf(second)), second);
    EXPECT_EQ(name("A"), "A3");
    EXPECT_EQ(data.getObject(first)->getName(), "NEW1X");

    controller.RefreshData();
    // A second refresh tells the views nothing new, and no changed objects remain.
    EXPECT_EQ(view.refreshes.size(), 1u);
    EXPECT_EQ(data.getCountChangedObject(), 0);
}

} // namespace

} // namespace NOL::TEST::RunnerTest
