#pragma once

// Nothing escapes an exported entry point or operation: each runs its body through guarded(), which catches
// everything, reports it and answers the failure value. Reports go to the engine's output channel when it has one,
// else to the standard error stream.

#include <exception>
#include <string>
#include <utility>

namespace NOL::NOLAPP {

// Reports "Error: <where>: <what>" as one line. Never throws.
void reportEngineError(const std::string& where, const std::string& what) noexcept;

template <class Result, class Body>
Result guarded(const char* where, Result failure, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (const std::exception& e) {
        reportEngineError(where, e.what());
    } catch (...) {
        reportEngineError(where, "unknown exception");
    }
    return failure;
}

// For bodies that answer nothing.
template <class Body>
void guardedVoid(const char* where, Body&& body) noexcept {
    guarded(where, 0, [&] {
        std::forward<Body>(body)();
        return 0;
    });
}

} // namespace NOL::NOLAPP
