#include "app/NOLOutputTimer.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <windows.h>

namespace NOL::NOLOUTPUT {
namespace {

// A thread timer's callback gets only its id, so the ticks are found by id: each timer drains the channel that
// started it, whichever channel was made last.
std::mutex timersLock;
std::map<UINT_PTR, std::function<void()>>& timers() {
    static std::map<UINT_PTR, std::function<void()>> map;
    return map;
}

void CALLBACK onTimer(HWND, UINT, UINT_PTR id, DWORD) {
    std::function<void()> tick;
    {
        std::lock_guard<std::mutex> guard(timersLock);
        const auto it = timers().find(id);
        if (it == timers().end())
            return;
        tick = it->second;
    }
    // Nothing may escape into the message loop of the host.
    try {
        tick();
    } catch (...) {
        std::fputs("output channel: a message could not be delivered\n", stderr);
    }
}

} // namespace

std::uintptr_t startOutputTimer(unsigned milliseconds, std::function<void()> tick) {
    const UINT_PTR id = SetTimer(nullptr, 0, milliseconds, &onTimer);
    if (id == 0)
        return 0;
    std::lock_guard<std::mutex> guard(timersLock);
    timers()[id] = std::move(tick);
    return id;
}

void stopOutputTimer(std::uintptr_t id) {
    if (id == 0)
        return;
    KillTimer(nullptr, static_cast<UINT_PTR>(id));
    std::lock_guard<std::mutex> guard(timersLock);
    timers().erase(static_cast<UINT_PTR>(id));
}

} // namespace NOL::NOLOUTPUT
