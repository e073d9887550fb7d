/*
 * Checks how two clients share one in-memory design, a host that creates it and an engine that
 * attaches to it as a sub-client, each with its own session. The fixture builds the design through
 * the host, then gives the engine its own snapshot and UID manager, and `engineView` maps any host
 * record to the engine's handle for the same index. The tests then check how sessions interact:
 * shared records, per-session locks and lock counting, lock reporting, writes across sessions,
 * detaching, closing, API mode, transactions that keep records held, and two threads working at
 * once.
 */
#include "tests/platform/quarry/QuarryFixture.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace NOL::TEST::SessionsTest {

using namespace Quarry;
using namespace QuarryTest;

namespace {

// The host opens the design; the engine attaches to it as a sub-client.
class Sessions : public ::testing::Test {
protected:
    // The order matters: the design must exist and be filled before the engine attaches by its
    // name, and the engine's snapshot must be fetched before its UID manager.
    void SetUp() override {
        QUARRY_OK(host.CreateQRY(inMemory("shared")));
        f = buildFixture(host);
        QUARRY_OK(engine.AttachSubClient("shared", "NOL"));
        QUARRY_OK(engine.GetSnapshotByName(engineSnap, "main"));
        QUARRY_OK(engineSnap->GetUIDManager(engineUid));
    }
    template <class I>
    ContainerT<const I> engineView(const ContainerT<const I>& hostView) {
        const Index i = indexOf(hostView);
        ContainerT<const I> out;
        // Only the four listed interfaces are mapped; for any other type `out` is returned empty.
        if constexpr (std::is_same_v<I, INet>)
            engineUid.GetNet(out, i);
        else if constexpr (std::is_same_v<I, IPin>)
            engineUid.GetPin(out, i);
        else if constexpr (std::is_same_v<I, IComp>)
            engineUid.GetComp(out, i);
        else if constexpr (std::is_same_v<I, IBlock>)
            engineUid.GetBlock(out, i);
        return out;
    }
    // Reads the session ID from the client's project info and ignores the call's result.
    std::uint32_t sessionOf(const QRYPI& client) {
        ProjectData d;
        client.GetInfoQRY(d);
        return d.GetSessionID();
    }

    QRYPI host;
    Fixture f;
    QRYPI engine;
    ContainerT<const ISnapshot> engineSnap;
    IUIDManager engineUid;
};

} // namespace

// Both clients must report the same design index but different session IDs. Attaching fails with
// NoSuchDesign for an unknown name and with AlreadyAttached when the client is already attached.
TEST_F(Sessions, SubClientsAttachByDesignNameWithSessionsOfTheirOwn) {
    QUARRY_OK(engine.IsOpenQRY("shared"));
    EXPECT_TRUE(engine.IsOpenQRY("other").Is(eErrorDesign, ErrorCode::NoSuchDesign));
    ProjectData hostInfo, engineInfo;
    QUARRY_OK(host.GetInfoQRY(hostInfo));
    QUARRY_OK(engine.GetInfoQRY(engineInfo));
    EXPECT_EQ(hostInfo.GetGIndex(), engineInfo.GetGIndex());
    EXPECT_FALSE(engineInfo.GetGIndex().IsEmpty());
    EXPECT_NE(hostInfo.GetSessionID(), engineInfo.GetSessionID());
    SubClientInfo a, b;
    QUARRY_OK(host.GetSubClientInfo(a));
    QUARRY_OK(engine.GetSubClientInfo(b));
    EXPECT_EQ(b.text1.str(), "NOL");
    EXPECT_NE(a.text2, b.text2);
    QRYPI nobody;
    EXPECT_TRUE(nobody.AttachSubClient("missing", "NOL").Is(eErrorDesign, ErrorCode::NoSuchDesign));
    EXPECT_TRUE(engine.AttachSubClient("shared", "NOL").Is(eErrorDesign, ErrorCode::AlreadyAttached));
}

