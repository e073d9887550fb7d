/*
 * Start-up for the engine's application object: once the framework's own start-up succeeds, the
 * module goes to the GUI layer and the grid engine.
 */
#include "app/NolApp.h"

#include "gui/Application.h"
#include "platform/ngrid/core/MainInstance.h"

CNolApp::CNolApp(HINSTANCE module) : CWinApp(module) {}

BOOL CNolApp::InitInstance() {
    if (!CWinApp::InitInstance())
        return FALSE;
    lt::gui::CApplication::setInstance(moduleHandle());
    lt::gui::CApplication::setResourceInstance(moduleHandle());
    NGrid::setMainInstance(moduleHandle());
    return TRUE;
}
