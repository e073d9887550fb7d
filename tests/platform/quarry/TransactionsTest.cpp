/*
 * Checks the one-level transactions of a file-backed design, each test comparing text dumps of the
 * "main" snapshot before, during and after changes. `changeEverything` applies one change of each
 * kind through write containers. `reopenedDump` closes the host and reads the design back from the
 * file, so it shows what was actually stored. Fault injection on storage writes is used to check
 * failed commits and failed changes made outside a transaction. Because `reopenedDump` closes the
 * host, it can only be the last step of a test.
 */
#include "tests/platform/quarry/QuarryFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace NOL::TEST::TransactionsTest {

using namespace Quarry;
using namespace QuarryTest;

namespace {

// A file design, so that what reaches the file can be checked by reopening it.
class Transactions : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.file("tx.qdb");
        QUARRY_OK(host.CreateQRY(inFile("tx", path)));
        f = buildFixture(host);
    }
    // Returns a dump of the design as reopened from its file by a fresh client. The host is closed
    // first, so `f` and its handles must not be used afterwards.
    std::string reopenedDump() {
        QUARRY_OK_OR_THROW(host.CloseQRY());
        QRYPI again;
        QUARRY_OK_OR_THROW(again.OpenQRY(existing(path)));
        ContainerT<const ISnapshot> s;
        QUARRY_OK_OR_THROW(again.GetSnapshotByName(s, "main"));
        return dump(s);
    }
    // Throws instead of using gtest's ASSERT macros, which can only be used in functions returning
    // void, while `reopenedDump` returns a string.
    static void QUARRY_OK_OR_THROW(const Result& r) {
        if (!r)
            throw std::runtime_error(r.GetMessage());
    }

    TempDir dir;
    std::string path;
    QRYPI host;
    Fixture f;
};

// Every kind of change the database knows, made through write containers.
void changeEverything(Fixture& f) {
    // Stops at the first failed change by throwing, so a test cannot go on with a half-applied
    // change set.
    const auto must = [](const Result& r) {
        if (!r)
            throw std::runtime_error(r.GetMessage());
    };
    // The write containers are all held until the function returns, so when this runs inside a
    // transaction, releasing them does not end the transaction.
    MutableContainerT<ISnapshot> s = lock(f.snap);
    MutableContainerT<IBlock> top = lock(f.block("TOP"));
    MutableContainerT<INet> n1 = lock(f.net("TOP/N1")), n2 = lock(f.net("TOP/N2")), n3 = lock(f.net("TOP/N3"));
    must(n1->SetLabel("N1X"));
    must(n1->SetGlobal(true));
    must(n1->SetAttribute("DIFF", "a,b", eAttrObject));
    must(n1->SetDiffPairNet(*n2));
    MutableContainerT<INet> fresh;
    must(top->AddNet(fresh, "FRESH", {eNetSignal}));
    MutableContainerT<IPin> p3 = lock(f.pin("TOP/U1.P3"));
    // The new net is connected to P3 while both stay locked, because writes need the writer's own
    // lock on every record they change.
    must(fresh->Connect(*p3, -2));
    MutableContainerT<IPin> r1a = lock(f.pin("TOP/R1.A"));
    must(n1->Disconnect(*r1a));
    must(lock(f.bus("TOP/D"))->ReplaceNets({n3}));
    must(lock(f.group("G"))->AddObject(indexOf(fresh)));
    must(lock(f.group("G"))->RemoveObject(f["TOP/U1"]));
    must(top->RemoveComp(f["TOP/R1"]));
    must(top->SetAsTopLevel(false));
    must(lock(f.comp("TOP/U1"))->SetLabel("U1X"));
    MutableContainerT<IComp> def;
    must(s->AddCompDefinition(def, "lib", "NEWDEF", {eCompSymbol}));
    MutableContainerT<IPin> defPin;
    must(lock(f.comp("CHIP"))->AddPin(defPin, "P5", ePinGround));
    must(s->RemoveBlock(f["LEAFBLK"]));
    MutableContainerT<IBlock> b;
    must(s->AddBlock(b, "NEWBLK", false));
    must(lock(f.comp("MID"))->SetAttribute("STAMP", "1", eAttrDefinition));
}

} // namespace

