// Delivery of change events: the event thread, brackets, order, registration and removal.

#include "tests/platform/quarry/EventRecorder.h"
#include "tests/platform/quarry/QuarryFixture.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <thread>

namespace NOL::TEST::EventsTest {

using namespace Quarry;
using namespace QuarryTest;

namespace {

// Turns a failed Result into an exception carrying the call's name and message. Inside a
// std::thread, an uncaught throw ends the process through std::terminate.
void must(const Result& r, const char* what = "call") {
    if (!r)
        throw std::runtime_error(std::string(what) + ": " + r.GetMessage());
}

// Counts entries of one call type in a recorded list, for example zero BeforeChange entries when a
// bracket was skipped.
std::size_t countOf(const std::vector<Heard>& heard, Heard::Call call) {
    return static_cast<std::size_t>(
        std::count_if(heard.begin(), heard.end(), [&](const Heard& h) { return h.call == call; }));
}

// The host opens the design and builds the fixture; the engine attaches as a second client.
class Events : public ::testing::Test {
protected:
    // The in-memory design must exist and hold the fixture before the engine attaches to it by
    // name. engineUid comes from the engine's own snapshot, so changes made through it come from
    // the second client.
    void SetUp() override {
        QUARRY_OK(host.CreateQRY(inMemory("events")));
        f = buildFixture(host);
        QUARRY_OK(engine.AttachSubClient("events", "NOL"));
        QUARRY_OK(engine.GetSnapshotByName(engineSnap, "main"));
        QUARRY_OK(engineSnap->GetUIDManager(engineUid));
    }
    // Locks the net found by path and relabels it through the host; outside a transaction this
    // yields one bracket.
    void rename(const std::string& net, const std::string& label) {
        must(lock(f.net(net))->SetLabel(label), "SetLabel");
    }
    // Reads the client's session id, which the host's bracket must carry.
    int sessionOf(const QRYPI& client) const {
        ProjectData d;
        client.GetInfoQRY(d);
        return static_cast<int>(d.GetSessionID());
    }

