#include "platform/mfc/Defaults.h"
#include "platform/mfc/Failure.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace Mfc::Defaults {
namespace {

// Thread timers (SetTimer without a window): each fires on the message loop of the thread that started it. The
// system callback gets only the timer's id, so the callbacks are found by thread and id.
class CThreadTimerService final : public ITimerService {
public:
    TimerId startTimer(unsigned milliseconds, std::function<void()> callback) noexcept override {
        if (!callback)
            return 0;
        try {
            auto held = std::make_shared<std::function<void()>>(std::move(callback));
            std::lock_guard<std::mutex> guard(m_lock);
            const UINT_PTR id = SetTimer(nullptr, 0, milliseconds, &CThreadTimerService::onTimer);
            if (id == 0)
                return 0;
            m_callbacks[{GetCurrentThreadId(), id}] = std::move(held);
            return id;
        } catch (...) {
            return 0;
        }
    }

    void killTimer(TimerId id) noexcept override {
        if (id == 0)
            return;
        KillTimer(nullptr, static_cast<UINT_PTR>(id));
        std::lock_guard<std::mutex> guard(m_lock);
        m_callbacks.erase({GetCurrentThreadId(), static_cast<UINT_PTR>(id)});
    }

    static CThreadTimerService& instance() {
        static CThreadTimerService service;
        return service;
    }

private:
    static void CALLBACK onTimer(HWND, UINT, UINT_PTR id, DWORD) {
        std::shared_ptr<std::function<void()>> callback;
        {
            CThreadTimerService& self = instance();
            std::lock_guard<std::mutex> guard(self.m_lock);
            const auto it = self.m_callbacks.find({GetCurrentThreadId(), id});
            if (it == self.m_callbacks.end())
                return;
            callback = it->second;
        }
        // Nothing may escape into the message loop of the host; the callback may kill its own timer.
        runReported("timer callback", *callback);
    }

    std::mutex m_lock;
    std::map<std::pair<DWORD, UINT_PTR>, std::shared_ptr<std::function<void()>>> m_callbacks;
};

class CSystemTicks final : public ITickSource {
public:
    Tick tickCount() override { return GetTickCount(); }
};

} // namespace

ITimerService& timerService() noexcept {
    return CThreadTimerService::instance();
}

ITickSource& tickSource() noexcept {
    static CSystemTicks ticks;
    return ticks;
}

HINSTANCE moduleOfAddress(const void* address) noexcept {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module))
        return nullptr;
    return module;
}

HINSTANCE programModule() noexcept {
    return GetModuleHandleW(nullptr);
}

} // namespace Mfc::Defaults
