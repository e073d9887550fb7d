// Other clients of one design: their changes and locks reach this client's observers, the multi-record locker
// takes every lock or none, and broadcasts reach every client.

#include "tests/platform/quarry/EventRecorder.h"
#include "tests/platform/quarry/QuarryFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace NOL::TEST::OtherClientsTest {

using namespace Quarry;
using namespace QuarryTest;

namespace {

// Throws with the label and the Result's message. It is used where a QUARRY_OK assertion cannot
// return from the enclosing function, as in asEngine.
void must(const Result& r, const char* what = "call") {
    if (!r)
        throw std::runtime_error(std::string(what) + ": " + r.GetMessage());
}

// The host opens the design; the engine (another client, another session) attaches to it.
class OtherClients : public ::testing::Test {
protected:
    // The host creates design "shared" and builds the fixture. The engine attaches as a second
    // client, and both clients' SubClientInfo is kept to compare with the names and session texts
    // carried by lock events.
    void SetUp() override {
        QUARRY_OK(host.CreateQRY(inMemory("shared")));
        f = buildFixture(host);
        QUARRY_OK(engine.AttachSubClient("shared", "NOL"));
        QUARRY_OK(engine.GetSnapshotByName(engineSnap, "main"));
        QUARRY_OK(engineSnap->GetUIDManager(engineUid));
        QUARRY_OK(engine.GetSubClientInfo(engineInfo));
        QUARRY_OK(host.GetSubClientInfo(hostInfo));
    }
    template <class I>
    ContainerT<const I> asEngine(const std::string& name) {
        ContainerT<const I> out;
        if constexpr (std::is_same_v<I, INet>)
            must(engineUid.GetNet(out, f[name]));
        else if constexpr (std::is_same_v<I, IPin>)
            must(engineUid.GetPin(out, f[name]));
        else if constexpr (std::is_same_v<I, IBlock>)
            must(engineUid.GetBlock(out, f[name]));
        else if constexpr (std::is_same_v<I, IComp>)
            must(engineUid.GetComp(out, f[name]));
        return out;
    }
    // The Result of GetInfoQRY is ignored. A failed read gives whatever session id the default
    // ProjectData holds.
    int sessionOf(const QRYPI& client) const {
        ProjectData d;
        client.GetInfoQRY(d);
        return static_cast<int>(d.GetSessionID());
    }
    // Probes whether the host session can take a write lock on the named record. m is local to
    // each case, and the tests rely on the probe's lock ending on return: later DoLock calls on
    // the same records succeed. Any other record type returns false.
    bool hostCanLock(const std::string& name) {
        const Index i = f[name];
        switch (i.GetType()) {
        case eObjectNet: {
            MutableContainerT<INet> m;
            return LockerT<INet>::Lock(f.net(name), m).IsOk();
        }
        case eObjectPin: {
            MutableContainerT<IPin> m;
            return LockerT<IPin>::Lock(f.pin(name), m).IsOk();
        }
        case eObjectComp: {
            MutableContainerT<IComp> m;
            return LockerT<IComp>::Lock(f.comp(name), m).IsOk();
        }
        case eObjectGroup: {
            MutableContainerT<IGroup> m;
            return LockerT<IGroup>::Lock(f.group(name), m).IsOk();
        }
        case eObjectBlock: {
            MutableContainerT<IBlock> m;
            return LockerT<IBlock>::Lock(f.block(name), m).IsOk();
        }
        default:
            return false;
        }
    }

    // rec observes the host's snapshot and own the engine's, so events of one change can be
    // compared as heard by each session.
    Recorder rec;
    Recorder own;
    QRYPI host;
    Fixture f;
    QRYPI engine;
    ContainerT<const ISnapshot> engineSnap;
    IUIDManager engineUid;
    SubClientInfo engineInfo, hostInfo;
};

} // namespace

