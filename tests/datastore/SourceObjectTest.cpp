/*
 * Tests a data provider's record cache and the source objects over a design database opened by
 * ProjectFixture. The cache tests show several things: a cached read container answers without a
 * database call, and a failed read caches nothing. A write container keeps the engine's lock until
 * releaseLocks, remove, clear or the cache's destruction gives it back, and clear gives locks back
 * in the order taken. A fault switch counts and fails named database calls, so a test can tell
 * whether the cache went to the database. A second client attached to the same design tries the
 * same locks, which shows what the cache still holds. The other tests check checkQuarryResult's
 * error, the per-thread write-through switch, slices, ownership by session, the record getter, the
 * abstractness of source classes and lockCompForWrite's refusal.
 */
#include "datastore/NOLData.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnObjVoyager.h"
#include "model/NOLSrcUIDManagerCache.h"
#include "platform/quarry/Quarry.h"
#include "tests/support/ProjectFixture.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <type_traits>

namespace NOL::TEST::SourceObjectTest {

using namespace NOL::NOLDATALAYER;
using NOL::TEST::ProjectFixture;

namespace {

// Another client of the same design, to hold locks against the engine.
struct OtherClient {
    // Attaches as a second client named "OTHER", then reads the "main" snapshot and its UID
    // manager; lockNet below depends on that manager.
    explicit OtherClient(const ProjectFixture& f) {
        EXPECT_TRUE(qrypi.AttachSubClient(f.designName, "OTHER").IsOk());
        EXPECT_TRUE(qrypi.GetSnapshotByName(snapshot, "main").IsOk());
        snapshot->GetUIDManager(manager);
    }
    // Detaches when the object leaves scope; in the loops below that is the end of each pass.
    ~OtherClient() { qrypi.DetachSubClient(); }
    // Reads the net through this client's own manager and returns a failed read as it is;
    // otherwise the answer is the lock's, which is refused while the record is held elsewhere.
    Quarry::Result lockNet(const Quarry::Index& index, Quarry::MutableContainerT<Quarry::INet>& out) {
        Quarry::ContainerT<const Quarry::INet> net;
        if (Quarry::Result r = manager.GetNet(net, index); !r)
            return r;
        return Quarry::LockerT<Quarry::INet>::Lock(net, out);
    }
    Quarry::QRYPI qrypi;
    Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
    Quarry::IUIDManager manager;
};

} // namespace

// The first getNet fills the cache. From then on every GetNet fails, so any success shows a hit,
// and a hit count of zero shows that no database call was made.
TEST(RecordCache, HitMakesNoDatabaseCall) {
    ProjectFixture f;
    f.open();
    Quarry::ScopedFaults faults;
    CNOLSrcUIDManagerCache& cache = f.data.getSrcUIDManagerCache();
    Quarry::ContainerT<const Quarry::INet> net;
    ASSERT_TRUE(cache.getNet(net, f.n1).IsOk());

    // Every further database read would fail now; the cached container needs none.
    Quarry::Faults::FailAlways("IUIDManager::GetNet");
    Quarry::ContainerT<const Quarry::INet> again;
    EXPECT_TRUE(cache.getNet(again, f.n1).IsOk());
    EXPECT_TRUE(again.IsValid());
    EXPECT_EQ(Quarry::Faults::GetHits("IUIDManager::GetNet"), 0);
    // A write container of a cached record only takes the lock.
    Quarry::MutableContainerT<Quarry::INet> locked;
    // A hit count still at zero shows that the write container was locked from the cached read
    // container, not read afresh.
    EXPECT_TRUE(cache.getMutableNet(locked, f.n1).IsOk());
    EXPECT_EQ(Quarry::Faults::GetHits("IUIDManager::GetNet"), 0);

    // After clear the database is asked again.
    cache.clear();
    // With the entry gone, the read reaches the database, fails under the fault and counts exactly
    // one hit.
    EXPECT_FALSE(cache.getNet(again, f.n1).IsOk());
    EXPECT_EQ(Quarry::Faults::GetHits("IUIDManager::GetNet"), 1);
}

// Only the next GetNet fails. The second getNet then succeeds, which shows that the failure left
// no empty entry behind.
TEST(RecordCache, FailedReadStoresNothing) {
    ProjectFixture f;
    f.open();
    Quarry::ScopedFaults faults;
    CNOLSrcUIDManagerCache& cache = f.data.getSrcUIDManagerCache();
    Quarry::Faults::FailNext("IUIDManager::GetNet");
    Quarry::ContainerT<const Quarry::INet> net;
    EXPECT_FALSE(cache.getNet(net, f.n1).IsOk());
    EXPECT_TRUE(cache.getNet(net, f.n1).IsOk());
}

// n2 is cached, and releaseLocks lets the host remove it. After that, the cached container is no
// longer valid.
TEST(RecordCache, StaleContainerIsReadAgain) {
    ProjectFixture f;
    f.open();
    CNOLSrcUIDManagerCache& cache = f.data.getSrcUIDManagerCache();
    Quarry::ContainerT<const Quarry::INet> net;
    ASSERT_TRUE(cache.getNet(net, f.n2).IsOk());
    cache.releaseLocks();
    ASSERT_TRUE(f.hostBlock(f.top)->RemoveNet(f.n2).IsOk());
    EXPECT_FALSE(net.IsValid());
    Quarry::ContainerT<const Quarry::INet> again;
    // The cache does not hand out the invalid container. It reads again and passes on the
    // database's refusal.
    EXPECT_FALSE(cache.getNet(again, f.n2).IsOk()); // read again: the record is gone
}

// The entry for f.top holds a block, so asking for a comp at the same index fails, leaves the comp
// container invalid and keeps the block entry.
TEST(RecordCache, ContainerOfAnotherKindIsNotHandedOut) {
    ProjectFixture f;
    f.open();
    CNOLSrcUIDManagerCache& cache = f.data.getSrcUIDManagerCache();
    Quarry::ContainerT<const Quarry::IBlock> block;
    ASSERT_TRUE(cache.getBlock(block, f.top).IsOk());
    Quarry::ContainerT<const Quarry::IComp> comp;
    EXPECT_FALSE(cache.getComp(comp, f.top).IsOk());
    EXPECT_FALSE(comp.IsValid());
    Quarry::ContainerT<const Quarry::IBlock> blockAgain;
    EXPECT_TRUE(cache.getBlock(blockAgain, f.top).IsOk()); // the block entry stays
    cache.remove(Quarry::Index(1, 2, 3));                  // an index in neither map: nothing
}

// The caller drops its handle, but the cache keeps its own write container, so the other client is
// refused until releaseLocks.
TEST(RecordCache, LocksAreHeldUntilReleased) {
    ProjectFixture f;
    f.open();
    CNOLSrcUIDManagerCache& cache = f.data.getSrcUIDManagerCache();
    Quarry::MutableContainerT<Quarry::INet> mine;
    ASSERT_TRUE(cache.getMutableNet(mine, f.n1).IsOk());
    mine.Release(); // the cache still holds a write container

    OtherClient other(f);
    Quarry::MutableContainerT<Quarry::INet> theirs;
    EXPECT_FALSE(other.lockNet(f.n1, theirs).IsOk());
    cache.releaseLocks();
    EXPECT_TRUE(other.lockNet(f.n1, theirs).IsOk());

    // Now the other client holds it: the engine's lock is refused and nothing is cached.
    Quarry::MutableContainerT<Quarry::INet> refused;
    // While the other client holds the net, the refusal leaves nothing cached; once they release
    // it, the next lock succeeds.
    EXPECT_FALSE(cache.getMutableNet(refused, f.n1).IsOk());
    theirs.Release();
    EXPECT_TRUE(cache.getMutableNet(refused, f.n1).IsOk());
}

// Locking a record whose read container is cached: a refusal for a record that is still there stands without a
// new read; a stale container (its record removed) is read again, and that read's answer is the answer.
TEST(RecordCache, LockOfACachedReadContainerReadsAgainOnlyWhenItIsStale) {
    // n1 is cached and then held by the other client; n2 is cached and then removed by the host,
    // so its cached container is stale.
    ProjectFixture f;
    f.open();
    CNOLSrcUIDManagerCache& cache = f.data.getSrcUIDManagerCache();
    Quarry::ContainerT<const Quarry::INet> net;
    ASSERT_TRUE(cache.getNet(net, f.n1).IsOk());
    ASSERT_TRUE(cache.getNet(net, f.n2).IsOk());
    OtherClient other(f);
    Quarry::MutableContainerT<Quarry::INet> theirs;
    ASSERT_TRUE(other.lockNet(f.n1, theirs).IsOk());
    ASSERT_TRUE(f.hostBlock(f.top)->RemoveNet(f.n2).IsOk());

    Quarry::ScopedFaults faults;
    Quarry::Faults::FailAlways("IUIDManager::GetNet");
    Quarry::MutableContainerT<Quarry::INet> refused;
    // Zero hits: the refusal for n1 comes from the lock on the cached container, with no new read.
    EXPECT_FALSE(cache.getMutableNet(refused, f.n1).IsOk());
    EXPECT_TRUE(refused.IsEmpty());
    EXPECT_EQ(Quarry::Faults::GetHits("IUIDManager::GetNet"), 0) << "a held record is not read again";

    Quarry::MutableContainerT<Quarry::INet> gone;
    // n2's container is stale, so the cache reads again (one hit), and that read's failure is the
    // answer; the caller's container stays empty.
    EXPECT_FALSE(cache.getMutableNet(gone, f.n2).IsOk());
    EXPECT_TRUE(gone.IsEmpty());
    EXPECT_EQ(Quarry::Faults::GetHits("IUIDManager::GetNet"), 1) << "a stale container is read again";

    theirs.Release();
    Quarry::Faults::ClearAll();
    Quarry::MutableContainerT<Quarry::INet> mine;
    EXPECT_TRUE(cache.getMutableNet(mine, f.n1).IsOk());
    EXPECT_TRUE(mine.IsValid());
}

// A write container lives in the cache's entry: each way the entry goes gives its lock back at once, and only
// releaseLocks keeps the read container of the same record.
TEST(RecordCache, EveryWayAnEntryGoesGivesItsLockBack) {
    // Each case names a way to drop the entry; readKept says whether n1's cached read container
    // survives it.
    struct Case {
        const char* name;
        void (*drop)(CNOLSrcUIDManagerCache&, const Quarry::Index&);
        bool readKept;
    };
    const Case cases[] = {
        {"releaseLocks", [](CNOLSrcUIDManagerCache& cache, const Quarry::Index&) { cache.releaseLocks(); }, true},
        {"remove", [](CNOLSrcUIDManagerCache& cache, const Quarry::Index& index) { cache.remove(index); }, false},
        {"clear", [](CNOLSrcUIDManagerCache& cache, const Quarry::Index&) { cache.clear(); }, false},
    };
    // Each case uses a fresh fixture, so no lock or entry carries over from the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectFixture f;
        f.open();
        CNOLSrcUIDManagerCache& cache = f.data.getSrcUIDManagerCache();
        Quarry::ContainerT<const Quarry::INet> read;
        ASSERT_TRUE(cache.getNet(read, f.n1).IsOk());
        Quarry::MutableContainerT<Quarry::INet> mine;
        ASSERT_TRUE(cache.getMutableNet(mine, f.n1).IsOk());
        mine.Release();
        OtherClient other(f);
        Quarry::MutableContainerT<Quarry::INet> theirs;
        // The other client is refused because the cache still holds the write container after the
        // caller released theirs.
        EXPECT_FALSE(other.lockNet(f.n1, theirs).IsOk());
        c.drop(cache, f.n1);
        // Success straight after drop shows the lock was given back at once, not later.
        EXPECT_TRUE(other.lockNet(f.n1, theirs).IsOk());
        theirs.Release();

        Quarry::ScopedFaults faults;
        Quarry::Faults::FailAlways("IUIDManager::GetNet");
        Quarry::ContainerT<const Quarry::INet> again;
        // With every read failing, getNet succeeds only if the read container outlived the drop,
        // which happens only for releaseLocks.
        EXPECT_EQ(cache.getNet(again, f.n1).IsOk(), c.readKept);
        Quarry::Faults::ClearAll();
        // The entry comes back as it was first made.
        EXPECT_TRUE(cache.getMutableNet(mine, f.n1).IsOk());
        EXPECT_TRUE(mine.IsValid());
    }

