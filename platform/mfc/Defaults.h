#pragma once

// What each build supplies to the portable framework: its default services and how it tells modules apart. CMake
// picks the body (DefaultsNative.cpp or win/DefaultsWin.cpp).

#include "platform/WinTypes.h"
#include "platform/mfc/Ticks.h"
#include "platform/mfc/TimerService.h"
#include "platform/mfc/UiServices.h"

#include <vector>

struct MenuTableItem;

namespace Mfc::Defaults {

ITimerService& timerService() noexcept;
ITickSource& tickSource() noexcept;

// The module whose image holds the address: the DLL or program a global object of that module lives in.
HINSTANCE moduleOfAddress(const void* address) noexcept;
// The program's own module: current while no module-state scope is open.
HINSTANCE programModule() noexcept;

// The UI services used while none is installed: the system's dialogs on Windows, a scripted one natively (with no
// answers: every modal fails and is reported).
Mfc::IUiServices& uiServices() noexcept;
// Posts through the window system: natively the GUI layer's headless one.
bool postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
// The module's menu resource in the language (0: the system's choice) as a table; false when there is none.
bool loadMenuResource(HINSTANCE module, UINT resourceId, LANGID language, std::vector<MenuTableItem>& table) noexcept;

} // namespace Mfc::Defaults
