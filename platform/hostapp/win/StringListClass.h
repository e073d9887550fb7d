#pragma once

// Windows only. Registers the string-list class ("Kestrel.StringList") with COM for as long as the registration
// lives, so that anyone in the process creates string lists by ProgID with every class context. The program that
// holds the host model registers it.

#include "platform/automation/win/ClassRegistration.h"

namespace Kestrel {

Automation::Result<std::unique_ptr<Automation::CClassRegistration>> registerStringListClass();

} // namespace Kestrel
