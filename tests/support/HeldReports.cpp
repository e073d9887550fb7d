/*
 * Gates each change report on the database's event thread. The test opens the gate one report at a
 * time, or for good. The constructor's hook shares State with the test through a shared_ptr.
 */
#include "tests/support/HeldReports.h"

#include "platform/quarry/QuarryFaults.h"
#include "tests/support/MarkingQueue.h"

namespace NOL::TEST {

void HeldReports::State::hold() {
    std::unique_lock<std::mutex> lock(mutex);
    ++arrived;
    changed.notify_all();
    // The report waits until passAll is called or the test has allowed more reports than have
    // passed.
    changed.wait(lock, [&] { return all || passed < allowed; });
    ++passed;
    changed.notify_all();
}

HeldReports::HeldReports() {
    Quarry::Faults::DelayChangeReports([state = m_state] { state->hold(); });
}

HeldReports::~HeldReports() {
    Quarry::Faults::DelayChangeReports({});
    passAll();
}

bool HeldReports::passOne() {
    std::unique_lock<std::mutex> lock(m_state->mutex);
    // Passing report 1 means waiting for arrived to reach 2. At that point the event thread has
    // finished report 1 and reached the next one.
    const int next = ++m_state->allowed + 1;
    m_state->changed.notify_all();
    return m_state->changed.wait_for(lock, notificationTimeLimit, [&] { return m_state->arrived >= next; });
}

void HeldReports::passAll() {
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->all = true;
    }
    m_state->changed.notify_all();
}

} // namespace NOL::TEST
