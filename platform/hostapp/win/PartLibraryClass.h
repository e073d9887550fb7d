#pragma once

// Windows only. Registers the part-library class (Ids::kPartLibraryClass, "Kestrel.PartLibrary") with COM for as
// long as the registration lives, so that anyone in the process creates part libraries by class id with every
// class context. The program that holds the host model registers it.

#include "platform/automation/win/ClassRegistration.h"

namespace Kestrel {

Automation::Result<std::unique_ptr<Automation::CClassRegistration>> registerPartLibraryClass();

} // namespace Kestrel
