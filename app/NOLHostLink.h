#pragma once

// What differs between the two builds at the host boundary: COM initialisation and the host object handed to the
// entry point. On Windows the host object is an IDispatch wrapped with the automation runtime's client; natively
// the caller hands a portable automation object and keeps it alive while the engine uses it.

#include "platform/automation/AutomationObject.h"

#include <functional>
#include <string>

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

// An instance of the class registered under the ProgID: on Windows through COM with every class context allowed;
// natively from the classes the program holding the host model registered.
Automation::Result<Automation::ObjectPtr> createHostObject(const std::string& progId);
// The same by class id: on Windows CoCreateInstance with every class context; natively the class registered under the
// class id's text.
Automation::Result<Automation::ObjectPtr> createHostObject(const Automation::Guid& classId);

#ifndef _WIN32
// Natively only: registers (or, with an empty factory, removes) the class created under the ProgID.
void registerHostClass(const std::string& progId, std::function<Automation::ObjectPtr()> factory);
void registerHostClass(const Automation::Guid& classId, std::function<Automation::ObjectPtr()> factory);
#endif

// The path separator that ends the work directory: "\" on Windows, "/" natively.
extern const char* const workDirSeparator;

} // namespace NOL::NOLAPP
