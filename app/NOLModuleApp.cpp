#include "app/NOLModuleApp.h"

BOOL CNolApp::InitInstance() {
    if (!CWinApp::InitInstance())
        return FALSE;
    // The GUI layer's module and resource instance (CApplication::setInstance, setResourceInstance) and the grid
    // engine's main instance (NGrid::setMainInstance) take moduleHandle() here once those layers exist.
    return TRUE;
}

// The one application object of the library, built when it loads.
CNolApp theNolApp;
