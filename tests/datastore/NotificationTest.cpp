// The notification thread end to end: a second client of the same design (the host's session) changes it, the
// database calls the observer on its own thread, and the notification thread applies the events to this client's
// model in batches under the data-busy lock. Waits are on conditions with bounded time limits.

#include "datastore/NOLCreateOrReuse.h"
#include "datastore/NOLDSNotify.h"
#include "datastore/NOLData.h"
#include "datastore/NOLDataView.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLFindConnected.h"
#include "platform/quarry/Quarry.h"
#include "platform/quarry/QuarryFaults.h"
#include "tests/support/HeldReports.h"
#include "tests/support/LoadFixture.h"
#include "tests/support/SignalFixture.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace NOL::TEST::NotificationTest {

using namespace NOL::NOLDATALAYER;
using NOL::NOLTHREAD::CNOLSemaphore;
using NOL::TEST::LoadFixture;

namespace {

constexpr auto timeLimit = std::chrono::seconds(20);

// Waits until the condition holds, checking it again after each short pause; false when the time limit passes.
template <class P>
bool eventually(P condition) {
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A queue that lets the test wait for the broadcast that marks the end of what it changed.
class MarkingQueue : public CNOLDSNotifyQueue {
public:
    using CNOLDSNotifyQueue::CNOLDSNotifyQueue;

    void postBroadcastMsg(std::int32_t value1, std::int32_t value2, const std::string& text) override {
        CNOLDSNotifyQueue::postBroadcastMsg(value1, value2, text);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_marks.push_back(text);
        }
        m_condition.notify_all();
    }
    bool waitMark(const std::string& text) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_condition.wait_for(lock, timeLimit,
                                    [&] { return std::find(m_marks.begin(), m_marks.end(), text) != m_marks.end(); });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::vector<std::string> m_marks;
};

// Counts the provider's refreshes and remembers how many events were still queued at each.
class CountingView : public CNOLDataView {
public:
    CountingView(const CNOLData* data, const CNOLDSNotifyQueue* queue) : CNOLDataView(data), m_queue(queue) {}
    void Refresh() override {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            left.push_back(m_queue->getEventCount());
        }
        m_condition.notify_all();
    }
    bool createView() override { return true; }
    bool waitRefreshes(std::size_t count) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_condition.wait_for(lock, timeLimit, [&] { return left.size() >= count; });
    }
    std::vector<std::size_t> refreshes() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return left;
    }

    std::vector<std::size_t> left;

private:
    const CNOLDSNotifyQueue* m_queue;
    std::mutex m_mutex;
    std::condition_variable m_condition;
};

// The loaded design TOP of LoadFixture with the observer registered on the engine's snapshot and the
// notification thread running, as the project opener sets them up.
class Notification : public LoadFixture, public testing::Test {
protected:
    Notification() {
        top = CNOLDsgnBlock::isType.cast(openTop());
        queue.addListener(&data);
        queue.start();
        EXPECT_TRUE(data.getSnapshot()->AddEventObserver(&observer));
        EXPECT_TRUE(data.getQRYPI().AddBroadcastObserver(&observer, 1));
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        EXPECT_TRUE(host.GetSnapshotByName(snapshot, "main"));
        hostSnapshot = snapshot;
        hostSnapshot->GetUIDManager(records);
    }
    ~Notification() override {
        // The thread first, then the observers: callbacks in between are queued and freed with the queue.
        queue.stop();
        data.getSnapshot()->RemoveEventObserver(&observer);
        data.getQRYPI().RemoveBroadcastObserver(&observer, 1);
    }

    // Waits until everything the host changed so far is applied: a broadcast sent after the changes is delivered
    // after their events; once the queue is empty the batch that took it ends when the data-busy lock is free.
    void sync() {
        const std::string mark = "sync " + std::to_string(++m_syncs);
        ASSERT_TRUE(host.SendBroadcast(1, 0, 0, mark));
        ASSERT_TRUE(queue.waitMark(mark));
        ASSERT_TRUE(eventually([&] { return queue.getEventCount() == 0; }));
        const CNOLDataBusyGuard busy(&data);
    }

