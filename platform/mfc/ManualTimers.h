#pragma once

// The manual clock: time stands still until it is advanced, and advancing it fires the timers that come due, in
// due order, each at its own due time. The native build runs its user-interface timers on it, and tests drive
// them step by step.

#include "platform/mfc/MfcExport.h"
#include "platform/mfc/Ticks.h"
#include "platform/mfc/TimerService.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Mfc {

class CManualClock : public ITickSource {
public:
    // Milliseconds since an origin of the caller's choice; the tick is their low 32 bits, so a clock may start
    // just before the wrap.
    explicit CManualClock(std::uint64_t start = 0) : m_now(start) {}

    Tick tickCount() override { return static_cast<Tick>(m_now); }
    std::uint64_t now() const { return m_now; }
    void set(std::uint64_t now) { m_now = now; }

private:
    std::uint64_t m_now;
};

class NOL_MFC_API CManualTimerService : public ITimerService {
public:
    explicit CManualTimerService(CManualClock& clock) : m_clock(clock) {}

    TimerId startTimer(unsigned milliseconds, std::function<void()> callback) noexcept override;
    void killTimer(TimerId id) noexcept override;

    // Moves the clock on by the given time, firing every timer that comes due on the way: the earliest due first
    // (the earlier started first when two are due together), with the clock standing at its due time while it
    // runs. A timer started by a callback is first due a period after that callback's time.
    void advance(std::uint64_t milliseconds);

    std::size_t runningCount() const { return m_timers.size(); }
    CManualClock& clock() { return m_clock; }

private:
    struct Timer {
        std::uint64_t period;
        std::uint64_t due;
        std::shared_ptr<std::function<void()>> callback;
    };

    CManualClock& m_clock;
    TimerId m_lastId = 0;
    std::map<TimerId, Timer> m_timers;
};

} // namespace Mfc
