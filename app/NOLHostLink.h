#pragma once

// What differs between the two builds at the host boundary: COM initialisation and the host object handed to the
// entry point. On Windows the host object is an IDispatch wrapped with the automation runtime's client; natively
// the caller hands a portable automation object and keeps it alive while the engine uses it.

#include "platform/automation/AutomationObject.h"

#ifdef _WIN32
struct IDispatch;
#else
using IDispatch = Automation::IObject;
#endif

namespace NOL::NOLAPP {

// Initialises COM on this thread (its result is not examined); nothing natively.
void initialiseHostCom() noexcept;

// The host object as an automation object; null for null.
Automation::ObjectPtr hostObjectOf(IDispatch* host);

// The path separator that ends the work directory: "\" on Windows, "/" natively.
extern const char* const workDirSeparator;

} // namespace NOL::NOLAPP
