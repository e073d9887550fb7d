// Data events, their visitor, the observer's filters and the data provider's event handlers, driven one event at a
// time on the test's own thread.

#include "datastore/NOLDSNotify.h"
#include "datastore/NOLData.h"
#include "datastore/NOLDataEvent.h"
#include "datastore/NOLEventChange.h"
#include "model/NOLBusContents.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLFindConnected.h"
#include "platform/quarry/Quarry.h"
#include "platform/quarry/QuarryFaults.h"
#include "tests/support/LoadFixture.h"
#include "tests/support/SignalFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NOL::TEST::DataEventsTest {

using namespace NOL::NOLDATALAYER;
using NOL::NOLTHREAD::CNOLSemaphore;
using NOL::TEST::LoadFixture;

namespace {

// Records which operation each event calls.
class RecordingVoyager : public CNOLDataEventVoyager {
public:
    // Each override appends its event kind's label, so the order of `seen` mirrors the order in
    // which events were given to this voyager and a wrong dispatch shows up at its exact position.
    void acceptEvent(CNOLDataEventAfterTransaction*) override { seen.push_back("AfterTransaction"); }
    void acceptEvent(CNOLDataEventBeforeTransaction*) override { seen.push_back("BeforeTransaction"); }
    void acceptEvent(CNOLDataEventBroadcastMsg*) override { seen.push_back("BroadcastMsg"); }
    void acceptEvent(CNOLDataEventBeforeConnectivityChange*) override { seen.push_back("BeforeConnectivityChange"); }
    void acceptEvent(CNOLDataEventAfterConnectivityChange*) override { seen.push_back("AfterConnectivityChange"); }
    void acceptEvent(CNOLDataEventUnLock*) override { seen.push_back("UnLock"); }
    void acceptEvent(CNOLDataEventLock*) override { seen.push_back("Lock"); }
    void acceptEvent(CNOLDataEventBeforeImport*) override { seen.push_back("BeforeImport"); }
    void acceptEvent(CNOLDataEventAfterImport*) override { seen.push_back("AfterImport"); }
    void acceptEvent(CNOLDataEventBeforeChange*) override { seen.push_back("BeforeChange"); }
    void acceptEvent(CNOLDataEventAfterChange*) override { seen.push_back("AfterChange"); }
    void acceptEvent(CNOLDataEventBeforeDelete*) override { seen.push_back("BeforeDelete"); }
    void acceptEvent(CNOLDataEventAfterDelete*) override { seen.push_back("AfterDelete"); }
    void acceptEvent(CNOLDataEventBeforeAdd*) override { seen.push_back("BeforeAdd"); }
    void acceptEvent(CNOLDataEventAfterAdd*) override { seen.push_back("AfterAdd"); }
    // One entry per accepted event, in call order; it is never cleared, so a voyager keeps the
    // history of every event it was given.
    std::vector<std::string> seen;
};

// Overrides only the BeforeAdd operation; the using-declaration keeps the base class's other
// acceptEvent overloads visible, because declaring one overload here would otherwise hide them
// from calls made on this class.
class BeforeAddOnly : public CNOLDataEventVoyager {
public:
    using CNOLDataEventVoyager::acceptEvent;
    // Counts BeforeAdd visits only; any other kind goes to the base class's operation and leaves
    // `calls` untouched.
    void acceptEvent(CNOLDataEventBeforeAdd*) override { ++calls; }
    int calls = 0;
};

// Indices built with Quarry::Index::Make from a number, an object kind and another number; the
// event and observer tests only pass them along, so they need not name any loaded record.
const Quarry::Index someIndex = Quarry::Index::Make(3, Quarry::eObjectNet, 7);
const Quarry::Index ownerIndex = Quarry::Index::Make(3, Quarry::eObjectBlock, 1);

// Checks two things for all fifteen event types: each one dispatches to its own voyager overload,
// and getName returns a family name that a Before/After pair shares, while the two transaction
// events keep separate names.
TEST(DataEvent, EachKindCallsItsOwnVoyagerOperationAndCarriesItsFamilyName) {
    std::vector<std::unique_ptr<CNOLDataEvent>> events;
    events.push_back(std::make_unique<CNOLDataEventAfterTransaction>());
    events.push_back(std::make_unique<CNOLDataEventBeforeTransaction>(4, true));
    events.push_back(std::make_unique<CNOLDataEventBroadcastMsg>(1, 2, "hello"));
    events.push_back(std::make_unique<CNOLDataEventBeforeConnectivityChange>(someIndex, ownerIndex, 5, false));
    events.push_back(std::make_unique<CNOLDataEventAfterConnectivityChange>(someIndex, ownerIndex, 5, false));
    events.push_back(std::make_unique<CNOLDataEventUnLock>(someIndex, "client", "session"));
    events.push_back(std::make_unique<CNOLDataEventLock>(someIndex, "client", "session"));
    events.push_back(std::make_unique<CNOLDataEventBeforeImport>(someIndex, 1));
    events.push_back(std::make_unique<CNOLDataEventAfterImport>(someIndex, 1));
    events.push_back(std::make_unique<CNOLDataEventBeforeChange>(someIndex, 23, true));
    events.push_back(std::make_unique<CNOLDataEventAfterChange>(someIndex, 23, true));
    events.push_back(std::make_unique<CNOLDataEventBeforeDelete>(someIndex, ownerIndex, 4, true));
    events.push_back(std::make_unique<CNOLDataEventAfterDelete>(someIndex, ownerIndex, 4, true));
    events.push_back(std::make_unique<CNOLDataEventBeforeAdd>(someIndex, ownerIndex, 57, true));
    events.push_back(std::make_unique<CNOLDataEventAfterAdd>(someIndex, ownerIndex, 57, true));
    RecordingVoyager voyager;
    std::vector<std::string> names;
    // The events are visited in vector order, so both result lists must match that order one to
    // one.
    for (const auto& event : events) {
        event->acceptVoyager(voyager);
        names.push_back(event->getName());
    }
    EXPECT_EQ(voyager.seen,
              (std::vector<std::string>{"AfterTransaction", "BeforeTransaction", "BroadcastMsg",
                                        "BeforeConnectivityChange", "AfterConnectivityChange", "UnLock", "Lock",
                                        "BeforeImport", "AfterImport", "BeforeChange", "AfterChange", "BeforeDelete",
                                        "AfterDelete", "BeforeAdd", "AfterAdd"}));
    // Import, Change, Delete, Add and ConnectivityChange each give one name for both halves of
    // their pair; the expected unlock name is spelled "CNOLDataEventUnlock", in a different case
    // from the class CNOLDataEventUnLock, and the comparison needs exactly that spelling.
    EXPECT_EQ(names, (std::vector<std::string>{"CNOLDataEventAfterTransaction", "CNOLDataEventBeforeTransaction",
                                               "CNOLDataEventBroadcastMsg", "CNOLDataEventConnectivityChange",
                                               "CNOLDataEventConnectivityChange", "CNOLDataEventUnlock",
                                               "CNOLDataEventLock", "CNOLDataEventImport", "CNOLDataEventImport",
                                               "CNOLDataEventChange", "CNOLDataEventChange", "CNOLDataEventDelete",
                                               "CNOLDataEventDelete", "CNOLDataEventAdd", "CNOLDataEventAdd"}));
}

// The getters must return the constructor arguments in the order given: index, parent index,
// object type and flag for an add; two values and a text for a broadcast; two texts for a lock.
TEST(DataEvent, FieldsAreCopiesOfTheArguments) {
    const CNOLDataEventAfterAdd add(someIndex, ownerIndex, 57, true);
    EXPECT_EQ(add.getIndex(), someIndex);
    EXPECT_EQ(add.getParentIndex(), ownerIndex);
    EXPECT_EQ(add.getObjectType(), 57);
    EXPECT_TRUE(add.getFlag());
    const CNOLDataEventBroadcastMsg broadcast(1, 2, "text");
    EXPECT_EQ(broadcast.getValue1(), 1);
    EXPECT_EQ(broadcast.getValue2(), 2);
    EXPECT_EQ(broadcast.getText(), "text");
    const CNOLDataEventLock lock(someIndex, "one", "two");
    EXPECT_EQ(lock.getText1(), "one");
    EXPECT_EQ(lock.getText2(), "two");
}

// An AfterAdd event given to a voyager that only overrides BeforeAdd reaches the base class's
// AfterAdd operation, so `calls` stays 0.
TEST(DataEvent, AVoyagerWithoutTheKindsOperationDoesNothing) {
    CNOLDataEventAfterAdd event(someIndex, ownerIndex, 57, false);
    BeforeAddOnly voyager;
    event.acceptVoyager(voyager);
    EXPECT_EQ(voyager.calls, 0);
}

// CTransactionInfo is itself a voyager: a change event leaves `state` at 0, BeforeTransaction sets
// it to 1, and AfterTransaction then sets it to 2, so the bracket's order can be read from one
// field.
TEST(DataEvent, TransactionInfoMarksTheBracket) {
    CTransactionInfo info;
    CNOLDataEventBeforeTransaction before(1, false);
    CNOLDataEventAfterTransaction after;
    CNOLDataEventAfterChange change(someIndex, 23, false);
    change.acceptVoyager(info);
    EXPECT_EQ(info.state, 0);
    before.acceptVoyager(info);
    EXPECT_EQ(info.state, 1);
    after.acceptVoyager(info);
    EXPECT_EQ(info.state, 2);
}

// ---- the observer's filters -------------------------------------------------------------------------------------

struct ObserverCase {
    // Label streamed with a failed expectation, so the failing row can be named.
    const char* what;
    // Invokes exactly one observer callback on the observer built for the case.
    void (*call)(CNOLQRYObserver&);
    // Expected number of events in the queue after that one callback.
    std::size_t queued;
    // Expected semaphore count afterwards. The semaphore starts at 0, so this is the number of
    // releases the callback made.
    std::int64_t released;
};

// Rows come in pairs that differ only in a kind or a callback. An after-add of type 57 queues and
// wakes once, while type 3 does neither. Before-connectivity kind 7 is queued, kind 10 is not.
// Transaction brackets are queued but release nothing (1, 0). Before-add, before-change and a
// text-only broadcast are dropped.
const ObserverCase observerCases[] = {
    {"add of a net", [](CNOLQRYObserver& o) { o.OnAfterAdd(someIndex, ownerIndex, 57, true); }, 1, 1},
    {"add of kind 3", [](CNOLQRYObserver& o) { o.OnAfterAdd(someIndex, ownerIndex, 3, true); }, 0, 0},
    {"delete of a port", [](CNOLQRYObserver& o) { o.OnAfterDelete(someIndex, ownerIndex, 49, true); }, 1, 1},
    {"delete of kind 50", [](CNOLQRYObserver& o) { o.OnAfterDelete(someIndex, ownerIndex, 50, true); }, 0, 0},
    {"label change", [](CNOLQRYObserver& o) { o.OnAfterChange(someIndex, 27, true); }, 1, 1},
    {"forward flag change", [](CNOLQRYObserver& o) { o.OnAfterChange(someIndex, 62, true); }, 0, 0},
    {"connection", [](CNOLQRYObserver& o) { o.OnAfterConnectivityChange(someIndex, ownerIndex, 5, true); }, 1, 1},
    {"connectivity kind 3", [](CNOLQRYObserver& o) { o.OnAfterConnectivityChange(someIndex, ownerIndex, 3, true); }, 0,
     0},
    {"connectivity kind 10", [](CNOLQRYObserver& o) { o.OnBeforeConnectivityChange(someIndex, ownerIndex, 10, true); },
     0, 0},
    {"before connection", [](CNOLQRYObserver& o) { o.OnBeforeConnectivityChange(someIndex, ownerIndex, 7, true); }, 1,
     1},
    {"import", [](CNOLQRYObserver& o) { o.OnAfterImport(someIndex, 1, true); }, 1, 1},
    {"lock", [](CNOLQRYObserver& o) { o.OnLock(someIndex, "c", "s"); }, 1, 1},
    {"unlock", [](CNOLQRYObserver& o) { o.OnUnLock(someIndex, "c", "s"); }, 1, 1},
    {"broadcast", [](CNOLQRYObserver& o) { o.OnBroadcastValues(1, 2, "x"); }, 1, 1},
    {"broadcast of a text", [](CNOLQRYObserver& o) { o.OnBroadcastMessage("x"); }, 0, 0},
    {"before transaction",
     [](CNOLQRYObserver& o) {
         // OnBeforeTransaction takes a bool lvalue, so the lambda needs a local variable; its
         // value after the call is not checked.
         bool skip = false;
         o.OnBeforeTransaction(2, skip);
     },
     1, 0},
    {"after transaction", [](CNOLQRYObserver& o) { o.OnAfterTransaction(); }, 1, 0},
    {"before add", [](CNOLQRYObserver& o) { o.OnBeforeAdd(someIndex, ownerIndex, 57, true); }, 0, 0},
    {"before change", [](CNOLQRYObserver& o) { o.OnBeforeChange(someIndex, 27, true); }, 0, 0},
};

// One test instance runs per row of observerCases.
class ObserverFilter : public testing::TestWithParam<ObserverCase> {};

// Each row gets a fresh busy lock, semaphore and queue, and the queue and the observer share the
// semaphore, so the counts seen come from that single callback alone.
TEST_P(ObserverFilter, QueuesAndWakesOnlyWhatMatters) {
    NOL::NOLTHREAD::CNOLBusyLock busy;
    // Starts at 0 with a maximum of 1000000, high enough that no row's release can fail for
    // passing the maximum (the next test shows such a release fails).
    auto semaphore = std::make_shared<CNOLSemaphore>(0, 1000000);
    CNOLDSNotifyQueue queue(busy, semaphore);
    CNOLQRYObserver observer(&queue, semaphore);
    GetParam().call(observer);
    EXPECT_EQ(queue.getEventCount(), GetParam().queued) << GetParam().what;
    EXPECT_EQ(semaphore->getCount(), GetParam().released) << GetParam().what;
}

// Without a name generator the rows are numbered, which is why each expectation streams `what`.
INSTANTIATE_TEST_SUITE_P(Callbacks, ObserverFilter, testing::ValuesIn(observerCases));

// With a maximum of 2, release(2) reaches the maximum exactly and succeeds. release(1) would make
// the count 3, so it returns false, and the count stays at 2: a failing release adds nothing.
TEST(Semaphore, AReleasePastTheMaximumFailsAndChangesNothing) {
    CNOLSemaphore semaphore(0, 2);
    EXPECT_TRUE(semaphore.release(2));
    EXPECT_FALSE(semaphore.release(1));
    EXPECT_EQ(semaphore.getCount(), 2);
}

// ---- handlers -----------------------------------------------------------------------------------------------------

class Handlers : public LoadFixture, public testing::Test {
protected:
    // `top` is the opened top design cast to a block; the tests that read it rely on that cast
    // succeeding.
    Handlers() { top = CNOLDsgnBlock::isType.cast(openTop()); }

