#pragma once

#include "gui/Geometry.h"
#include "gui/GuiExport.h"
#include "platform/WinTypes.h"

#include <string>
#include <vector>

// What a headless program sets up in place of the system: the resources of its modules, their file names, the
// system metrics. Only the headless build has these; the Windows build takes them from the system and the module.
namespace lt::gui::native::headless {

// A bitmap resource: width times height colours, row by row from the top.
NOL_GUI_API void registerBitmapResource(HINSTANCE module, int id, int width, int height,
                                        const std::vector<COLORREF>& pixels);
NOL_GUI_API void registerCursorResource(HINSTANCE module, int id);
NOL_GUI_API void registerModuleFileName(HINSTANCE module, const std::string& path);
// 17 for both scroll-bar metrics and 0 for every other one until set.
NOL_GUI_API void setSystemMetric(int index, int value);
// How many OLE starts are not stopped yet.
NOL_GUI_API int oleStarts();

} // namespace lt::gui::native::headless

namespace lt::gui::native::headless {

// The manual clock of the timers: advances by that many milliseconds, firing every timer that falls due in order of
// its due time (timers due together in the order they were set or last fired), each as often as it falls due.
NOL_GUI_API void advanceClock(int milliseconds);
// The virtual key is down (keyState negative) until set up again.
NOL_GUI_API void setKeyDown(int virtualKey, bool down);
// What trackMouse asked for and no hover or leave message has ended yet.
NOL_GUI_API bool isTrackingHover(HWND window);
NOL_GUI_API bool isTrackingLeave(HWND window);
// How many messages the default window procedure has answered so far.
NOL_GUI_API int defaultProcessed();
// Keeps, while on, every area invalidated in the window (client coordinates, clipped to the client area), in order;
// turning it on or off empties the record.
NOL_GUI_API void recordInvalidations(HWND window, bool on);
NOL_GUI_API std::vector<CRect> recordedInvalidations(HWND window);

} // namespace lt::gui::native::headless

namespace lt::gui::native::headless {

// A click on an item of a combo box's dropped list: selects it, closes the list and tells the parent
// (CBN_SELCHANGE, then CBN_SELENDOK).
NOL_GUI_API void chooseComboItem(HWND combo, int index);

} // namespace lt::gui::native::headless

namespace lt::gui::native::headless {

// The mouse rests on a tool of the tooltip control: an active control asks the tool's window for its text
// (TTN_GETDISPINFOA) and shows the tip when there is one. False when nothing is shown.
NOL_GUI_API bool hoverToolTip(HWND toolTip, HWND tool);
// The text of the tip showing, or empty.
NOL_GUI_API std::string toolTipText(HWND toolTip);

} // namespace lt::gui::native::headless
