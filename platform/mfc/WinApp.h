#pragma once

// A module's application object and the module registry. Each module (the engine DLL, the stand-in host, a test
// DLL) may hold one application object, a global that registers itself with its module when it is built. The
// module's start hook runs the object's InitInstance once: on Windows the DLL's entry point calls it while the
// module loads, so it runs before any exported function can be called; a module-state scope also starts the module
// it enters, which is what guarantees the same order natively.
//
// A module-state scope makes a module's resources current on the calling thread and restores the module that was
// current before on every way out of the scope, exceptions included.

#include "platform/WinTypes.h"
#include "platform/mfc/MfcExport.h"

namespace Mfc {
class CModuleRegistry;
}

class NOL_MFC_API CWinApp {
public:
    // Registers the object with its module: the one given, or else the module whose image holds the object (the
    // module of a global application object). A module that already has one keeps it; the refusal is reported.
    explicit CWinApp(HINSTANCE module = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // The module's start-up; false refuses to load the module. The base does nothing and answers TRUE.
    virtual BOOL InitInstance();

    HINSTANCE moduleHandle() const { return m_module; }
    // False when the module already had an application object.
    bool isRegistered() const { return m_registered; }

private:
    HINSTANCE m_module;
    bool m_registered = false;
};

namespace Mfc {

// The module's start hook: runs the InitInstance of the module's application object, with the module current, the
// first time it is called for the module, and answers whether the module started (a module without an application
// object just starts). An InitInstance that answers FALSE or throws fails the start, which is reported and is not tried
// again. InitInstance runs without the registry's lock, so it may wait on threads that enter other modules; another
// thread entering the module meanwhile waits until the start has ended.
NOL_MFC_API bool startModule(HINSTANCE module) noexcept;
NOL_MFC_API bool isModuleStarted(HINSTANCE module) noexcept;

// The module's application object, or null.
NOL_MFC_API CWinApp* appOfModule(HINSTANCE module) noexcept;

// The module whose resources are current on this thread: the innermost open scope's, else the program's.
NOL_MFC_API HINSTANCE currentModule() noexcept;

// The module whose image holds the address.
NOL_MFC_API HINSTANCE moduleOfAddress(const void* address) noexcept;

// One value per process for the registry, so that two modules can tell whether they share it.
NOL_MFC_API const void* registryIdentity() noexcept;

class NOL_MFC_API CModuleStateScope {
public:
    // Starts the module if it has not started, then makes it current.
    explicit CModuleStateScope(HINSTANCE module) noexcept;
    ~CModuleStateScope();
    CModuleStateScope(const CModuleStateScope&) = delete;
    CModuleStateScope& operator=(const CModuleStateScope&) = delete;

private:
    HINSTANCE m_previous;
};

} // namespace Mfc
