#pragma once

// Waitables: events, semaphores and the data-busy lock keep their state under one process-wide hub lock and
// announce changes on one hub condition, so that a thread can wait for any of several at once (a worker waits for
// its data-busy lock or its stop request). Written on the C++ standard library only.

#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace NOL::NOLTHREAD {

// Something a thread can wait for. Every waitable of the process keeps its state under one hub lock and announces
// changes on one hub condition, so that a thread can wait for any of several waitables at once.
class CNOLWaitable {
public:
    virtual ~CNOLWaitable() = default;

protected:
    friend int waitForAny(const std::vector<CNOLWaitable*>& waitables);
    // Under the hub lock: true when signalled, taking what a satisfied wait takes (a semaphore count).
    virtual bool tryAcquireLocked() = 0;
    // Under the hub lock: a thread starts (+1) or ends (-1) waiting for this waitable.
    virtual void noteWaitersLocked(int /*change*/) {}
    static std::mutex& hubMutex();
    static void notifyHub();
};

// Waits without time limit until one of the waitables is signalled and returns its position in the list; when
// several are, the first in the list wins. The list must not be empty.
int waitForAny(const std::vector<CNOLWaitable*>& waitables);

// A manual-reset event: stays signalled from set until reset.
class CNOLManualEvent : public CNOLWaitable {
public:
    explicit CNOLManualEvent(bool signalled = false) : m_signalled(signalled) {}
    void set();
    void reset();
    bool isSet() const;

protected:
    bool tryAcquireLocked() override { return m_signalled; }

private:
    // Reads the state under the hub lock it already holds.
    friend class CNOLBusyLock;
    bool m_signalled;
};

// A counting semaphore with a maximum count. A release that would pass the maximum fails and changes nothing.
class CNOLSemaphore : public CNOLWaitable {
public:
    CNOLSemaphore(std::int64_t initial, std::int64_t maximum) : m_count(initial), m_maximum(maximum) {}
    bool release(std::int64_t count = 1);
    // Sets the count (within 0 and the maximum), without waiting.
    void setCount(std::int64_t count);
    std::int64_t getCount() const;

protected:
    bool tryAcquireLocked() override;

private:
    std::int64_t m_count;
    std::int64_t m_maximum;
};

// The data-busy lock of a provider: recursive like a critical section, and a waitable, so that a thread can wait
// for it or for a stop request, whichever comes first. A worker that waits for it can so be stopped by the very
// thread that holds it, which a plain mutex would leave waiting for ever. Meets the standard Lockable requirements.
class CNOLBusyLock : public CNOLWaitable {
public:
    CNOLBusyLock() = default;
    CNOLBusyLock(const CNOLBusyLock&) = delete;
    CNOLBusyLock& operator=(const CNOLBusyLock&) = delete;

    void lock();
    bool try_lock();
    // Gives back one level; the last level held frees the lock for the threads that wait for it.
    void unlock();
    // Takes the lock unless the event is set first: 0 when it took the lock, 1 when the event was set while another
    // thread held the lock.
    int lockUnless(CNOLManualEvent& event);
    // Gives back one level, as unlock does. When that frees the lock while other threads wait for it, returns only
    // once one of them took it, none waits any more or the event is set: a thread that takes the lock again at once
    // (a worker with more work queued) would otherwise keep it from them for as long as its work lasts.
    void unlockLettingWaitersIn(CNOLManualEvent& event);
    bool isHeldByThisThread() const;

protected:
    bool tryAcquireLocked() override;
    void noteWaitersLocked(int change) override;

private:
    std::thread::id m_owner;
    std::int64_t m_depth = 0;
    std::int64_t m_waiters = 0;
    // How often the lock was taken while free, and how many threads wait in unlockLettingWaitersIn.
    std::uint64_t m_taken = 0;
    std::int64_t m_yielding = 0;
};

} // namespace NOL::NOLTHREAD
