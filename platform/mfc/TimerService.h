#pragma once

// Periodic user-interface timers. On Windows they are thread timers: each fires on the message loop of the thread
// that started it. Natively, and in tests, a manual clock fires them when it is advanced. A timer carries its
// owner's callback; a callback that throws is reported and its timer goes on.
//
// The service interface is header-only, so a library that may not link the framework can still be handed one.

#include "platform/mfc/MfcExport.h"

#include <cstdint>
#include <functional>

namespace Mfc {

// A running timer; 0 is never given out.
using TimerId = std::uintptr_t;

// Windows fires no timer faster than this; the manual clock keeps the same floor.
constexpr unsigned kTimerMinimumMilliseconds = 10;

class ITimerService {
public:
    virtual ~ITimerService() = default;

    // Starts a timer that runs the callback every period until it is killed; 0 when none can be started. The
    // callback may kill its own timer, or start and kill others.
    virtual TimerId startTimer(unsigned milliseconds, std::function<void()> callback) noexcept = 0;
    // Kills the timer; an id that does not run is ignored. On Windows it is killed from the thread that started it.
    virtual void killTimer(TimerId id) noexcept = 0;
};

// Installs the service (null restores the default) and answers the one it replaces; the caller keeps it alive
// while it is installed and while timers it started run.
NOL_MFC_API ITimerService* setTimerService(ITimerService* service) noexcept;

// The installed service: by default the thread timers on Windows and the process's manual clock natively.
NOL_MFC_API ITimerService& timerService() noexcept;

// A timer that belongs to its owner: the owner holds it as a member, so the timer stops when the owner goes.
class NOL_MFC_API CUiTimer {
public:
    CUiTimer() = default;
    ~CUiTimer() { stop(); }
    CUiTimer(const CUiTimer&) = delete;
    CUiTimer& operator=(const CUiTimer&) = delete;

    // Starts the timer on the service (the installed one when none is given), stopping one that runs; false when
    // none could be started.
    bool start(unsigned milliseconds, std::function<void()> callback, ITimerService* service = nullptr) noexcept;
    void stop() noexcept;
    bool isRunning() const { return m_id != 0; }

private:
    ITimerService* m_service = nullptr;
    TimerId m_id = 0;
};

} // namespace Mfc