    template <class I>
    Quarry::MutableContainerT<I> hostLock(const Quarry::ContainerT<const I>& record) {
        Quarry::MutableContainerT<I> out;
        EXPECT_TRUE(Quarry::LockerT<I>::Lock(record, out));
        return out;
    }
    Quarry::MutableContainerT<Quarry::INet> hostNet(const std::string& name) {
        Quarry::ContainerT<const Quarry::INet> record;
        EXPECT_TRUE(records.GetNet(record, idx.at(name)));
        return hostLock(record);
    }
    Quarry::MutableContainerT<Quarry::IBlock> hostBlock(const std::string& name) {
        Quarry::ContainerT<const Quarry::IBlock> record;
        EXPECT_TRUE(records.GetBlock(record, idx.at(name)));
        return hostLock(record);
    }
    Quarry::MutableContainerT<Quarry::IComp> hostComp(const std::string& name) {
        Quarry::ContainerT<const Quarry::IComp> record;
        EXPECT_TRUE(records.GetComp(record, idx.at(name)));
        return hostLock(record);
    }
    Quarry::MutableContainerT<Quarry::ISnapshot> hostWritableSnapshot() { return hostLock(hostSnapshot); }

    CNOLDsgnObj* connectedNamed(CNOLDsgnObj* owner, const CNOLObjectType& kind, const std::string& name) {
        CNOLDsgnObjIters range;
        owner->getConnect(range, kind);
        for (auto it = range.first; it != range.last; ++it)
            if ((*it)->getName() == name && (*it)->getStateEdit() != CNOLDsgnObj::EDIT_DELETED)
                return *it;
        return nullptr;
    }
    std::size_t countNamed(CNOLDsgnObj* owner, const CNOLObjectType& kind, const std::string& name) {
        std::size_t count = 0;
        CNOLDsgnObjIters range;
        owner->getConnect(range, kind);
        for (auto it = range.first; it != range.last; ++it)
            count += (*it)->getName() == name && (*it)->getStateEdit() != CNOLDsgnObj::EDIT_DELETED;
        return count;
    }

    CNOLDsgnBlock* top = nullptr;
    std::shared_ptr<CNOLSemaphore> semaphore = std::make_shared<CNOLSemaphore>(0, 1000000);
    MarkingQueue queue{data.getDataBusy(), semaphore};
    CNOLQRYObserver observer{&queue, semaphore};
    Quarry::ContainerT<const Quarry::ISnapshot> hostSnapshot;
    Quarry::IUIDManager records;

private:
    int m_syncs = 0;
};

TEST_F(Notification, RenamesReachTheModel) {
    ASSERT_NE(top, nullptr);
    hostNet("B")->SetLabel("B2");
    hostComp("U1")->SetLabel("U7");
    hostBlock("TOP")->SetName("TOP2");
    sync();
    EXPECT_EQ(loaded("B")->getName(), "B2");
    EXPECT_EQ(loaded("U1")->getName(), "U7");
    EXPECT_EQ(top->getName(), "TOP2");
    EXPECT_TRUE(CNOLDsgnSrcObj::getSrcUpdate() == false); // this thread's switch is the fixture's
    EXPECT_TRUE(output.drain().empty());
}

// The instances' pins are records of their own: a definition's pin renamed alone leaves them as the database keeps
// them.
TEST_F(Notification, DefinitionPinRenameLeavesTheInstancesPinsToTheirRecords) {
    CNOLDsgnObj* definition = loaded("R");
    ASSERT_NE(definition, nullptr);
    CNOLDsgnPin* pin = findConnectedByName<CNOLDsgnPin>(&data, definition, "B");
    ASSERT_NE(pin, nullptr);
    {
        Quarry::ContainerT<const Quarry::IPin> record;
        ASSERT_TRUE(records.GetPin(record, pin->getUIDSrc()));
        hostLock(record)->SetName("BB");
    }
    sync();
    EXPECT_EQ(pin->getName(), "BB");
    EXPECT_EQ(findConnectedByName<CNOLDsgnPin>(&data, loaded("U1"), "BB"), nullptr);
    EXPECT_NE(findConnectedByName<CNOLDsgnPin>(&data, loaded("U1"), "B"), nullptr);
}

TEST_F(Notification, TypeAndGlobalFlagReachTheModel) {
    hostNet("B")->SetGlobal(true);
    {
        Quarry::ContainerT<const Quarry::IPort> record;
        ASSERT_TRUE(records.GetPort(record, idx.at("IN")));
        hostLock(record)->SetType(Quarry::ePinOutput);
    }
    sync();
    EXPECT_TRUE(CNOLDsgnNet::isType.cast(loaded("B"))->isGlobal());
    CNOLDsgnSlot::enumSlotType direction{};
    CNOLDsgnPort::isType.cast(loaded("IN"))->getTypeSlot(direction);
    EXPECT_EQ(direction, CNOLDsgnSlot::SLOT_OUTPUT);
}