TEST_F(OtherClients, ASecondSessionsRenameConnectAndLockReachTheFirstSessionsObserver) {
    QUARRY_OK(f.snap->AddEventObserver(&rec));
    QUARRY_OK(engineSnap->AddEventObserver(&own));
    {
        // The write containers live only in this block. Their three unlocks (N1, N2 and the
        // temporary U1.P3 one) are what the waits below count.
        MutableContainerT<INet> n = lock(asEngine<INet>("TOP/N1"));
        QUARRY_OK(n->SetLabel("FROM_ENGINE"));
        MutableContainerT<INet> n2 = lock(asEngine<INet>("TOP/N2"));
        QUARRY_OK(n2->Connect(*lock(asEngine<IPin>("TOP/U1.P3")), -2));
    }
    // Locks of N1, N2 and U1.P3 came and went.
    ASSERT_TRUE(rec.waitForCalls(Heard::Call::UnLock, 3));
    ASSERT_TRUE(own.waitForCalls(Heard::Call::UnLock, 3));

    const std::vector<Bracket> got = rec.brackets();
    // Each call forms its own bracket: the rename, then the connection.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].session, sessionOf(engine));
    EXPECT_EQ(text(got[0].changes), text({{"Change", ChangeKind::Label, f["TOP/N1"], Index()}}));
    EXPECT_EQ(text(got[1].changes),
              text({{"Connectivity", ConnectivityKind::PinConnected, f["TOP/U1.P3"], f["TOP/N2"]}}));
    // Seen from the host's observer, both brackets are marked as made by another session.
    EXPECT_TRUE(got[0].byOther[0]) << "made by another session";
    EXPECT_TRUE(got[1].byOther[0]);
    for (const Bracket& b : own.brackets())
        EXPECT_FALSE(b.byOther[0]) << "the engine hears its own changes as its own";

    std::vector<Heard> locks;
    for (const Heard& h : rec.heard())
        if (h.call == Heard::Call::Lock)
            locks.push_back(h);
    ASSERT_EQ(locks.size(), 3u);
    EXPECT_EQ(locks[0].index, f["TOP/N1"]);
    // A lock event's first text is the holder's client name and its second the holder's session
    // text, as SubClientInfo gives them.
    EXPECT_EQ(locks[0].text1, engineInfo.text1.str()) << "the holder's client name";
    EXPECT_EQ(locks[0].text2, engineInfo.text2.str()) << "the holder's session text";
    EXPECT_EQ(locks[1].index, f["TOP/N2"]);
    EXPECT_EQ(locks[2].index, f["TOP/U1.P3"]);
    // The lock of N1 preceded its rename, its unlock followed it.
    const std::vector<Heard> heard = rec.heard();
    // Position of the first event matching call and index. If there is none it equals
    // heard.size(), so a missing event fails the comparisons below.
    const auto pos = [&](Heard::Call call, const Index& i) {
        return std::find_if(heard.begin(), heard.end(),
                            [&](const Heard& h) { return h.call == call && h.index == i; }) -
               heard.begin();
    };
    // For N1 the lock event comes before its rename, and the rename before its unlock.
    EXPECT_LT(pos(Heard::Call::Lock, f["TOP/N1"]), pos(Heard::Call::AfterChange, f["TOP/N1"]));
    EXPECT_LT(pos(Heard::Call::AfterChange, f["TOP/N1"]), pos(Heard::Call::UnLock, f["TOP/N1"]));
}

TEST_F(OtherClients, DetachingReleasesTheSessionsLocksAsUnlockEvents) {
    QUARRY_OK(f.snap->AddEventObserver(&rec));
    MutableContainerT<INet> held = lock(asEngine<INet>("TOP/N3"));
    ASSERT_TRUE(rec.waitForCalls(Heard::Call::Lock, 1));
    // held still exists, yet detaching releases its lock. The unlock event carries the engine's
    // session text.
    QUARRY_OK(engine.DetachSubClient());
    ASSERT_TRUE(rec.waitForCalls(Heard::Call::UnLock, 1));
    const std::vector<Heard> heard = rec.heard();
    EXPECT_EQ(heard.back().call, Heard::Call::UnLock);
    EXPECT_EQ(heard.back().index, f["TOP/N3"]);
    EXPECT_EQ(heard.back().text2, engineInfo.text2.str());
}

