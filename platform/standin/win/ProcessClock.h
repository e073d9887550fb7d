#pragma once

// Windows only. The measure of a cold start that the stand-in host (--timing) and the baseline of its benchmark
// both print: milliseconds from this process's creation to now.

#include <windows.h>

namespace Standin {

inline long long millisecondsSinceStart() {
    FILETIME created, exited, kernel, user, now;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return -1;
    GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<long long>(t.dwHighDateTime) << 32) | static_cast<long long>(t.dwLowDateTime);
    };
    return (ticks(now) - ticks(created)) / 10000;
}

} // namespace Standin