TEST_F(Notification, BusMembersTopLevelChildBlockAndGroupOwnerReachTheModel) {
    {
        Quarry::ContainerT<const Quarry::IBus> record;
        ASSERT_TRUE(records.GetBus(record, idx.at("DATA[1:0]")));
        Quarry::ContainerT<const Quarry::INet> d1;
        ASSERT_TRUE(records.GetNet(d1, idx.at("DATA[1]")));
        hostLock(record)->ReplaceNets({d1});
    }
    hostBlock("TOP")->SetAsTopLevel(false);
    hostComp("CPU")->SetChildBlock(Quarry::ContainerT<const Quarry::IBlock>());
    {
        Quarry::ContainerT<const Quarry::IGroup> record;
        ASSERT_TRUE(records.GetGroup(record, idx.at("G2")));
        hostLock(record)->SetOwner(idx.at("TOP"));
    }
    sync();
    CNOLDsgnObj* bus = loaded("DATA[1:0]");
    EXPECT_EQ(bus->getCountConnect(CNOLDsgnNet::isType), 1u);
    EXPECT_TRUE(bus->isConnect(loaded("DATA[1]")->getUID()));
    EXPECT_FALSE(data.getDesign()->isTopBlock(top));
    EXPECT_FALSE(top->isTopBlock());
    EXPECT_EQ(loaded("CPU")->getCountConnect(CNOLDsgnBlock::isType), 0u);
    CNOLDsgnObjIters users;
    CNOLDsgnBlock::isType.cast(loaded("CHILD"))->getInstanceObj(users);
    EXPECT_TRUE(users.atEnd());
    CNOLDsgnObj* g2 = loaded("G2");
    EXPECT_EQ(g2->getParent(), top);
    EXPECT_TRUE(data.getDesign()->isConnect(g2->getUID()));
    EXPECT_FALSE(loaded("G1")->isConnect(g2->getUID()));
}

TEST_F(Notification, DifferentialPairsFollowThePartnerFlow) {
    const NOL::TEST::FlowProject flow("SK");
    {
        const CNOLDataBusyGuard busy(&data);
        data.onApplySettings();
        ASSERT_EQ(data.getFlowType(), 1);
    }
    hostNet("A")->UnDiffPair();
    sync();
    EXPECT_EQ(loaded("A")->getCountConnect(CNOLDsgnDiffPair::isType), 0u);
    EXPECT_EQ(loaded("B")->getCountConnect(CNOLDsgnDiffPair::isType), 0u);
    {
        Quarry::MutableContainerT<Quarry::INet> a = hostNet("A");
        Quarry::MutableContainerT<Quarry::INet> b = hostNet("B");
        ASSERT_TRUE(a->SetDiffPairNet(*b));
    }
    sync();
    CNOLDsgnObjIters pairs;
    loaded("A")->getConnect(pairs, CNOLDsgnDiffPair::isType);
    ASSERT_FALSE(pairs.atEnd());
    EXPECT_TRUE((*pairs.first)->isConnect(loaded("B")->getUID()));
    EXPECT_EQ((*pairs.first)->getParent(), top);
    EXPECT_EQ(loaded("B")->getCountConnect(CNOLDsgnDiffPair::isType), 1u);
}

TEST_F(Notification, DifferentialPairsFollowTheNetlistAttribute) {
    const NOL::TEST::FlowProject flow("NETLIST");
    std::string attribute;
    {
        const CNOLDataBusyGuard busy(&data);
        data.onApplySettings();
        ASSERT_EQ(data.getFlowType(), 2);
        attribute = data.getDiffPairAttrName();
    }
    hostNet("A")->SetAttribute(attribute, "A,B", 2);
    hostNet("B")->SetAttribute(attribute, "A,B", 2);
    sync();
    ASSERT_EQ(loaded("A")->getCountConnect(CNOLDsgnDiffPair::isType), 1u);
    hostNet("A")->RemoveAttribute(attribute, 2);
    sync();
    EXPECT_EQ(loaded("A")->getCountConnect(CNOLDsgnDiffPair::isType), 0u);
    EXPECT_EQ(loaded("B")->getCountConnect(CNOLDsgnDiffPair::isType), 0u);
    hostNet("A")->SetAttribute(attribute, "A,B", 2);
    sync();
    CNOLDsgnObjIters pairs;
    loaded("A")->getConnect(pairs, CNOLDsgnDiffPair::isType);
    ASSERT_FALSE(pairs.atEnd());
    EXPECT_TRUE((*pairs.first)->isConnect(loaded("B")->getUID()));
}