    // A cache of its own gives its locks back when it goes.
    ProjectFixture f;
    f.open();
    // A separate cache is built over a manager from the provider's snapshot, so destroying it does
    // not touch the provider's cache.
    Quarry::IUIDManager manager;
    f.data.getSnapshot()->GetUIDManager(manager);
    OtherClient other(f);
    Quarry::MutableContainerT<Quarry::INet> theirs;
    {
        CNOLSrcUIDManagerCache own(manager);
        Quarry::MutableContainerT<Quarry::INet> mine;
        // n2 is locked through the separate cache and the handle is released, so only that cache
        // holds the lock.
        ASSERT_TRUE(own.getMutableNet(mine, f.n2).IsOk());
        mine.Release();
        EXPECT_FALSE(other.lockNet(f.n2, theirs).IsOk());
    }
    // The separate cache has just been destroyed, and the other client's lock now succeeds, so
    // destruction gave the lock back.
    EXPECT_TRUE(other.lockNet(f.n2, theirs).IsOk());
}

// A record's read and write containers share its entry: a write container stored beside a cached read container
// goes with releaseLocks and leaves the read one, one stored alone takes the entry with it, and a record removed
// and locked again is still given back by releaseLocks.
TEST(RecordCache, WriteContainersGoWithTheLocksWhateverTheirEntryHolds) {
    // readFirst decides whether the entry holds a cached read container before the write container
    // is inserted.
    for (const bool readFirst : {true, false}) {
        SCOPED_TRACE(readFirst ? "read first" : "write only");
        ProjectFixture f;
        f.open();
        CNOLSrcUIDManagerCache& cache = f.data.getSrcUIDManagerCache();
        if (readFirst) {
            Quarry::ContainerT<const Quarry::INet> read;
            ASSERT_TRUE(cache.getNet(read, f.n1).IsOk());
        }
        Quarry::IUIDManager manager;
        f.data.getSnapshot()->GetUIDManager(manager);
        Quarry::ContainerT<const Quarry::INet> net;
        ASSERT_TRUE(manager.GetNet(net, f.n1).IsOk());
        Quarry::MutableContainerT<Quarry::INet> made;
        // The lock is taken outside the cache and handed over through insertNet; the second insert
        // returns false because the entry already holds one.
        ASSERT_TRUE(Quarry::LockerT<Quarry::INet>::Lock(net, made).IsOk());
        EXPECT_TRUE(cache.insertNet(made, f.n1));
        EXPECT_FALSE(cache.insertNet(made, f.n1)) << "the entry holds a write container already";
        made.Release();

        OtherClient other(f);
        Quarry::MutableContainerT<Quarry::INet> theirs;
        EXPECT_FALSE(other.lockNet(f.n1, theirs).IsOk());
        cache.releaseLocks();
        EXPECT_TRUE(other.lockNet(f.n1, theirs).IsOk());
        theirs.Release();
        {
            Quarry::ScopedFaults faults;
            Quarry::Faults::FailAlways("IUIDManager::GetNet");
            Quarry::ContainerT<const Quarry::INet> again;
            // Under always-failing reads, getNet succeeds only when a read container was cached
            // first, so releaseLocks kept it.
            EXPECT_EQ(cache.getNet(again, f.n1).IsOk(), readFirst);
        }

        // Locked, removed, locked again: the second lock is listed anew.
        Quarry::MutableContainerT<Quarry::INet> mine;
        ASSERT_TRUE(cache.getMutableNet(mine, f.n1).IsOk());
        // remove gives this first lock back; the next getMutableNet takes a second one that
        // releaseLocks must still find.
        cache.remove(f.n1);
        mine.Release();
        ASSERT_TRUE(cache.getMutableNet(mine, f.n1).IsOk());
        mine.Release();
        EXPECT_FALSE(other.lockNet(f.n1, theirs).IsOk());
        cache.releaseLocks();
        EXPECT_TRUE(other.lockNet(f.n1, theirs).IsOk());
        theirs.Release();
    }
}

