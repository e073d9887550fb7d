#pragma once

// What each build supplies to the portable framework: its default services and how it tells modules apart. CMake
// picks the body (DefaultsNative.cpp or win/DefaultsWin.cpp).

#include "platform/WinTypes.h"
#include "platform/mfc/Ticks.h"
#include "platform/mfc/TimerService.h"

namespace Mfc::Defaults {

ITimerService& timerService() noexcept;
ITickSource& tickSource() noexcept;

// The module whose image holds the address: the DLL or program a global object of that module lives in.
HINSTANCE moduleOfAddress(const void* address) noexcept;
// The program's own module: current while no module-state scope is open.
HINSTANCE programModule() noexcept;

} // namespace Mfc::Defaults
