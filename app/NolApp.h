#pragma once

#include "platform/mfc/WinApp.h"

// The engine's application object. Its start-up hands the module to the GUI layer, as the instance its windows
// belong to and the one its bitmaps and cursors load from, before any widget is made, and then to the grid engine
// as its main instance. The engine library holds the one object (NOLModuleApp.cpp).
class CNolApp : public CWinApp {
public:
    // The given module, or the one whose image holds the object.
    explicit CNolApp(HINSTANCE module = nullptr);

    BOOL InitInstance() override;
};
