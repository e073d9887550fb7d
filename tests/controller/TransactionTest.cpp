#include "history/NOLDataFuncRun.h"
#include "platform/quarry/QuarryFaults.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/FixtureSupport.h"
#include "tests/support/SignalFixture.h"

#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <thread>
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

// ---- A refused rollback ---------------------------------------------------------------------------------------

bool saysAny(const std::vector<std::string>& said, const std::string& text) {
    for (const std::string& line : said)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// The labels of nets as the design file holds them: the fixture's design is closed, which drops whatever a
// transaction still holds open, and the file is opened afresh by another connection.
std::map<std::string, std::string> storedLabels(ControllerFixture& f, const std::vector<std::string>& nets) {
    f.data.closeProject();
    must(f.host.CloseQRY(), "close the design");
    Quarry::QRYPI reader;
    Quarry::ProjectData opened;
    opened.location = f.file.string();
    opened.readOnly = true;
    opened.standalone = true;
    must(reader.OpenQRY(opened), "open the design file afresh");
    std::map<std::string, std::string> labels;
    {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        must(reader.GetSnapshotByName(snapshot, "main"), "get snapshot");
        Quarry::IUIDManager manager;
        must(snapshot->GetUIDManager(manager), "get record getter");
        for (const std::string& net : nets) {
            Quarry::ContainerT<const Quarry::INet> record;
            Quarry::String label;
            must(manager.GetNet(record, f.idx.at(net)), "get net");
            must(record->GetLabel(label), "read label");
            labels[net] = label.str();
        }
    }
    must(reader.CloseQRY(), "close the file");
    return labels;
}

struct RefusedRollbackCase {
    const char* what;
    const char* refused; // the step whose commit and rollback the database refuses: "rename", "undo" or "redo"
    int refusedAgain;    // the next edit's rollback refused that many times before it goes through
    bool secondSheet;    // the next edit on another controller over the same provider
    const char* modelA;  // net A's name in the model after the refused step, and in the file at the end
};

// A commit the database refuses, and then the rollback of the same work: the work stays open in the database and
// the data provider owes its rollback. The refusal says the rollback failed too. The next edit, on this sheet or a
// second one, takes the work back first: refused with its reason while the rollback stays refused, stored once it
// goes through. Nothing is answered true and lost: the file holds the next edit and none of the refused step, and
// the model equals it.
TEST(RefusedRollbackTest, TheNextEditTakesTheOpenWorkBackOrIsRefused) {
    const std::vector<RefusedRollbackCase> cases = {
        {"a rename, then an edit on the same sheet", "rename", 0, false, "A"},
        {"a rename, then an edit on a second sheet", "rename", 0, true, "A"},
        {"a rename, then an edit refused twice on the same sheet", "rename", 2, false, "A"},
        {"a rename, then an edit refused once on a second sheet", "rename", 1, true, "A"},
        {"an undo, then an edit on the same sheet", "undo", 1, false, "A1"},
        {"a redo, then an edit on a second sheet", "redo", 1, true, "A"},
    };
    for (const RefusedRollbackCase& c : cases) {
        SCOPED_TRACE(c.what);
        Quarry::ScopedFaults faults;
        ControllerFixture f(true);
        NOLHISTORY::CNOLHistory sheetHistory(&f.output);
        NOLCTRL::CNOLController sheet(&f.data, nullptr, &f.output, &sheetHistory);
        const std::string step = c.refused;
        if (step != "rename") {
            ASSERT_TRUE(f.controller.renameObject(f.uid("A"), "A1")) << testing::PrintToString(f.takeOutput());
        }
        if (step == "redo") {
            ASSERT_TRUE(f.controller.undo()) << testing::PrintToString(f.takeOutput());
        }
        f.takeOutput();

        Quarry::Faults::FailNext("ISnapshot::CommitTransaction");
        Quarry::Faults::FailNext("ISnapshot::RollbackTransaction");
        const bool answer = step == "rename" ? f.controller.renameObject(f.uid("A"), "A1")
                            : step == "undo" ? f.controller.undo()
                                             : f.controller.redo();
        EXPECT_EQ(Quarry::Faults::GetHits("ISnapshot::RollbackTransaction"), 1);
        EXPECT_FALSE(answer);
        std::vector<std::string> said = f.takeOutput();
        ASSERT_EQ(said.size(), 1u) << testing::PrintToString(said);
        EXPECT_TRUE(saysAny(said, std::string("(352) [")) && saysAny(said, MSG_ROLLBACK_TRANSACTION_FAILED) &&
                    saysAny(said, MSG_OPEN_WORK_NOT_TAKEN_BACK))
            << said[0];
        EXPECT_TRUE(f.data.isRollbackOwed());
        EXPECT_EQ(f.loaded("A")->getName(), c.modelA);

        NOLCTRL::CNOLController& editor = c.secondSheet ? sheet : f.controller;
        for (int i = 0; i < c.refusedAgain; ++i) {
            Quarry::Faults::FailNext("ISnapshot::RollbackTransaction");
            EXPECT_FALSE(editor.renameObject(f.uid("B"), "B2"));
            said = f.takeOutput();
            EXPECT_TRUE(saysAny(said, std::string("(353) [")) && saysAny(said, MSG_OPEN_WORK_NOT_TAKEN_BACK))
                << testing::PrintToString(said);
            EXPECT_TRUE(f.data.isRollbackOwed());
            EXPECT_EQ(f.loaded("B")->getName(), "B");
        }
        EXPECT_TRUE(editor.renameObject(f.uid("B"), "B2")) << testing::PrintToString(f.takeOutput());
        EXPECT_FALSE(f.data.isRollbackOwed());
        EXPECT_FALSE(f.data.isTransactionActive());
        EXPECT_EQ(f.loaded("A")->getName(), c.modelA);
        EXPECT_EQ(f.loaded("B")->getName(), "B2");
        // With no transaction open a fresh load reads what is stored.
        expectDatabaseAgrees(f, "after the next edit");
        const std::map<std::string, std::string> expected = {{"A", c.modelA}, {"B", "B2"}};
        EXPECT_EQ(storedLabels(f, {"A", "B"}), expected);
    }
}

// Closing the project drops the work whose rollback the database refused; the file never held it.
TEST(RefusedRollbackTest, ClosingTheProjectDropsTheOpenWork) {
    Quarry::ScopedFaults faults;
    ControllerFixture f(true);
    Quarry::Faults::FailNext("ISnapshot::CommitTransaction");
    Quarry::Faults::FailNext("ISnapshot::RollbackTransaction");
    EXPECT_FALSE(f.controller.renameObject(f.uid("A"), "A1"));
    ASSERT_TRUE(f.data.isRollbackOwed());
    const std::map<std::string, std::string> expected = {{"A", "A"}};
    EXPECT_EQ(storedLabels(f, {"A"}), expected);
    EXPECT_FALSE(f.data.isRollbackOwed());
}

// ---- Controllers on two threads -------------------------------------------------------------------------------

using Impl = NOLCTRL::CNOLController::Impl;

// A two-phase operation whose body the test gives, called with the phase (1: the dry run, 2: the real run).
class PhasedRun : public Impl::CFunc {
public:
    PhasedRun(Impl* impl, std::function<bool(int)> body) : CFunc(impl), m_body(std::move(body)) {}
    bool execute() override { return m_body(++m_phases); }
    int phases() const { return m_phases; }

private:
    std::function<bool(int)> m_body;
    int m_phases = 0;
};

// Two controllers, each over its own provider and design (a second sheet's, the data-access API's), on two threads:
// while the first is inside a two-phase operation, held in its dry run until the second is done, the second runs a
// two-phase and a direct operation of its own. Each gets its dry run and its transaction, and its edit is stored.
TEST(ControllersOnTwoThreadsTest, EachOperationGetsItsOwnDryRunAndTransaction) {
    ControllerFixture first(true);
    ControllerFixture second;
    std::promise<void> firstInside;
    std::promise<void> secondDone;
    std::shared_future<void> done = secondDone.get_future().share();
    // What each thread saw, checked on this one.
    bool firstAnswer = false;
    int firstPhases = 0;
    bool secondAnswer = false;
    int secondPhases = 0;
    bool realRunInTransaction = false;
    bool directAnswer = false;
    bool directInTransaction = false;
    std::thread one([&] {
        PhasedRun run(&first.impl(), [&](int phase) {
            if (phase == 1) {
                firstInside.set_value();
                done.wait();
            }
            return true;
        });
        firstAnswer = first.impl().publicCall([&] { return run.run(); });
        firstPhases = run.phases();
    });
    std::thread two([&] {
        firstInside.get_future().wait();
        Impl& impl = second.impl();
        const CNOLObjectUID a = second.loaded("A")->getUID();
        const CNOLObjectUID b = second.loaded("B")->getUID();
        PhasedRun run(&impl, [&](int phase) {
            if (phase == 2)
                realRunInTransaction = second.data.isTransactionActive();
            return runSetNameFunc(&second.data, impl.getDispatcher(), true, a, "A" + std::to_string(phase));
        });
        secondAnswer = impl.publicCall([&] { return run.run(); });
        secondPhases = run.phases();
        directAnswer = impl.publicCall([&] {
            return impl.runDirect([&] {
                directInTransaction = second.data.isTransactionActive();
                return runSetNameFunc(&second.data, impl.getDispatcher(), true, b, "B3");
            });
        });
        secondDone.set_value();
    });
    two.join();
    one.join();
    EXPECT_TRUE(firstAnswer) << testing::PrintToString(first.takeOutput());
    EXPECT_EQ(firstPhases, 2);
    EXPECT_TRUE(secondAnswer && directAnswer) << testing::PrintToString(second.takeOutput());
    EXPECT_EQ(secondPhases, 2) << "the two-phase operation ran without its dry run";
    EXPECT_TRUE(realRunInTransaction) << "the two-phase operation ran without its transaction";
    EXPECT_TRUE(directInTransaction) << "the direct operation ran without its transaction";
    EXPECT_FALSE(second.data.isTransactionActive());
    OtherClient other(second.designName);
    EXPECT_EQ(other.netLabel(second.idx.at("A")), "A2");
    EXPECT_EQ(other.netLabel(second.idx.at("B")), "B3");
}

} // namespace

} // namespace NOL::TEST::TransactionTest
