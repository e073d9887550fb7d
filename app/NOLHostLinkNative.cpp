#include "app/NOLHostLink.h"

namespace NOL::NOLAPP {

const char* const workDirSeparator = "/";

void initialiseHostCom() noexcept {}

Automation::ObjectPtr hostObjectOf(IDispatch* host) {
    // Not owned: the caller keeps the host object alive, as a COM host keeps its object.
    return Automation::ObjectPtr(Automation::ObjectPtr(), host);
}

} // namespace NOL::NOLAPP