TEST_F(Notification, ConnectAndDisconnectReachTheModel) {
    CNOLDsgnObj* pin = loaded("U1.B");
    ASSERT_NE(pin, nullptr);
    {
        Quarry::MutableContainerT<Quarry::INet> net = hostNet("B");
        Quarry::ContainerT<const Quarry::IPin> record;
        ASSERT_TRUE(records.GetPin(record, idx.at("U1.B")));
        ASSERT_TRUE(net->Connect(*hostLock(record), -2));
    }
    sync();
    EXPECT_TRUE(pin->isConnect(loaded("B")->getUID()));
    EXPECT_TRUE(loaded("B")->isConnect(pin->getUID()));
    {
        Quarry::MutableContainerT<Quarry::INet> net = hostNet("B");
        Quarry::ContainerT<const Quarry::IPin> record;
        ASSERT_TRUE(records.GetPin(record, idx.at("U1.B")));
        ASSERT_TRUE(net->Disconnect(*hostLock(record)));
    }
    sync();
    EXPECT_FALSE(pin->isConnect(loaded("B")->getUID()));
    EXPECT_FALSE(loaded("B")->isConnect(pin->getUID()));
}

// ---- late reports ---------------------------------------------------------------------------------------------

// A pin's or port's link with a net changed and changed back, by this client through its model or by another client,
// while the database's reports are held: the report of the first change reaches the model only once the second is
// stored, as under load.
struct LateLinkCase {
    const char* what;
    bool own;
    const char* slot;
    const char* net;
};

class LateLinkReport : public Notification, public testing::WithParamInterface<LateLinkCase> {
protected:
    bool linked() {
        const CNOLDataBusyGuard busy(&data);
        const CNOLDsgnObj* slot = loaded(GetParam().slot);
        const CNOLDsgnObj* net = loaded(GetParam().net);
        return slot->isConnect(net->getUID()) && net->isConnect(slot->getUID());
    }
    void link(bool on) {
        if (GetParam().own) {
            // As an edit of this client: one transaction, the database written first, then the model.
            const CNOLDataBusyGuard busy(&data);
            ASSERT_TRUE(data.beginTransaction());
            const CNOLSrcUpdateGuard writing(true);
            CNOLDsgnObj* slot = loaded(GetParam().slot);
            CNOLDsgnObj* net = loaded(GetParam().net);
            if (on) {
                net->connectObj(slot);
                slot->connectObj(net);
            } else {
                net->disconnectObj(slot);
                slot->disconnectObj(net);
            }
            ASSERT_TRUE(data.commitTransaction());
            return;
        }
        const Quarry::Index at = idx.at(GetParam().slot);
        Quarry::MutableContainerT<Quarry::INet> net = hostNet(GetParam().net);
        if (at.GetType() == Quarry::eObjectPort) {
            Quarry::ContainerT<const Quarry::IPort> record;
            ASSERT_TRUE(records.GetPort(record, at));
            ASSERT_TRUE(on ? net->Connect(*hostLock(record), -2) : net->Disconnect(*hostLock(record)));
        } else {
            Quarry::ContainerT<const Quarry::IPin> record;
            ASSERT_TRUE(records.GetPin(record, at));
            ASSERT_TRUE(on ? net->Connect(*hostLock(record), -2) : net->Disconnect(*hostLock(record)));
        }
    }
};

TEST_P(LateLinkReport, LeavesTheLinkAsTheDatabaseHoldsIt) {
    SCOPED_TRACE(GetParam().what);
    const bool start = linked();
    {
        HeldReports held;
        link(!start);
        link(start);
        ASSERT_TRUE(held.passOne());
        // The first change is applied while the report of the second waits.
        ASSERT_TRUE(eventually([&] { return queue.getEventCount() == 0; }));
        EXPECT_EQ(linked(), start) << "the late report of the first change came back as a link the database does "
                                      "not hold";
    }
    sync();
    EXPECT_EQ(linked(), start);
    EXPECT_TRUE(output.drain().empty());
}

