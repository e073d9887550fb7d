#pragma once

// Carrying the design database's change callbacks into the model. The database calls its observers on a thread of
// its own; the engine must not touch its model there. CNOLQRYObserver filters the callbacks, copies each one that
// matters into a data event and queues it in CNOLDSNotifyQueue, releasing one count of the queue's semaphore. The
// queue is also the notification thread: woken by the semaphore, it hands the queued events in batches to its
// listeners (CNOLData::addEvent) while it holds their data-busy lock, and refreshes each listener once per batch.
//
// The threading support here (CNOLCS, CNOLLockedValue, CNOLThread; the waitables in NOLWaitable.h) is written on
// the C++ standard library only, so that it builds and is checked by the sanitizers on every platform.

#include "datastore/NOLDataEvent.h"
#include "datastore/NOLWaitable.h"
#include "platform/quarry/QuarryEvents.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace NOL::NOLDATALAYER {
class CNOLData;
}

namespace NOL::NOLTHREAD {

// A critical section with a count of how often it is entered. Recursive, like the sections it stands for.
class CNOLCS {
public:
    CNOLCS() = default;
    CNOLCS(const CNOLCS&) = delete;
    CNOLCS& operator=(const CNOLCS&) = delete;

    void lock() {
        m_section.lock();
        ++m_count;
    }
    void unlock() {
        --m_count;
        m_section.unlock();
    }
    bool isLocked() const { return m_count.load() > 0; }

    // Holds a section for a scope; a null section is no lock.
    class Lock {
    public:
        Lock() = default;
        explicit Lock(CNOLCS& section) : m_section(&section) { m_section->lock(); }
        ~Lock() {
            if (m_section)
                m_section->unlock();
        }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        CNOLCS* m_section = nullptr;
    };

private:
    std::recursive_mutex m_section;
    std::atomic<std::int32_t> m_count{0};
};

// One value that several threads read and write, each access under its own section.
template <class T>
class CNOLLockedValue {
public:
    CNOLLockedValue() = default;
    explicit CNOLLockedValue(T value) : m_value(std::move(value)) {}

    T get() const {
        CNOLCS::Lock lock(m_section);
        return m_value;
    }
    void set(T value) {
        CNOLCS::Lock lock(m_section);
        m_value = std::move(value);
    }

private:
    mutable CNOLCS m_section;
    T m_value{};
};

// Makes a thread object lockable as a whole.
class CNOLVTSGuard : public CNOLCS {};

// Base of the engine's worker threads. run() is the thread's work; it returns RUN_STOPPED when it ends because
// stop() asked it to, which makes the thread set its stopped event. A derived class must call stop() in its own
// destructor, before its members go.
class CNOLThread : public CNOLVTSGuard {
public:
    // run() ended on request.
    static constexpr std::int32_t RUN_STOPPED = 1;

    CNOLThread();
    virtual ~CNOLThread();
    CNOLThread(const CNOLThread&) = delete;
    CNOLThread& operator=(const CNOLThread&) = delete;

    // Starts the thread once; false when it was started before.
    bool start();
    // Asks a running thread to stop and waits until it has ended; returns at once when it is not running. The stop
    // event stays set. Must not be called from the thread itself, nor while holding a lock the thread waits for
    // without also watching its stop event.
    void stop();
    bool isRunning() const { return m_running.load(); }
    // Holds the thread at its next wake-up until resume(); a stop request still ends it.
    void suspend();
    void resume();
    // The code run() returned; 0 until the thread ended.
    std::int32_t getExitCode() const { return m_exitCode.load(); }
    std::thread::id getThreadId() const { return m_threadId.get(); }

protected:
    virtual std::int32_t run() = 0;
    // For run(): waits while the thread is suspended; false when a stop was asked for meanwhile.
    bool waitWhileSuspended();

    std::shared_ptr<CNOLManualEvent> getStopEvent() const { return m_stopEvent.get(); }

private:
    void threadProc();

    std::thread m_thread;
    CNOLLockedValue<std::shared_ptr<CNOLManualEvent>> m_stopEvent;
    CNOLLockedValue<std::shared_ptr<CNOLManualEvent>> m_stoppedEvent;
    CNOLLockedValue<std::thread::id> m_threadId;
    CNOLManualEvent m_resumeEvent{true};
    std::atomic<bool> m_running{false};
    std::atomic<std::int32_t> m_exitCode{0};
    std::mutex m_control;
};

} // namespace NOL::NOLTHREAD

namespace NOL::NOLDATALAYER {

// Marks transaction brackets while the notification thread drains its queue: 1 after a before-transaction event,
// 2 after an after-transaction event, 0 for every other kind.
class CTransactionInfo : public CNOLDataEventVoyager {
public:
    void acceptEvent(CNOLDataEventBeforeTransaction*) override { state = 1; }
    void acceptEvent(CNOLDataEventAfterTransaction*) override { state = 2; }
    using CNOLDataEventVoyager::acceptEvent;

    std::int32_t state = 0;
};

// The notification queue and thread of one project. Database callback threads post events (under the queue's own
// locks only, never the data-busy lock); the worker applies them in batches under the data-busy lock.
class CNOLDSNotifyQueue : public NOLTHREAD::CNOLThread {
public:
    // At most this many events per wake-up, unless a transaction bracket is open.
    static constexpr int BATCH_LIMIT = 1000;

    // dataBusy: the listeners' data-busy lock, held for each batch (not owned). semaphore: one count per queued event
    // that wakes the worker (shared with the observer).
    CNOLDSNotifyQueue(NOLTHREAD::CNOLBusyLock& dataBusy, std::shared_ptr<NOLTHREAD::CNOLSemaphore> semaphore);
    // Stops the thread and frees the events that were never applied.
    ~CNOLDSNotifyQueue() override;

