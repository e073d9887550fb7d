/*
 * Builds a recursive lock, a manual-reset event and a counting semaphore on one process-wide mutex
 * and condition variable, so that a thread can wait on several of them at once through waitForAny.
 * Every state change happens under the hub mutex, and each change that can let a waiter through
 * wakes all waiters, which then retry their lists. The lock also counts its waiters and its takes
 * from free, so a holder can hand it over and wait until a waiter has taken it.
 */
#include "datastore/NOLWaitable.h"

#include <algorithm>
#include <condition_variable>

namespace NOL::NOLTHREAD {

namespace {
// One condition serves every waitable, so notify_all is needed: waiters on unrelated objects share
// it.
std::condition_variable& hubCondition() {
    static std::condition_variable condition;
    return condition;
}
} // namespace

std::mutex& CNOLWaitable::hubMutex() {
    static std::mutex mutex;
    return mutex;
}

void CNOLWaitable::notifyHub() {
    hubCondition().notify_all();
}

// Returns the position of the first waitable it acquires; earlier entries win when several are
// free, and it returns only after acquiring one.
int waitForAny(const std::vector<CNOLWaitable*>& waitables) {
    std::unique_lock<std::mutex> lock(CNOLWaitable::hubMutex());
    for (;;) {
        for (std::size_t i = 0; i < waitables.size(); ++i)
            if (waitables[i]->tryAcquireLocked())
                return static_cast<int>(i);
        // Waiters are counted before sleeping and uncounted after each wake, all under the hub
        // lock, so the counts are exact whenever another thread reads them.
        for (CNOLWaitable* waitable : waitables)
            waitable->noteWaitersLocked(1);
        hubCondition().wait(lock);
        for (CNOLWaitable* waitable : waitables)
            waitable->noteWaitersLocked(-1);
    }
}

void CNOLBusyLock::lock() {
    waitForAny({this});
}

bool CNOLBusyLock::try_lock() {
    const std::lock_guard<std::mutex> lock(hubMutex());
    return tryAcquireLocked();
}

void CNOLBusyLock::unlock() {
    bool wake = false;
    {
        const std::lock_guard<std::mutex> lock(hubMutex());
        // An unlock of a free lock, or by a thread that does not hold it, changes nothing.
        if (m_depth == 0 || m_owner != std::this_thread::get_id())
            return; // not held by this thread: nothing to give back
        if (--m_depth == 0) {
            m_owner = std::thread::id();
            // Waiters are woken only when the last recursive hold goes and someone waits; the
            // notify comes after the hub lock is released.
            wake = m_waiters > 0;
        }
    }
    if (wake)
        notifyHub();
}

int CNOLBusyLock::lockUnless(CNOLManualEvent& event) {
    // 0 means the lock was taken, 1 that the event was acquired first.
    return waitForAny({this, &event});
}

void CNOLBusyLock::unlockLettingWaitersIn(CNOLManualEvent& event) {
    std::unique_lock<std::mutex> lock(hubMutex());
    if (m_depth == 0 || m_owner != std::this_thread::get_id())
        return;
    if (--m_depth > 0)
        return;
    m_owner = std::thread::id();
    if (m_waiters == 0)
        return;
    // m_taken grows on each take from free, so a changed value after the wait shows that a waiter
    // got the lock.
    const std::uint64_t taken = m_taken;
    ++m_yielding;
    notifyHub();
    // A waiter ends its wait and takes the lock in one hold of the hub lock, and tells this thread as it ends it
    // (noteWaitersLocked): the lock taken, or nobody left waiting for it, is seen at the next check.
    hubCondition().wait(lock, [&] { return m_taken != taken || m_waiters == 0 || event.m_signalled; });
    --m_yielding;
}

void CNOLBusyLock::noteWaitersLocked(int change) {
    m_waiters += change;
    // A leaving waiter wakes the hub while some holder is yielding, so that holder rechecks
    // whether anyone still waits.
    if (change < 0 && m_yielding > 0)
        notifyHub();
}

bool CNOLBusyLock::isHeldByThisThread() const {
    const std::lock_guard<std::mutex> lock(hubMutex());
    return m_depth > 0 && m_owner == std::this_thread::get_id();
}

bool CNOLBusyLock::tryAcquireLocked() {
    const std::thread::id self = std::this_thread::get_id();
    if (m_depth > 0 && m_owner != self)
        return false;
    // Only a take from free counts, so the holder's recursive takes never look like a handover.
    if (m_depth == 0)
        ++m_taken;
    m_owner = self;
    ++m_depth;
    return true;
}

void CNOLManualEvent::set() {
    {
        const std::lock_guard<std::mutex> lock(hubMutex());
        m_signalled = true;
    }
    notifyHub();
}

// No wake here: clearing the event cannot let any waiter through.
void CNOLManualEvent::reset() {
    const std::lock_guard<std::mutex> lock(hubMutex());
    m_signalled = false;
}

bool CNOLManualEvent::isSet() const {
    const std::lock_guard<std::mutex> lock(hubMutex());
    return m_signalled;
}

bool CNOLSemaphore::release(std::int64_t count) {
    {
        const std::lock_guard<std::mutex> lock(hubMutex());
        // For example, with maximum 4 and count 3, release(2) gives false and leaves the count at
        // 3; release(0) is refused too.
        if (count <= 0 || m_count + count > m_maximum)
            return false;
        m_count += count;
    }
    notifyHub();
    return true;
}

void CNOLSemaphore::setCount(std::int64_t count) {
    {
        const std::lock_guard<std::mutex> lock(hubMutex());
        // For example, with maximum 4, setCount(9) gives 4 and setCount(-2) gives 0.
        m_count = std::clamp<std::int64_t>(count, 0, m_maximum);
    }
    notifyHub();
}

std::int64_t CNOLSemaphore::getCount() const {
    const std::lock_guard<std::mutex> lock(hubMutex());
    return m_count;
}

bool CNOLSemaphore::tryAcquireLocked() {
    if (m_count == 0)
        return false;
    --m_count;
    return true;
}

} // namespace NOL::NOLTHREAD
