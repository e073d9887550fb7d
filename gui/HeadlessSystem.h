#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <vector>

// What a headless program sets up in place of the system: the resources of its modules, their file names, the
// system metrics. Only the headless build has these; the Windows build takes them from the system and the module.
namespace lt::gui::native::headless {

// A bitmap resource: width times height colours, row by row from the top.
void registerBitmapResource(HINSTANCE module, int id, int width, int height, const std::vector<COLORREF>& pixels);
void registerCursorResource(HINSTANCE module, int id);
void registerModuleFileName(HINSTANCE module, const std::string& path);
// 17 for both scroll-bar metrics and 0 for every other one until set.
void setSystemMetric(int index, int value);
// How many OLE starts are not stopped yet.
int oleStarts();

} // namespace lt::gui::native::headless
