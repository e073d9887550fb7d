/*
 * Supplies the native build's defaults. The timer service and the tick source share one
 * process-wide manual clock. Modules are told apart by the base address dladdr reports for the
 * image that holds an address. UI services are scripted, posted messages go to the GUI layer's
 * headless window system, and menus come from registered tables, with exceptions turned into
 * false.
 */
#include "platform/mfc/Defaults.h"

#include "gui/NativeWindow.h"
#include "platform/mfc/ManualTimers.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/ScriptedUi.h"

#include <dlfcn.h>

namespace Mfc::Defaults {
namespace {

// Without a message loop the process runs its timers on one manual clock, which also gives its ticks.
CManualClock& processClock() {
    static CManualClock clock;
    return clock;
}

} // namespace

ITimerService& timerService() noexcept {
    static CManualTimerService service(processClock());
    return service;
}

ITickSource& tickSource() noexcept {
    return processClock();
}

HINSTANCE moduleOfAddress(const void* address) noexcept {
    Dl_info info{};
    if (dladdr(address, &info) == 0)
        return nullptr;
    return static_cast<HINSTANCE>(info.dli_fbase);
}

HINSTANCE programModule() noexcept {
    // The address of this static lies in the image this file is linked into, and dladdr names that
    // image.
    static int inProgram;
    return moduleOfAddress(&inProgram);
}

Mfc::IUiServices& uiServices() noexcept {
    static Mfc::CScriptedUiServices scripted;
    return scripted;
}

bool postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    try {
        return lt::gui::native::postMessage(window, message, wParam, lParam);
    } catch (...) {
        return false;
    }
}

bool loadMenuResource(HINSTANCE, UINT resourceId, LANGID language, std::vector<MenuTableItem>& table) noexcept {
    try {
        return Mfc::registeredMenuTable(resourceId, language, table);
    } catch (...) {
        return false;
    }
}

} // namespace Mfc::Defaults
