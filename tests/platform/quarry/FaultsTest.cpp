/*
 * Checks Quarry's fault injection. Each row of a table names an API call as a string and gives a
 * lambda that makes that call on the fixture design. A parameterized test arms a one-shot failure
 * for that name and runs the lambda. It expects an Injected design error whose message carries the
 * name, one recorded hit, an unchanged snapshot dump, and success when the lambda runs again.
 * Separate tests cover failures that persist with a chosen Result, counted failures, failures
 * after some passes, failures by call position on the thread, and a failed open. TearDown calls
 * Faults::ClearAll, and the separate tests hold a ScopedFaults while faults are armed.
 */
#include "tests/platform/quarry/QuarryFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace NOL::TEST::FaultsTest {

using namespace Quarry;
using namespace QuarryTest;

namespace {

// One row per call: armed once, the call fails with the injected result and the design is as before; the same
// call then succeeds.
struct FaultCase {
    // The name given to Faults::FailNext and Faults::GetHits, which must also appear in the
    // injected failure's message.
    const char* call;
    // Each test runs this twice: first expecting it to fail before changing anything, then
    // expecting it to succeed on the same starting design.
    std::function<Result(QRYPI& host, Fixture& f)> run;
};

// Locks TOP/N3 for writing and relabels it, returning early if the lock fails. Both the
// INet::SetLabel row and the Storage::Write row use it, so the Storage::Write fault is expected to
// surface through this label change.
Result rename(Fixture& f, const char* to) {
    MutableContainerT<INet> n;
    if (Result r = LockerT<INet>::Lock(f.net("TOP/N3"), n); !r)
        return r;
    return n->SetLabel(to);
}

const FaultCase faultCases[] = {
    {"QRYPI::AttachSubClient",
     [](QRYPI&, Fixture&) {
         // Uses a fresh QRYPI rather than the fixture's host, which SetUp has already used to
         // create a design.
         QRYPI engine;
         return engine.AttachSubClient("faults", "NOL");
     }},
    {"QRYPI::IsOpenQRY", [](QRYPI& host, Fixture&) { return host.IsOpenQRY("faults"); }},
    {"QRYPI::GetInfoQRY",
     [](QRYPI& host, Fixture&) {
         ProjectData d;
         return host.GetInfoQRY(d);
     }},
    {"QRYPI::GetSubClientInfo",
     [](QRYPI& host, Fixture&) {
         SubClientInfo i;
         return host.GetSubClientInfo(i);
     }},
    {"QRYPI::GetSnapshotByName",
     [](QRYPI& host, Fixture&) {
         ContainerT<const ISnapshot> s;
         return host.GetSnapshotByName(s, "main");
     }},
    {"QRYPI::CopySnapshot", [](QRYPI& host, Fixture&) { return host.CopySnapshot("main", "copy", true); }},
    {"QRYPI::SetAPIMode", [](QRYPI& host, Fixture&) { return host.SetAPIMode(1); }},
    {"ISnapshot::GetUIDManager",
     [](QRYPI&, Fixture& f) {
         IUIDManager u;
         return f.snap->GetUIDManager(u);
     }},
    {"ISnapshot::BeginTransaction",
     [](QRYPI&, Fixture& f) {
         // Rolls back right after a successful begin, so a passing run leaves no transaction open.
         Result r = f.snap->BeginTransaction();
         if (r)
             r = f.snap->RollbackTransaction();
         return r;
     }},
    {"ISnapshot::AddBlock",
     [](QRYPI&, Fixture& f) {
         MutableContainerT<IBlock> b;
         return lock(f.snap)->AddBlock(b, "NEWBLOCK", false);
     }},
    {"ISnapshot::GetDefaultConfig",
     [](QRYPI&, Fixture& f) {
         ContainerT<const IConfig> c;
         return f.snap->GetDefaultConfig(c, "TOP");
     }},
    {"ISnapshot::GetListLocks",
     [](QRYPI&, Fixture& f) {
         ListT<LockInfo> l;
         return f.snap->GetListLocks(l);
     }},
    {"IUIDManager::GetNet",
     [](QRYPI&, Fixture& f) {
         ContainerT<const INet> n;
         return f.uid.GetNet(n, f["TOP/N1"]);
     }},
    {"IUIDManager::CreateUID",
     [](QRYPI&, Fixture& f) {
         Index i;
         return f.uid.CreateUID(eObjectUID, i);
     }},
    {"LockerT::Lock",
     [](QRYPI&, Fixture& f) {
         MutableContainerT<IComp> c;
         return LockerT<IComp>::Lock(f.comp("TOP/U1"), c);
     }},
    {"INet::SetLabel", [](QRYPI&, Fixture& f) { return rename(f, "N3X"); }},
    {"INet::GetLabel",
     [](QRYPI&, Fixture& f) {
         String s;
         return f.net("TOP/N1")->GetLabel(s);
     }},
    {"INet::Connect",
     [](QRYPI&, Fixture& f) {
         MutableContainerT<INet> n = lock(f.net("TOP/N2"));
         MutableContainerT<IPin> p = lock(f.pin("TOP/U1.P3"));
         return n->Connect(*p, -2);
     }},
    {"IPin::Disconnect",
     [](QRYPI&, Fixture& f) {
         MutableContainerT<INet> n = lock(f.net("TOP/N1"));
         MutableContainerT<IPin> p = lock(f.pin("TOP/R1.A"));
         return p->Disconnect(*n);
     }},
    {"INet::GetDiffPairNet",
     [](QRYPI&, Fixture& f) {
         ContainerT<const INet> partner;
         const Result r = f.net("TOP/N1")->GetDiffPairNet(partner);
         // N1 may have no partner, so NoDiffPairPartner counts as success for the second run; an
         // Injected error is still returned as is.
         return r.Is(eErrorDesign, ErrorCode::NoDiffPairPartner) ? Result() : r;
     }},
    {"IBlock::AddNet",
     [](QRYPI&, Fixture& f) {
         MutableContainerT<INet> n;
         return lock(f.block("TOP"))->AddNet(n, "ADDED", {eNetSignal});
     }},
    {"IBlock::RemoveComp", [](QRYPI&, Fixture& f) { return lock(f.block("TOP"))->RemoveComp(f["TOP/R1"]); }},
    {"IBlock::GetIterNets",
     [](QRYPI&, Fixture& f) {
         IteratorT<const INet> nets;
         return f.block("TOP")->GetIterNets(nets);
     }},
    {"IComp::AddPin",
     [](QRYPI&, Fixture& f) {
         MutableContainerT<IPin> p;
         return lock(f.comp("CHIP"))->AddPin(p, "P9", ePinInput);
     }},
    {"IComp::SetAttribute",
     [](QRYPI&, Fixture& f) { return lock(f.comp("TOP/U1"))->SetAttribute("X", "1", eAttrObject); }},
    {"IBus::ReplaceNets", [](QRYPI&, Fixture& f) { return lock(f.bus("TOP/D"))->ReplaceNets({f.net("TOP/N3")}); }},
    {"IPort::SetType", [](QRYPI&, Fixture& f) { return lock(f.port("TOP/IN"))->SetType(ePinOutput); }},
    {"IGroup::AddObject", [](QRYPI&, Fixture& f) { return lock(f.group("G"))->AddObject(f["TOP/N3"]); }},
    {"IConfig::GetPathByHierarchyIndexes",
     [](QRYPI&, Fixture& f) {
         ContainerT<const IConfig> c;
         // Only the last call's Result is returned, so the injected failure must come from
         // GetPathByHierarchyIndexes; the config lookup is setup.
         f.snap->GetDefaultConfig(c, "TOP");
         ContainerT<const IPath> p;
         return c->GetPathByHierarchyIndexes(p, {f["TOP/M1"]});
     }},
    {"IPath::GetCompInPath",
     [](QRYPI&, Fixture& f) {
         ContainerT<const IConfig> c;
         f.snap->GetDefaultConfig(c, "TOP");
         ContainerT<const IPath> p;
         c->GetPathByHierarchyIndexes(p, {f["TOP/M1"]});
         ContainerT<const IComp> occ;
         // MIDBLK/L1 is an instance inside MIDBLK, the block that the path through TOP/M1 ends in.
         return p->GetCompInPath(occ, f["MIDBLK/L1"]);
     }},
    {"Storage::Write", [](QRYPI&, Fixture& f) { return rename(f, "STORED"); }},
};

class InjectedFailures : public ::testing::TestWithParam<FaultCase> {
protected:
    // Builds a file-backed design in a fresh temp directory, so every row starts from the same
    // fixture.
    void SetUp() override {
        QUARRY_OK(host.CreateQRY(inFile("faults", dir.file("faults.qdb"))));
        f = buildFixture(host);
    }
    // Disarms any fault a row left behind, for example one whose call was never reached.
    void TearDown() override { Faults::ClearAll(); }
    TempDir dir;
    QRYPI host;
    Fixture f;
};

} // namespace

