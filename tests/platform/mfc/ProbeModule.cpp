// A DLL of ours that holds an application object, for the module tests under Wine: it links the framework's
// entry point, so its InitInstance runs while it loads.

#include "platform/mfc/WinApp.h"

namespace {

int initRuns = 0;
HINSTANCE startedAs = nullptr;

class ProbeModuleApp : public CWinApp {
public:
    BOOL InitInstance() override {
        ++initRuns;
        startedAs = Mfc::currentModule();
        return CWinApp::InitInstance();
    }
};

ProbeModuleApp theApp;

} // namespace

extern "C" {

// What the exported functions see when first called: InitInstance has run, once, with its module current.
__declspec(dllexport) int probeInitRuns() {
    Mfc::CModuleStateScope scope(theApp.moduleHandle());
    return initRuns;
}

__declspec(dllexport) HINSTANCE probeStartedAs() {
    return startedAs;
}

__declspec(dllexport) const void* probeRegistry() {
    return Mfc::registryIdentity();
}
}