    // Observers first: they outlive the clients, whose closing removes them.
    Recorder rec;
    Recorder second;
    QRYPI host;
    Fixture f;
    QRYPI engine;
    ContainerT<const ISnapshot> engineSnap;
    IUIDManager engineUid;
};

} // namespace

TEST_F(Events, EventsArriveOnTheDesignsThreadNeverOnTheCallers) {
    QUARRY_OK(f.snap->AddEventObserver(&rec));
    rename("TOP/N1", "A");
    std::thread::id writer;
    // The second rename comes from a worker thread through the engine. The first came from the
    // test thread through the host, so the event thread must differ from both writers.
    std::thread other([&] {
        writer = std::this_thread::get_id();
        ContainerT<const INet> n;
        must(engineUid.GetNet(n, f["TOP/N2"]), "GetNet");
        must(lock(n)->SetLabel("B"), "SetLabel");
    });
    other.join();
    // Waiting for both brackets ensures both renames were delivered before their threads are
    // inspected.
    ASSERT_TRUE(rec.waitForBrackets(2));
    const std::vector<Heard> heard = rec.heard();
    std::set<std::thread::id> threads;
    for (const Heard& h : heard)
        threads.insert(h.thread);
    EXPECT_EQ(threads.size(), 1u) << "one event thread per design";
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
    EXPECT_EQ(threads.count(writer), 0u);
}

TEST_F(Events, ATransactionIsReportedInOneBracketAfterItCommits) {
    QUARRY_OK(f.snap->AddEventObserver(&rec));
    // Source 7's message serves as a marker. Once it is heard while the transaction is still open,
    // the test can check that no bracket has appeared yet.
    QUARRY_OK(host.AddBroadcastObserver(&rec, 7));
    QUARRY_OK(f.snap->BeginTransaction());
    MutableContainerT<INet> fresh;
    {
        rename("TOP/N1", "CLK");
        must(lock(f.net("TOP/N2"))->Connect(*lock(f.pin("TOP/U1.P3")), -2));
        must(lock(f.block("TOP"))->AddNet(fresh, "FRESH", {eNetSignal}));
        // Changes N1 a second time in the same transaction; it still appears as its own fourth
        // change, in call order.
        must(lock(f.net("TOP/N1"))->SetGlobal(true));
    }
    QUARRY_OK(host.SendBroadcast(7, "still open"));
    ASSERT_TRUE(rec.waitForCalls(Heard::Call::Message, 1));
    EXPECT_TRUE(rec.brackets().empty()) << "nothing is reported before the commit";
    QUARRY_OK(f.snap->CommitTransaction());
    ASSERT_TRUE(rec.waitForBrackets(1));
    // Expected in the order the calls were made, with other holding the net for the connection and
    // the owning block for the new net.
    const std::vector<Change> expected = {
        {"Change", ChangeKind::Label, f["TOP/N1"], Index()},
        {"Connectivity", ConnectivityKind::PinConnected, f["TOP/U1.P3"], f["TOP/N2"]},
        {"Add", AddKind::Net, indexOf(fresh), f["TOP"]},
        {"Change", ChangeKind::Global, f["TOP/N1"], Index()},
    };
    const std::vector<Bracket> got = rec.brackets();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(text(got[0].changes), text(expected));
    EXPECT_EQ(got[0].session, sessionOf(host));
    // Each change is its before-callback followed at once by its after-callback.
    const std::vector<Heard> heard = rec.heard();
    // The pairing is checked for the first three changes, starting right after the bracket's
    // begin.
    auto begin = std::find_if(heard.begin(), heard.end(),
                              [](const Heard& h) { return h.call == Heard::Call::BeginTransaction; });
    ASSERT_NE(begin, heard.end());
    EXPECT_EQ((begin + 1)->call, Heard::Call::BeforeChange);
    EXPECT_EQ((begin + 2)->call, Heard::Call::AfterChange);
    EXPECT_EQ((begin + 3)->call, Heard::Call::BeforeConnectivity);
    EXPECT_EQ((begin + 4)->call, Heard::Call::AfterConnectivity);
    EXPECT_EQ((begin + 5)->call, Heard::Call::BeforeAdd);
    EXPECT_EQ((begin + 6)->call, Heard::Call::AfterAdd);
    QUARRY_OK(host.RemoveBroadcastObserver(&rec, 7));
}

TEST_F(Events, ARolledBackTransactionReportsNothing) {
    QUARRY_OK(f.snap->AddEventObserver(&rec));
    QUARRY_OK(f.snap->BeginTransaction());
    rename("TOP/N1", "GONE");
    must(lock(f.block("TOP"))->RemoveComp(f["TOP/R1"]));
    QUARRY_OK(f.snap->RollbackTransaction());
    // The marker rename gives a bracket to wait for. Since brackets are heard in order, hearing
    // only this bracket shows the rolled-back work produced none.
    rename("TOP/N3", "MARKER");
    ASSERT_TRUE(rec.waitForBrackets(1));
    const std::vector<Bracket> got = rec.brackets();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(text(got[0].changes), text({{"Change", ChangeKind::Label, f["TOP/N3"], Index()}}));
}

TEST_F(Events, AFailedCallReportsNothing) {
    QUARRY_OK(f.snap->AddEventObserver(&rec));
    {
        ScopedFaults faults;
        // Fails the next storage write, so SetLabel must fail and produce no event. ScopedFaults
        // limits the injection to this block.
        Faults::FailNext("Storage::Write");
        EXPECT_FALSE(lock(f.net("TOP/N1"))->SetLabel("NOT_STORED"));
    }
    {
        ContainerT<const IPin> p;
        must(engineUid.GetPin(p, f["TOP/U1.P1"]));
        // While byEngine holds its lock on a pin of U1, removing U1 through the host must fail.
        MutableContainerT<IPin> byEngine = lock(p);
        EXPECT_FALSE(lock(f.block("TOP"))->RemoveComp(f["TOP/U1"])) << "the engine holds a pin of it";
    }
    // Marker as in the rollback test: it must be the only bracket heard.
    rename("TOP/N3", "MARKER");
    ASSERT_TRUE(rec.waitForBrackets(1));
    const std::vector<Bracket> got = rec.brackets();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(text(got[0].changes), text({{"Change", ChangeKind::Label, f["TOP/N3"], Index()}}));
}

TEST_F(Events, EachChangeOutsideATransactionIsABracketOfItsOwn) {
    QUARRY_OK(f.snap->AddEventObserver(&rec));
    // Two separate renames without a transaction, expected as two one-change brackets in the same
    // order.
    rename("TOP/N1", "A");
    rename("TOP/N2", "B");
    ASSERT_TRUE(rec.waitForBrackets(2));
    const std::vector<Bracket> got = rec.brackets();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(text(got[0].changes), text({{"Change", ChangeKind::Label, f["TOP/N1"], Index()}}));
    EXPECT_EQ(text(got[1].changes), text({{"Change", ChangeKind::Label, f["TOP/N2"], Index()}}));
}

TEST_F(Events, AnObserverHearsOnlyWhatHappenedAfterItWasRegistered) {
    QUARRY_OK(f.snap->AddEventObserver(&rec));
    rename("TOP/N1", "BEFORE");
    QUARRY_OK(f.snap->AddEventObserver(&second)); // the first rename may still be queued
    rename("TOP/N2", "AFTER");
    ASSERT_TRUE(rec.waitForBrackets(2));
    // second registered between the renames, so it waits for just one bracket and must find only
    // N2's.
    ASSERT_TRUE(second.waitForBrackets(1));
    const std::vector<Bracket> got = second.brackets();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(text(got[0].changes), text({{"Change", ChangeKind::Label, f["TOP/N2"], Index()}}));
}

TEST_F(Events, ObserversHearOneOrderAndAreServedInTheOrderTheyRegistered) {
    std::mutex logMutex;
    std::vector<std::pair<int, Heard::Call>> log;
    // Builds a hook that tags each callback with the observer's number. It captures the log and
    // its mutex by reference, so ClosesAtEnd must be declared after them.
    const auto logger = [&](int who) {
        return [&, who](const Heard& h) {
            std::lock_guard<std::mutex> g(logMutex);
            log.emplace_back(who, h.call);
        };
    };
    const ClosesAtEnd closes(host); // before what the hook captures goes
    rec.onHeard = logger(1);
    second.onHeard = logger(2);
    QUARRY_OK(f.snap->AddEventObserver(&rec));
    QUARRY_OK(f.snap->AddEventObserver(&second));
    QUARRY_OK(f.snap->BeginTransaction());
    rename("TOP/N1", "X1");
    // Same transaction as the N1 rename, so both changes fall in one bracket.
    must(lock(f.comp("TOP/R1"))->SetLabel("RX"));
    QUARRY_OK(f.snap->CommitTransaction());
    {
        ContainerT<const INet> n;
        // The engine's change and the following host rename give the second and third brackets.
        must(engineUid.GetNet(n, f["TOP/N3"]));
        must(lock(n)->SetLabel("X3"));
    }
    rename("TOP/N2", "X2");
    // Three brackets; four locks (N1, R1, N3, N2), each released.
    for (Recorder* r : {&rec, &second}) {
        ASSERT_TRUE(r->waitForBrackets(3));
        ASSERT_TRUE(r->waitForCalls(Heard::Call::UnLock, 4));
    }

    // Reduces each record to call, index and kind, leaving out thread and byOther, so the two
    // recorders can be compared.
    const auto calls = [](const std::vector<Heard>& heard) {
        std::vector<std::string> out;
        for (const Heard& h : heard)
            out.push_back(std::to_string(static_cast<int>(h.call)) + " " + h.index.ToString() + " " +
                          std::to_string(h.kind));
        return out;
    };
    EXPECT_EQ(calls(rec.heard()), calls(second.heard())) << "both heard the same things in the same order";
    // Each bracket or lock went whole to the first observer, then whole to the second: the deliveries (a
    // bracket from its beginning, a lock, an unlock) alternate between them, and no delivery mixes them.
    std::lock_guard<std::mutex> g(logMutex);
    std::vector<int> owners;
    for (std::size_t i = 0; i < log.size(); ++i) {
        const Heard::Call call = log[i].second;
        // A delivery starts at a begin, a lock or an unlock. Every other callback must come from
        // the observer that owns the current delivery.
        if (call == Heard::Call::BeginTransaction || call == Heard::Call::Lock || call == Heard::Call::UnLock)
            owners.push_back(log[i].first);
        else
            EXPECT_EQ(log[i].first, owners.back()) << "callback " << i << " interrupts a delivery";
    }
    // Two observers times (3 brackets + 4 locks + 4 unlocks) gives 22 deliveries.
    ASSERT_EQ(owners.size(), 2u * (3 + 4 + 4));
    for (std::size_t i = 0; i < owners.size(); ++i)
        EXPECT_EQ(owners[i], i % 2 ? 2 : 1) << "delivery " << i;
}

TEST_F(Events, SkippingABracketSparesItsChangesButStillClosesIt) {
    // OnBeforeTransaction reports skip for every bracket.
    rec.skipAll = true;
    QUARRY_OK(f.snap->AddEventObserver(&rec));
    rename("TOP/N1", "A");
    // bracketsOf still builds the bracket from its begin and end, with no changes inside it.
    ASSERT_TRUE(rec.waitForBrackets(1));
    const std::vector<Heard> heard = rec.heard();
    EXPECT_EQ(countOf(heard, Heard::Call::AfterChange), 0u);
    EXPECT_EQ(countOf(heard, Heard::Call::BeforeChange), 0u);
    EXPECT_EQ(countOf(heard, Heard::Call::EndTransaction), 1u);
}

TEST_F(Events, AThrowingObserverNeitherStopsTheThreadNorLosesTheEventsAfter) {
    int thrown = 0;
    const ClosesAtEnd closes(host); // before what the hook captures goes
    // Throws on each AfterChange, alternating a std::runtime_error (odd counts) with an int (even
    // counts). The event thread thus meets both a standard and a non-standard exception.
    rec.onHeard = [&](const Heard& h) {
        if (h.call == Heard::Call::AfterChange) {
            if (++thrown % 2)
                throw std::runtime_error("observer failure on purpose");
            throw 42;
        }
    };
    QUARRY_OK(f.snap->AddEventObserver(&rec));
    // A second observer checks that later observers are still served after rec throws.
    QUARRY_OK(f.snap->AddEventObserver(&second));
    for (int i = 0; i < 4; ++i)
        rename("TOP/N1", "T" + std::to_string(i));
    // This wait can succeed only because record counts an entry even when its hook throws.
    ASSERT_TRUE(rec.waitForBrackets(4));
    ASSERT_TRUE(second.waitForBrackets(4));
    // Four renames give four AfterChange callbacks, each of which threw.
    EXPECT_EQ(thrown, 4);
    for (const Bracket& b : rec.brackets())
        EXPECT_EQ(b.changes.size(), 1u);
}

TEST_F(Events, AnObserverMayRemoveItselfInItsOwnCallback) {
    std::atomic<bool> removed{false};
    Result removal;
    const ClosesAtEnd closes(host); // before what the hook captures goes
    // Removes itself on the first AfterChange. The result is stored for the test thread, and
    // `removed` is atomic because the test thread reads it.
    rec.onHeard = [&](const Heard& h) {
        if (h.call == Heard::Call::AfterChange && !removed) {
            removal = f.snap->RemoveEventObserver(&rec);
            removed = true;
        }
    };
    QUARRY_OK(f.snap->AddEventObserver(&rec));
    QUARRY_OK(f.snap->AddEventObserver(&second));
    // Two renames in one transaction: rec should hear the first AfterChange but not the second.
    QUARRY_OK(f.snap->BeginTransaction());
    rename("TOP/N1", "A");
    rename("TOP/N2", "B");
    QUARRY_OK(f.snap->CommitTransaction());
    rename("TOP/N3", "C");
    // The wait goes on second, since rec stops hearing after the removal.
    ASSERT_TRUE(second.waitForBrackets(2));
    EXPECT_TRUE(removed);
    EXPECT_TRUE(removal.IsOk()) << removal.GetMessage();
    const std::vector<Heard> heard = rec.heard();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().call, Heard::Call::AfterChange) << "nothing after the removal, not even the bracket's end";
    // The second change of the same bracket never reached rec.
    EXPECT_EQ(countOf(heard, Heard::Call::AfterChange), 1u);
}

