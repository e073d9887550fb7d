#pragma once

// Calls into the host application's automation objects by member name. A failing call throws its error as an
// automation exception; the engine's operations catch where they meet their caller.

#include "platform/automation/AutomationObject.h"

#include <initializer_list>

namespace NOL::NOLAPP {

// The call's value; its error as an exception.
Automation::Value hostCall(Automation::IObject& object, const char* name, Automation::InvokeKind kind,
                           std::initializer_list<Automation::Value> args = {});
// The member's value when it is an object; null otherwise.
Automation::ObjectPtr hostObjectCall(Automation::IObject& object, const char* name, Automation::InvokeKind kind,
                                     std::initializer_list<Automation::Value> args = {});

// Calls the member the host's slot table gives for the interface's vtable slot. A slot the table does not hold
// throws as the missing member it is.
Automation::Value hostSlotCall(Automation::IObject& object, const Automation::Guid& iid, int slot,
                               Automation::InvokeKind kind, std::initializer_list<Automation::Value> args = {});

// The value as the kind; a value that does not convert throws.
Automation::Value hostConverted(const Automation::Value& value, Automation::Value::Kind kind);

} // namespace NOL::NOLAPP
