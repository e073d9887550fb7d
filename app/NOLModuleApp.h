#pragma once

// The engine library's application object: its start-up hands the module handle to the GUI layer and the grid
// engine. Named apart from the engine singleton CNOLApp by more than case.

#include "platform/mfc/WinApp.h"

class CNolApp : public CWinApp {
public:
    BOOL InitInstance() override;
};