TEST_F(Events, ACallbackMayReadAndChangeTheDesign) {
    std::atomic<bool> changed{false};
    std::string readLabel;
    const ClosesAtEnd closes(host); // before what the hook captures goes
    rec.onHeard = [&](const Heard& h) {
        // Acts only on the first AfterChange of N1. The callback's own change to N3 produces a
        // bracket that must not trigger it again.
        if (h.call != Heard::Call::AfterChange || h.index != f["TOP/N1"] || changed)
            return;
        ContainerT<const INet> n;
        String label;
        // Reads through the engine from inside the callback; the label must already be the new
        // one.
        if (engineUid.GetNet(n, h.index) && n->GetLabel(label))
            readLabel = label.str();
        ContainerT<const INet> n3;
        if (engineUid.GetNet(n3, f["TOP/N3"])) {
            MutableContainerT<INet> w;
            // Locks and relabels N3 from within the callback, which produces a second bracket.
            if (LockerT<INet>::Lock(n3, w))
                w->SetLabel("FROM_CALLBACK");
        }
        changed = true;
    };
    QUARRY_OK(f.snap->AddEventObserver(&rec));
    rename("TOP/N1", "READ_ME");
    // Two brackets: the host's rename, then the callback's change.
    ASSERT_TRUE(rec.waitForBrackets(2));
    EXPECT_EQ(readLabel, "READ_ME");
    const std::vector<Bracket> got = rec.brackets();
    EXPECT_EQ(text(got[1].changes), text({{"Change", ChangeKind::Label, f["TOP/N3"], Index()}}));
    EXPECT_TRUE(got[1].byOther[0]) << "the engine made it";
}