TEST_P(InjectedFailures, TheArmedCallFailsOnceAndChangesNothing) {
    const std::string before = dump(f.snap);
    // FailNext with no count arms a single failure for the named call.
    Faults::FailNext(GetParam().call);
    const Result r = GetParam().run(host, f);
    EXPECT_TRUE(r.Is(eErrorDesign, ErrorCode::Injected)) << r.GetMessage();
    EXPECT_NE(r.GetMessage().find(GetParam().call), std::string::npos);
    // Exactly one hit: the one-shot arming fires on the first matching call only.
    EXPECT_EQ(Faults::GetHits(GetParam().call), 1);
    // The failed call must leave the snapshot dump byte-for-byte as it was.
    EXPECT_EQ(dump(f.snap), before);
    // The repeat must pass, showing the fault was spent on the first run.
    QUARRY_OK(GetParam().run(host, f));
}

// One test instance per faultCases row, named by faultCaseName.
INSTANTIATE_TEST_SUITE_P(EveryCall, InjectedFailures, ::testing::ValuesIn(faultCases), faultCaseName<FaultCase>);

TEST(Faults, AnArmedCallFailsUntilClearedAndCarriesTheChosenResult) {
    QRYPI host;
    QUARRY_OK(host.CreateQRY(inMemory("always")));
    ScopedFaults scope;
    // Every call to GetInfoQRY now returns this category, code and message until the fault is
    // cleared.
    Faults::FailAlways("QRYPI::GetInfoQRY", Result::Failure(eErrorStorage, 13, "disk full"));
    ProjectData d;
    for (int i = 0; i < 3; ++i) {
        const Result r = host.GetInfoQRY(d);
        EXPECT_TRUE(r.Is(eErrorStorage, 13));
        EXPECT_EQ(r.GetMessage(), "disk full");
    }
    // Each of the three refused calls counts as a hit.
    EXPECT_EQ(Faults::GetHits("QRYPI::GetInfoQRY"), 3);
    Faults::Clear("QRYPI::GetInfoQRY");
    QUARRY_OK(host.GetInfoQRY(d));
}

