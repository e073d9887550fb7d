#pragma once

// Nothing leaves the printing interfaces: each operation runs inside runGuarded, which writes a failure to the standard
// error stream, named by the component and the operation, and answers the operation's fallback instead.

#include <cstdio>
#include <exception>

namespace NOL::NOLAPP {

template <class T, class F>
T runGuarded(const char* component, const char* operation, T fallback, F&& work) noexcept {
    try {
        return work();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s failed: %s\n", component, operation, e.what());
    } catch (...) {
        std::fprintf(stderr, "%s: %s failed: unknown exception\n", component, operation);
    }
    return fallback;
}

template <class F>
void runGuardedVoid(const char* component, const char* operation, F&& work) noexcept {
    runGuarded(component, operation, 0, [&] {
        work();
        return 0;
    });
}

} // namespace NOL::NOLAPP