    // Builds one event of type E from the arguments and feeds it to the data provider, much as one
    // event would arrive from the database.
    template <class E, class... A>
    void apply(A&&... arguments) {
        // The event lives on this stack frame and is destroyed when apply returns. The checks that
        // follow each apply therefore rely on addEvent having handled it during the call.
        E event(std::forward<A>(arguments)...);
        data.addEvent(&event);
    }
    template <class I>
    Quarry::MutableContainerT<I> hostLock(const Quarry::ContainerT<const I>& record) {
        Quarry::MutableContainerT<I> out;
        EXPECT_TRUE(Quarry::LockerT<I>::Lock(record, out));
        return out;
    }
    // Fetches the "main" snapshot and its UID manager anew on each call, so every lookup sees the
    // host's current state, including edits made earlier in the test.
    Quarry::IUIDManager hostRecords() {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        EXPECT_TRUE(host.GetSnapshotByName(snapshot, "main"));
        Quarry::IUIDManager records;
        snapshot->GetUIDManager(records);
        return records;
    }
    // Looks up a fixture name's record in the host and returns it writable. Edits made through it
    // change only the host; the model learns of them only through a later apply.
    Quarry::MutableContainerT<Quarry::INet> hostNet(const std::string& name) {
        Quarry::ContainerT<const Quarry::INet> record;
        EXPECT_TRUE(hostRecords().GetNet(record, idx.at(name)));
        return hostLock(record);
    }
    Quarry::MutableContainerT<Quarry::IGroup> hostGroup(const std::string& name) {
        Quarry::ContainerT<const Quarry::IGroup> record;
        EXPECT_TRUE(hostRecords().GetGroup(record, idx.at(name)));
        return hostLock(record);
    }
    Quarry::MutableContainerT<Quarry::IBlock> hostBlock(const std::string& name) {
        Quarry::ContainerT<const Quarry::IBlock> record;
        EXPECT_TRUE(hostRecords().GetBlock(record, idx.at(name)));
        return hostLock(record);
    }

