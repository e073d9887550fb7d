#pragma once

#include "datastore/NOLDSNotify.h"
#include "platform/quarry/Quarry.h"
#include "tests/support/LoadFixture.h"
#include "tests/support/MarkingQueue.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace NOL::TEST {

// The project's notification machinery over a LoadFixture's provider, set up as the project opener does it (the
// observer registered on the engine's snapshot, the notification thread running), with the fixture's host as the
// second client that writes. What the host changes reaches the model as data events, applied in batches under the
// data-busy lock, each batch followed by the provider's refresh of its views.
class HostEvents {
public:
    explicit HostEvents(LoadFixture& fixture);
    // Stops the thread first, then removes the observers: callbacks in between are queued and freed with the queue.
    ~HostEvents();
    HostEvents(const HostEvents&) = delete;
    HostEvents& operator=(const HostEvents&) = delete;

    // Waits until everything the host changed so far is queued, not yet applied; false after the time limit. A test
    // that holds the data-busy lock meanwhile gets the host's changes applied as one batch, with one refresh.
    bool queued();
    // Waits until everything the host changed so far is applied and refreshed; false after the time limit.
    bool sync();

    // The host's records of those names, locked for writing as long as the container lives.
    Quarry::MutableContainerT<Quarry::INet> net(const std::string& name);
    Quarry::MutableContainerT<Quarry::IBlock> block(const std::string& name);
    Quarry::MutableContainerT<Quarry::IComp> comp(const std::string& name);
    Quarry::MutableContainerT<Quarry::ISnapshot> snapshot();

private:
    LoadFixture& m_fixture;
    std::shared_ptr<NOLTHREAD::CNOLSemaphore> m_semaphore;
    MarkingQueue m_queue;
    NOLDATALAYER::CNOLQRYObserver m_observer;
    Quarry::ContainerT<const Quarry::ISnapshot> m_hostSnapshot;
    Quarry::IUIDManager m_records;
    int m_syncs = 0;
};

} // namespace NOL::TEST