// --- the multi-record locker ---

TEST_F(OtherClients, DoLockTakesEveryLockOrNoneAndNamesWhatFailed) {
    QUARRY_OK(f.snap->AddEventObserver(&rec));
    // The host holds N2, so a multi-lock of N1 to N3 by the engine must fail on N2 alone.
    MutableContainerT<INet> hostHolds = lock(f.net("TOP/N2"));
    {
        IMultiLocker locker;
        QUARRY_OK(engineSnap->GetMultiLocker(locker));
        EXPECT_TRUE(locker.IsValid());
        for (const char* n : {"TOP/N1", "TOP/N2", "TOP/N3"})
            QUARRY_OK(locker.AddLock(f[n], false));
        const Result refused = locker.DoLock();
        EXPECT_TRUE(refused.Is(eErrorDesign, ErrorCode::LockedByOther)) << refused.GetMessage();
        // The refusal message names the record held by another session and not one that was free.
        EXPECT_NE(refused.GetMessage().find(f["TOP/N2"].ToString()), std::string::npos) << refused.GetMessage();
        EXPECT_EQ(refused.GetMessage().find(f["TOP/N1"].ToString()), std::string::npos) << refused.GetMessage();
        ListT<LockInfo> failed;
        QUARRY_OK(locker.GetListFailed(failed));
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(failed[0].GetIndex(), f["TOP/N2"]);
        // The failed entry names the session holding N2 (the host's) and its session text.
        EXPECT_EQ(static_cast<int>(failed[0].GetSessionId()), sessionOf(host));
        EXPECT_EQ(failed[0].text2, hostInfo.text2);
        // All or none: N1 and N3 are not left locked by the refused DoLock.
        EXPECT_TRUE(hostCanLock("TOP/N1")) << "nothing stayed locked";
        EXPECT_TRUE(hostCanLock("TOP/N3"));

        hostHolds.Release();
        QUARRY_OK(locker.DoLock());
        QUARRY_OK(locker.GetListFailed(failed));
        // A successful DoLock empties the failed list.
        EXPECT_TRUE(failed.IsEmpty());
        for (const char* n : {"TOP/N1", "TOP/N2", "TOP/N3"})
            EXPECT_FALSE(hostCanLock(n)) << n;
        QUARRY_OK(locker.DoLock()) << "locking again changes nothing";
    }
    // Destroying the locker at the end of the block releases all three locks.
    for (const char* n : {"TOP/N1", "TOP/N2", "TOP/N3"})
        EXPECT_TRUE(hostCanLock(n)) << n << ": the locks end with the multi-locker";
    // The engine's multi-lock was reported as three locks and three unlocks of the engine's session.
    ASSERT_TRUE(rec.waitUntil([&](const std::vector<Heard>& heard) {
        // Counts unlocks carrying the engine's session text; the successful taking reports one per
        // record.
        return std::count_if(heard.begin(), heard.end(), [&](const Heard& h) {
                   return h.call == Heard::Call::UnLock && h.text2 == engineInfo.text2.str();
               }) == 3;
    }));
}

