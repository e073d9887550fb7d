/*
 * Registers the string-list class id and ProgID with a factory lambda that makes a new shared
 * CStringList each time it is called, and returns the registration or the error.
 */
#include "platform/hostapp/win/StringListClass.h"
#include "platform/hostapp/HostIds.h"
#include "platform/hostapp/StringList.h"

namespace Kestrel {

Automation::Result<std::unique_ptr<Automation::CClassRegistration>> registerStringListClass() {
    return Automation::CClassRegistration::registerClass(Ids::kStringListClass, Ids::kStringListProgId,
                                                         [] { return std::make_shared<CStringList>(); });
}

} // namespace Kestrel