const LateLinkCase lateLinkCases[] = {
    {"this client links a pin and takes it back", true, "U1.B", "B"},
    {"this client takes a pin off and links it again", true, "U1.A", "N1"},
    {"another client links a pin and takes it back", false, "U1.B", "B"},
    {"another client takes a port off and links it again", false, "IN", "N1"},
};

INSTANTIATE_TEST_SUITE_P(Changes, LateLinkReport, testing::ValuesIn(lateLinkCases));

TEST_F(Notification, DeletionsReachTheModel) {
    CNOLDsgnObj* definition = loaded("R");
    CNOLDsgnPin* definitionPin = findConnectedByName<CNOLDsgnPin>(&data, definition, "B");
    ASSERT_NE(definitionPin, nullptr);
    const Quarry::Index pinIndex = definitionPin->getUIDSrc();
    hostComp("R")->RemovePin(pinIndex);
    hostBlock("TOP")->RemoveComp(idx.at("X2"));
    hostWritableSnapshot()->RemoveBlock(idx.at("OTHER"));
    sync();
    const CNOLDataBusyGuard busy(&data);
    EXPECT_EQ(findConnectedByName<CNOLDsgnPin>(&data, definition, "B"), nullptr);
    EXPECT_EQ(findConnectedByName<CNOLDsgnPin>(&data, loaded("U1"), "B"), nullptr);
    EXPECT_EQ(loaded("X2"), nullptr);
    EXPECT_EQ(loaded("OTHER"), nullptr);
    EXPECT_NE(loaded("X1"), nullptr);
    EXPECT_TRUE(output.drain().empty());
}

TEST_F(Notification, LocksAndUnlocksOfTheOtherClientAreMarked) {
    {
        Quarry::MutableContainerT<Quarry::INet> held = hostNet("B");
        sync();
        EXPECT_EQ(loaded("B")->isLocked(), CNOLDsgnObj::LOCK_OTHER_CLIENT);
    }
    sync();
    EXPECT_EQ(loaded("B")->isLocked(), CNOLDsgnObj::LOCK_NONE);
}

TEST_F(Notification, AdditionsReachTheModel) {
    Quarry::Index net, bus, port, group, instance, definitionPin;
    {
        Quarry::MutableContainerT<Quarry::IBlock> block = hostBlock("TOP");
        Quarry::MutableContainerT<Quarry::INet> newNet;
        ASSERT_TRUE(block->AddNet(newNet, "NEW", {Quarry::eNetSignal, Quarry::eNetConnectivity}));
        newNet->GetIndex(net);
        Quarry::MutableContainerT<Quarry::IBus> newBus;
        ASSERT_TRUE(block->AddBus(newBus, "NB[1:0]"));
        newBus->GetIndex(bus);
        Quarry::MutableContainerT<Quarry::IPort> newPort;
        ASSERT_TRUE(block->AddPort(newPort, "P7", Quarry::ePinInput));
        newPort->GetIndex(port);
    }
    {
        Quarry::MutableContainerT<Quarry::ISnapshot> snapshot = hostWritableSnapshot();
        Quarry::MutableContainerT<Quarry::IGroup> newGroup;
        ASSERT_TRUE(snapshot->AddGroup(newGroup, "GN", Quarry::eGroupUser));
        newGroup->GetIndex(group);
        ASSERT_TRUE(newGroup->SetOwner(idx.at("TOP")));
        Quarry::MutableContainerT<Quarry::IComp> portSymbol;
        ASSERT_TRUE(
            snapshot->AddCompDefinition(portSymbol, "lib", "PORTSYM", {Quarry::eCompSymbol, Quarry::eCompPort}));
        Quarry::MutableContainerT<Quarry::IBlock> block = hostBlock("TOP");
        Quarry::MutableContainerT<Quarry::IComp> placed;
        ASSERT_TRUE(block->AddComp(placed, portSymbol.AsConst(), "P7"));
        placed->GetIndex(instance);
    }
    {
        Quarry::MutableContainerT<Quarry::IComp> definition = hostComp("R");
        Quarry::MutableContainerT<Quarry::IPin> pin;
        ASSERT_TRUE(definition->AddPin(pin, "C", Quarry::ePinInput));
        pin->GetIndex(definitionPin);
    }
    sync();
    const CNOLDataBusyGuard busy(&data);
    auto at = [&](const Quarry::Index& index) { return data.getObject(data.getObjectBySourceUID(index)); };
    ASSERT_NE(at(net), nullptr);
    EXPECT_EQ(at(net)->getName(), "NEW");
    EXPECT_TRUE(top->isConnect(at(net)->getUID()));
    ASSERT_NE(at(bus), nullptr);
    EXPECT_EQ(at(bus)->getParent(), top);
    ASSERT_NE(at(port), nullptr);
    EXPECT_EQ(countNamed(top, CNOLDsgnPort::isType, "P7"), 1u);
    ASSERT_NE(at(group), nullptr);
    EXPECT_EQ(at(group)->getParent(), top);
    ASSERT_NE(at(instance), nullptr);
    EXPECT_EQ(at(instance)->getName(), "P7");
    ASSERT_NE(at(definitionPin), nullptr);
    EXPECT_EQ(at(definitionPin)->getParent(), loaded("R"));
    EXPECT_NE(findConnectedByName<CNOLDsgnPin>(&data, loaded("U1"), "C"), nullptr);
    EXPECT_EQ(countNamed(loaded("U1"), CNOLDsgnPin::isType, "C"), 1u);
    EXPECT_TRUE(output.drain().empty());
}