TEST_F(OtherClients, DoLockTakesEachRecordOnceWhateverTheOrderAndGivesUpOnlyItsOwnShare) {
    QUARRY_OK(f.snap->AddEventObserver(&rec));
    // The engine's own write container holds N2 as well: the locker's release must leave that lock in place.
    MutableContainerT<INet> engineHolds = lock(asEngine<INet>("TOP/N2"));
    // Index values of the engine session's events of one call kind, in the order heard.
    const auto engineHeard = [&](Heard::Call call) {
        std::vector<std::uint64_t> out;
        for (const Heard& h : rec.heard())
            if (h.call == call && h.text2 == engineInfo.text2.str())
                out.push_back(h.index.GetValue());
        return out;
    };
    {
        IMultiLocker locker;
        QUARRY_OK(engineSnap->GetMultiLocker(locker));
        // Out of index order and repeated.
        for (const char* n : {"TOP/N3", "TOP/N1", "TOP/N3", "TOP/N1"})
            QUARRY_OK(locker.AddLock(f[n], false));
        // N3 and N1 were each added twice and out of order, yet each is locked once.
        QUARRY_OK(locker.DoLock());
        for (const char* n : {"TOP/N1", "TOP/N3"})
            EXPECT_FALSE(hostCanLock(n)) << n;
        // Added after a first DoLock, before and after what is held already.
        for (const char* n : {"TOP/N2", "TOP/U1", "TOP/N1"})
            QUARRY_OK(locker.AddLock(f[n], false));
        // The second DoLock takes only what was added since: N2 (already the engine's through its
        // container) and U1. N1 is added again but is held already.
        QUARRY_OK(locker.DoLock());
        QUARRY_OK(locker.DoLock()) << "locking again changes nothing";
        for (const char* n : {"TOP/N1", "TOP/N2", "TOP/N3", "TOP/U1"})
            EXPECT_FALSE(hostCanLock(n)) << n;

        // Gives up only the locker's share. N2 stays held because the container still has its own
        // share.
        locker.ReleaseLocks();
        for (const char* n : {"TOP/N1", "TOP/N3", "TOP/U1"})
            EXPECT_TRUE(hostCanLock(n)) << n;
        EXPECT_FALSE(hostCanLock("TOP/N2")) << "the engine's write container still holds it";
        EXPECT_TRUE(engineHolds.IsValid());

        // ReleaseLocks keeps the added records, so DoLock retakes all four. The block end then
        // releases them a second time.
        QUARRY_OK(locker.DoLock()) << "the records stay added";
        EXPECT_FALSE(hostCanLock("TOP/N1"));
    }
    EXPECT_TRUE(hostCanLock("TOP/N1")) << "the locks end with the multi-locker";
    EXPECT_FALSE(hostCanLock("TOP/N2"));
    engineHolds.Release();
    EXPECT_TRUE(hostCanLock("TOP/N2"));

    // Each record was reported locked and unlocked once per taking: N1, N3 and U1 twice, N2 once (by the
    // container); a release reports its records from the highest index down.
    ASSERT_TRUE(rec.waitUntil([&](const std::vector<Heard>& heard) {
        return std::count_if(heard.begin(), heard.end(), [&](const Heard& h) {
                   return h.call == Heard::Call::UnLock && h.text2 == engineInfo.text2.str();
               }) == 7;
    }));
    // The three records the locker alone held, sorted from the highest index down by sorting
    // through reverse iterators.
    std::vector<std::uint64_t> released{f["TOP/N1"].GetValue(), f["TOP/N3"].GetValue(), f["TOP/U1"].GetValue()};
    std::sort(released.rbegin(), released.rend());
    std::vector<std::uint64_t> expected = released;
    // Unlock order: the three once for ReleaseLocks and once more when the locker is destroyed,
    // then N2 once when engineHolds releases it. That makes 3 + 3 + 1 = 7 unlocks, the count
    // waited for above.
    expected.insert(expected.end(), released.begin(), released.end());
    expected.push_back(f["TOP/N2"].GetValue());
    EXPECT_EQ(engineHeard(Heard::Call::UnLock), expected);
    // Lock events are compared as sorted sets, since their order depends on when each DoLock took
    // them. N2 appears once: the locker's share of it reported no new lock.
    std::vector<std::uint64_t> locked = engineHeard(Heard::Call::Lock);
    std::sort(locked.begin(), locked.end());
    std::vector<std::uint64_t> lockedExpected = expected;
    std::sort(lockedExpected.begin(), lockedExpected.end());
    EXPECT_EQ(locked, lockedExpected);
}

