#pragma once

// Where the framework reports what it caught at a boundary nothing may cross (a timer callback, a module's start
// hook): by default a line on standard error; a test or the stand-in host installs its own reporter.

#include "platform/mfc/MfcExport.h"

#include <functional>
#include <string>
#include <string_view>

namespace Mfc {

using FailureReporter = std::function<void(const std::string& text)>;

// Installs the reporter (an empty one restores the default) and answers the one it replaces.
NOL_MFC_API FailureReporter setFailureReporter(FailureReporter reporter);

// Reports "<where>: <what>". Never throws.
NOL_MFC_API void reportFailure(std::string_view where, std::string_view what) noexcept;

// Runs the call and reports any exception that leaves it; true when it returned normally.
NOL_MFC_API bool runReported(std::string_view where, const std::function<void()>& call) noexcept;

} // namespace Mfc