// A callback that is still working when someone else removes its observer: the removal returns only after the
// callback did.
TEST_F(Events, RemovingAnObserverWaitsForItsCallbackInProgress) {
    // entered tells the test that the callback has started; removing tells the callback that the
    // removal is about to begin.
    Signal entered, removing;
    std::atomic<bool> callbackDone{false};
    const ClosesAtEnd closes(host); // before what the hook captures goes
    rec.onHeard = [&](const Heard& h) {
        if (h.call != Heard::Call::AfterChange || entered.raised())
            return;
        entered.raise();
        // Blocks the callback until the remover thread is ready, so the reads below overlap the
        // removal call.
        removing.wait();
        for (int i = 0; i < 2000; ++i) { // work through the design while the removal waits
            ContainerT<const INet> n;
            String label;
            engineUid.GetNet(n, f["TOP/N2"]);
            n->GetLabel(label);
        }
        callbackDone = true;
    };
    QUARRY_OK(f.snap->AddEventObserver(&rec));
    rename("TOP/N1", "A");
    ASSERT_TRUE(entered.wait());
    bool doneWhenRemoved = false;
    std::thread remover([&] {
        // Raised just before the removal, so the callback's 2000 reads are still running when
        // RemoveEventObserver is entered.
        removing.raise();
        const Result r = f.snap->RemoveEventObserver(&rec);
        // Read right after the removal returns: this is true only if the removal waited for the
        // callback.
        doneWhenRemoved = callbackDone;
        EXPECT_TRUE(r.IsOk()) << r.GetMessage();
    });
    remover.join();
    EXPECT_TRUE(doneWhenRemoved);
    // Counted once the removal has returned; nothing may be added after this.
    const std::size_t before = rec.heard().size();
    rename("TOP/N2", "B");
    // second registers after the N2 rename, so its first bracket is N3's. Waiting for it means the
    // N2 and N3 deliveries have passed rec as well.
    QUARRY_OK(f.snap->AddEventObserver(&second));
    rename("TOP/N3", "C");
    ASSERT_TRUE(second.waitForBrackets(1));
    EXPECT_EQ(rec.heard().size(), before) << "no call after the removal returned";
}