TEST_F(OtherClients, ALockerStartsEmptyWhateverTheLockersBeforeItHeld) {
    const std::vector<const char*> all{"TOP/N1", "TOP/N2", "TOP/N3", "TOP/U1"};
    {
        // big takes all four with erase locks, and beside, in the same session, takes N1 again.
        // Both are destroyed at the block end, and afterwards the host can take every record.
        IMultiLocker big;
        QUARRY_OK(engineSnap->GetMultiLocker(big));
        for (const char* n : all)
            QUARRY_OK(big.AddLock(f[n], true));
        QUARRY_OK(big.DoLock());
        // A second locker of the same session while the first holds its locks.
        IMultiLocker beside;
        QUARRY_OK(engineSnap->GetMultiLocker(beside));
        QUARRY_OK(beside.AddLock(f["TOP/N1"], false));
        QUARRY_OK(beside.DoLock());
    }
    for (const char* n : all)
        EXPECT_TRUE(hostCanLock(n)) << n;
    // Two rounds show that a new locker starts with nothing added, both after lockers that held
    // records and after one that released them.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        IMultiLocker next;
        QUARRY_OK(engineSnap->GetMultiLocker(next));
        QUARRY_OK(next.DoLock()) << "nothing added, nothing locked";
        for (const char* n : all)
            EXPECT_TRUE(hostCanLock(n)) << n;
        QUARRY_OK(next.AddLock(f["TOP/N2"], false));
        QUARRY_OK(next.DoLock());
        EXPECT_FALSE(hostCanLock("TOP/N2"));
        for (const char* n : {"TOP/N1", "TOP/N3", "TOP/U1"})
            EXPECT_TRUE(hostCanLock(n)) << n;
        // The engine's write container of a record its locker holds: one more share of the same lock.
        MutableContainerT<INet> container = lock(asEngine<INet>("TOP/N2"));
        next.ReleaseLocks();
        EXPECT_TRUE(container.IsValid());
        EXPECT_FALSE(hostCanLock("TOP/N2")) << "the container still holds it";
        container.Release();
        EXPECT_TRUE(hostCanLock("TOP/N2"));
    }
}

TEST_F(OtherClients, AnEraseLockAlsoTakesWhatTheRemovalWouldTouch) {
    MutableContainerT<IGroup> hostHoldsGroup = lock(f.group("G"));
    IMultiLocker locker;
    QUARRY_OK(engineSnap->GetMultiLocker(locker));
    // A plain lock on U1 ignores the group holding U1, so the host's hold on G does not matter.
    QUARRY_OK(locker.AddLock(f["TOP/U1"], false));
    QUARRY_OK(locker.DoLock()) << "without erasing, the group holding U1 does not matter";
    locker.ReleaseLocks();
    // The same record with erase also needs G. The host still holds G, so the refusal names it.
    QUARRY_OK(locker.AddLock(f["TOP/U1"], true));
    QUARRY_OK(locker.AddLock(f["TOP"], false));
    const Result refused = locker.DoLock();
    EXPECT_TRUE(refused.Is(eErrorDesign, ErrorCode::LockedByOther)) << refused.GetMessage();
    EXPECT_NE(refused.GetMessage().find(f["G"].ToString()), std::string::npos) << refused.GetMessage();
    hostHoldsGroup.Release();
    QUARRY_OK(locker.DoLock());
    // After the host lets G go, the erase lock has taken U1, its pins, the group G, and TOP as
    // added.
    for (const char* n : {"TOP/U1", "TOP/U1.P1", "TOP/U1.P4", "G", "TOP"})
        EXPECT_FALSE(hostCanLock(n)) << n;
    // With everything held, the removal goes through.
    QUARRY_OK(lock(asEngine<IBlock>("TOP"))->RemoveComp(f["TOP/U1"]));
}

