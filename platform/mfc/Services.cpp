/*
 * Keeps the process's installed tick source and timer service as atomic pointers: each setter
 * swaps in the new pointer and answers the old one, and each getter falls back to the defaults
 * while none is installed.
 */
#include "platform/mfc/Defaults.h"
#include "platform/mfc/Ticks.h"
#include "platform/mfc/TimerService.h"

#include <atomic>

namespace Mfc {
namespace {

std::atomic<ITickSource*> installedTicks{nullptr};
std::atomic<ITimerService*> installedTimers{nullptr};

} // namespace

ITickSource* setTickSource(ITickSource* source) noexcept {
    return installedTicks.exchange(source);
}

Tick tickCount() noexcept {
    ITickSource* source = installedTicks.load();
    return (source ? *source : Defaults::tickSource()).tickCount();
}

ITimerService* setTimerService(ITimerService* service) noexcept {
    return installedTimers.exchange(service);
}

ITimerService& timerService() noexcept {
    ITimerService* service = installedTimers.load();
    return service ? *service : Defaults::timerService();
}

bool CUiTimer::start(unsigned milliseconds, std::function<void()> callback, ITimerService* service) noexcept {
    // Stopping first kills a running timer on the service that started it, before m_service is
    // replaced by the new one.
    stop();
    m_service = service ? service : &timerService();
    m_id = m_service->startTimer(milliseconds, std::move(callback));
    return m_id != 0;
}

void CUiTimer::stop() noexcept {
    if (m_id != 0)
        m_service->killTimer(m_id);
    m_id = 0;
}

} // namespace Mfc