    // Adds an input pin to a definition through the host; whether it could, and the new pin's index in pin.
    bool hostAddDefinitionPin(const std::string& definition, const std::string& name, Quarry::Index& pin) {
        // Returns false at the first failing step, before `pin` is written.
        Quarry::ContainerT<const Quarry::IComp> record;
        if (!hostRecords().GetComp(record, idx.at(definition)))
            return false;
        Quarry::MutableContainerT<Quarry::IPin> added;
        if (!hostLock(record)->AddPin(added, name, Quarry::ePinInput))
            return false;
        added->GetIndex(pin);
        return true;
    }

    // Sets or (with the empty index) clears a definition's child block through the host.
    bool hostSetChildBlock(const std::string& definition, const Quarry::Index& block) {
        Quarry::ContainerT<const Quarry::IComp> record;
        if (!hostRecords().GetComp(record, idx.at(definition)))
            return false;
        Quarry::ContainerT<const Quarry::IBlock> child;
        // An empty index skips the lookup and leaves `child` empty, so SetChildBlock receives an
        // empty container. A non-empty index that the host cannot find returns false before the
        // definition is touched.
        if (!block.IsEmpty() && !hostRecords().GetBlock(child, block))
            return false;
        return static_cast<bool>(hostLock(record)->SetChildBlock(child));
    }

