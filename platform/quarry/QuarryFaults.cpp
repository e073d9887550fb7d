/*
 * Test hooks that make named internal calls fail on demand, with Check as the single gate each
 * guarded call passes through. Callers arm a call by name (FailNext, FailAfter, FailAlways) or arm
 * the N-th guarded call of one thread by position (StartCounting, FailNth). All settings sit in
 * one process-wide table behind a mutex, with an atomic flag so that Check returns at once while
 * nothing is armed. DelayChangeReports installs a function that BeforeChangeReport runs.
 */
#include "platform/quarry/QuarryFaults.h"

#include "platform/quarry/QuarryErrors.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace Quarry {

namespace {

struct Armed {
    int passes = 0;    // calls let through before the failures start
    int remaining = 0; // -1: always
    int hits = 0;
    Result failure;
};

struct Table {
    std::mutex mutex;
    // The transparent comparator lets Check look up a string_view without building a std::string.
    std::map<std::string, Armed, std::less<>> calls;
    std::atomic<bool> any{false};
    // Counting and failing by position, for one thread.
    std::thread::id positional;
    bool counting = false;
    int count = 0;
    int failAt = 0;   // 0: none
    int failLeft = 0; // the calls still to fail from failAt on
    Result positionalFailure;
    std::string refused;
    // Set by DelayChangeReports; shared, so that clearing it never frees a function an event thread runs.
    std::shared_ptr<const std::function<void()>> hold;
    std::atomic<bool> holding{false};
};

Table& table() {
    static Table* t = new Table(); // never destroyed: calls made at exit still find it
    return *t;
}

// Re-arming a call resets its passes, remaining count and hits. A passing Result stands for "use
// the default" and is replaced by an Injected failure naming the call; a failing Result is kept as
// given.
void arm(const std::string& call, int times, const Result& failure, int passes = 0) {
    Table& t = table();
    std::lock_guard<std::mutex> g(t.mutex);
    Armed& a = t.calls[call];
    a.passes = passes < 0 ? 0 : passes;
    a.remaining = times;
    a.hits = 0;
    a.failure = failure ? Result::Failure(eErrorDesign, ErrorCode::Injected, "Injected failure of " + call) : failure;
    t.any = true;
}

} // namespace

void Faults::FailNext(const std::string& call, int times, const Result& failure) {
    // A count below 1 is raised to 1. FailAlways instead stores -1, which Check never decrements.
    arm(call, times < 1 ? 1 : times, failure);
}

void Faults::FailAfter(const std::string& call, int passes, int times, const Result& failure) {
    arm(call, times < 1 ? 1 : times, failure, passes);
}

void Faults::FailAlways(const std::string& call, const Result& failure) {
    arm(call, -1, failure);
}

void Faults::Clear(const std::string& call) {
    Table& t = table();
    std::lock_guard<std::mutex> g(t.mutex);
    t.calls.erase(call);
    t.any = !t.calls.empty();
}

void Faults::ClearAll() {
    Table& t = table();
    std::lock_guard<std::mutex> g(t.mutex);
    t.calls.clear();
    t.counting = false;
    t.failAt = 0;
    t.refused.clear();
    t.any = false;
    t.hold.reset();
    t.holding = false;
}

void Faults::StartCounting() {
    Table& t = table();
    std::lock_guard<std::mutex> g(t.mutex);
    t.positional = std::this_thread::get_id();
    t.counting = true;
    t.count = 0;
    t.any = true;
}

int Faults::StopCounting() {
    Table& t = table();
    std::lock_guard<std::mutex> g(t.mutex);
    t.counting = false;
    // The flag stays set while named calls or a positional failure are still armed.
    t.any = !t.calls.empty() || t.failAt > 0;
    return t.count;
}

void Faults::FailNth(int position, const Result& failure) {
    FailNthInARow(position, 1, failure);
}

void Faults::FailNthInARow(int position, int times, const Result& failure) {
    Table& t = table();
    std::lock_guard<std::mutex> g(t.mutex);
    t.positional = std::this_thread::get_id();
    t.count = 0;
    // Counting restarts at 0. For example, FailNthInARow(3, 2) lets calls 1 and 2 of this thread
    // through, fails calls 3 and 4, then disarms.
    t.failAt = position < 1 ? 1 : position;
    t.failLeft = times < 1 ? 1 : times;
    t.positionalFailure = failure;
    t.refused.clear();
    t.any = true;
}

std::string Faults::GetRefusedCall() {
    Table& t = table();
    std::lock_guard<std::mutex> g(t.mutex);
    return t.refused;
}

int Faults::GetHits(const std::string& call) {
    Table& t = table();
    std::lock_guard<std::mutex> g(t.mutex);
    auto it = t.calls.find(call);
    return it == t.calls.end() ? 0 : it->second.hits;
}

void Faults::DelayChangeReports(std::function<void()> hold) {
    Table& t = table();
    std::lock_guard<std::mutex> g(t.mutex);
    t.hold = hold ? std::make_shared<const std::function<void()>>(std::move(hold)) : nullptr;
    t.holding = t.hold != nullptr;
}

bool Faults::ChangeReportsDelayed() {
    return table().holding.load();
}

void Faults::BeforeChangeReport() {
    Table& t = table();
    // The function is copied under the mutex but run outside it, so it may call back into Faults
    // without deadlock, and a concurrent clear cannot free it mid-run.
    std::shared_ptr<const std::function<void()>> hold;
    {
        std::lock_guard<std::mutex> g(t.mutex);
        hold = t.hold;
    }
    if (hold)
        (*hold)();
}

Result Faults::Check(const char* call) {
    Table& t = table();
    // A relaxed load is enough for this quick exit; the real decision is made under the mutex.
    if (!t.any.load(std::memory_order_relaxed) || !call)
        return {};
    std::lock_guard<std::mutex> g(t.mutex);
    // Only the thread that armed the positional mode is counted; calls on other threads skip
    // straight to the named lookup.
    if ((t.counting || t.failAt > 0) && t.positional == std::this_thread::get_id()) {
        ++t.count;
        if (t.failAt > 0 && t.count >= t.failAt) {
            if (--t.failLeft == 0)
                t.failAt = 0;
            // Every refused call name is appended, comma-separated, for GetRefusedCall.
            t.refused += (t.refused.empty() ? "" : ", ") + std::string(call);
            const Result& f = t.positionalFailure;
            return f ? Result::Failure(eErrorDesign, ErrorCode::Injected, std::string("Injected failure of ") + call)
                     : f;
        }
    }
    auto it = t.calls.find(std::string_view(call));
    // A remaining count of 0 means the arming is used up, and the call passes.
    if (it == t.calls.end() || it->second.remaining == 0)
        return {};
    Armed& a = it->second;
    // FailAfter("x", 2, 1) lets the first two calls through, fails the third, and passes every
    // call after it.
    if (a.passes > 0) {
        --a.passes;
        return {};
    }
    if (a.remaining > 0)
        --a.remaining;
    ++a.hits;
    return a.failure;
}

} // namespace Quarry
