/*
 * Serves the test resources in the headless build. The address of a private static byte acts as
 * the module handle, so every call returns the same handle. The first call also registers a 4 by 4
 * bitmap, a cursor and the module's file name with the headless system under that handle.
 */
#include "TestResources.h"

#include "gui/HeadlessSystem.h"

#include <vector>

namespace lt::gui::test {

HINSTANCE resourceModule() {
    static char module;
    // C++ initialises this static only once, so the registration lambda runs on the first call
    // alone.
    static const bool registered = [] {
        const HINSTANCE handle = reinterpret_cast<HINSTANCE>(&module);
        std::vector<COLORREF> pixels(16, magenta);
        // In row-major order at width 4, indices 5, 6, 9 and 10 are (1,1), (2,1), (1,2) and (2,2).
        for (const int i : {5, 6, 9, 10})
            pixels[static_cast<std::size_t>(i)] = blue;
        native::headless::registerBitmapResource(handle, iconBitmapId, 4, 4, pixels);
        native::headless::registerCursorResource(handle, pointerCursorId);
        native::headless::registerModuleFileName(handle, resourceModuleFileName());
        return true;
    }();
    (void)registered;
    return reinterpret_cast<HINSTANCE>(&module);
}

std::string resourceModuleFileName() {
    return "/opt/nol/test_gui";
}

} // namespace lt::gui::test