    // Set once in the constructor; tests compare parents and editor types against it.
    CNOLDsgnBlock* top = nullptr;
};

// Uses an index from snapshot 99, which no fixture record uses, so every handler looks it up and
// finds nothing. None of the five events may create, change or report anything, or leave the
// source-update flag set.
TEST_F(Handlers, EventsForRecordsTheModelDoesNotHoldChangeNothing) {
    const std::size_t objects = objectCount();
    const Quarry::Index unknown = Quarry::Index::Make(99, Quarry::eObjectNet, 5);
    apply<CNOLDataEventAfterChange>(unknown, 23, true);
    apply<CNOLDataEventAfterDelete>(unknown, idx.at("TOP"), 4, true);
    apply<CNOLDataEventAfterAdd>(unknown, unknown, 57, true);
    apply<CNOLDataEventAfterConnectivityChange>(unknown, idx.at("B"), 5, true);
    apply<CNOLDataEventLock>(unknown, "c", "s");
    EXPECT_EQ(objectCount(), objects);
    EXPECT_TRUE(changedObjects().empty());
    EXPECT_FALSE(CNOLDsgnSrcObj::getSrcUpdate());
    {
        const CNOLSrcUpdateGuard writing(true);
        apply<CNOLDataEventAfterChange>(unknown, 23, true);
        // Handling an event inside the guard's scope leaves the flag as the guard set it, so
        // handlers do not reset a flag their caller set.
        EXPECT_TRUE(CNOLDsgnSrcObj::getSrcUpdate());
    }
    // Events for unknown records are dropped without any report.
    EXPECT_TRUE(output.drain().empty());
}

// The host's label becomes B2, but a change of kind 28 leaves the model's name at "B" and the
// change list empty.
TEST_F(Handlers, ChangeKindsWithoutHandlingChangeNothing) {
    hostNet("B")->SetLabel("B2");
    apply<CNOLDataEventAfterChange>(idx.at("B"), 28, true);
    EXPECT_EQ(loaded("B")->getName(), "B");
    EXPECT_TRUE(changedObjects().empty());
}

// The net leaves TOP in the host before the kind-27 event (labelled a label change in the observer
// table) arrives; the model keeps the old name and nothing is reported.
TEST_F(Handlers, ARenameOfARecordDeletedMeanwhileIsDroppedWithoutAReport) {
    hostBlock("TOP")->RemoveNet(idx.at("B"));
    apply<CNOLDataEventAfterChange>(idx.at("B"), 27, true);
    EXPECT_EQ(loaded("B")->getName(), "B");
    EXPECT_TRUE(output.drain().empty());
}

// An attribute change of kind 6 moves an unchanged net to EDIT_MODIFIED.
TEST_F(Handlers, AnAttributeChangeMarksAnUnchangedObjectModified) {
    const unsigned pairs = loaded("B")->getCountConnect(CNOLDsgnDiffPair::isType);
    apply<CNOLDataEventAfterChange>(idx.at("B"), 6, true);
    EXPECT_EQ(loaded("B")->getStateEdit(), CNOLDsgnObj::EDIT_MODIFIED);
    // Outside the netlist flow an attribute change leaves the pair alone.
    EXPECT_EQ(loaded("B")->getCountConnect(CNOLDsgnDiffPair::isType), pairs);
}

// A net that the host adds and the model follows with an add event enters as EDIT_CREATED. The
// later kind-5 change must not turn it into EDIT_MODIFIED.
TEST_F(Handlers, AnAttributeChangeKeepsTheStateOfANewObject) {
    Quarry::Index net;
    {
        Quarry::MutableContainerT<Quarry::INet> added;
        ASSERT_TRUE(hostBlock("TOP")->AddNet(added, "FRESH", {Quarry::eNetSignal}));
        added->GetIndex(net);
    }
    apply<CNOLDataEventAfterAdd>(net, idx.at("TOP"), 57, true);
    // getObjectBySourceUID maps the host index to a model UID, and getObject turns that UID into
    // the object; the ASSERT catches the case where the add loaded nothing.
    CNOLDsgnObj* fresh = data.getObject(data.getObjectBySourceUID(net));
    ASSERT_NE(fresh, nullptr);
    ASSERT_EQ(fresh->getStateEdit(), CNOLDsgnObj::EDIT_CREATED);
    apply<CNOLDataEventAfterChange>(net, 5, true);
    EXPECT_EQ(fresh->getStateEdit(), CNOLDsgnObj::EDIT_CREATED);
}

// A lock from the client "host" marks B as locked by another client, and the matching unlock
// clears it. A's own lock, set directly in the model, survives a lock and unlock pair from client
// "NOL".
TEST_F(Handlers, LockThenUnlockLeavesTheObjectUnlockedAndOwnLocksStay) {
    apply<CNOLDataEventLock>(idx.at("B"), "host", "s");
    EXPECT_EQ(loaded("B")->isLocked(), CNOLDsgnObj::LOCK_OTHER_CLIENT);
    apply<CNOLDataEventUnLock>(idx.at("B"), "host", "s");
    EXPECT_EQ(loaded("B")->isLocked(), CNOLDsgnObj::LOCK_NONE);
    loaded("A")->Lock(CNOLDsgnObj::LOCK_THIS_CLIENT);
    apply<CNOLDataEventLock>(idx.at("A"), "NOL", "s");
    apply<CNOLDataEventUnLock>(idx.at("A"), "NOL", "s");
    EXPECT_EQ(loaded("A")->isLocked(), CNOLDsgnObj::LOCK_THIS_CLIENT);
}

// The database echoes this client's own locks, often after this client has unlocked again: the echo must not leave
// the object locked by "another client" until the unlock echo comes.
TEST_F(Handlers, ThisClientsOwnLockEchoesChangeNothing) {
    // The client's own texts come from the data provider's host interface, so the lock events
    // below can match this client exactly or only in part.
    Quarry::SubClientInfo me;
    ASSERT_TRUE(data.getQRYPI().GetSubClientInfo(me));
    // Both texts match this client, so the lock is taken as an echo and the state stays LOCK_NONE.
    apply<CNOLDataEventLock>(idx.at("B"), me.text1, me.text2);
    EXPECT_EQ(loaded("B")->isLocked(), CNOLDsgnObj::LOCK_NONE);
    // Only the first text matches, and a different session counts as another client.
    apply<CNOLDataEventLock>(idx.at("B"), me.text1, "another session");
    EXPECT_EQ(loaded("B")->isLocked(), CNOLDsgnObj::LOCK_OTHER_CLIENT);
    // An unlock carrying this client's own texts is ignored as well, so the lock from the other
    // session stays.
    apply<CNOLDataEventUnLock>(idx.at("B"), me.text1, me.text2);
    EXPECT_EQ(loaded("B")->isLocked(), CNOLDsgnObj::LOCK_OTHER_CLIENT);
}

// Add events for records the model already holds: net B, port IN and pin U1.A, under the kinds
// this file uses for net, port and pin. None of them may create a duplicate.
TEST_F(Handlers, AnAdditionTheModelHoldsAlreadyCreatesNothing) {
    const std::size_t objects = objectCount();
    apply<CNOLDataEventAfterAdd>(idx.at("B"), idx.at("TOP"), 57, false);
    apply<CNOLDataEventAfterAdd>(idx.at("IN"), idx.at("TOP"), 59, false);
    apply<CNOLDataEventAfterAdd>(idx.at("U1.A"), idx.at("U1"), 58, false);
    EXPECT_EQ(objectCount(), objects);
}

// A general-type group is added to the snapshot and reported with kind 55 and an empty parent
// index; the model must not take it in.
TEST_F(Handlers, AGroupOfAnotherTypeIsNotAdded) {
    const std::size_t objects = objectCount();
    Quarry::Index general;
    {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        ASSERT_TRUE(host.GetSnapshotByName(snapshot, "main"));
        Quarry::MutableContainerT<Quarry::IGroup> group;
        ASSERT_TRUE(hostLock(snapshot)->AddGroup(group, "GG", Quarry::eGroupGeneral));
        group->GetIndex(general);
    }
    apply<CNOLDataEventAfterAdd>(general, Quarry::Index(), 55, true);
    EXPECT_EQ(objectCount(), objects);
}

// The net's owner block OTHER is not loaded in the model, so the addition is skipped and the
// object count stays the same.
TEST_F(Handlers, ANetAddedToABlockNotLoadedIsNotAdded) {
    const std::size_t objects = objectCount();
    Quarry::Index net;
    {
        Quarry::MutableContainerT<Quarry::INet> added;
        ASSERT_TRUE(hostBlock("OTHER")->AddNet(added, "ON", {Quarry::eNetSignal}));
        added->GetIndex(net);
    }
    apply<CNOLDataEventAfterAdd>(net, idx.at("OTHER"), 57, true);
    EXPECT_EQ(objectCount(), objects);
}

// The same definition-pin addition is followed twice. The first makes three pins and the second
// makes none, so the count rises by 3 only.
TEST_F(Handlers, ADefinitionPinComesWithThePinsOfEveryInstanceOnce) {
    CNOLDsgnObj* definition = loaded("R");
    Quarry::Index pin;
    ASSERT_TRUE(hostAddDefinitionPin("R", "C", pin));
    const std::size_t objects = objectCount();
    apply<CNOLDataEventAfterAdd>(pin, idx.at("R"), 58, true);
    apply<CNOLDataEventAfterAdd>(pin, idx.at("R"), 58, true);
    // R has the instances U1 (TOP) and U9 (CHILD): three pins in all.
    EXPECT_EQ(objectCount(), objects + 3);
    EXPECT_NE(findConnectedByName<CNOLDsgnPin>(&data, definition, "C"), nullptr);
    EXPECT_NE(findConnectedByName<CNOLDsgnPin>(&data, loaded("U1"), "C"), nullptr);
    EXPECT_NE(findConnectedByName<CNOLDsgnPin>(&data, loaded("U9"), "C"), nullptr);
}

// The injected failure makes every call of IPin::GetDefinitionIndex fail while the instance pins
// load. The whole addition is undone: the count is unchanged, R has no pin C, and nothing is
// reported.
TEST_F(Handlers, ADefinitionPinWhoseInstancePinCannotBeReadIsRolledBackSilently) {
    Quarry::Index pin;
    ASSERT_TRUE(hostAddDefinitionPin("R", "C", pin));
    const std::size_t objects = objectCount();
    Quarry::ScopedFaults faults;
    Quarry::Faults::FailAlways("IPin::GetDefinitionIndex");
    apply<CNOLDataEventAfterAdd>(pin, idx.at("R"), 58, true);
    EXPECT_EQ(objectCount(), objects);
    EXPECT_EQ(findConnectedByName<CNOLDsgnPin>(&data, loaded("R"), "C"), nullptr);
    EXPECT_TRUE(output.drain().empty());
}

// An edit and its undo echoed together: the additions are followed when the pins are gone again, and make nothing
// (a half-loaded pin would stay in the model without a record).
TEST_F(Handlers, PinAdditionsFollowedAfterThePinWasRemovedMakeNothing) {
    Quarry::Index pin;
    ASSERT_TRUE(hostAddDefinitionPin("R", "C", pin));
    Quarry::Index instancePin;
    {
        Quarry::ContainerT<const Quarry::IComp> instance;
        ASSERT_TRUE(hostRecords().GetComp(instance, idx.at("U1")));
        Quarry::IteratorT<const Quarry::IPin> pins;
        ASSERT_TRUE(instance->GetIterPins(pins));
        // Scans U1's host pins by name; `instancePin` stays empty if none is called C, and the
        // ASSERT below stops the test in that case.
        for (std::size_t i = 0; i < pins.GetCount(); ++i) {
            Quarry::String name;
            if (pins.GetAt(i)->GetName(name) && name.str() == "C")
                pins.GetAt(i)->GetIndex(instancePin);
        }
        ASSERT_FALSE(instancePin.IsEmpty());
        Quarry::ContainerT<const Quarry::IComp> definition;
        ASSERT_TRUE(hostRecords().GetComp(definition, idx.at("R")));
        ASSERT_TRUE(hostLock(definition)->RemovePin(pin));
    }
    const std::size_t objects = objectCount();
    apply<CNOLDataEventAfterAdd>(pin, idx.at("R"), 58, true);
    apply<CNOLDataEventAfterAdd>(instancePin, idx.at("U1"), 58, true);
    EXPECT_EQ(objectCount(), objects);
    EXPECT_EQ(data.getObjectBySource(pin), nullptr);
    EXPECT_EQ(data.getObjectBySource(instancePin), nullptr);
    EXPECT_EQ(findConnectedByName<CNOLDsgnPin>(&data, loaded("R"), "C"), nullptr);
    EXPECT_TRUE(output.drain().empty());
}

// The same for blocks, and for the signals and ports of a block: a record gone by the time its addition is followed
// makes no object and no report.
TEST_F(Handlers, BlockSignalAndPortAdditionsFollowedAfterTheRecordWasRemovedMakeNothing) {
    struct Case {
        const char* kind;
        std::int32_t event;
    };
    for (const Case& c : {Case{"net", 57}, Case{"bus", 2}, Case{"port", 59}, Case{"block", 1}}) {
        // Labels any failure in this iteration with the record kind.
        SCOPED_TRACE(c.kind);
        Quarry::Index record;
        {
            Quarry::MutableContainerT<Quarry::IBlock> block = hostBlock("TOP");
            const std::string kind = c.kind;
            if (kind == "block") {
                Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
                ASSERT_TRUE(host.GetSnapshotByName(snapshot, "main"));
                Quarry::MutableContainerT<Quarry::ISnapshot> writable = hostLock(snapshot);
                Quarry::MutableContainerT<Quarry::IBlock> added;
                ASSERT_TRUE(writable->AddBlock(added, "GONE", true));
                added->GetIndex(record);
                // Drops the writable handle to the new block before it is removed from the
                // snapshot.
                added = Quarry::MutableContainerT<Quarry::IBlock>();
                ASSERT_TRUE(writable->RemoveBlock(record));
            } else if (kind == "net") {
                Quarry::MutableContainerT<Quarry::INet> added;
                ASSERT_TRUE(block->AddNet(added, "GONE", {Quarry::eNetSignal}));
                added->GetIndex(record);
                ASSERT_TRUE(block->RemoveNet(record));
            } else if (kind == "bus") {
                Quarry::MutableContainerT<Quarry::IBus> added;
                ASSERT_TRUE(block->AddBus(added, "GONE[1:0]"));
                added->GetIndex(record);
                ASSERT_TRUE(block->RemoveBus(record));
            } else {
                Quarry::MutableContainerT<Quarry::IPort> added;
                ASSERT_TRUE(block->AddPort(added, "GONE", Quarry::ePinInput));
                added->GetIndex(record);
                ASSERT_TRUE(block->RemovePort(record));
            }
        }
        const std::size_t objects = objectCount();
        // A block is reported without a parent (empty index); the other kinds are reported with
        // TOP as their parent.
        apply<CNOLDataEventAfterAdd>(record, c.event == 1 ? Quarry::Index() : idx.at("TOP"), c.event, true);
        EXPECT_EQ(objectCount(), objects);
        EXPECT_EQ(data.getObjectBySource(record), nullptr);
        EXPECT_TRUE(output.drain().empty());
    }
}

// A net the host added is followed while INet::IsGlobal always fails, so loading it fails part way
// through.
TEST_F(Handlers, ALoadFailureOfAnAdditionIsReportedOnce) {
    Quarry::Index net;
    {
        Quarry::MutableContainerT<Quarry::INet> added;
        ASSERT_TRUE(hostBlock("TOP")->AddNet(added, "LATE", {Quarry::eNetSignal}));
        added->GetIndex(net);
    }
    Quarry::ScopedFaults faults;
    Quarry::Faults::FailAlways("INet::IsGlobal");
    apply<CNOLDataEventAfterAdd>(net, idx.at("TOP"), 57, true);
    const std::vector<std::string> reports = output.drain();
    // Exactly one report for the one failed addition, with no duplicate from an outer layer.
    ASSERT_EQ(reports.size(), 1u);
    // The addition reports without the frame's prefix.
    EXPECT_NE(reports[0].find("(316) [Net ] Cannot get object type. "), std::string::npos) << reports[0];
    EXPECT_EQ(reports[0].find("Database Update"), std::string::npos) << reports[0];
    // The net made before the failure stays.
    EXPECT_NE(data.getObjectBySourceUID(net), nullObjectUID);
}

// Contrast with the addition above: a failing import is reported with the "Database Update"
// prefix, and the source-update flag is clear afterwards even though the handler failed.
TEST_F(Handlers, AFailingImportIsReportedAsADatabaseUpdate) {
    Quarry::Index definition;
    {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        ASSERT_TRUE(host.GetSnapshotByName(snapshot, "main"));
        Quarry::MutableContainerT<Quarry::IComp> added;
        ASSERT_TRUE(hostLock(snapshot)->AddCompDefinition(added, "lib", "NEWDEF", Quarry::eCompSymbol));
        added->GetIndex(definition);
    }
    Quarry::ScopedFaults faults;
    Quarry::Faults::FailAlways("IComp::GetName");
    apply<CNOLDataEventAfterImport>(definition, 1);
    const std::vector<std::string> reports = output.drain();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("Database Update (310) [Component ] Cannot get object name. "), std::string::npos)
        << reports[0];
    EXPECT_FALSE(CNOLDsgnSrcObj::getSrcUpdate());
}