// Clearing the cache gives the locks back in the order they were taken, whatever order the cache keeps its
// entries in: another client hears the releases in that order.
TEST(RecordCache, ClearGivesTheLocksBackInTheOrderTaken) {
    // Collects OnUnLock indexes under a mutex and wakes waitFor on each one, so the test can wait
    // for releases whatever thread delivers them.
    struct Releases : Quarry::EventObserver {
        void OnUnLock(const Quarry::Index& index, const Quarry::String&, const Quarry::String&) override {
            const std::lock_guard<std::mutex> lock(mutex);
            heard.push_back(index);
            changed.notify_all();
        }
        std::vector<Quarry::Index> waitFor(std::size_t count) {
            std::unique_lock<std::mutex> lock(mutex);
            // If the releases do not all arrive within 20 seconds, the wait ends anyway and
            // returns what was heard, so a missing release fails the comparison instead of
            // hanging.
            changed.wait_for(lock, std::chrono::seconds(20), [&] { return heard.size() >= count; });
            return heard;
        }
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<Quarry::Index> heard;
    };
    using Order = std::vector<Quarry::Index ProjectFixture::*>;
    for (const Order& order : {Order{&ProjectFixture::n2, &ProjectFixture::in, &ProjectFixture::n1},
                               Order{&ProjectFixture::n1, &ProjectFixture::n2, &ProjectFixture::in}}) {
        ProjectFixture f;
        f.open();
        Releases releases;
        ASSERT_TRUE(f.hostSnapshot()->AddEventObserver(&releases).IsOk());
        CNOLSrcUIDManagerCache& cache = f.data.getSrcUIDManagerCache();
        std::vector<Quarry::Index> taken;
        for (Quarry::Index ProjectFixture::*record : order) {
            const Quarry::Index index = f.*record;
            taken.push_back(index);
            // f.in is a port and the others are nets, so the port is locked through
            // getMutablePort.
            if (index == f.in) {
                Quarry::MutableContainerT<Quarry::IPort> port;
                ASSERT_TRUE(cache.getMutablePort(port, index).IsOk());
            } else {
                Quarry::MutableContainerT<Quarry::INet> net;
                ASSERT_TRUE(cache.getMutableNet(net, index).IsOk());
            }
        }
        cache.clear();
        // Equality with taken requires the releases to be heard in exactly the order the locks
        // were taken.
        EXPECT_EQ(releases.waitFor(taken.size()), taken);
        f.hostSnapshot()->RemoveEventObserver(&releases);
    }
}