// A net added by the engine carries the engine's session in its index, yet the host finds it by
// name, so both sessions see one set of records.
TEST_F(Sessions, SessionsShareTheRecords) {
    MutableContainerT<INet> n;
    QUARRY_OK(lock(engineView(f.block("TOP")))->AddNet(n, "FROM_ENGINE", {eNetSignal}));
    EXPECT_EQ(indexOf(n).GetSessionId(), sessionOf(engine));
    ListT<NetInfo> found;
    QUARRY_OK(f.block("TOP")->FindNet("FROM_ENGINE", found));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].index, indexOf(n));
}

// While the host holds N1, the engine's lock attempt is refused and leaves its container invalid.
// Once the host releases, the engine gets the lock and the host is refused in turn.
TEST_F(Sessions, ALockHeldByOneSessionRefusesTheOtherUntilReleased) {
    MutableContainerT<INet> hostLock = lock(f.net("TOP/N1"));
    MutableContainerT<INet> engineLock;
    const Result refused = LockerT<INet>::Lock(engineView(f.net("TOP/N1")), engineLock);
    EXPECT_TRUE(refused.Is(eErrorDesign, ErrorCode::LockedByOther)) << refused.GetMessage();
    EXPECT_FALSE(engineLock.IsValid());
    hostLock.Release();
    QUARRY_OK(LockerT<INet>::Lock(engineView(f.net("TOP/N1")), engineLock));
    EXPECT_TRUE(engineLock.IsValid());
    EXPECT_TRUE(LockerT<INet>::Lock(f.net("TOP/N1"), hostLock).Is(eErrorDesign, ErrorCode::LockedByOther));
}

// The engine takes N1 twice, which is allowed for the session that already holds it. A copy of a
// write container keeps the lock alive, so releasing both originals is not enough; the host
// succeeds only after the copy is released too.
TEST_F(Sessions, LocksAreCountedPerSessionAndReleasedWithTheLastWriteContainer) {
    MutableContainerT<INet> first, second;
    QUARRY_OK(LockerT<INet>::Lock(engineView(f.net("TOP/N1")), first));
    QUARRY_OK(LockerT<INet>::Lock(engineView(f.net("TOP/N1")), second)) << "a session relocks what it holds";
    MutableContainerT<INet> copy = first;
    first.Release();
    second.Release();
    MutableContainerT<INet> hostLock;
    EXPECT_FALSE(LockerT<INet>::Lock(f.net("TOP/N1"), hostLock)) << "a copy still holds the lock";
    EXPECT_TRUE(copy.IsValid());
    copy.Release();
    QUARRY_OK(LockerT<INet>::Lock(f.net("TOP/N1"), hostLock));
}

TEST_F(Sessions, LockListAndIsLockedNameTheHolder) {
    bool locked = true;
    LockInfo info;
    const Result notLocked = f.net("TOP/N2")->IsLocked(locked, info);
    // On an unlocked net, IsLocked still sets `locked` to false, though its result is not OK and
    // carries the code the test compares against.
    EXPECT_TRUE(notLocked.Is(eErrorDesign, 28));
    EXPECT_FALSE(locked);
    // Once the engine holds N2, both IsLocked and the snapshot's lock list name the engine's
    // session and its sub-client texts. The list has exactly one entry, so no other lock is left
    // over from the fixture.
    MutableContainerT<INet> held = lock(engineView(f.net("TOP/N2")));
    QUARRY_OK(f.net("TOP/N2")->IsLocked(locked, info));
    EXPECT_TRUE(locked);
    EXPECT_EQ(info.GetSessionId(), sessionOf(engine));
    SubClientInfo me;
    engine.GetSubClientInfo(me);
    EXPECT_EQ(info.text1, me.text1);
    EXPECT_EQ(info.text2, me.text2);
    ListT<LockInfo> locks;
    QUARRY_OK(f.snap->GetListLocks(locks));
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_EQ(locks[0].index, f["TOP/N2"]);
    EXPECT_EQ(locks[0].text2, me.text2);
}