TEST(Faults, ACountedFailureRunsOut) {
    QRYPI host;
    QUARRY_OK(host.CreateQRY(inMemory("counted")));
    ScopedFaults scope;
    // A count of 2 refuses the next two calls; the third passes.
    Faults::FailNext("QRYPI::SetAPIMode", 2);
    EXPECT_FALSE(host.SetAPIMode(1));
    EXPECT_FALSE(host.SetAPIMode(1));
    QUARRY_OK(host.SetAPIMode(1));
}

TEST(Faults, AFailureAfterPassesLetsThatManyCallsThroughFirst) {
    QRYPI host;
    QUARRY_OK(host.CreateQRY(inMemory("after")));
    ScopedFaults scope;
    // Lets two calls pass, then refuses two: calls 1–2 pass, 3–4 fail and 5 passes. GetHits counts
    // only the two refusals.
    Faults::FailAfter("QRYPI::SetAPIMode", 2, 2);
    QUARRY_OK(host.SetAPIMode(1));
    QUARRY_OK(host.SetAPIMode(1));
    EXPECT_FALSE(host.SetAPIMode(1));
    EXPECT_FALSE(host.SetAPIMode(1));
    QUARRY_OK(host.SetAPIMode(1));
    EXPECT_EQ(Faults::GetHits("QRYPI::SetAPIMode"), 2);
}

// Counted by position on this thread, whatever the calls' names: the run starts at the chosen call and takes the next
// ones, then calls pass again.
TEST(Faults, AFailureInARowRefusesThatManyCallsFromTheChosenOne) {
    QRYPI host;
    QUARRY_OK(host.CreateQRY(inMemory("in a row")));
    ProjectData d;
    ScopedFaults scope;
    // Counts calls on this thread from the arming, whatever their name. Call 1 (SetAPIMode)
    // passes, calls 2 and 3 (GetInfoQRY, SetAPIMode) fail, and call 4 passes.
    Faults::FailNthInARow(2, 2);
    QUARRY_OK(host.SetAPIMode(1));
    EXPECT_FALSE(host.GetInfoQRY(d));
    EXPECT_FALSE(host.SetAPIMode(1));
    QUARRY_OK(host.SetAPIMode(1));
    // The refused calls' names, in order, joined by ", ".
    EXPECT_EQ(Faults::GetRefusedCall(), "QRYPI::GetInfoQRY, QRYPI::SetAPIMode");
}

TEST(Faults, AFailedOpenLeavesNoDesignBehind) {
    TempDir dir;
    ScopedFaults scope;
    // Armed before the host exists, so the failure hits the open inside CreateQRY.
    Faults::FailNext("Storage::Open");
    QRYPI host;
    EXPECT_FALSE(host.CreateQRY(inFile("never", dir.file("never.qdb"))));
    // After the failed create, the host is not attached, has no open design and has written no
    // file.
    EXPECT_FALSE(host.IsAttached());
    EXPECT_FALSE(host.IsOpenQRY("never"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("never.qdb")));
    // The same create then succeeds, so the failed attempt left nothing in its way.
    QUARRY_OK(host.CreateQRY(inFile("never", dir.file("never.qdb"))));
}

} // namespace NOL::TEST::FaultsTest