// The function throws unless the result succeeds and ok is true. The thrown code comes from the
// code pointer, not from the failure's own code 5, and is 0 when the pointer is null.
TEST(CheckQuarryResult, ThrowsUnlessResultAndOkAgree) {
    const Quarry::Result ok;
    const Quarry::Result failed = Quarry::Result::Failure(Quarry::eErrorDesign, 5, "held");
    const int code = 205;
    const Quarry::Index index(3, 4);
    struct Case {
        const Quarry::Result* result;
        bool ok;
        const int* code;
        bool throws;
        int thrownCode;
    };
    // Traced: ok/true does not throw; ok/false throws 205; failed/true throws 205; failed/false
    // with a null code throws 0.
    const Case cases[] = {{&ok, true, &code, false, 0},
                          {&ok, false, &code, true, 205},
                          {&failed, true, &code, true, 205},
                          {&failed, false, nullptr, true, 0}};
    for (const Case& c : cases) {
        try {
            checkQuarryResult(*c.result, c.ok, c.code, "Cannot rename object. N1", "Net N1", index);
            EXPECT_FALSE(c.throws);
        } catch (const CNOLDataLayerError& error) {
            EXPECT_TRUE(c.throws);
            EXPECT_EQ(error.getCode(), c.thrownCode);
            EXPECT_EQ(error.getMessage(), "Cannot rename object. N1");
            EXPECT_EQ(error.getDetail(), "Net N1");
            EXPECT_EQ(error.getSeverity(), SEVERITY_ERROR);
            EXPECT_FALSE(error.getKeepChanges());
            // The index passed in becomes the only entry in the second part of the path, and the
            // first part stays empty.
            ASSERT_EQ(error.getPath().second.size(), 1u);
            EXPECT_EQ(error.getPath().second[0], index);
            EXPECT_TRUE(error.getPath().first.empty());
        }
    }
}

