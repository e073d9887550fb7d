#include "datastore/NOLDSNotify.h"

#include "datastore/NOLData.h"
#include "datastore/NOLLoadException.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <iostream>

namespace NOL::NOLTHREAD {

CNOLThread::CNOLThread() {
    m_stopEvent.set(std::make_shared<CNOLManualEvent>(false));
    m_stoppedEvent.set(std::make_shared<CNOLManualEvent>(false));
}

CNOLThread::~CNOLThread() {
    // A derived class stops the thread in its own destructor; this is the last resort against std::terminate.
    stop();
}

bool CNOLThread::start() {
    const std::lock_guard<std::mutex> control(m_control);
    if (m_thread.joinable())
        return false;
    m_running.store(true);
    try {
        m_thread = std::thread([this] { threadProc(); });
    } catch (const std::system_error&) {
        m_running.store(false);
        return false;
    }
    m_threadId.set(m_thread.get_id());
    return true;
}

void CNOLThread::threadProc() {
    std::int32_t code = 0;
    // Nothing may leave a thread function: that would end the process.
    try {
        code = run();
    } catch (const std::exception& error) {
        std::cerr << "Notification thread ended by an error: " << error.what() << '\n';
        code = -1;
    } catch (...) {
        std::cerr << "Notification thread ended by an unknown error\n";
        code = -1;
    }
    m_exitCode.store(code);
    m_running.store(false);
    if (code == RUN_STOPPED)
        m_stoppedEvent.get()->set();
}

void CNOLThread::stop() {
    const std::lock_guard<std::mutex> control(m_control);
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id())
        return;
    if (m_running.load()) {
        m_stopEvent.get()->set();
        m_resumeEvent.set();
    }
    // Joining also covers a thread that ended on its own without setting the stopped event.
    m_thread.join();
    m_stoppedEvent.get()->reset();
}

void CNOLThread::suspend() {
    m_resumeEvent.reset();
}

void CNOLThread::resume() {
    m_resumeEvent.set();
}

bool CNOLThread::waitWhileSuspended() {
    const std::shared_ptr<CNOLManualEvent> stopEvent = m_stopEvent.get();
    return waitForAny({&m_resumeEvent, stopEvent.get()}) == 0;
}

} // namespace NOL::NOLTHREAD

namespace NOL::NOLDATALAYER {

using NOLTHREAD::CNOLCS;

CNOLDSNotifyQueue::CNOLDSNotifyQueue(NOLTHREAD::CNOLBusyLock& dataBusy,
                                     std::shared_ptr<NOLTHREAD::CNOLSemaphore> semaphore)
    : m_dataBusy(&dataBusy), m_semaphore(std::move(semaphore)) {}

CNOLDSNotifyQueue::~CNOLDSNotifyQueue() {
    // The worker reads this object's members: it must be gone before they are. Events still queued are freed with
    // the queue.
    stop();
}

void CNOLDSNotifyQueue::addListener(CNOLData* listener) {
    CNOLCS::Lock lock(m_listenersSection);
    m_listeners.push_back(listener);
}

void CNOLDSNotifyQueue::removeListener(CNOLData* listener) {
    CNOLCS::Lock lock(m_listenersSection);
    const auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end())
        m_listeners.erase(it);
}

std::vector<CNOLData*> CNOLDSNotifyQueue::listenersCopy() const {
    CNOLCS::Lock lock(m_listenersSection);
    return m_listeners;
}

std::size_t CNOLDSNotifyQueue::getEventCount() const {
    CNOLCS::Lock lock(m_eventsSection);
    return m_events.size();
}

void CNOLDSNotifyQueue::post(std::unique_ptr<CNOLDataEvent> event) {
    CNOLCS::Lock whole(*this);
    CNOLCS::Lock lock(m_eventsSection);
    m_events.push_back(std::move(event));
}

void CNOLDSNotifyQueue::postAfterAdd(const Quarry::Index& index, const Quarry::Index& parentIndex,
                                     std::int32_t objectType, bool flag) {
    post(std::make_unique<CNOLDataEventAfterAdd>(index, parentIndex, objectType, flag));
}

void CNOLDSNotifyQueue::postAfterDelete(const Quarry::Index& index, const Quarry::Index& parentIndex,
                                        std::int32_t objectType, bool flag) {
    post(std::make_unique<CNOLDataEventAfterDelete>(index, parentIndex, objectType, flag));
}

void CNOLDSNotifyQueue::postAfterChange(const Quarry::Index& index, std::int32_t kind, bool flag) {
    post(std::make_unique<CNOLDataEventAfterChange>(index, kind, flag));
}

void CNOLDSNotifyQueue::postLock(const Quarry::Index& index, const std::string& text1, const std::string& text2) {
    post(std::make_unique<CNOLDataEventLock>(index, text1, text2));
}