TEST_F(Notification, OwnAdditionsAreNotDuplicated) {
    CNOLDsgnNet* net = nullptr;
    {
        const CNOLDataBusyGuard busy(&data);
        {
            const CNOLSrcUpdateGuard loading(false);
            createOrReuseNet(net, &data, nullObjectUID);
            net->setName("MINE");
            net->setParent(top);
        }
        const CNOLSrcUpdateGuard writing(true);
        top->connectObj(net);
    }
    ASSERT_FALSE(net->getUIDSrc().IsEmpty());
    sync();
    const CNOLDataBusyGuard busy(&data);
    EXPECT_EQ(countNamed(top, CNOLDsgnNet::isType, "MINE"), 1u);
    EXPECT_EQ(data.getObjectBySourceUID(net->getUIDSrc()), net->getUID());
}

// ---- batches ------------------------------------------------------------------------------------------------------

// Events posted straight into a queue whose thread starts afterwards.
class Batches : public LoadFixture, public testing::Test {
protected:
    Batches() {
        openTop();
        queue.addListener(&data);
        b = loaded("B")->getUID();
    }
    ~Batches() override { queue.stop(); }

    // Attribute changes mark the net changed, so every batch ends with one refresh of the views.
    void postChanges(int count) {
        for (int i = 0; i < count; ++i)
            queue.postAfterChange(idx.at("B"), 5, true);
        semaphore->release(count);
    }

    std::shared_ptr<CNOLSemaphore> semaphore = std::make_shared<CNOLSemaphore>(0, 1000000);
    CNOLDSNotifyQueue queue{data.getDataBusy(), semaphore};
    CountingView view{&data, &queue};
    CNOLObjectUID b;
};

TEST_F(Batches, ManyEventsComeInBatchesOfAThousandWithOneRefreshEach) {
    postChanges(2500);
    queue.start();
    ASSERT_TRUE(view.waitRefreshes(3));
    // The counts left over wake the thread to an empty queue: nothing more is applied or refreshed.
    ASSERT_TRUE(eventually([&] { return semaphore->getCount() == 0; }));
    const CNOLDataBusyGuard busy(&data);
    EXPECT_EQ(view.refreshes(), (std::vector<std::size_t>{1500, 500, 0}));
}

TEST_F(Batches, AnOpenTransactionIsAppliedToItsEnd) {
    for (int i = 0; i < 990; ++i)
        queue.postAfterChange(idx.at("B"), 5, true);
    bool skip = false;
    queue.postBeforeTransaction(7, skip);
    for (int i = 0; i < 20; ++i)
        queue.postAfterChange(idx.at("B"), 5, true);
    queue.postAfterTransaction();
    for (int i = 0; i < 500; ++i)
        queue.postAfterChange(idx.at("B"), 5, true);
    semaphore->release(1510);
    queue.start();
    ASSERT_TRUE(view.waitRefreshes(2));
    EXPECT_EQ(view.refreshes(), (std::vector<std::size_t>{500, 0}));
}

