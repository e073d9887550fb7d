/*
 * Locates the test resources in the Windows build, where they are compiled into the running test
 * program itself.
 */
#include "TestResources.h"

namespace lt::gui::test {

HINSTANCE resourceModule() {
    return GetModuleHandleA(nullptr);
}

std::string resourceModuleFileName() {
    char path[MAX_PATH] = {};
    // The length excludes the terminating NUL and is 0 on failure, which gives an empty string.
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, length);
}

} // namespace lt::gui::test