// The switch is turned off on this thread first, so the expectations below do not depend on
// earlier tests.
TEST(WriteThrough, OnePerThreadAndRestoredOnEveryWayOut) {
    CNOLDsgnSrcObj::setSrcNoUpdate();
    {
        const CNOLSrcUpdateGuard on(true);
        EXPECT_TRUE(CNOLDsgnSrcObj::getSrcUpdate());
        bool seenByOther = true;
        // A new thread sees the switch off while this one has it on, so the switch is per thread.
        std::thread([&] { seenByOther = CNOLDsgnSrcObj::getSrcUpdate(); }).join();
        EXPECT_FALSE(seenByOther); // a new thread starts with the switch off
        try {
            const CNOLSrcUpdateGuard off(false);
            EXPECT_FALSE(CNOLDsgnSrcObj::getSrcUpdate());
            throw CNOLDataLayerError();
        } catch (const CNOLDataLayerError&) {
        }
        // The inner guard was left by the throw, and the outer value is back, so a guard restores
        // its value even when unwinding.
        EXPECT_TRUE(CNOLDsgnSrcObj::getSrcUpdate());
    }
    EXPECT_FALSE(CNOLDsgnSrcObj::getSrcUpdate());
}

// S is added twice but removed once and is then no longer part of the net, so a duplicate add
// records nothing extra; the lookup of "t" shows matching is case-sensitive.
TEST(SourceObject, SlicesAreListedOnce) {
    CNOLDsgnNet net(nullptr);
    net.addSlice("S");
    net.addSlice("S");
    net.addSlice("T");
    EXPECT_TRUE(net.isPartOfSlice("S"));
    net.removeSlice("S");
    EXPECT_FALSE(net.isPartOfSlice("S"));
    EXPECT_TRUE(net.isPartOfSlice("T"));
    EXPECT_FALSE(net.isPartOfSlice("t"));
}