// Rounds of more events than the count can hold twice, posted while the user interface keeps the data-busy lock,
// as a long operation's echo comes: each wake-up applies a batch of many, and the count follows what is left, so
// it never fills up.
TEST_F(Batches, TheWakeUpCountFollowsTheEventsLeft) {
    semaphore = std::make_shared<CNOLSemaphore>(0, 2500);
    CNOLDSNotifyQueue small{data.getDataBusy(), semaphore};
    small.addListener(&data);
    small.start();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        {
            const CNOLDataBusyGuard busy(&data);
            const bool transaction = round == 1;
            bool skip = false;
            if (transaction)
                small.postBeforeTransaction(7, skip);
            for (int i = 0; i < 2000; ++i) {
                small.postAfterChange(idx.at("B"), 5, true);
                ASSERT_TRUE(semaphore->release(1)) << "the count is full at event " << i;
            }
            if (transaction)
                small.postAfterTransaction();
        }
        ASSERT_TRUE(eventually([&] { return small.getEventCount() == 0; }));
    }
    const CNOLDataBusyGuard busy(&data);
    EXPECT_EQ(semaphore->getCount(), 0);
    small.stop();
}

TEST_F(Batches, TheWorkerWaitsWhileTheUserInterfaceHoldsTheDataBusyLock) {
    {
        const CNOLDataBusyGuard busy(&data);
        postChanges(10);
        queue.start();
        // The thread has taken one count and now waits for the lock.
        ASSERT_TRUE(eventually([&] { return semaphore->getCount() == 9; }));
        EXPECT_EQ(queue.getEventCount(), 10u);
        EXPECT_TRUE(view.refreshes().empty());
    }
    ASSERT_TRUE(view.waitRefreshes(1));
    EXPECT_EQ(view.refreshes(), std::vector<std::size_t>{0});
}

// The thread that holds the lock stops the worker that waits for it: the stop ends (it never waits on a lock its
// own caller holds), and the events the worker left are applied by the owner, with one refresh.
TEST_F(Batches, TheLockHolderStopsTheWaitingWorkerAndAppliesWhatItLeft) {
    const CNOLDataBusyGuard busy(&data);
    postChanges(10);
    queue.start();
    ASSERT_TRUE(eventually([&] { return semaphore->getCount() == 9; }));
    queue.stop();
    EXPECT_FALSE(queue.isRunning());
    EXPECT_EQ(queue.getEventCount(), 10u) << "the worker gave up without applying";
    EXPECT_TRUE(view.refreshes().empty());
    queue.applyPending();
    EXPECT_EQ(queue.getEventCount(), 0u);
    EXPECT_EQ(view.refreshes(), std::vector<std::size_t>{0});
}

struct LabelRefusal {
    const char* name;
    Quarry::Result failure;
    bool reported;
};

class BatchesWithARefusedLabel : public Batches, public testing::WithParamInterface<LabelRefusal> {};

// A net the host adds while nothing listens; its event arrives with its label unreadable. A refusal is reported once
// and the next events apply. A record another client removed between the reading of the record and of its label is
// no error: the removal's own report follows.
TEST_P(BatchesWithARefusedLabel, TheNextEventsApplyAndOnlyARefusalIsReported) {
    Quarry::Index added;
    {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        ASSERT_TRUE(host.GetSnapshotByName(snapshot, "main"));
        Quarry::IUIDManager records;
        snapshot->GetUIDManager(records);
        Quarry::ContainerT<const Quarry::IBlock> record;
        ASSERT_TRUE(records.GetBlock(record, idx.at("TOP")));
        Quarry::MutableContainerT<Quarry::IBlock> block;
        ASSERT_TRUE(Quarry::LockerT<Quarry::IBlock>::Lock(record, block));
        Quarry::MutableContainerT<Quarry::INet> net;
        ASSERT_TRUE(block->AddNet(net, "LATE", {Quarry::eNetSignal, Quarry::eNetConnectivity}));
        net->GetIndex(added);
    }
    Quarry::ScopedFaults faults;
    Quarry::Faults::FailAlways("INet::GetLabel", GetParam().failure);
    queue.postAfterAdd(added, idx.at("TOP"), 57, true);
    queue.postLock(idx.at("B"), "host", "other");
    semaphore->release(2);
    queue.start();
    ASSERT_TRUE(view.waitRefreshes(1));
    const CNOLDataBusyGuard busy(&data);
    const std::vector<std::string> reports = output.drain();
    if (GetParam().reported) {
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find("(309) [Net ] Cannot get object label. "), std::string::npos) << reports[0];
    } else {
        EXPECT_TRUE(reports.empty()) << testing::PrintToString(reports);
    }
    EXPECT_EQ(data.getObject(b)->isLocked(), CNOLDsgnObj::LOCK_OTHER_CLIENT);
    EXPECT_TRUE(CNOLDsgnSrcObj::getSrcUpdate() == false);
}