// Erasing an instance and its pins: the pins the instance takes along are named by it, each record locked once,
// in the order the first removal naming it reached it (an instance's pins from the highest index down). A pin
// added without erase after its instance is named by the instance all the same; a definition pin takes the
// instance pins made from it.
TEST_F(OtherClients, EraseLocksOfAnInstanceAndItsPinsTakeEachRecordOnceInRemovalOrder) {
    // Each case lists records added with their erase flags, and the lock events expected from the
    // engine, in order.
    struct Case {
        std::vector<std::pair<const char*, bool>> added; // (record, erase)
        std::vector<const char*> locked;
    };
    // 1: U1's erase takes its pins from P4 down to P1, then G, and the later P1 and P3 add
    // nothing. 2: P2 first, then U1 and its remaining pins. 3: erasing pins alone takes neither U1
    // nor G. 4: P2 without erase is covered by U1 already. 5: a definition pin takes the instance
    // pin U1.P1.
    const std::vector<Case> cases{
        {{{"TOP/U1", true}, {"TOP/U1.P1", true}, {"TOP/U1.P3", true}},
         {"TOP/U1", "TOP/U1.P4", "TOP/U1.P3", "TOP/U1.P2", "TOP/U1.P1", "G"}},
        {{{"TOP/U1.P2", true}, {"TOP/U1", true}}, {"TOP/U1.P2", "TOP/U1", "TOP/U1.P4", "TOP/U1.P3", "TOP/U1.P1", "G"}},
        {{{"TOP/U1.P2", true}, {"TOP/U1.P1", true}}, {"TOP/U1.P2", "TOP/U1.P1"}},
        {{{"TOP/U1", true}, {"TOP/U1.P2", false}, {"TOP/N3", false}},
         {"TOP/U1", "TOP/U1.P4", "TOP/U1.P3", "TOP/U1.P2", "TOP/U1.P1", "G", "TOP/N3"}},
        {{{"CHIP.P1", true}}, {"CHIP.P1", "TOP/U1.P1"}},
    };
    QUARRY_OK(f.snap->AddEventObserver(&rec));
    std::size_t heardBefore = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.added.front().first);
        {
            IMultiLocker locker;
            QUARRY_OK(engineSnap->GetMultiLocker(locker));
            for (const auto& [n, erase] : c.added)
                QUARRY_OK(locker.AddLock(f[n], erase));
            QUARRY_OK(locker.DoLock());
        }
        // Unlocks are counted across cases. Each locker's destruction adds one unlock per record
        // it locked, so heardBefore carries the running total.
        const std::size_t unlocks = heardBefore + c.locked.size();
        ASSERT_TRUE(rec.waitUntil([&](const std::vector<Heard>& heard) {
            return static_cast<std::size_t>(std::count_if(heard.begin(), heard.end(), [&](const Heard& h) {
                       return h.call == Heard::Call::UnLock && h.text2 == engineInfo.text2.str();
                   })) == unlocks;
        }));
        heardBefore = unlocks;
        std::vector<Index> got;
        for (const Heard& h : rec.heard())
            if (h.call == Heard::Call::Lock && h.text2 == engineInfo.text2.str())
                got.push_back(h.index);
        // Keeps only the last c.locked.size() lock events of the engine, those of the current
        // case.
        got.erase(got.begin(), got.end() - static_cast<std::ptrdiff_t>(c.locked.size()));
        std::vector<Index> expected;
        for (const char* n : c.locked)
            expected.push_back(f[n]);
        EXPECT_EQ(got, expected);
    }
}

TEST_F(OtherClients, AWriteContainerGivesUpItsLockWhileTheReadContainersOfTheRecordLive) {
    const ContainerT<const INet> read = asEngine<INet>("TOP/N1");
    {
        MutableContainerT<INet> write;
        // The write container is taken from a read container of the engine's session.
        QUARRY_OK(LockerT<INet>::Lock(read, write));
        const ContainerT<const INet> fromWrite = write;
        EXPECT_FALSE(hostCanLock("TOP/N1"));
        QUARRY_OK(write->SetLabel("WRITTEN"));
        write.Release();
        // fromWrite is still alive, yet releasing the write container frees the lock, because a
        // read container made from it holds none.
        EXPECT_TRUE(hostCanLock("TOP/N1")) << "a read container made from the write container holds no lock";
        EXPECT_TRUE(fromWrite.IsValid());
    }
    ASSERT_TRUE(read.IsValid());
    String label;
    QUARRY_OK(read->GetLabel(label));
    EXPECT_EQ(label.str(), "WRITTEN");
    MutableContainerT<INet> again;
    // Once released, the same read container can be locked again. again keeps that lock until the
    // test ends.
    QUARRY_OK(LockerT<INet>::Lock(read, again));
    QUARRY_OK(again->SetLabel("AGAIN"));
}