    void addListener(CNOLData* listener);
    void removeListener(CNOLData* listener);

    // Posting: builds the event and queues it; the semaphore is the caller's business.
    virtual void postBeforeAdd(const Quarry::Index&, const Quarry::Index&, std::int32_t, bool) {}
    virtual void postBeforeDelete(const Quarry::Index&, const Quarry::Index&, std::int32_t, bool) {}
    virtual void postBeforeChange(const Quarry::Index&, std::int32_t, bool) {}
    virtual void postAfterAdd(const Quarry::Index& index, const Quarry::Index& parentIndex, std::int32_t objectType,
                              bool flag);
    virtual void postAfterDelete(const Quarry::Index& index, const Quarry::Index& parentIndex, std::int32_t objectType,
                                 bool flag);
    virtual void postAfterChange(const Quarry::Index& index, std::int32_t kind, bool flag);
    virtual void postLock(const Quarry::Index& index, const std::string& text1, const std::string& text2);
    virtual void postUnLock(const Quarry::Index& index, const std::string& text1, const std::string& text2);
    virtual void postAfterConnectivityChange(const Quarry::Index& index, const Quarry::Index& otherIndex,
                                             std::int32_t kind, bool flag);
    virtual void postBeforeConnectivityChange(const Quarry::Index& index, const Quarry::Index& otherIndex,
                                              std::int32_t kind, bool flag);
    virtual void postBroadcastMsg(std::int32_t value1, std::int32_t value2, const std::string& text);
    virtual void postBeforeTransaction(std::int32_t value, bool& flag);
    virtual void postAfterTransaction();
    void postAfterImport(const Quarry::Index& index, std::int32_t kind, bool flag);
    void postBeforeImport(const Quarry::Index& index, std::int32_t kind, bool flag);

    // Events waiting for the worker.
    std::size_t getEventCount() const;
    // For the owner once stop() returned: applies every event still queued on the calling thread, under the
    // data-busy lock (which the caller may already hold), in batches with one refresh each. A worker stopped while
    // it waited for the lock leaves its events here, so that none is lost.
    void applyPending();

protected:
    std::int32_t run() override;

private:
    void post(std::unique_ptr<CNOLDataEvent> event);
    // One wake-up: a batch of events under the data-busy lock, then one refresh per listener. Applies nothing when
    // a stop is asked for while another thread holds the lock: that thread may be the one stopping this worker.
    void drain();
    // A batch of events, then one refresh per listener; the caller holds the data-busy lock.
    void applyBatch();
    std::vector<CNOLData*> listenersCopy() const;

    NOLTHREAD::CNOLBusyLock* m_dataBusy;
    std::shared_ptr<NOLTHREAD::CNOLSemaphore> m_semaphore;
    mutable NOLTHREAD::CNOLCS m_listenersSection;
    std::vector<CNOLData*> m_listeners;
    mutable NOLTHREAD::CNOLCS m_eventsSection;
    std::deque<std::unique_ptr<CNOLDataEvent>> m_events;
};

// The database observer of one project: filters the callbacks, queues the ones that matter and wakes the worker.
// It never takes the data-busy lock and never throws back into the database.
class CNOLQRYObserver : public Quarry::EventObserver, public Quarry::BroadcastObserver {
public:
    // Neither is owned; both must outlive the observer's registration.
    CNOLQRYObserver(CNOLDSNotifyQueue* queue, std::shared_ptr<NOLTHREAD::CNOLSemaphore> semaphore);

    void OnBeforeTransaction(int sessionId, bool& skip) override;
    void OnAfterTransaction() override;
    void OnBeforeAdd(const Quarry::Index&, const Quarry::Index&, int, bool) override {}
    void OnAfterAdd(const Quarry::Index& index, const Quarry::Index& parentIndex, int kind, bool byOther) override;
    void OnBeforeDelete(const Quarry::Index&, const Quarry::Index&, int, bool) override {}
    void OnAfterDelete(const Quarry::Index& index, const Quarry::Index& parentIndex, int kind, bool byOther) override;
    void OnBeforeChange(const Quarry::Index&, int, bool) override {}
    void OnAfterChange(const Quarry::Index& index, int kind, bool byOther) override;
    void OnBeforeConnectivityChange(const Quarry::Index& index, const Quarry::Index& otherIndex, int kind,
                                    bool byOther) override;
    void OnAfterConnectivityChange(const Quarry::Index& index, const Quarry::Index& otherIndex, int kind,
                                   bool byOther) override;
    void OnBeforeImport(const Quarry::Index&, int, bool) override {}
    void OnAfterImport(const Quarry::Index& index, int kind, bool byOther) override;
    void OnLock(const Quarry::Index& index, const Quarry::String& text1, const Quarry::String& text2) override;
    void OnUnLock(const Quarry::Index& index, const Quarry::String& text1, const Quarry::String& text2) override;
    void OnBroadcastValues(int value1, int value2, const Quarry::String& text) override;

    // The filters: which kinds of each callback are queued.
    static bool isConnectivityKindQueued(int kind);
    static bool isAddKindQueued(int kind);
    static bool isDeleteKindQueued(int kind);
    static bool isChangeKindQueued(int kind);

private:
    // Runs a posting step; a failure (out of memory) is reported on the standard error stream, never thrown back.
    template <class F>
    void guarded(F&& post, bool wake);

    CNOLDSNotifyQueue* m_queue;
    std::shared_ptr<NOLTHREAD::CNOLSemaphore> m_semaphore;
};

} // namespace NOL::NOLDATALAYER