// The dump taken after rollback, and the dump read back from the file, must both match the
// starting dump exactly.
TEST_F(Transactions, RollbackRestoresEveryChangeExactly) {
    const std::string before = dump(f.snap);
    QUARRY_OK(f.snap->BeginTransaction());
    changeEverything(f);
    EXPECT_NE(dump(f.snap), before);
    QUARRY_OK(f.snap->RollbackTransaction());
    EXPECT_EQ(dump(f.snap), before);
    EXPECT_EQ(reopenedDump(), before) << "nothing of the rolled-back transaction reached the file";
}

// Removing R1 inside the transaction makes the earlier read handle invalid at once, and rollback
// makes it valid again. The net created in the transaction becomes invalid in both its handles,
// and reads through them report RecordGone.
TEST_F(Transactions, RollbackInvalidatesRecordsItUncreatesAndRevivesRecordsItUnremoves) {
    ContainerT<const IComp> r1 = f.comp("TOP/R1");
    QUARRY_OK(f.snap->BeginTransaction());
    MutableContainerT<INet> fresh;
    QUARRY_OK(lock(f.block("TOP"))->AddNet(fresh, "FRESH", {}));
    ContainerT<const INet> freshRead = fresh;
    QUARRY_OK(lock(f.block("TOP"))->RemoveComp(f["TOP/R1"]));
    EXPECT_FALSE(r1.IsValid());
    EXPECT_TRUE(freshRead.IsValid());
    QUARRY_OK(f.snap->RollbackTransaction());
    EXPECT_FALSE(freshRead.IsValid());
    EXPECT_FALSE(fresh.IsValid());
    EXPECT_TRUE(r1.IsValid());
    String label;
    EXPECT_TRUE(freshRead->GetLabel(label).Is(eErrorDesign, ErrorCode::RecordGone));
}

// After commit no transaction is active, and the reopened file shows the same dump as memory.
TEST_F(Transactions, CommitStoresEveryChangeAtOnce) {
    QUARRY_OK(f.snap->BeginTransaction());
    changeEverything(f);
    QUARRY_OK(f.snap->CommitTransaction());
    const std::string after = dump(f.snap);
    bool active = true;
    QUARRY_OK(f.snap->IsTransactionActive(active));
    EXPECT_FALSE(active);
    EXPECT_EQ(reopenedDump(), after);
}

// Without a transaction, each change reaches the file as it is made.
TEST_F(Transactions, ChangesOutsideATransactionAreStoredAtOnce) {
    changeEverything(f);
    const std::string after = dump(f.snap);
    EXPECT_EQ(reopenedDump(), after);
}

// The injected write failure makes CommitTransaction fail with Injected. The transaction stays
// active and the changes stay in memory, so a rollback can still return to the starting state,
// both in memory and in the file.
TEST_F(Transactions, AFailedCommitLeavesTheTransactionOpenForARollback) {
    const std::string before = dump(f.snap);
    QUARRY_OK(f.snap->BeginTransaction());
    changeEverything(f);
    const std::string during = dump(f.snap);
    ScopedFaults faults;
    Faults::FailNext("Storage::Write");
    const Result r = f.snap->CommitTransaction();
    EXPECT_TRUE(r.Is(eErrorDesign, ErrorCode::Injected)) << r.GetMessage();
    bool active = false;
    QUARRY_OK(f.snap->IsTransactionActive(active));
    EXPECT_TRUE(active);
    EXPECT_EQ(dump(f.snap), during);
    QUARRY_OK(f.snap->RollbackTransaction());
    EXPECT_EQ(dump(f.snap), before);
    EXPECT_EQ(reopenedDump(), before);
}

// The fault applies to one write and is cleared when `faults` leaves its scope, so the second
// commit succeeds and stores the changes made during the transaction.
TEST_F(Transactions, ACommitThatFailedOnceSucceedsWhenTried) {
    QUARRY_OK(f.snap->BeginTransaction());
    changeEverything(f);
    const std::string during = dump(f.snap);
    {
        ScopedFaults faults;
        Faults::FailNext("Storage::Write");
        EXPECT_FALSE(f.snap->CommitTransaction());
    }
    QUARRY_OK(f.snap->CommitTransaction());
    EXPECT_EQ(reopenedDump(), during);
}