// Deleting definition pin B (kind 48) removes the instance pins on U1 and U9 at once. The
// definition pin is only marked EDIT_DELETED and stays reachable until Refresh(true) takes it out.
TEST_F(Handlers, ADeletedDefinitionPinTakesTheInstancePinsAlong) {
    CNOLDsgnObj* definition = loaded("R");
    CNOLDsgnPin* pin = findConnectedByName<CNOLDsgnPin>(&data, definition, "B");
    ASSERT_NE(pin, nullptr);
    apply<CNOLDataEventAfterDelete>(pin->getUIDSrc(), idx.at("R"), 48, true);
    EXPECT_EQ(pin->getStateEdit(), CNOLDsgnObj::EDIT_DELETED);
    EXPECT_EQ(findConnectedByName<CNOLDsgnPin>(&data, loaded("U1"), "B"), nullptr);
    EXPECT_EQ(findConnectedByName<CNOLDsgnPin>(&data, loaded("U9"), "B"), nullptr);
    data.Refresh(true);
    EXPECT_EQ(findConnectedByName<CNOLDsgnPin>(&data, definition, "B"), nullptr);
}

TEST_F(Handlers, AMemberJoinsAGroupAndLeavesOnlyTheGroupNamed) {
    CNOLDsgnObj* gi = loaded("GI");
    CNOLDsgnObj* g1 = loaded("G1");
    // Reports of changes the database holds, as another client makes them.
    ASSERT_TRUE(hostGroup("G1")->AddObject(idx.at("DATA[1]")));
    ASSERT_TRUE(hostGroup("GI")->RemoveObject(idx.at("U1")));
    // Kind 56 is a join: it must produce no report and must connect group and member in both
    // directions.
    apply<CNOLDataEventAfterAdd>(idx.at("DATA[1]"), idx.at("G1"), 56, true);
    EXPECT_EQ(output.drain(), std::vector<std::string>{});
    EXPECT_TRUE(g1->isConnect(loaded("DATA[1]")->getUID()));
    EXPECT_TRUE(loaded("DATA[1]")->isConnect(g1->getUID()));
    // Kind 46 is a leave: it drops U1 from GI both ways, while the other member X1 stays.
    apply<CNOLDataEventAfterDelete>(idx.at("U1"), idx.at("GI"), 46, true);
    EXPECT_FALSE(gi->isConnect(loaded("U1")->getUID()));
    EXPECT_FALSE(loaded("U1")->isConnect(gi->getUID()));
    EXPECT_TRUE(gi->isConnect(loaded("X1")->getUID()));
    // Leaving a group it is not in keeps a member in the groups the database still lists it in.
    CNOLDsgnObj* n1 = loaded("N1");
    ASSERT_TRUE(n1->isConnect(loaded("G2")->getUID()));
    apply<CNOLDataEventAfterDelete>(idx.at("N1"), idx.at("G1"), 46, true);
    EXPECT_TRUE(n1->isConnect(loaded("G2")->getUID()));
}

