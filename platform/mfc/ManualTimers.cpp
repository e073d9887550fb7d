#include "platform/mfc/ManualTimers.h"

#include "platform/mfc/Failure.h"

#include <algorithm>

namespace Mfc {

TimerId CManualTimerService::startTimer(unsigned milliseconds, std::function<void()> callback) noexcept {
    if (!callback)
        return 0;
    try {
        const std::uint64_t period = std::max(milliseconds, kTimerMinimumMilliseconds);
        auto held = std::make_shared<std::function<void()>>(std::move(callback));
        const TimerId id = ++m_lastId;
        m_timers.emplace(id, Timer{period, m_clock.now() + period, std::move(held)});
        return id;
    } catch (...) {
        return 0;
    }
}

void CManualTimerService::killTimer(TimerId id) noexcept {
    m_timers.erase(id);
}

void CManualTimerService::advance(std::uint64_t milliseconds) {
    const std::uint64_t end = m_clock.now() + milliseconds;
    for (;;) {
        // Ids grow with the start order, so the first of the earliest due is the earlier started.
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
            if (it->second.due <= end && (next == m_timers.end() || it->second.due < next->second.due))
                next = it;
        if (next == m_timers.end())
            break;
        m_clock.set(next->second.due);
        next->second.due += next->second.period;
        // The callback is held for its run: it may kill its own timer.
        const std::shared_ptr<std::function<void()>> callback = next->second.callback;
        runReported("timer callback", *callback);
    }
    m_clock.set(end);
}

} // namespace Mfc