void CNOLDSNotifyQueue::postUnLock(const Quarry::Index& index, const std::string& text1, const std::string& text2) {
    post(std::make_unique<CNOLDataEventUnLock>(index, text1, text2));
}

void CNOLDSNotifyQueue::postAfterConnectivityChange(const Quarry::Index& index, const Quarry::Index& otherIndex,
                                                    std::int32_t kind, bool flag) {
    post(std::make_unique<CNOLDataEventAfterConnectivityChange>(index, otherIndex, kind, flag));
}

void CNOLDSNotifyQueue::postBeforeConnectivityChange(const Quarry::Index& index, const Quarry::Index& otherIndex,
                                                     std::int32_t kind, bool flag) {
    post(std::make_unique<CNOLDataEventBeforeConnectivityChange>(index, otherIndex, kind, flag));
}

void CNOLDSNotifyQueue::postBroadcastMsg(std::int32_t value1, std::int32_t value2, const std::string& text) {
    post(std::make_unique<CNOLDataEventBroadcastMsg>(value1, value2, text));
}

void CNOLDSNotifyQueue::postBeforeTransaction(std::int32_t value, bool& flag) {
    post(std::make_unique<CNOLDataEventBeforeTransaction>(value, flag));
}

void CNOLDSNotifyQueue::postAfterTransaction() {
    post(std::make_unique<CNOLDataEventAfterTransaction>());
}

void CNOLDSNotifyQueue::postAfterImport(const Quarry::Index& index, std::int32_t kind, bool) {
    post(std::make_unique<CNOLDataEventAfterImport>(index, kind));
}

void CNOLDSNotifyQueue::postBeforeImport(const Quarry::Index& index, std::int32_t kind, bool) {
    post(std::make_unique<CNOLDataEventBeforeImport>(index, kind));
}

std::int32_t CNOLDSNotifyQueue::run() {
    for (;;) {
        const std::shared_ptr<NOLTHREAD::CNOLManualEvent> stopEvent = getStopEvent();
        // The semaphore comes first, so that counts still pending are served before a stop request is seen.
        const int which = NOLTHREAD::waitForAny({m_semaphore.get(), stopEvent.get()});
        if (which != 0)
            return RUN_STOPPED;
        if (!waitWhileSuspended())
            return RUN_STOPPED;
        drain();
    }
}

void CNOLDSNotifyQueue::drain() {
    // The thread that holds the lock may be the one waiting in stop() for this thread: the wait ends at the stop
    // request too, and the owner applies what is left (applyPending).
    const std::shared_ptr<NOLTHREAD::CNOLManualEvent> stopEvent = getStopEvent();
    if (m_dataBusy->lockUnless(*stopEvent) != 0)
        return;
    try {
        applyBatch();
    } catch (...) {
        m_dataBusy->unlock();
        throw;
    }
    // While another client writes without pause the queue never empties, and this thread would take the lock again
    // as soon as it gave it back: a thread that waits for it (the window's, to paint, print or open a document)
    // takes it first, between two batches.
    m_dataBusy->unlockLettingWaitersIn(*stopEvent);
}

void CNOLDSNotifyQueue::applyPending() {
    const std::lock_guard<NOLTHREAD::CNOLBusyLock> busy(*m_dataBusy);
    while (getEventCount() > 0)
        applyBatch();
}

void CNOLDSNotifyQueue::applyBatch() {
    int counter = 0;
    bool inTransaction = false;
    CTransactionInfo info;
    const std::vector<CNOLData*> listeners = listenersCopy();
    for (;;) {
        std::unique_ptr<CNOLDataEvent> event;
        {
            CNOLCS::Lock lock(m_eventsSection);
            if (m_events.empty())
                break;
            if (counter >= BATCH_LIMIT && !inTransaction)
                break;
            // Taken out before it is applied: whatever happens while listeners see it, it is freed once.
            event = std::move(m_events.front());
            m_events.pop_front();
        }
        ++counter;
        info.state = 0;
        event->acceptVoyager(info);
        if (inTransaction && info.state == 2)
            inTransaction = false;
        else if (!inTransaction && info.state == 1)
            inTransaction = true;
        for (CNOLData* listener : listeners)
            listener->addEvent(event.get());
    }
    {
        // Each event's post counted one wake-up, and one wake-up applies a batch of up to a thousand of them (a
        // transaction whole): the count is brought to what is left, one wake-up while events wait, none when the
        // queue is empty. Left as it was, it would grow by the events of every batch, waking the worker to an empty
        // queue once for each and filling up under long operations. An event queued from now on counts its
        // wake-up after it is queued, so none is lost.
        CNOLCS::Lock lock(m_eventsSection);
        if (m_semaphore)
            m_semaphore->setCount(m_events.empty() ? 0 : 1);
    }
    if (counter == 0)
        return;
    for (CNOLData* listener : listeners) {
        // A view that fails while it refreshes must not end the notification thread.
        try {
            listener->Refresh(false);
        } catch (const CNOLDataLayerError& error) {
            listener->reportError(error, "Database Update ");
        } catch (const CNOLLoadException& error) {
            listener->reportError(error, "Database Update ");
        } catch (const std::exception& error) {
            std::cerr << "Refresh after database events failed: " << error.what() << '\n';
        }
    }
}