// The host clears G2's owner first. The leave event from G1 then has to reset G2's parent and also
// drop G1's link to G2.
TEST_F(Handlers, AGroupLeavingItsOwnerGroupLosesItsParent) {
    CNOLDsgnObj* g2 = loaded("G2");
    ASSERT_EQ(g2->getParent(), loaded("G1"));
    ASSERT_TRUE(hostGroup("G2")->SetOwner(Quarry::Index()));
    apply<CNOLDataEventAfterDelete>(idx.at("G2"), idx.at("G1"), 46, true);
    EXPECT_EQ(g2->getParent(), nullptr);
    EXPECT_FALSE(loaded("G1")->isConnect(g2->getUID()));
}

// A group-member report that comes after later transactions took its change back: the database holds the
// membership the other way, and the model, which holds it as the database does, keeps it.
struct LateMemberCase {
    const char* what;
    bool join; // the report: a join (56), or a leave (46)
    const char* member;
    const char* group;
};

class LateMemberReport : public Handlers, public testing::WithParamInterface<LateMemberCase> {};

// Runs each stale report against a fixture that already holds the opposite state, and checks that
// the group link, the member's parent and the member's own link all keep their earlier values.
TEST_P(LateMemberReport, LeavesTheMembershipAsTheDatabaseHoldsIt) {
    const LateMemberCase& c = GetParam();
    SCOPED_TRACE(c.what);
    const CNOLDsgnObj* member = loaded(c.member);
    const CNOLDsgnObj* group = loaded(c.group);
    const CNOLDsgnObj* parent = member->getParent();
    const bool held = group->isConnect(member->getUID());
    // A precondition on the fixture: DATA[1] is not in G1 when a join is reported, and U1 is in GI
    // when a leave is reported.
    ASSERT_NE(held, c.join) << "the database already holds the membership the other way";
    if (c.join)
        apply<CNOLDataEventAfterAdd>(idx.at(c.member), idx.at(c.group), 56, true);
    else
        apply<CNOLDataEventAfterDelete>(idx.at(c.member), idx.at(c.group), 46, true);
    EXPECT_EQ(group->isConnect(member->getUID()), held);
    EXPECT_EQ(member->getParent(), parent);
    // The member-side link is compared only for members that are not groups.
    if (!CNOLDsgnGroup::isType(member)) {
        EXPECT_EQ(member->isConnect(group->getUID()), held);
    }
    EXPECT_EQ(output.drain(), std::vector<std::string>{});
}

// Two stale joins and two stale leaves, one of them a nested group whose parent link must also
// stay.
const LateMemberCase lateMemberCases[] = {
    {"a net's join, left since", true, "DATA[1]", "G1"},
    {"an instance's join, left since", true, "X2", "GI"},
    {"an instance's leave, joined again since", false, "U1", "GI"},
    {"a nested group's leave, back since", false, "G2", "G1"},
};

INSTANTIATE_TEST_SUITE_P(Reports, LateMemberReport, testing::ValuesIn(lateMemberCases));

// Deleting G1 (kind 45, owner TOP) marks it EDIT_DELETED and at once clears G2's parent and the
// design's link to G1. After Refresh(true), G1 is gone and G2 is still without a parent.
TEST_F(Handlers, ADeletedGroupLeavesNoGroupPointingAtIt) {
    CNOLDsgnObj* g1 = loaded("G1");
    CNOLDsgnObj* g2 = loaded("G2");
    ASSERT_EQ(g2->getParent(), g1);
    apply<CNOLDataEventAfterDelete>(idx.at("G1"), idx.at("TOP"), 45, true);
    EXPECT_EQ(g1->getStateEdit(), CNOLDsgnObj::EDIT_DELETED);
    EXPECT_EQ(g2->getParent(), nullptr);
    EXPECT_FALSE(data.getDesign()->isConnect(g1->getUID()));
    data.Refresh(true);
    EXPECT_EQ(loaded("G1"), nullptr);
    EXPECT_EQ(g2->getParent(), nullptr);
}

