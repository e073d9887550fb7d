#pragma once

// Windows only. A class object that the running program registers with COM (CoRegisterClassObject), so that
// CoCreateInstance finds it while the registration lives; each instance is a portable object from the factory,
// shown as a dispatch object. The ProgID is written to the per-user class registry
// (HKEY_CURRENT_USER\Software\Classes), where CLSIDFromProgID finds it, and to the class root itself where that
// does not show the per-user classes (Wine's does not). The keys stay behind, as an installed class's would;
// without a running registration the class is not found.

#include "platform/automation/win/ComPtr.h"

#include <functional>
#include <memory>
#include <string>

namespace Automation {

class CClassRegistration {
public:
    using Factory = std::function<ObjectPtr()>;

    // Registers the class; an error when the registry or COM refuses.
    static Result<std::unique_ptr<CClassRegistration>> registerClass(const Guid& clsid, const std::string& progId,
                                                                     Factory factory);
    // Revokes the class object: later creations fail; instances made stay alive while held.
    ~CClassRegistration();

    CClassRegistration(const CClassRegistration&) = delete;
    CClassRegistration& operator=(const CClassRegistration&) = delete;

private:
    explicit CClassRegistration(DWORD cookie) : m_cookie(cookie) {}
    DWORD m_cookie;
};

} // namespace Automation
