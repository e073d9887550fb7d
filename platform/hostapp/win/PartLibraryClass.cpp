/*
 * Registers the part-library class id and ProgID with a factory lambda that makes a new shared
 * CPartLibrary each time it is called, and returns the registration or the error.
 */
#include "platform/hostapp/win/PartLibraryClass.h"
#include "platform/hostapp/HostIds.h"
#include "platform/hostapp/PartLibrary.h"

namespace Kestrel {

Automation::Result<std::unique_ptr<Automation::CClassRegistration>> registerPartLibraryClass() {
    return Automation::CClassRegistration::registerClass(Ids::kPartLibraryClass, Ids::kPartLibraryProgId,
                                                         [] { return std::make_shared<CPartLibrary>(); });
}

} // namespace Kestrel