TEST_F(Events, DetachingASessionRemovesItsObserversAfterTheirCallbacks) {
    Signal entered, detaching;
    std::atomic<bool> callbackDone{false};
    const ClosesAtEnd closes(host); // before what the hook captures goes
    // The hook is on second, which is registered through the engine's snapshot, so detaching the
    // engine must wait for it.
    second.onHeard = [&](const Heard& h) {
        if (h.call != Heard::Call::AfterChange || entered.raised())
            return;
        entered.raise();
        detaching.wait();
        for (int i = 0; i < 2000; ++i) {
            String label;
            // Reads through the host's objects, which stay valid while the engine detaches.
            f.net("TOP/N2")->GetLabel(label);
        }
        callbackDone = true;
    };
    QUARRY_OK(engineSnap->AddEventObserver(&second));
    QUARRY_OK(f.snap->AddEventObserver(&rec));
    rename("TOP/N1", "A");
    ASSERT_TRUE(entered.wait());
    bool doneWhenDetached = false;
    std::thread detacher([&] {
        detaching.raise();
        EXPECT_TRUE(engine.DetachSubClient().IsOk());
        doneWhenDetached = callbackDone;
    });
    detacher.join();
    EXPECT_TRUE(doneWhenDetached);
    const std::size_t before = second.heard().size();
    rename("TOP/N2", "B");
    // rec's two brackets are the N1 and N2 renames; by the time the second arrives, any delivery
    // of N2 to second would have happened.
    ASSERT_TRUE(rec.waitForBrackets(2));
    EXPECT_EQ(second.heard().size(), before);
    // After detaching, the engine's snapshot refuses the removal as not attached.
    EXPECT_TRUE(engineSnap->RemoveEventObserver(&second).Is(eErrorDesign, ErrorCode::NotAttached));
}