// The host holds its net, but the pin belongs to the engine's lock. Connect is refused with
// LockNotHeld, and the pin afterwards has no nets, so nothing was half applied.
TEST_F(Sessions, WritesNeedTheWritersOwnLockOnEveryRecordTheyChange) {
    MutableContainerT<IPin> enginePin = lock(engineView(f.pin("TOP/U1.P3")));
    MutableContainerT<INet> hostNet = lock(f.net("TOP/N2"));
    const Result r = hostNet->Connect(*enginePin, -2);
    EXPECT_TRUE(r.Is(eErrorDesign, ErrorCode::LockNotHeld)) << r.GetMessage();
    ListT<Index> nets;
    f.pin("TOP/U1.P3")->GetListNetsConnected(nets);
    EXPECT_TRUE(nets.IsEmpty());
}

TEST_F(Sessions, RemovingRefusesRecordsAnotherSessionHolds) {
    MutableContainerT<IPin> held = lock(engineView(f.pin("TOP/U1.P1")));
    // Removing U1 is refused even though the host holds TOP, because one of U1's pins is held by
    // the engine. After the engine releases the pin, the same removal succeeds.
    const Result r = lock(f.block("TOP"))->RemoveComp(f["TOP/U1"]);
    EXPECT_TRUE(r.Is(eErrorDesign, ErrorCode::LockedByOther)) << r.GetMessage();
    EXPECT_TRUE(f.comp("TOP/U1").IsValid());
    held.Release();
    QUARRY_OK(lock(f.block("TOP"))->RemoveComp(f["TOP/U1"]));
    EXPECT_FALSE(f.comp("TOP/U1").IsValid());
}

// Detaching drops the engine's lock on N3, so the host can take it. The old handle and the
// engine's snapshot container become invalid, and calls on them, or a second detach, report
// NotAttached.
TEST_F(Sessions, DetachingReleasesTheSessionsLocksAndInvalidatesItsHandles) {
    MutableContainerT<INet> held = lock(engineView(f.net("TOP/N3")));
    QUARRY_OK(engine.DetachSubClient());
    EXPECT_FALSE(held.IsValid());
    MutableContainerT<INet> hostLock;
    QUARRY_OK(LockerT<INet>::Lock(f.net("TOP/N3"), hostLock));
    String label;
    EXPECT_TRUE(held->GetLabel(label).Is(eErrorDesign, ErrorCode::NotAttached));
    EXPECT_FALSE(engineSnap.IsValid());
    EXPECT_TRUE(engine.DetachSubClient().Is(eErrorDesign, ErrorCode::NotAttached));
}

// Closing the design from the host ends the engine's session too. Engine handles report
// DesignClosed, the design name stops resolving, and no new client can attach to it.
TEST_F(Sessions, ClosingTheDesignEndsEverySession) {
    ContainerT<const INet> n = engineView(f.net("TOP/N1"));
    QUARRY_OK(host.CloseQRY());
    EXPECT_FALSE(n.IsValid());
    String label;
    EXPECT_TRUE(n->GetLabel(label).Is(eErrorDesign, ErrorCode::DesignClosed));
    EXPECT_TRUE(engine.IsOpenQRY("shared").Is(eErrorDesign, ErrorCode::NoSuchDesign));
    EXPECT_FALSE(engine.IsAttached());
    QRYPI late;
    EXPECT_FALSE(late.AttachSubClient("shared", "late"));
}

// Mode 1 set through the engine does not change the host's mode, which is still 0.
TEST_F(Sessions, TheAPIModeIsKeptPerSession) {
    QUARRY_OK(engine.SetAPIMode(1));
    int mode = -1;
    QUARRY_OK(engine.GetAPIMode(mode));
    EXPECT_EQ(mode, 1);
    QUARRY_OK(host.GetAPIMode(mode));
    EXPECT_EQ(mode, 0);
}

