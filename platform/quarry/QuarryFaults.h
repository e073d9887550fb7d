#pragma once

// Failure injection for tests: a chosen call fails once, a number of times, or always, without touching the
// design, so that a caller's error paths can be shown. Calls are named "Interface::Call" ("INet::SetLabel",
// "ISnapshot::CommitTransaction", "QRYPI::AttachSubClient", "LockerT::Lock", "IUIDManager::GetNet"); the
// storage steps are "Storage::Write" (writing a change to the file; the change is undone in memory) and
// "Storage::Open".

#include "platform/quarry/QuarryExport.h"
#include "platform/quarry/QuarryValues.h"

#include <functional>
#include <string>

namespace Quarry {

class NOL_QUARRY_API Faults {
public:
    // Makes the next `times` calls of `call` fail with `failure` (by default category 1, ErrorCode::Injected).
    static void FailNext(const std::string& call, int times = 1, const Result& failure = Result());
    // The same after letting the next `passes` calls of `call` through: a failure in the middle of a run of calls.
    static void FailAfter(const std::string& call, int passes, int times = 1, const Result& failure = Result());
    static void FailAlways(const std::string& call, const Result& failure = Result());
    static void Clear(const std::string& call);
    static void ClearAll();
    // How many calls of `call` failed by injection since it was armed.
    static int GetHits(const std::string& call);
    // Calls by position, for walking a failure over every call an operation makes: only the calls of the thread
    // that asks count, so that a notification thread reading meanwhile moves nothing.
    // From now on counts every checked call of this thread, whatever its name, from 0.
    static void StartCounting();
    // The number of calls this thread made since StartCounting, and stops counting.
    static int StopCounting();
    // Makes the call of this thread `position` places on (1: the next) fail once, whatever its name.
    static void FailNth(int position, const Result& failure = Result());
    // The same for `times` calls in a row from that one: a failure that repeats, as when the step that cleans up
    // after a refused call asks the database again.
    static void FailNthInARow(int position, int times, const Result& failure = Result());
    // The names of the calls that failed by position since FailNth, in order and separated by ", "; empty when none
    // did.
    static std::string GetRefusedCall();
    // Used by the database itself: the injected failure for this call, or success.
    static Result Check(const char* call);

    // Late change reports: from now on the event thread of every design calls `hold` before it hands a stored
    // change (one transaction's bracket) to the observers, with the design unlocked, so that a test keeps the
    // report back for as long as `hold` waits while the clients go on. What was queued after it (brackets, locks,
    // broadcasts) waits behind it, in order. An empty function hands reports on at once again, and so does
    // ClearAll. Closing a design waits for a report in `hold`.
    static void DelayChangeReports(std::function<void()> hold);
    // Used by the event thread: whether a function is set by DelayChangeReports, and running it.
    static bool ChangeReportsDelayed();
    static void BeforeChangeReport();
};

// Clears every injected failure when it goes out of scope.
class ScopedFaults {
public:
    ScopedFaults() = default;
    ~ScopedFaults() { Faults::ClearAll(); }
    ScopedFaults(const ScopedFaults&) = delete;
    ScopedFaults& operator=(const ScopedFaults&) = delete;
};

} // namespace Quarry
