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

// A view of this module, for the other module's view test: it counts the refresh message it receives.
#include "platform/mfc/UiServices.h"
#include "platform/mfc/Wnd.h"

namespace {

class ProbeView : public CView {
public:
    ProbeView() {
        OnMessage(WM_USER + 200, [this](WPARAM, LPARAM) {
            ++refreshes;
            return LRESULT(0);
        });
    }
    int refreshes = 0;
};

ProbeView* probeView = nullptr;

} // namespace

extern "C" {

__declspec(dllexport) HWND probeMakeView(HWND parent) {
    delete probeView;
    probeView = new ProbeView;
    if (!probeView->CreateEx(0, AfxRegisterWndClass(0), "probe view", WS_CHILD, RECT{0, 0, 50, 40}, parent, 1))
        return nullptr;
    return probeView->GetSafeHwnd();
}

__declspec(dllexport) int probeViewRefreshes() {
    return probeView ? probeView->refreshes : -1;
}

__declspec(dllexport) void probeDropView() {
    delete probeView;
    probeView = nullptr;
}

__declspec(dllexport) Mfc::IUiServices* probeUiServices() {
    return &Mfc::uiServices();
}
}