TEST_F(OtherClients, DoLockFailsWhenARecordIsGone) {
    IMultiLocker locker;
    QUARRY_OK(engineSnap->GetMultiLocker(locker));
    QUARRY_OK(locker.AddLock(f["TOP/N3"], false));
    QUARRY_OK(locker.AddLock(f["TOP/N1"], false));
    // The host removes N1 after the locker added it and before DoLock.
    QUARRY_OK(lock(f.block("TOP"))->RemoveNet(f["TOP/N1"]));
    const Result r = locker.DoLock();
    EXPECT_TRUE(r.Is(eErrorDesign, ErrorCode::RecordGone)) << r.GetMessage();
    EXPECT_NE(r.GetMessage().find(f["TOP/N1"].ToString()), std::string::npos);
    // N3, added before the gone record, is not left locked by the failed DoLock.
    EXPECT_TRUE(hostCanLock("TOP/N3"));
}

// A record gone among pins their instance takes along: only the gone one is refused, and nothing is locked.
TEST_F(OtherClients, DoLockNamesOnlyTheGoneRecordAmongThoseAnEraseTakesAlong) {
    IMultiLocker locker;
    QUARRY_OK(engineSnap->GetMultiLocker(locker));
    QUARRY_OK(locker.AddLock(f["TOP/U1"], true));
    // P2 is named twice, by itself with erase and as one of the pins U1's erase takes along.
    QUARRY_OK(locker.AddLock(f["TOP/U1.P2"], true));
    QUARRY_OK(locker.AddLock(f["TOP/N3"], false));
    QUARRY_OK(lock(f.block("TOP"))->RemoveNet(f["TOP/N3"]));
    const Result r = locker.DoLock();
    EXPECT_TRUE(r.Is(eErrorDesign, ErrorCode::RecordGone)) << r.GetMessage();
    EXPECT_NE(r.GetMessage().find(f["TOP/N3"].ToString()), std::string::npos) << r.GetMessage();
    // Only N3 is named, though it was added after U1 and P2, and P2 is not reported as failed.
    EXPECT_EQ(r.GetMessage().find(f["TOP/U1.P2"].ToString()), std::string::npos) << r.GetMessage();
    ListT<LockInfo> failed;
    QUARRY_OK(locker.GetListFailed(failed));
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].GetIndex(), f["TOP/N3"]);
    // Nothing stays locked, including G, which U1's erase would have taken.
    for (const char* n : {"TOP/U1", "TOP/U1.P2", "G"})
        EXPECT_TRUE(hostCanLock(n)) << n;
}

