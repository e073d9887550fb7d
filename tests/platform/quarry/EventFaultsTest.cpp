// Injected failures reach the calls of observers, broadcasts, the multi-locker and the import, so that callers
// can show their error paths.

#include "tests/platform/quarry/EventRecorder.h"
#include "tests/platform/quarry/QuarryFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace NOL::TEST::EventFaultsTest {

using namespace Quarry;
using namespace QuarryTest;

namespace {

// One row per call: `run` makes the armed call (cleaning up after itself) and gives its result.
struct FaultCase {
    // Key given to Faults::FailNext and Faults::GetHits, and text the injected error's message
    // must contain.
    const char* call;
    std::function<Result(QRYPI& host, Fixture& f, Recorder& rec)> run;
};

// The test calls each run twice, first with the fault armed and then without, so a run must undo
// what it did: the observer rows remove again whatever they added.
const FaultCase faultCases[] = {
    {"ISnapshot::AddEventObserver",
     [](QRYPI&, Fixture& f, Recorder& rec) {
         Result r = f.snap->AddEventObserver(&rec);
         // Remove only after a successful add; with the fault armed on the add, nothing is
         // registered to remove.
         if (r)
             r = f.snap->RemoveEventObserver(&rec);
         return r;
     }},
    {"ISnapshot::RemoveEventObserver",
     [](QRYPI&, Fixture& f, Recorder& rec) {
         if (Result r = f.snap->AddEventObserver(&rec); !r)
             return r;
         Result r = f.snap->RemoveEventObserver(&rec);
         // When the armed remove fails, the observer is still registered, so a second remove
         // clears it before the next run adds it again.
         if (!r)
             f.snap->RemoveEventObserver(&rec);
         return r;
     }},
    {"QRYPI::AddBroadcastObserver",
     [](QRYPI& host, Fixture&, Recorder& rec) {
         // Add and remove must use the same id, 1, for the remove to match the registration.
         Result r = host.AddBroadcastObserver(&rec, 1);
         if (r)
             r = host.RemoveBroadcastObserver(&rec, 1);
         return r;
     }},
    {"QRYPI::RemoveBroadcastObserver",
     [](QRYPI& host, Fixture&, Recorder& rec) {
         if (Result r = host.AddBroadcastObserver(&rec, 1); !r)
             return r;
         Result r = host.RemoveBroadcastObserver(&rec, 1);
         if (!r)
             host.RemoveBroadcastObserver(&rec, 1);
         return r;
     }},
    {"QRYPI::SendBroadcast", [](QRYPI& host, Fixture&, Recorder&) { return host.SendBroadcast(1, "x"); }},
    {"ISnapshot::GetMultiLocker",
     [](QRYPI&, Fixture& f, Recorder&) {
         IMultiLocker locker;
         // The locker is local and dropped, so nothing carries over into the second run.
         return f.snap->GetMultiLocker(locker);
     }},
    {"IMultiLocker::AddLock",
     [](QRYPI&, Fixture& f, Recorder&) {
         IMultiLocker locker;
         if (Result r = f.snap->GetMultiLocker(locker); !r)
             return r;
         return locker.AddLock(f["TOP/N1"], true);
     }},
    {"IMultiLocker::DoLock",
     [](QRYPI&, Fixture& f, Recorder&) {
         IMultiLocker locker;
         if (Result r = f.snap->GetMultiLocker(locker); !r)
             return r;
         if (Result r = locker.AddLock(f["TOP/N1"], true); !r)
             return r;
         return locker.DoLock();
     }},
    {"ISnapshot::ImportCompDefinition",
     [](QRYPI&, Fixture& f, Recorder&) {
         MutableContainerT<IComp> out;
         // Imports CHIP into the fixture's own snapshot through a write lock; the armed import
         // must leave the dump unchanged.
         return lock(f.snap)->ImportCompDefinition(out, f.comp("CHIP"));
     }},
};

class InjectedEventFailures : public ::testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override {
        QUARRY_OK(host.CreateQRY(inMemory("event-faults")));
        f = buildFixture(host);
    }
    // Clearing after every case keeps a fault that a case did not consume from firing in a later
    // one.
    void TearDown() override { Faults::ClearAll(); }
    // Declared before host, so the recorder is destroyed after the design it may still be
    // registered with.
    Recorder rec;
    QRYPI host;
    Fixture f;
};

} // namespace

TEST_P(InjectedEventFailures, TheArmedCallFailsOnceAndChangesNothing) {
    // Taken before arming, so it can show that the failed call stored nothing.
    const std::string before = dump(f.snap);
    Faults::FailNext(GetParam().call);
    const Result r = GetParam().run(host, f, rec);
    EXPECT_TRUE(r.Is(eErrorDesign, ErrorCode::Injected)) << r.GetMessage();
    EXPECT_NE(r.GetMessage().find(GetParam().call), std::string::npos) << r.GetMessage();
    // The armed call must be reached exactly once.
    EXPECT_EQ(Faults::GetHits(GetParam().call), 1);
    EXPECT_EQ(dump(f.snap), before);
    // The same run without a fault must now succeed, so the failure left nothing behind that
    // blocks it.
    QUARRY_OK(GetParam().run(host, f, rec));
}

INSTANTIATE_TEST_SUITE_P(EveryCall, InjectedEventFailures, ::testing::ValuesIn(faultCases), faultCaseName<FaultCase>);

} // namespace NOL::TEST::EventFaultsTest