// A kind-45 change on a block whose host type includes eBlockDrawn gives EDITOR_DRAWN to the
// block, its net B and its instance U1. Setting the type back to logical alone, with the same
// event, returns them to EDITOR_TABLE.
TEST_F(Handlers, ABlockDrawnInTheHostEditorPassesItsEditorTypeToWhatItHolds) {
    ASSERT_TRUE(hostBlock("TOP")->SetType({Quarry::eBlockLogical, Quarry::eBlockDrawn}));
    apply<CNOLDataEventAfterChange>(idx.at("TOP"), 45, true);
    EXPECT_EQ(top->isAlterableBy(), CNOLDsgnObj::EDITOR_DRAWN);
    EXPECT_EQ(loaded("B")->isAlterableBy(), CNOLDsgnObj::EDITOR_DRAWN);
    EXPECT_EQ(loaded("U1")->isAlterableBy(), CNOLDsgnObj::EDITOR_DRAWN);
    ASSERT_TRUE(hostBlock("TOP")->SetType({Quarry::eBlockLogical}));
    apply<CNOLDataEventAfterChange>(idx.at("TOP"), 45, true);
    EXPECT_EQ(top->isAlterableBy(), CNOLDsgnObj::EDITOR_TABLE);
    EXPECT_EQ(loaded("B")->isAlterableBy(), CNOLDsgnObj::EDITOR_TABLE);
}

TEST_F(Handlers, ABlockReportedTopLevelTwiceIsListedOnce) {
    // Copies the design's top-block range into a vector, so each call counts the list as it stands
    // at that moment.
    auto topBlocks = [&] {
        CNOLDsgnObjIters range;
        data.getDesign()->getTopBlocks(range);
        return std::vector<CNOLDsgnObj*>(range.first, range.last);
    };
    const std::size_t before = topBlocks().size();
    // The same kind-4 change is applied twice; the second must not add TOP to the top-block list
    // again.
    apply<CNOLDataEventAfterChange>(idx.at("TOP"), 4, true);
    apply<CNOLDataEventAfterChange>(idx.at("TOP"), 4, true);
    EXPECT_EQ(topBlocks().size(), before);
    EXPECT_TRUE(top->isTopBlock());
}

// ADDR is defined with four comma-separated members, A0 to A3. Renaming R's pin B to ADDR and
// applying a kind-23 change gives the pin width 4, the member count.
TEST_F(Handlers, APinNamedAfterADefinedBusTakesTheBusWidth) {
    data.getBusContents().load({{"ADDR", "A0,A1,A2,A3"}});
    CNOLDsgnPin* pin = findConnectedByName<CNOLDsgnPin>(&data, loaded("R"), "B");
    ASSERT_NE(pin, nullptr);
    {
        Quarry::ContainerT<const Quarry::IPin> record;
        ASSERT_TRUE(hostRecords().GetPin(record, pin->getUIDSrc()));
        ASSERT_TRUE(hostLock(record)->SetName("ADDR"));
    }
    apply<CNOLDataEventAfterChange>(pin->getUIDSrc(), 23, true);
    EXPECT_EQ(pin->getName(), "ADDR");
    EXPECT_EQ(pin->getWidth(), 4);
    // The instance's pin is a record of its own: its name and width follow its own record's events.
    EXPECT_EQ(findConnectedByName<CNOLDsgnPin>(&data, loaded("U1"), "ADDR"), nullptr);
    CNOLDsgnPin* instancePin = findConnectedByName<CNOLDsgnPin>(&data, loaded("U1"), "B");
    ASSERT_NE(instancePin, nullptr);
    {
        Quarry::ContainerT<const Quarry::IPin> record;
        ASSERT_TRUE(hostRecords().GetPin(record, instancePin->getUIDSrc()));
        ASSERT_TRUE(hostLock(record)->SetName("ADDR"));
    }
    apply<CNOLDataEventAfterChange>(instancePin->getUIDSrc(), 23, true);
    EXPECT_EQ(instancePin->getName(), "ADDR");
    EXPECT_EQ(instancePin->getWidth(), 4);
}

// Another client's width change reaches the port or pin it names.
TEST_F(Handlers, APortOrPinWhoseWidthAnotherClientChangesTakesTheNewWidth) {
    auto* port = CNOLDsgnPort::isType.cast(loaded("IN"));
    ASSERT_NE(port, nullptr);
    {
        Quarry::ContainerT<const Quarry::IPort> record;
        ASSERT_TRUE(hostRecords().GetPort(record, idx.at("IN")));
        ASSERT_TRUE(hostLock(record)->SetWidth(4));
    }
    apply<CNOLDataEventAfterChange>(idx.at("IN"), 46, true);
    EXPECT_EQ(port->getWidth(), 4);
    CNOLDsgnPin* pin = findConnectedByName<CNOLDsgnPin>(&data, loaded("R"), "B");
    ASSERT_NE(pin, nullptr);
    {
        Quarry::ContainerT<const Quarry::IPin> record;
        ASSERT_TRUE(hostRecords().GetPin(record, pin->getUIDSrc()));
        ASSERT_TRUE(hostLock(record)->SetWidth(3));
    }
    apply<CNOLDataEventAfterChange>(pin->getUIDSrc(), 46, true);
    EXPECT_EQ(pin->getWidth(), 3);
    // The instance's pin is a record of its own, which keeps its width.
    CNOLDsgnPin* instancePin = findConnectedByName<CNOLDsgnPin>(&data, loaded("U1"), "B");
    ASSERT_NE(instancePin, nullptr);
    EXPECT_EQ(instancePin->getWidth(), 1);
}

// Each host edit of CPU's child block is followed by a kind-10 change. After the clear, CHILD has
// no instance objects; after the set, it has exactly the instances of CPU.
TEST_F(Handlers, AChildBlockInTheModelTakesTheInstancesOfItsDefinitionOnly) {
    CNOLDsgnBlock* child = CNOLDsgnBlock::isType.cast(loaded("CHILD"));
    ASSERT_NE(child, nullptr);
    // Detached in memory first, as if the block had been let go of before.
    ASSERT_TRUE(hostSetChildBlock("CPU", Quarry::Index()));
    apply<CNOLDataEventAfterChange>(idx.at("CPU"), 10, true);
    CNOLDsgnObjIters users;
    child->getInstanceObj(users);
    EXPECT_TRUE(users.atEnd());
    ASSERT_TRUE(hostSetChildBlock("CPU", idx.at("CHILD")));
    apply<CNOLDataEventAfterChange>(idx.at("CPU"), 10, true);
    // The users range is filled again, so it reflects the model after the second change.
    child->getInstanceObj(users);
    std::vector<std::string> names;
    for (auto it = users.first; it != users.last; ++it)
        names.push_back((*it)->getName());
    // Sorted, so the check does not rely on the order of the instance range.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"X1", "X2"}));
    EXPECT_TRUE(loaded("CPU")->isConnect(child->getUID()));
}

