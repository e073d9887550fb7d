#pragma once

#include "gui/Geometry.h"
#include "platform/WinTypes.h"

#include <string>

// The window half of the layer's boundary with the native window system, as far as the window tree goes: creating
// windows of the system classes, destroying them with their descendants, parent and control id, geometry, visibility,
// enabling and the window text. The Windows build calls Win32; the headless build keeps the windows as a tree in
// memory with the same rules (a child's position is in its parent's client coordinates, a border of one pixel on each
// side for WS_BORDER and no other non-client area, visible only when it and every ancestor are shown). Headless
// handles are never reused, so a destroyed window's handle never names a new one.
namespace lt::gui::native {

// Creates a window of a system class ("STATIC", "EDIT", "BUTTON", "COMBOBOX", "LISTBOX", "SCROLLBAR") at 0, 0 with
// size 0, 0 under the parent (null for a top-level window). The id is the control id of a child window. Null when the
// system refuses (an unknown class, or WS_CHILD without a parent, included).
HWND createWindow(const std::string& className, DWORD style, HWND parent, UINT_PTR id);
// Destroys the window and its descendants; false when the handle names no window.
bool destroyWindow(HWND window);
bool isWindow(HWND window);

HWND parentWindow(HWND window);
// Gives the window a new parent (null: top level); its position in the new parent's client coordinates is the one it
// had in the old parent's. Answers the old parent, or null when it fails (a parent inside the window's own subtree
// included).
HWND setParentWindow(HWND window, HWND parent);
UINT_PTR controlId(HWND window);
DWORD windowStyle(HWND window);

// Moves the window to that rectangle, in its parent's client coordinates (screen coordinates for a top-level window).
bool moveWindow(HWND window, int x, int y, int width, int height);
// The window rectangle in screen coordinates, and the client rectangle (left and top 0).
CRect windowRect(HWND window);
CRect clientRect(HWND window);
CPoint clientToScreen(HWND window, const CPoint& point);
CPoint screenToClient(HWND window, const CPoint& point);

// Shows or hides the window itself (its WS_VISIBLE); answers whether it was shown before.
bool showWindow(HWND window, bool show);
// Shown, and every ancestor shown.
bool isWindowVisible(HWND window);
// Enables or disables the window itself; answers whether it was disabled before.
bool enableWindow(HWND window, bool enable);
bool isWindowEnabled(HWND window);

bool setWindowText(HWND window, const std::string& text);
std::string windowText(HWND window);

} // namespace lt::gui::native