INSTANTIATE_TEST_SUITE_P(EachRefusal, BatchesWithARefusedLabel,
                         testing::Values(LabelRefusal{"Refused", Quarry::Result(), true},
                                         LabelRefusal{"RecordGone",
                                                      Quarry::Result::Failure(Quarry::eErrorDesign,
                                                                              Quarry::ErrorCode::RecordGone,
                                                                              "The net no longer exists"),
                                                      false}),
                         [](const testing::TestParamInfo<LabelRefusal>& info) { return std::string(info.param.name); });

TEST_F(Batches, StoppingWithEventsQueuedEndsPromptlyAndFreesThem) {
    queue.start();
    {
        const CNOLDataBusyGuard busy(&data);
        for (int i = 0; i < 100; ++i)
            queue.postAfterChange(idx.at("B"), 5, true);
    }
    // No count was released: the events stay queued and go with the queue.
    queue.stop();
    EXPECT_FALSE(queue.isRunning());
    EXPECT_EQ(queue.getEventCount(), 100u);
}

TEST_F(Batches, PendingCountsAreServedBeforeTheStopRequest) {
    postChanges(5);
    queue.start();
    queue.stop();
    EXPECT_EQ(queue.getEventCount(), 0u);
    EXPECT_EQ(view.refreshes(), std::vector<std::size_t>{0});
}

TEST(NotifyThread, StopOnAQueueThatNeverStartedReturnsAtOnce) {
    NOL::NOLTHREAD::CNOLBusyLock busy;
    CNOLDSNotifyQueue queue(busy, std::make_shared<CNOLSemaphore>(0, 10));
    queue.stop();
    EXPECT_FALSE(queue.isRunning());
}

// Whether another thread can take the lock now.
bool takenByAnotherThread(NOL::NOLTHREAD::CNOLBusyLock& lock) {
    bool taken = false;
    std::thread([&] {
        taken = lock.try_lock();
        if (taken)
            lock.unlock();
    }).join();
    return taken;
}

// The data-busy lock is recursive on its holder, is free for others only after the last release, and a thread
// blocked on it wakes then without polling. A release by a thread that does not hold it changes nothing.
TEST(BusyLock, IsRecursiveAndWakesItsWaiterAtTheLastRelease) {
    NOL::NOLTHREAD::CNOLBusyLock lock;
    lock.lock();
    ASSERT_TRUE(lock.try_lock());
    EXPECT_TRUE(lock.isHeldByThisThread());
    std::thread([&] { lock.unlock(); }).join();
    EXPECT_FALSE(takenByAnotherThread(lock));
    std::atomic<bool> waited{false};
    std::thread waiter([&] {
        lock.lock();
        waited = true;
        lock.unlock();
    });
    lock.unlock();
    EXPECT_FALSE(takenByAnotherThread(lock)) << "one release of two freed the lock";
    EXPECT_FALSE(waited.load());
    lock.unlock();
    waiter.join();
    EXPECT_TRUE(waited.load());
    EXPECT_FALSE(lock.isHeldByThisThread());
    EXPECT_TRUE(takenByAnotherThread(lock));
}

// A thread waiting for the lock or an event ends at whichever comes first; a free lock wins over a set event.
TEST(BusyLock, AWaitForTheLockOrAnEventEndsAtTheEvent) {
    NOL::NOLTHREAD::CNOLBusyLock lock;
    NOL::NOLTHREAD::CNOLManualEvent stop;
    lock.lock();
    int answer = -1;
    std::thread waiter([&] { answer = lock.lockUnless(stop); });
    stop.set();
    waiter.join();
    EXPECT_EQ(answer, 1);
    lock.unlock();
    std::thread([&] {
        answer = lock.lockUnless(stop);
        EXPECT_TRUE(lock.isHeldByThisThread());
        lock.unlock();
    }).join();
    EXPECT_EQ(answer, 0);
}

} // namespace

} // namespace NOL::TEST::NotificationTest