TEST_F(OtherClients, MultiLockerMisuseIsRefusedClearly) {
    // A locker never bound to a snapshot refuses every call with EmptyContainer. ReleaseLocks
    // returns no Result and is called only to show it does not fail.
    IMultiLocker unbound;
    EXPECT_FALSE(unbound.IsValid());
    EXPECT_TRUE(unbound.AddLock(f["TOP/N1"], false).Is(eErrorDesign, ErrorCode::EmptyContainer));
    EXPECT_TRUE(unbound.DoLock().Is(eErrorDesign, ErrorCode::EmptyContainer));
    ListT<LockInfo> failed;
    EXPECT_TRUE(unbound.GetListFailed(failed).Is(eErrorDesign, ErrorCode::EmptyContainer));
    unbound.ReleaseLocks();

    IMultiLocker locker;
    QUARRY_OK(engineSnap->GetMultiLocker(locker));
    // Both indexes are refused with BadValue when added, so nothing was added and the DoLock below
    // has nothing to lock.
    EXPECT_TRUE(locker.AddLock(Index(), false).Is(eErrorDesign, ErrorCode::BadValue));
    EXPECT_TRUE(locker.AddLock(Index(1, 2, 3), false).Is(eErrorDesign, ErrorCode::BadValue));
    QUARRY_OK(locker.DoLock()) << "nothing to lock";
    ContainerT<const ISnapshot> empty;
    // Binding through an empty snapshot container is refused, and the locker keeps its earlier
    // binding.
    EXPECT_TRUE(empty->GetMultiLocker(locker).Is(eErrorDesign, ErrorCode::EmptyContainer));
    EXPECT_TRUE(locker.IsValid()) << "a refused binding keeps the old one";

    QUARRY_OK(locker.AddLock(f["TOP/N1"], false));
    QUARRY_OK(locker.DoLock());
    // Moving a locker carries its held locks along. Rebinding the moved one through GetMultiLocker
    // then releases them.
    IMultiLocker moved = std::move(locker);
    EXPECT_FALSE(hostCanLock("TOP/N1")) << "the locks moved with it";
    QUARRY_OK(engineSnap->GetMultiLocker(moved));
    EXPECT_TRUE(hostCanLock("TOP/N1")) << "a new binding lets the old locks go";

    QUARRY_OK(moved.AddLock(f["TOP/N2"], false));
    QUARRY_OK(moved.DoLock());
    // Detaching the engine unbinds its locker and releases N2. A later DoLock reports NotAttached
    // instead of EmptyContainer.
    QUARRY_OK(engine.DetachSubClient());
    EXPECT_FALSE(moved.IsValid());
    EXPECT_TRUE(hostCanLock("TOP/N2")) << "detaching released the session's locks";
    EXPECT_TRUE(moved.DoLock().Is(eErrorDesign, ErrorCode::NotAttached));
}

// --- broadcasts ---

TEST_F(OtherClients, BroadcastsReachEveryObserverOfTheirSourceOnly) {
    Recorder otherSource;
    // rec and own listen to source 1 on different clients, and otherSource listens to source 2 on
    // the engine.
    QUARRY_OK(host.AddBroadcastObserver(&rec, 1));
    QUARRY_OK(engine.AddBroadcastObserver(&own, 1));
    QUARRY_OK(engine.AddBroadcastObserver(&otherSource, 2));
    QUARRY_OK(engine.SendBroadcast(1, "hello"));
    QUARRY_OK(engine.SendBroadcast(1, 10, 20, "values"));
    // The host's broadcast on source 2 reaches the engine's source-2 observer, so delivery follows
    // the source number, not the client that sent it.
    QUARRY_OK(host.SendBroadcast(2, "second source"));
    for (Recorder* r : {&rec, &own}) {
        ASSERT_TRUE(r->waitForCalls(Heard::Call::Values, 1));
        const std::vector<Heard> heard = r->heard();
        // Each source-1 observer heard exactly the two source-1 broadcasts, in order: the message,
        // then the one with two values.
        ASSERT_EQ(heard.size(), 2u);
        EXPECT_EQ(heard[0].call, Heard::Call::Message);
        EXPECT_EQ(heard[0].text1, "hello");
        EXPECT_EQ(heard[1].call, Heard::Call::Values);
        EXPECT_EQ(heard[1].value1, 10);
        EXPECT_EQ(heard[1].value2, 20);
        EXPECT_EQ(heard[1].text1, "values");
    }
    ASSERT_TRUE(otherSource.waitForCalls(Heard::Call::Message, 1));
    EXPECT_EQ(otherSource.heard().size(), 1u);
    EXPECT_EQ(otherSource.heard()[0].text1, "second source");

    QUARRY_OK(host.RemoveBroadcastObserver(&rec, 1));
    QUARRY_OK(engine.SendBroadcast(1, "after"));
    // Waiting until own has "after" gives that broadcast time to reach rec, had rec still been
    // registered.
    ASSERT_TRUE(own.waitForCalls(Heard::Call::Message, 2));
    EXPECT_EQ(rec.heard().size(), 2u) << "a removed observer hears no more";
    QUARRY_OK(engine.RemoveBroadcastObserver(&otherSource, 2));
}

} // namespace NOL::TEST::OtherClientsTest