TEST_F(Events, ClosingTheDesignWaitsForTheCallbackInProgressAndEndsTheThread) {
    Signal entered, closing;
    std::atomic<bool> callbackDone{false};
    const ClosesAtEnd closes(host); // before what the hook captures goes
    rec.onHeard = [&](const Heard& h) {
        if (h.call != Heard::Call::AfterChange || entered.raised())
            return;
        entered.raise();
        closing.wait();
        for (int i = 0; i < 2000; ++i) {
            String label;
            f.net("TOP/N2")->GetLabel(label); // fails once the design is closed: still a safe call
        }
        callbackDone = true;
    };
    QUARRY_OK(f.snap->AddEventObserver(&rec));
    rename("TOP/N1", "A");
    ASSERT_TRUE(entered.wait());
    bool doneWhenClosed = false;
    std::thread closer([&] {
        closing.raise();
        // Closes the host while the callback is blocked in its read loop; the close must return
        // only after the callback finishes.
        EXPECT_TRUE(host.CloseQRY().IsOk());
        doneWhenClosed = callbackDone;
    });
    closer.join();
    EXPECT_TRUE(doneWhenClosed);
    // After the close, both removal and registration are refused as DesignClosed.
    EXPECT_TRUE(f.snap->RemoveEventObserver(&rec).Is(eErrorDesign, ErrorCode::DesignClosed));
    EXPECT_TRUE(f.snap->AddEventObserver(&second).Is(eErrorDesign, ErrorCode::DesignClosed));
}

TEST_F(Events, ACallbackMayCloseTheDesign) {
    Signal closed;
    Result closing;
    const ClosesAtEnd closes(host); // before what the hook captures goes
    rec.onHeard = [&](const Heard& h) {
        if (h.call == Heard::Call::AfterChange && !closed.raised()) {
            // Closes the design from inside a callback on the event thread. closed is raised
            // afterwards, so the test reads `closing` only once it is set.
            closing = host.CloseQRY();
            closed.raise();
        }
    };
    QUARRY_OK(f.snap->AddEventObserver(&rec));
    rename("TOP/N1", "A");
    ASSERT_TRUE(closed.wait());
    EXPECT_TRUE(closing.IsOk()) << closing.GetMessage();
    // Closing the host also ends the engine's attachment.
    EXPECT_FALSE(engine.IsAttached());
    // Nobody waited for the closing callback itself (it was the closer); letting the engine go waits for it.
    EXPECT_TRUE(engine.DetachSubClient().IsOk());
}

TEST_F(Events, AnObserverOfOneSnapshotHearsNothingOfAnother) {
    QUARRY_OK(host.CopySnapshot("main", "copy", false));
    ContainerT<const ISnapshot> copy;
    QUARRY_OK(host.GetSnapshotByName(copy, "copy"));
    QUARRY_OK(copy->AddEventObserver(&rec));
    QUARRY_OK(f.snap->AddEventObserver(&second));
    rename("TOP/N1", "MAIN_ONLY");
    IUIDManager copyUid;
    copy->GetUIDManager(copyUid);
    ContainerT<const INet> n;
    // The fixture's index for N2 also finds the net in the copy.
    QUARRY_OK(copyUid.GetNet(n, f["TOP/N2"]));
    QUARRY_OK(lock(n)->SetLabel("COPY_ONLY"));
    ASSERT_TRUE(rec.waitForBrackets(1));
    ASSERT_TRUE(second.waitForBrackets(1));
    // Each observer heard only its own snapshot's change: rec the copy's N2 and second main's N1.
    EXPECT_EQ(text(rec.brackets()[0].changes), text({{"Change", ChangeKind::Label, f["TOP/N2"], Index()}}));
    EXPECT_EQ(second.brackets().size(), 1u);
    EXPECT_EQ(text(second.brackets()[0].changes), text({{"Change", ChangeKind::Label, f["TOP/N1"], Index()}}));
}

