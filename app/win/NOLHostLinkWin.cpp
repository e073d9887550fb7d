/*
 * Windows side of the host link. The work-directory separator is a backslash, COM is started for
 * the calling thread, and host objects either wrap a dispatch pointer or are created by ProgID or
 * class id.
 */
#include "app/NOLHostLink.h"

#include "platform/automation/win/ComClient.h"

#include <objbase.h>

namespace NOL::NOLAPP {

const char* const workDirSeparator = "\\";

void initialiseHostCom() noexcept {
    (void)CoInitialize(nullptr);
}

Automation::ObjectPtr hostObjectOf(IDispatch* host) {
    // A null dispatch pointer gives a null object without calling the automation layer.
    if (!host)
        return nullptr;
    return Automation::objectFromDispatch(host);
}

Automation::Result<Automation::ObjectPtr> createHostObject(const std::string& progId) {
    return Automation::createObject(progId);
}

Automation::Result<Automation::ObjectPtr> createHostObject(const Automation::Guid& classId) {
    return Automation::createObject(classId);
}

} // namespace NOL::NOLAPP