// The write container is destroyed at the end of the block, but the lock on N1 lasts until the
// engine's transaction ends. The host's snapshot reports no active transaction, because the
// transaction belongs to the engine's session.
TEST_F(Sessions, ARecordChangedInAnOpenTransactionStaysHeldUntilItEnds) {
    QUARRY_OK(engineSnap->BeginTransaction());
    {
        MutableContainerT<INet> n = lock(engineView(f.net("TOP/N1")));
        QUARRY_OK(n->SetLabel("RENAMED"));
    }
    MutableContainerT<INet> hostLock;
    const Result r = LockerT<INet>::Lock(f.net("TOP/N1"), hostLock);
    EXPECT_TRUE(r.Is(eErrorDesign, ErrorCode::LockedByOther)) << "the write container is gone, the transaction is not";
    bool active = false;
    QUARRY_OK(f.snap->IsTransactionActive(active));
    EXPECT_FALSE(active) << "transactions belong to the session that began them";
    QUARRY_OK(engineSnap->CommitTransaction());
    QUARRY_OK(LockerT<INet>::Lock(f.net("TOP/N1"), hostLock));
}

// A net created inside the engine's open transaction cannot be added to a host group; the attempt
// fails with LockedByOther, even after the engine releases its container. After rollback the net
// no longer exists, so the same index gives NoSuchRecord.
TEST_F(Sessions, RecordsAnotherSessionIsCreatingCannotBeReferenced) {
    QUARRY_OK(engineSnap->BeginTransaction());
    MutableContainerT<INet> fresh;
    QUARRY_OK(lock(engineView(f.block("TOP")))->AddNet(fresh, "FRESH", {eNetSignal}));
    const Index freshIdx = indexOf(fresh);
    fresh.Release();
    const Result r = lock(f.group("G"))->AddObject(freshIdx);
    EXPECT_TRUE(r.Is(eErrorDesign, ErrorCode::LockedByOther)) << r.GetMessage();
    QUARRY_OK(engineSnap->RollbackTransaction());
    EXPECT_TRUE(lock(f.group("G"))->AddObject(freshIdx).Is(eErrorDesign, ErrorCode::NoSuchRecord));
}

// Checks that neither thread's writes are lost: N1 must end at the host's last label, and N2 at
// the engine's last label.
TEST_F(Sessions, TwoThreadsWorkOnOneDesignWithoutLosingChanges) {
    // One thread renames through the host while another reads and writes through the engine.
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::atomic<int> engineWrites{0};
    ContainerT<const INet> n1 = engineView(f.net("TOP/N1"));
    ContainerT<const INet> n2 = engineView(f.net("TOP/N2"));
    std::thread other([&] {
        int i = 0;
        // `i` grows only when the engine locks N2, so the thread keeps running after `stop` until
        // it has made at least 50 writes.
        while (!stop || i < 50) {
            String label;
            if (n1->GetLabel(label) && !label.IsEmpty())
                ++reads;
            ListT<LockInfo> locks;
            engineSnap->GetListLocks(locks);
            MutableContainerT<INet> w;
            // `i++` is evaluated only when Lock succeeds. After k counted writes `i` is k, so the
            // last label is "N2_" followed by k-1 (for example, 60 writes end at N2_59), provided
            // every SetLabel after a successful lock succeeds.
            if (LockerT<INet>::Lock(n2, w) && w->SetLabel("N2_" + std::to_string(i++)))
                ++engineWrites;
        }
    });
    // Each pass takes and drops the host's lock on N1, so the engine's reads of N1 run while the
    // host is writing it.
    for (int i = 0; i < 200; ++i) {
        MutableContainerT<INet> n = lock(f.net("TOP/N1"));
        QUARRY_OK(n->SetLabel("N1_" + std::to_string(i)));
    }
    stop = true;
    other.join();
    String label;
    f.net("TOP/N1")->GetLabel(label);
    EXPECT_EQ(label.str(), "N1_199");
    f.net("TOP/N2")->GetLabel(label);
    EXPECT_EQ(label.str(), "N2_" + std::to_string(engineWrites.load() - 1));
    EXPECT_GT(reads.load(), 0);
}

} // namespace NOL::TEST::SessionsTest