TEST(SourceObject, RecordsOfOtherClientsAreToldByTheSessionWord) {
    ProjectFixture f;
    f.open();
    // The session word must be nonzero; otherwise the default Index checked below could not be
    // told apart from this client's own.
    const std::uint32_t mine = f.data.getSessionID();
    ASSERT_NE(mine, 0u);
    CNOLDsgnNet net(&f.data);
    // The first word of the index is compared with this provider's session; a match means the
    // object is this client's own.
    net.setUIDSrc(Quarry::Index(mine, (12u << 24) | 9));
    EXPECT_FALSE(net.isFromOthersClients());
    net.setUIDSrc(Quarry::Index(mine + 1, (12u << 24) | 9));
    EXPECT_TRUE(net.isFromOthersClients());
    net.setUIDSrc(Quarry::Index());
    EXPECT_FALSE(net.isFromOthersClients()); // an object with no record is this client's own
    // The host made the fixture's records.
    CNOLDsgnNet hostNet(&f.data);
    // The fixture's records were made by the host, so their session word is not this client's.
    hostNet.setUIDSrc(f.n1);
    EXPECT_TRUE(hostNet.isFromOthersClients());

    // The copy keeps both the record index and the object's own UID.
    CNOLDsgnNet copy(net);
    EXPECT_EQ(copy.getUIDSrc(), net.getUIDSrc());
    EXPECT_EQ(copy.getUID(), net.getUID());
}

TEST(SourceObject, RecordGetterFollowsTheSnapshot) {
    ProjectFixture f;
    CNOLDsgnNet unbound(&f.data);
    // The getter is called before the open and after it on the same object, and answers
    // differently, so it follows the provider's current snapshot instead of keeping one.
    EXPECT_FALSE(unbound.getSrcUIDManager()->IsValid()); // no snapshot before the open
    f.open();
    Quarry::IUIDManager* manager = unbound.getSrcUIDManager();
    ASSERT_TRUE(manager->IsValid());
    Quarry::ContainerT<const Quarry::INet> net;
    EXPECT_TRUE(manager->GetNet(net, f.n1).IsOk());
}

