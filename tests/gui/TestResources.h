#pragma once

#include "platform/WinTypes.h"

#include <string>

// The GUI tests' own resources: in the Windows build compiled into the test program, natively registered in the
// headless system under a module of the tests' own.
namespace lt::gui::test {

// 4 by 4: magenta, with blue at (1, 1) to (2, 2).
inline constexpr int iconBitmapId = 101;
inline constexpr int pointerCursorId = 201;
inline constexpr int missingResourceId = 999;
inline constexpr COLORREF magenta = 0xFF00FF;
inline constexpr COLORREF blue = 0xFF0000;

// The module that holds the resources, set up on first use.
HINSTANCE resourceModule();
// The file name the module has.
std::string resourceModuleFileName();

} // namespace lt::gui::test
