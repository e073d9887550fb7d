/*
 * Keeps one process-wide failure reporter behind a mutex and routes reports through it.
 * reportFailure copies the reporter under the lock and calls it after the lock is released, so a
 * reporter may itself install another without deadlock. An empty reporter means the report goes to
 * standard error as a line. runReported wraps a call and reports whatever escapes it.
 */
#include "platform/mfc/Failure.h"

#include <cstdio>
#include <exception>
#include <mutex>
#include <utility>

namespace Mfc {
namespace {

std::mutex reporterLock;

FailureReporter& reporter() {
    static FailureReporter installed;
    return installed;
}

} // namespace

FailureReporter setFailureReporter(FailureReporter next) {
    std::lock_guard<std::mutex> guard(reporterLock);
    // Swaps the new reporter in under the lock and returns the old one, so a caller can put it
    // back later.
    return std::exchange(reporter(), std::move(next));
}

void reportFailure(std::string_view where, std::string_view what) noexcept {
    try {
        std::string text(where);
        text += ": ";
        text += what;
        FailureReporter current;
        {
            std::lock_guard<std::mutex> guard(reporterLock);
            current = reporter();
        }
        if (current)
            current(text);
        else
            std::fprintf(stderr, "%s\n", text.c_str());
    } catch (...) {
        // A reporter that fails, or no memory for the text: the failure goes unreported rather than escaping.
    }
}

bool runReported(std::string_view where, const std::function<void()>& call) noexcept {
    try {
        call();
        return true;
    } catch (const std::exception& error) {
        reportFailure(where, error.what());
    } catch (...) {
        reportFailure(where, "an unknown exception");
    }
    return false;
}

} // namespace Mfc
