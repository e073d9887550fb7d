// The entry point of a DLL of ours that holds an application object: linked into that DLL (not into the framework),
// it runs the module's start hook while the module loads, after its global objects are built, so InitInstance runs
// before the loader hands out the module and any of its exported functions can be called.

#include "platform/mfc/WinApp.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH)
        return Mfc::startModule(module) ? TRUE : FALSE;
    return TRUE;
}
