#pragma once

// The answer of an event handler to the host that fired it: always success, whatever happened inside, so that the
// host's other sinks are not disturbed. What escapes the body is reported as an error line.

#include "app/NOLBoundary.h"
#include "platform/automation/AutomationValue.h"

#include <utility>

namespace NOL::NOLAPP {

template <class Body>
Automation::Result<Automation::Value> handledEvent(const char* where, Body&& body) noexcept {
    guardedVoid(where, std::forward<Body>(body));
    return Automation::Value();
}

} // namespace NOL::NOLAPP