// The host adds a port definition, a port PC on TOP and an instance named PC of that definition.
// The instance's kind-53 add must load the port PC under TOP as well, and the port's own kind-59
// event must then add nothing.
TEST_F(Handlers, APortComponentBringsThePortOfItsNameAlong) {
    Quarry::Index instance, port;
    {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        ASSERT_TRUE(host.GetSnapshotByName(snapshot, "main"));
        Quarry::MutableContainerT<Quarry::IComp> definition;
        ASSERT_TRUE(hostLock(snapshot)->AddCompDefinition(definition, "lib", "PORTSYM",
                                                          {Quarry::eCompSymbol, Quarry::eCompPort}));
        Quarry::MutableContainerT<Quarry::IBlock> block = hostBlock("TOP");
        Quarry::MutableContainerT<Quarry::IPort> added;
        ASSERT_TRUE(block->AddPort(added, "PC", Quarry::ePinOutput));
        added->GetIndex(port);
        Quarry::MutableContainerT<Quarry::IComp> placed;
        ASSERT_TRUE(block->AddComp(placed, definition.AsConst(), "PC"));
        placed->GetIndex(instance);
    }
    apply<CNOLDataEventAfterAdd>(instance, idx.at("TOP"), 53, true);
    CNOLDsgnObj* component = data.getObject(data.getObjectBySourceUID(instance));
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->getName(), "PC");
    CNOLDsgnObj* loadedPort = data.getObject(data.getObjectBySourceUID(port));
    ASSERT_NE(loadedPort, nullptr);
    EXPECT_EQ(loadedPort->getParent(), top);
    EXPECT_TRUE(top->isConnect(loadedPort->getUID()));
    // The port's own event, arriving later, makes no second port.
    const std::size_t objects = objectCount();
    apply<CNOLDataEventAfterAdd>(port, idx.at("TOP"), 59, true);
    EXPECT_EQ(objectCount(), objects);
    EXPECT_TRUE(output.drain().empty());
}

// In the "SK" flow, after onApplySettings, a kind-49 change on A dissolves its pair. A kind-15
// change rebuilds it with the name "B,A", and a kind-15 change on partner B leaves it with exactly
// one pair.
TEST_F(Handlers, PairNamesComeFromTheNegativePostfixOrJoinBothNames) {
    // A and B are partners: dissolving and rebuilding the pair in the partner flow names it "B,A".
    const NOL::TEST::FlowProject flow("SK");
    data.onApplySettings();
    apply<CNOLDataEventAfterChange>(idx.at("A"), 49, true);
    EXPECT_EQ(loaded("A")->getCountConnect(CNOLDsgnDiffPair::isType), 0u);
    apply<CNOLDataEventAfterChange>(idx.at("A"), 15, true);
    CNOLDsgnObjIters pairs;
    loaded("A")->getConnect(pairs, CNOLDsgnDiffPair::isType);
    ASSERT_FALSE(pairs.atEnd());
    EXPECT_EQ((*pairs.first)->getName(), "B,A");
    // A second report for a net already in a pair changes nothing.
    apply<CNOLDataEventAfterChange>(idx.at("B"), 15, true);
    EXPECT_EQ(loaded("B")->getCountConnect(CNOLDsgnDiffPair::isType), 1u);
}

} // namespace

// ---- deletions whose owner the model does not hold ----------------------------------------------------------------

namespace {

struct OrphanCase {
    const char* name;
    // A name the test resolves through `loaded`, or "R.B", which the test resolves by searching
    // R's connected pins for B.
    const char* record; // a name of the fixture, or "R.B" for the pin B of the definition R
    const char* owner;
    // The deletion event's kind. The test also uses it to choose the host removal: 4 removes a
    // net, 47 a bus, and otherwise a port unless the record is the definition pin.
    int kind;
};

// One case for each record kind owned by a block or a definition. The case names also name the
// test instances.
const OrphanCase orphanCases[] = {
    {"net", "N1", "TOP", 4},
    {"bus", "DATA[0:0]", "TOP", 47},
    {"definition_pin", "R.B", "R", 48},
    {"port", "IN", "TOP", 49},
};

} // namespace

class OrphanDeletions : public Handlers, public testing::WithParamInterface<OrphanCase> {};

// The owner's object went first (here: taken out of the model), as when the owner was never loaded; the second
// client's deletion still takes the object of the record out of the registry and the source map.
TEST_P(OrphanDeletions, LeaveNoObjectOfTheDeletedRecord) {
    const OrphanCase& c = GetParam();
    const bool definitionPin = std::string(c.record) == "R.B";
    CNOLDsgnObj* object = definitionPin ? findConnectedByName<CNOLDsgnPin>(&data, loaded("R"), "B") : loaded(c.record);
    // Only source objects know their host record; the ASSERT stops a case whose object is not one.
    auto* source = dynamic_cast<CNOLDsgnSrcObj*>(object);
    ASSERT_NE(source, nullptr);
    const Quarry::Index record = source->getUIDSrc();
    // Taken before the owner is erased, so the checks at the end do not depend on the object still
    // being reachable.
    const CNOLObjectUID uid = object->getUID();
    // Takes the owner out of the model and refreshes, so the deletion arrives for an owner the
    // model no longer holds.
    data.eraseObject(loaded(c.owner)->getUID());
    data.Refresh(true);
    ASSERT_EQ(loaded(c.owner), nullptr);
    // A precondition: erasing the owner must not already have dropped the record's object, or the
    // test would prove nothing.
    ASSERT_NE(data.getObjectBySource(record), nullptr);

    if (definitionPin) {
        Quarry::ContainerT<const Quarry::IComp> definition;
        ASSERT_TRUE(hostRecords().GetComp(definition, idx.at("R")));
        ASSERT_TRUE(hostLock(definition)->RemovePin(record));
    } else if (c.kind == 4) {
        ASSERT_TRUE(hostBlock(c.owner)->RemoveNet(record));
    } else if (c.kind == 47) {
        ASSERT_TRUE(hostBlock(c.owner)->RemoveBus(record));
    } else {
        ASSERT_TRUE(hostBlock(c.owner)->RemovePort(record));
    }
    // The record is removed in the host first, so the handler works from the database's current
    // state; the Refresh(true) after it completes any removal that was only marked.
    apply<CNOLDataEventAfterDelete>(record, idx.at(c.owner), c.kind, true);
    data.Refresh(true);
    EXPECT_EQ(data.getObjectBySource(record), nullptr);
    EXPECT_EQ(data.getObject(uid), nullptr);
}

// Names each instance after its case's name field, which uses only letters and an underscore, as
// gtest requires of parameter names.
INSTANTIATE_TEST_SUITE_P(EveryOwnedKind, OrphanDeletions, testing::ValuesIn(orphanCases),
                         [](const testing::TestParamInfo<OrphanCase>& i) { return std::string(i.param.name); });

} // namespace NOL::TEST::DataEventsTest