CNOLQRYObserver::CNOLQRYObserver(CNOLDSNotifyQueue* queue, std::shared_ptr<NOLTHREAD::CNOLSemaphore> semaphore)
    : m_queue(queue), m_semaphore(std::move(semaphore)) {}

bool CNOLQRYObserver::isConnectivityKindQueued(int kind) {
    switch (kind) {
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 11:
        return true;
    default:
        return false;
    }
}

bool CNOLQRYObserver::isAddKindQueued(int kind) {
    switch (kind) {
    case 1:
    case 2:
    case 45:
    case 53:
    case 54:
    case 55:
    case 56:
    case 57:
    case 58:
    case 59:
        return true;
    default:
        return false;
    }
}

bool CNOLQRYObserver::isDeleteKindQueued(int kind) {
    switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 41:
    case 42:
    case 43:
    case 45:
    case 46:
    case 47:
    case 48:
    case 49:
        return true;
    default:
        return false;
    }
}

bool CNOLQRYObserver::isChangeKindQueued(int kind) {
    switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 10:
    case 13:
    case 15:
    case 21:
    case 23:
    case 27:
    case 28:
    case 29:
    case 33:
    case 34:
    case 35:
    case 45:
    case 46:
    case 49:
        return true;
    default:
        return false;
    }
}

template <class F>
void CNOLQRYObserver::guarded(F&& post, bool wake) {
    try {
        post();
        // The event is queued before the worker is woken for it.
        if (wake && !m_semaphore->release(1))
            std::cerr << "Database event queued without waking the notification thread: the count is full\n";
    } catch (const std::exception& error) {
        std::cerr << "Database event lost: " << error.what() << '\n';
    } catch (...) {
        std::cerr << "Database event lost\n";
    }
}

void CNOLQRYObserver::OnBeforeTransaction(int sessionId, bool& skip) {
    guarded([&] { m_queue->postBeforeTransaction(sessionId, skip); }, false);
}

void CNOLQRYObserver::OnAfterTransaction() {
    guarded([&] { m_queue->postAfterTransaction(); }, false);
}

void CNOLQRYObserver::OnAfterAdd(const Quarry::Index& index, const Quarry::Index& parentIndex, int kind, bool byOther) {
    if (isAddKindQueued(kind))
        guarded([&] { m_queue->postAfterAdd(index, parentIndex, kind, byOther); }, true);
}

void CNOLQRYObserver::OnAfterDelete(const Quarry::Index& index, const Quarry::Index& parentIndex, int kind,
                                    bool byOther) {
    if (isDeleteKindQueued(kind))
        guarded([&] { m_queue->postAfterDelete(index, parentIndex, kind, byOther); }, true);
}

void CNOLQRYObserver::OnAfterChange(const Quarry::Index& index, int kind, bool byOther) {
    if (isChangeKindQueued(kind))
        guarded([&] { m_queue->postAfterChange(index, kind, byOther); }, true);
}

void CNOLQRYObserver::OnBeforeConnectivityChange(const Quarry::Index& index, const Quarry::Index& otherIndex, int kind,
                                                 bool byOther) {
    if (isConnectivityKindQueued(kind))
        guarded([&] { m_queue->postBeforeConnectivityChange(index, otherIndex, kind, byOther); }, true);
}

void CNOLQRYObserver::OnAfterConnectivityChange(const Quarry::Index& index, const Quarry::Index& otherIndex, int kind,
                                                bool byOther) {
    if (isConnectivityKindQueued(kind))
        guarded([&] { m_queue->postAfterConnectivityChange(index, otherIndex, kind, byOther); }, true);
}

void CNOLQRYObserver::OnAfterImport(const Quarry::Index& index, int kind, bool byOther) {
    guarded([&] { m_queue->postAfterImport(index, kind, byOther); }, true);
}

void CNOLQRYObserver::OnLock(const Quarry::Index& index, const Quarry::String& text1, const Quarry::String& text2) {
    guarded([&] { m_queue->postLock(index, text1.str(), text2.str()); }, true);
}

void CNOLQRYObserver::OnUnLock(const Quarry::Index& index, const Quarry::String& text1, const Quarry::String& text2) {
    guarded([&] { m_queue->postUnLock(index, text1.str(), text2.str()); }, true);
}

void CNOLQRYObserver::OnBroadcastValues(int value1, int value2, const Quarry::String& text) {
    guarded([&] { m_queue->postBroadcastMsg(value1, value2, text.str()); }, true);
}

} // namespace NOL::NOLDATALAYER
