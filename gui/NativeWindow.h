#pragma once

#include "gui/Geometry.h"
#include "gui/GuiExport.h"
#include "gui/PaintEngine.h"
#include "gui/WindowMessages.h"
#include "platform/WinTypes.h"

#include <memory>
#include <string>

// The window half of the layer's boundary with the native window system, as far as the window tree goes: creating
// windows of the system classes, destroying them with their descendants, parent and control id, geometry, visibility,
// enabling and the window text. The Windows build calls Win32; the headless build keeps the windows as a tree in
// memory with the same rules (a child's position is in its parent's client coordinates, a border of one pixel on each
// side for WS_BORDER and no other non-client area, visible only when it and every ancestor are shown). Headless
// handles are never reused, so a destroyed window's handle never names a new one.
//
// The message half: window classes with their procedures, the procedure and user data of a window, sending and
// posting, the focus, the capture, timers, the update region and painting, the window's device context and its paint
// engine, mouse tracking, the key state and the peek at the next key message. Headless, messages are calls of the
// window's procedure: a send calls it at once, a post queues the message until pumpMessages; timers fire as the
// manual clock advances (headless::advanceClock) and windows with an update region get WM_PAINT when the queue is
// pumped empty. The headless default procedure answers WM_NCCREATE with 1, validates at WM_PAINT, handles
// WM_SETREDRAW as Windows does (off validates and clears WS_VISIBLE, on sets it) and answers 0 to all else.
namespace lt::gui::native {

#ifdef _WIN32
using WindowProcedure = WNDPROC;
#else
using WindowProcedure = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
#endif

// Registers a window class of the module with that procedure (class style CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS |
// CS_GLOBALCLASS, the application icon, no cursor, background or menu), first unregistering a class of that name
// the module has. False when the system refuses.
NOL_GUI_API bool registerWindowClass(HINSTANCE instance, const std::string& className, WindowProcedure procedure);
NOL_GUI_API bool isWindowClassRegistered(HINSTANCE instance, const std::string& className);

// Creates a window of a system class ("STATIC", "EDIT", "BUTTON", "COMBOBOX", "LISTBOX", "SCROLLBAR") or a registered
// one at 0, 0 with size 0, 0 under the parent (null for a top-level window). The id is the control id of a child
// window; the parameter reaches the procedure with WM_NCCREATE (see creationParameter). Null when the system refuses
// (an unknown class, WS_CHILD without a parent, or a procedure that refuses WM_NCCREATE, included).
NOL_GUI_API HWND createWindow(const std::string& className, DWORD style, HWND parent, UINT_PTR id,
                              HINSTANCE instance = nullptr, void* parameter = nullptr);
// A tooltip control owned by the window: topmost, a popup that wraps no prefix and shows also for inactive windows.
NOL_GUI_API HWND createToolTipWindow(HWND owner, HINSTANCE instance);
// The creation parameter carried by the lParam of WM_NCCREATE.
NOL_GUI_API void* creationParameter(LPARAM ncCreateParam);
// Destroys the window and its descendants; false when the handle names no window.
NOL_GUI_API bool destroyWindow(HWND window);
NOL_GUI_API bool isWindow(HWND window);

NOL_GUI_API HWND parentWindow(HWND window);
// The first child window the system enumerates (the first created), or null.
NOL_GUI_API HWND firstChildWindow(HWND window);
// Gives the window a new parent (null: top level); its position in the new parent's client coordinates is the one it
// had in the old parent's. Answers the old parent, or null when it fails (a parent inside the window's own subtree
// included).
NOL_GUI_API HWND setParentWindow(HWND window, HWND parent);
NOL_GUI_API UINT_PTR controlId(HWND window);
NOL_GUI_API DWORD windowStyle(HWND window);

// Moves the window to that rectangle, in its parent's client coordinates (screen coordinates for a top-level window).
NOL_GUI_API bool moveWindow(HWND window, int x, int y, int width, int height);
// The window rectangle in screen coordinates, and the client rectangle (left and top 0).
NOL_GUI_API CRect windowRect(HWND window);
NOL_GUI_API CRect clientRect(HWND window);
NOL_GUI_API CPoint clientToScreen(HWND window, const CPoint& point);
// The window under a screen point, or null.
NOL_GUI_API HWND windowFromPoint(const CPoint& point);
NOL_GUI_API CPoint screenToClient(HWND window, const CPoint& point);

// Shows or hides the window itself (its WS_VISIBLE); answers whether it was shown before.
NOL_GUI_API bool showWindow(HWND window, bool show);
// Shown, and every ancestor shown.
NOL_GUI_API bool isWindowVisible(HWND window);
// Enables or disables the window itself; answers whether it was disabled before.
NOL_GUI_API bool enableWindow(HWND window, bool enable);
NOL_GUI_API bool isWindowEnabled(HWND window);

NOL_GUI_API bool setWindowText(HWND window, const std::string& text);
NOL_GUI_API std::string windowText(HWND window);

// The window's procedure and its user data (GWLP_WNDPROC, GWLP_USERDATA); the setters answer the old values.
NOL_GUI_API WindowProcedure windowProcedure(HWND window);
NOL_GUI_API WindowProcedure setWindowProcedure(HWND window, WindowProcedure procedure);
NOL_GUI_API void* windowUserData(HWND window);
NOL_GUI_API void* setWindowUserData(HWND window, void* data);
NOL_GUI_API LRESULT callWindowProcedure(WindowProcedure procedure, HWND window, UINT message, WPARAM wParam,
                                        LPARAM lParam);
NOL_GUI_API LRESULT defaultWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
NOL_GUI_API LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
NOL_GUI_API bool postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Delivers every queued message, then the paint messages of windows with an update region, until none is left.
NOL_GUI_API void pumpMessages();
// The next queued key message (WM_KEYFIRST to WM_KEYLAST) of the window or its descendants, left in the queue.
NOL_GUI_API bool peekKeyMessage(HWND window, UINT& message, WPARAM& wParam);

// Gives the window the keyboard focus (null: none); WM_KILLFOCUS goes to the old focus window and WM_SETFOCUS to the
// new one, each with the other's handle. Answers the old focus window, null when it fails (a disabled window).
NOL_GUI_API HWND setFocus(HWND window);
NOL_GUI_API HWND focusWindow();
NOL_GUI_API HWND setCapture(HWND window);
NOL_GUI_API bool releaseCapture();
NOL_GUI_API HWND captureWindow();

// A timer of the window; its WM_TIMER carries the id. Answers the id, 0 when it fails.
NOL_GUI_API UINT_PTR setTimer(HWND window, UINT_PTR id, UINT milliseconds);
NOL_GUI_API bool killTimer(HWND window, UINT_PTR id);

// Adds the rectangle (null: the client area) to the update region; a hidden window ignores it.
NOL_GUI_API bool invalidateRect(HWND window, const CRect* rect, bool erase);
// Moves the client area's content by (dx, dy) pixels, with the update region, and adds what came into view to the
// update region (ScrollWindowEx with SW_INVALIDATE); a move as large as the client area invalidates it whole. A hidden
// window ignores it.
NOL_GUI_API bool scrollWindow(HWND window, int dx, int dy);
// Sends WM_PAINT at once when the update region is not empty.
NOL_GUI_API bool updateWindow(HWND window);
// The bounding rectangle of the update region; false when it is empty.
NOL_GUI_API bool updateRect(HWND window, CRect& rect);
// What BeginPaint gives: the paint context, the rectangle to paint and whether the background must be erased.
struct NOL_GUI_API SPaint {
    HDC dc = nullptr;
    CRect rect;
    bool erase = false;
};
// Validates the update region.
NOL_GUI_API SPaint beginPaint(HWND window);
NOL_GUI_API void endPaint(HWND window, const SPaint& paint);

// The window's device context; null for no window.
NOL_GUI_API HDC getDC(HWND window);
NOL_GUI_API bool releaseDC(HWND window, HDC dc);
// How many contexts taken with getDC are not yet released.
NOL_GUI_API int takenDCs();
// The paint engine a widget draws with on its window's context: GDI on Windows, a recording engine headless.
NOL_GUI_API std::unique_ptr<IPaintEngine> makeWindowEngine(HDC dc);
// The engine a widget paints with into a context WM_PRINTCLIENT gives: GDI on it on Windows; headless, the engine of
// the pixmap whose context it is, or a fresh recording engine for another. Null for no context.
NOL_GUI_API std::shared_ptr<IPaintEngine> printEngine(HDC dc);

// Asks for WM_MOUSEHOVER and WM_MOUSELEAVE; the hover request ends with the hover message, both with the leave one.
NOL_GUI_API bool trackMouse(HWND window);
// Negative while the virtual key is down.
NOL_GUI_API short keyState(int virtualKey);
NOL_GUI_API COLORREF systemColor(int index);

} // namespace lt::gui::native