TEST_F(Events, ObserversOfARemovedSnapshotCanStillBeRemoved) {
    QUARRY_OK(host.CopySnapshot("main", "doomed", false));
    ContainerT<const ISnapshot> doomed;
    QUARRY_OK(host.GetSnapshotByName(doomed, "doomed"));
    QUARRY_OK(doomed->AddEventObserver(&rec));
    // The snapshot is removed while rec is still registered on it.
    QUARRY_OK(host.RemoveSnapshot("doomed"));
    QUARRY_OK(doomed->RemoveEventObserver(&rec));
}

TEST_F(Events, RegistrationMistakesAreRefusedClearly) {
    ContainerT<const ISnapshot> empty;
    struct Case {
        const char* what;
        std::function<Result()> call;
        std::int32_t code;
    };
    // The rows run in order and share state, so earlier rows set up later results: the first
    // registration makes "registering twice" fail, and code 0 means the call must succeed.
    const Case cases[] = {
        {"removing before any registration", [&] { return f.snap->RemoveEventObserver(&rec); },
         ErrorCode::ObserverNotRegistered},
        {"a null event observer", [&] { return f.snap->AddEventObserver(nullptr); }, ErrorCode::BadValue},
        {"a null broadcast observer", [&] { return host.AddBroadcastObserver(nullptr, 1); }, ErrorCode::BadValue},
        {"an empty snapshot container", [&] { return empty->AddEventObserver(&rec); }, ErrorCode::EmptyContainer},
        {"the first registration", [&] { return f.snap->AddEventObserver(&rec); }, 0},
        {"registering twice", [&] { return f.snap->AddEventObserver(&rec); }, ErrorCode::ObserverRegistered},
        {"removing through another session", [&] { return engineSnap->RemoveEventObserver(&rec); },
         ErrorCode::ObserverNotRegistered},
        {"removing an observer never registered", [&] { return f.snap->RemoveEventObserver(&second); },
         ErrorCode::ObserverNotRegistered},
        {"the removal", [&] { return f.snap->RemoveEventObserver(&rec); }, 0},
        {"removing twice", [&] { return f.snap->RemoveEventObserver(&rec); }, ErrorCode::ObserverNotRegistered},
        {"a broadcast observer", [&] { return host.AddBroadcastObserver(&rec, 3); }, 0},
        {"it twice for one source", [&] { return host.AddBroadcastObserver(&rec, 3); }, ErrorCode::ObserverRegistered},
        {"it for another source", [&] { return host.AddBroadcastObserver(&rec, 4); }, 0},
        {"removing it for a source it lacks", [&] { return host.RemoveBroadcastObserver(&rec, 5); },
         ErrorCode::ObserverNotRegistered},
        {"removing it through another client", [&] { return engine.RemoveBroadcastObserver(&rec, 3); },
         ErrorCode::ObserverNotRegistered},
        {"removing it", [&] { return host.RemoveBroadcastObserver(&rec, 3); }, 0},
    };
    for (const Case& c : cases) {
        const Result r = c.call();
        if (c.code == 0)
            EXPECT_TRUE(r.IsOk()) << c.what << ": " << r.GetMessage();
        else {
            EXPECT_TRUE(r.Is(eErrorDesign, c.code)) << c.what << ": " << r.GetMessage();
            // Each refusal must also carry a non-empty message.
            EXPECT_FALSE(r.GetMessage().empty()) << c.what;
        }
    }
    // A client that never attached refuses broadcast calls as NotAttached.
    QRYPI unattached;
    EXPECT_TRUE(unattached.AddBroadcastObserver(&rec, 1).Is(eErrorDesign, ErrorCode::NotAttached));
    EXPECT_TRUE(unattached.SendBroadcast(1, "x").Is(eErrorDesign, ErrorCode::NotAttached));
}

} // namespace NOL::TEST::EventsTest
