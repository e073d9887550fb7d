#pragma once

// Failure injection for tests: a chosen call fails once, a number of times, or always, without touching the
// design, so that a caller's error paths can be shown. Calls are named "Interface::Call" ("INet::SetLabel",
// "ISnapshot::CommitTransaction", "QRYPI::AttachSubClient", "LockerT::Lock", "IUIDManager::GetNet"); the
// storage steps are "Storage::Write" (writing a change to the file; the change is undone in memory) and
// "Storage::Open".

#include "platform/quarry/QuarryExport.h"
#include "platform/quarry/QuarryValues.h"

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
    // Used by the database itself: the injected failure for this call, or success.
    static Result Check(const char* call);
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
