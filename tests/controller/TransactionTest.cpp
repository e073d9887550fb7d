#include "history/NOLDataFuncRun.h"
#include "platform/quarry/QuarryFaults.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/SignalFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NOL::TEST::TransactionTest {

namespace {

using namespace NOLDATALAYER;

class TransactionTest : public ::testing::Test, public ControllerFixture {
public:
    // A direct operation that renames net A.
    bool renameA(const std::string& name) {
        return impl().publicCall([&] {
            return impl().runDirect(
                [&] { return runSetNameFunc(&data, impl().getDispatcher(), true, uid("A"), name); });
        });
    }

    bool renameB() {
        return impl().publicCall([&] {
            return impl().runDirect([&] { return runSetNameFunc(&data, impl().getDispatcher(), true, uid("B"), "B"); });
        });
    }

    Quarry::ScopedFaults faults;
};

// ---- Transactions ---------------------------------------------------------------------------------------------

struct Step {
    const char* call; // "begin", "commit", "rollback", "refused rollback", "rename"
    bool result;
    bool active; // what the database says afterwards
    int nesting; // the controller's depth afterwards
};

struct TransactionCase {
    const char* what;
    std::vector<Step> steps;
    std::string committed; // net A's label as another session reads it at the end
};

TEST_F(TransactionTest, NestingAgainstWhatTheDatabaseHolds) {
    const std::vector<TransactionCase> cases = {
        {"begin twice, commit twice: one transaction, committed by the second",
         {{"begin", true, true, 1},
          {"begin", true, true, 2},
          {"rename", true, true, 2},
          {"commit", true, true, 1},
          {"commit", true, false, 0}},
         "A1"},
        {"an inner rollback rolls nothing back; the outer commit commits the inner work",
         {{"begin", true, true, 1},
          {"begin", true, true, 2},
          {"rename", true, true, 2},
          {"rollback", true, true, 1},
          {"commit", true, false, 0}},
         "A2"},
        {"a refused rollback at nesting 1 stays open for the next rollback",
         {{"begin", true, true, 1},
          {"rename", true, true, 1},
          {"refused rollback", false, true, 1},
          {"rollback", true, false, 0}},
         "A"},
        {"a commit after a refused rollback commits nothing",
         {{"begin", true, true, 1},
          {"rename", true, true, 1},
          {"refused rollback", false, true, 1},
          {"commit", false, false, 0}},
         "A"},
        {"commit and rollback without a transaction change nothing",
         {{"commit", true, false, 0}, {"rollback", true, false, 0}},
         "A"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TransactionCase& c = cases[i];
        SCOPED_TRACE(c.what);
        // Each case starts from A's committed name.
        ASSERT_TRUE(renameA("A"));
        takeOutput();
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.call);
            const std::string call = step.call;
            bool result = false;
            if (call == "begin")
                result = controller.beginTransaction();
            else if (call == "commit")
                result = controller.commitTransaction();
            else if (call == "rollback")
                result = controller.rollbackTransaction();
            else if (call == "refused rollback") {
                Quarry::Faults::FailNext("ISnapshot::RollbackTransaction");
                result = controller.rollbackTransaction();
            } else
                result = renameA("A" + std::to_string(i + 1));
            EXPECT_EQ(result, step.result);
            EXPECT_EQ(controller.isTransactionActive(), step.active);
            EXPECT_EQ(impl().getTransactionNesting(), step.nesting);
        }
        OtherClient other(designName);
        EXPECT_EQ(other.netLabel(idx.at("A")), c.committed);
    }
}

// ---- Explicit locks -------------------------------------------------------------------------------------------

struct LockCase {
    const char* what;
    std::function<void(TransactionTest&)> before;
    std::function<bool(TransactionTest&)> call;
    bool result;
    CNOLDsgnObj::enumLockType mark; // net A's afterwards
    std::size_t lines;              // reported
    bool noDatabaseCall;
    bool otherCanHoldA; // afterwards, also after a committed transaction of another record
};

TEST_F(TransactionTest, LockAndUnlock) {
    const auto lockA = [](TransactionTest& t) { return t.controller.lockObject(t.uid("A")); };
    const auto unlockA = [](TransactionTest& t) { return t.controller.unlockObject(t.uid("A")); };
    const auto nothing = [](TransactionTest&) {};
    const std::vector<LockCase> cases = {
        {"an unlocked object", nothing, lockA, true, CNOLDsgnObj::LOCK_THIS_CLIENT, 0, false, false},
        {"an object locked by this client", [&](TransactionTest& t) { EXPECT_TRUE(lockA(t)); }, lockA, true,
         CNOLDsgnObj::LOCK_THIS_CLIENT, 0, true, false},
        {"an object another session holds",
         [](TransactionTest& t) {
             const CNOLSrcUpdateGuard modelOnly(false);
             t.loaded("A")->Lock(CNOLDsgnObj::LOCK_OTHER_CLIENT);
         },
         lockA, false, CNOLDsgnObj::LOCK_OTHER_CLIENT, 0, true, true},
        {"an identity that names nothing", nothing,
         [](TransactionTest& t) { return t.controller.lockObject(CNOLObjectUID((0xFFFFF0u << 8) | 1u)); }, false,
         CNOLDsgnObj::LOCK_NONE, 1, true, true},
        {"unlocking an unlocked object", nothing, unlockA, true, CNOLDsgnObj::LOCK_NONE, 0, true, true},
        {"unlocking an explicit lock", [&](TransactionTest& t) { EXPECT_TRUE(lockA(t)); }, unlockA, true,
         CNOLDsgnObj::LOCK_NONE, 0, true, true},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.before(*this);
        takeOutput();
        if (c.noDatabaseCall)
            Quarry::Faults::FailAlways("LockerT::Lock");
        EXPECT_EQ(c.call(*this), c.result);
        EXPECT_EQ(Quarry::Faults::GetHits("LockerT::Lock"), 0);
        Quarry::Faults::ClearAll();
        CNOLDsgnObj* a = loaded("A");
        EXPECT_EQ(a->isLocked(), c.mark);
        EXPECT_EQ(takeOutput().size(), c.lines);
        // The record cache's write handles go with each transaction's end; an explicit lock stays.
        ASSERT_TRUE(renameB());
        {
            OtherClient other(designName);
            EXPECT_EQ(other.hold(idx.at("A")), c.otherCanHoldA);
        }
        // Back to an unlocked A for the next case.
        if (a->isLocked() == CNOLDsgnObj::LOCK_THIS_CLIENT) {
            EXPECT_TRUE(unlockA(*this));
        }
        const CNOLSrcUpdateGuard modelOnly(false);
        a->Unlock(CNOLDsgnObj::LOCK_OTHER_CLIENT);
    }
}

TEST_F(TransactionTest, LockRefusedByTheDatabaseLeavesNoMarkAndUndoesNothing) {
    ASSERT_TRUE(renameA("A2"));
    OtherClient other(designName);
    ASSERT_TRUE(other.hold(idx.at("A")));
    takeOutput();
    EXPECT_FALSE(controller.lockObject(uid("A")));
    EXPECT_EQ(takeOutput().size(), 1u);
    EXPECT_EQ(loaded("A")->isLocked(), CNOLDsgnObj::LOCK_NONE);
    // The earlier operation is still done, and still the one to undo.
    EXPECT_EQ(loaded("A")->getName(), "A2");
    ASSERT_TRUE(history.canUndo());
    other.release();
    history.undo();
    EXPECT_EQ(loaded("A")->getName(), "A");
}

} // namespace

} // namespace NOL::TEST::TransactionTest
