/*
 * Connects a LoadFixture's provider to a notification queue and observer so that the host's writes
 * reach the model. It also gives tests write-locked host records. The constructor adds the
 * fixture's data as the queue's listener, starts the queue, then hooks the observer to the
 * snapshot's events and to broadcasts. The destructor stops the queue and removes those hooks.
 * queued and sync wait for a marker broadcast to come through the queue, and sync then also waits
 * for the queue to drain.
 */
#include "tests/support/HostEvents.h"

#include "datastore/NOLData.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace NOL::TEST {
namespace {

// Throws unless the record is valid and the write lock is granted. The message names the record.
template <class I>
Quarry::MutableContainerT<I> lockForHost(const Quarry::ContainerT<const I>& record, const std::string& what) {
    Quarry::MutableContainerT<I> out;
    if (!record.IsValid() || !Quarry::LockerT<I>::Lock(record, out))
        throw std::runtime_error("host cannot lock " + what);
    return out;
}

} // namespace

HostEvents::HostEvents(LoadFixture& fixture)
    : m_fixture(fixture), m_semaphore(std::make_shared<NOLTHREAD::CNOLSemaphore>(0, 1000000)),
      m_queue(fixture.data.getDataBusy(), m_semaphore), m_observer(&m_queue, m_semaphore) {
    m_queue.addListener(&fixture.data);
    m_queue.start();
    // Any failure here throws, either to hook the observer or to reach the host snapshot and its
    // record getter. The queue has already started at that point.
    if (!fixture.data.getSnapshot()->AddEventObserver(&m_observer) ||
        !fixture.data.getQRYPI().AddBroadcastObserver(&m_observer, 1) ||
        !fixture.host.GetSnapshotByName(m_hostSnapshot, "main") || !m_hostSnapshot->GetUIDManager(m_records))
        throw std::runtime_error("cannot set up the host's events");
}

HostEvents::~HostEvents() {
    m_queue.stop();
    m_fixture.data.getSnapshot()->RemoveEventObserver(&m_observer);
    m_fixture.data.getQRYPI().RemoveBroadcastObserver(&m_observer, 1);
}

// A broadcast sent after the changes is delivered after their events.
bool HostEvents::queued() {
    // Each call sends a new mark, "sync 1", "sync 2" and so on, so waitMark cannot be satisfied by
    // an earlier call's broadcast.
    const std::string mark = "sync " + std::to_string(++m_syncs);
    return m_fixture.host.SendBroadcast(1, 0, 0, mark) && m_queue.waitMark(mark);
}

// Once the queue is empty, the batch that took the last event ends when the data-busy lock is free.
bool HostEvents::sync() {
    if (!queued())
        return false;
    const auto deadline = std::chrono::steady_clock::now() + notificationTimeLimit;
    // Polls once a millisecond until no events are left or notificationTimeLimit has passed.
    while (m_queue.getEventCount() != 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Taking the data-busy guard and dropping it at once blocks until the batch that still holds
    // it has ended.
    const NOLDATALAYER::CNOLDataBusyGuard busy(&m_fixture.data);
    return true;
}

Quarry::MutableContainerT<Quarry::INet> HostEvents::net(const std::string& name) {
    Quarry::ContainerT<const Quarry::INet> record;
    // at throws std::out_of_range for a name the fixture does not know. A record that cannot be
    // found leaves the container invalid, and lockForHost reports that.
    m_records.GetNet(record, m_fixture.idx.at(name));
    return lockForHost(record, name);
}

Quarry::MutableContainerT<Quarry::IBlock> HostEvents::block(const std::string& name) {
    Quarry::ContainerT<const Quarry::IBlock> record;
    m_records.GetBlock(record, m_fixture.idx.at(name));
    return lockForHost(record, name);
}

Quarry::MutableContainerT<Quarry::IComp> HostEvents::comp(const std::string& name) {
    Quarry::ContainerT<const Quarry::IComp> record;
    m_records.GetComp(record, m_fixture.idx.at(name));
    return lockForHost(record, name);
}

Quarry::MutableContainerT<Quarry::ISnapshot> HostEvents::snapshot() {
    return lockForHost(m_hostSnapshot, "the snapshot");
}

} // namespace NOL::TEST