// With every storage write failing, each change made outside a transaction is undone when it
// fails. The renamed net keeps its label, the new comp's container stays invalid, and U1 survives
// its removal.
TEST_F(Transactions, AChangeOutsideATransactionThatCannotBeStoredIsUndone) {
    const std::string before = dump(f.snap);
    ScopedFaults faults;
    Faults::FailAlways("Storage::Write");
    MutableContainerT<INet> n = lock(f.net("TOP/N1"));
    EXPECT_TRUE(n->SetLabel("LOST").Is(eErrorDesign, ErrorCode::Injected));
    MutableContainerT<IComp> c;
    EXPECT_FALSE(lock(f.block("TOP"))->AddComp(c, f.comp("RES"), "R5"));
    EXPECT_FALSE(c.IsValid());
    EXPECT_FALSE(lock(f.block("TOP"))->RemoveComp(f["TOP/U1"]));
    EXPECT_TRUE(f.comp("TOP/U1").IsValid());
    n.Release();
    EXPECT_EQ(dump(f.snap), before);
    // The faults are cleared before the close and reopen inside `reopenedDump`.
    Faults::ClearAll();
    EXPECT_EQ(reopenedDump(), before);
}

// A second Begin fails with TransactionOpen, and Commit or Rollback without an open transaction
// fail with NoTransaction.
TEST_F(Transactions, TransactionsAreOneLevelPerSession) {
    QUARRY_OK(f.snap->BeginTransaction());
    EXPECT_TRUE(f.snap->BeginTransaction().Is(eErrorDesign, ErrorCode::TransactionOpen));
    QUARRY_OK(f.snap->CommitTransaction());
    EXPECT_TRUE(f.snap->CommitTransaction().Is(eErrorDesign, ErrorCode::NoTransaction));
    EXPECT_TRUE(f.snap->RollbackTransaction().Is(eErrorDesign, ErrorCode::NoTransaction));
    QUARRY_OK(f.snap->BeginTransaction());
    QUARRY_OK(f.snap->CommitTransaction()) << "an empty transaction commits";
}

// The empty label and the definition removal both fail, but the commit still stores the earlier
// "KEPT" label. The search relies on the dump writing labels between spaces.
TEST_F(Transactions, AFailingCallInsideATransactionKeepsTheEarlierChanges) {
    QUARRY_OK(f.snap->BeginTransaction());
    MutableContainerT<INet> n = lock(f.net("TOP/N1"));
    QUARRY_OK(n->SetLabel("KEPT"));
    EXPECT_FALSE(n->SetLabel(""));
    EXPECT_FALSE(lock(f.snap)->RemoveCompDefinition(f["RES"]));
    QUARRY_OK(f.snap->CommitTransaction());
    n.Release();
    const std::string after = dump(f.snap);
    EXPECT_NE(after.find(" KEPT "), std::string::npos);
    EXPECT_EQ(reopenedDump(), after);
}

// The engine's open transaction is rolled back when it detaches, so its rename of N2 never shows
// in the host's dump.
TEST_F(Transactions, DetachingRollsBackTheSessionsOpenTransaction) {
    const std::string before = dump(f.snap);
    QRYPI engine;
    QUARRY_OK(engine.AttachSubClient("tx", "NOL"));
    ContainerT<const ISnapshot> snap;
    QUARRY_OK(engine.GetSnapshotByName(snap, "main"));
    IUIDManager uid;
    snap->GetUIDManager(uid);
    QUARRY_OK(snap->BeginTransaction());
    ContainerT<const INet> n;
    uid.GetNet(n, f["TOP/N2"]);
    QUARRY_OK(lock(n)->SetLabel("NEVER"));
    QUARRY_OK(engine.DetachSubClient());
    EXPECT_EQ(dump(f.snap), before);
}

} // namespace NOL::TEST::TransactionsTest