// A null provider makes the getter throw code 1 with MSG_DESIGN_NOT_OPENED, not return an unusable
// manager.
TEST(SourceObject, RecordGetterWithoutAProviderIsAClearError) {
    CNOLDsgnNet orphan(nullptr);
    try {
        orphan.getSrcUIDManager();
        FAIL() << "an object without a provider has no design to read";
    } catch (const CNOLDataLayerError& error) {
        EXPECT_EQ(error.getCode(), 1);
        EXPECT_EQ(error.getMessage(), MSG_DESIGN_NOT_OPENED);
    }
}

// A source class writes its parent, links and name through to its record: leaving any of the four out leaves the
// class abstract, so the omission cannot compile into a class that changes only memory.
namespace {
// Visited implements only the visitor hooks, so any pure virtual left in CNOLDsgnSrcObj keeps it
// abstract.
struct Visited : CNOLDsgnSrcObj {
    void acceptVoyager(CNOLDsgnObjVoyagerConst*) const override {}
    void acceptVoyager(CNOLDsgnObjVoyager*) override {}
};
// Each mixin overrides exactly one member, so stacking them adds the members one at a time.
template <class B>
struct WithParent : B {
    void setParent(CNOLDsgnObj*) override {}
};
template <class B>
struct WithConnect : B {
    void connectObj(CNOLDsgnObj*) override {}
};
template <class B>
struct WithDisconnect : B {
    void disconnectObj(CNOLDsgnObj*) override {}
};
template <class B>
struct WithName : B {
    void setName(const std::string&) override {}
};
// With all four mixins the class is concrete, so those four are the only pure members left; each
// assert below drops one mixin and must stay abstract.
static_assert(!std::is_abstract_v<WithName<WithDisconnect<WithConnect<WithParent<Visited>>>>>);
static_assert(std::is_abstract_v<WithDisconnect<WithConnect<WithParent<Visited>>>>, "setName left out");
static_assert(std::is_abstract_v<WithName<WithConnect<WithParent<Visited>>>>, "disconnectObj left out");
static_assert(std::is_abstract_v<WithName<WithDisconnect<WithParent<Visited>>>>, "connectObj left out");
static_assert(std::is_abstract_v<WithName<WithDisconnect<WithConnect<Visited>>>>, "setParent left out");
} // namespace

TEST(SourceObject, LockForWriteRefusedNamesTheObject) {
    ProjectFixture f;
    f.open();
    // A definition made by the host, held by another client.
    Quarry::MutableContainerT<Quarry::ISnapshot> snapshot;
    // The host locks its snapshot to add a definition; the snapshot is released but the
    // definition's write container is kept, so the definition stays held.
    ASSERT_TRUE(Quarry::LockerT<Quarry::ISnapshot>::Lock(f.hostSnapshot(), snapshot).IsOk());
    Quarry::MutableContainerT<Quarry::IComp> definition;
    ASSERT_TRUE(snapshot->AddCompDefinition(definition, "LIB", "RES", Quarry::eCompSymbol).IsOk());
    Quarry::Index index;
    definition->GetIndex(index);
    snapshot.Release();

    // The provider's object gets the definition's name and index, and both appear in the error
    // expected below.
    CNOLDsgnCompDef def(&f.data);
    def.setName("RES");
    def.setUIDSrc(index);
    Quarry::ContainerT<const Quarry::IComp> readable;
    ASSERT_TRUE(f.data.getSnapshot()->GetCompDefinition(readable, index).IsOk());
    try {
        lockCompForWrite(&def, readable);
        FAIL() << "the host holds the definition";
    } catch (const CNOLDataLayerError& error) {
        // A refusal of the lock throws code 203, naming the object and its kind, with the record's
        // index first in the path.
        EXPECT_EQ(error.getCode(), 203);
        EXPECT_EQ(error.getMessage(), "Object cannot be created. RES Component definition");
        EXPECT_EQ(error.getPath().second[0], index);
    }
    definition.Release();
    // Once the host lets go of the definition, the same call locks it and returns a valid
    // container.
    EXPECT_TRUE(lockCompForWrite(&def, readable).IsValid());
}

} // namespace NOL::TEST::SourceObjectTest
