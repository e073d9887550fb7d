/*
 * Wraps the Win32 window API for the GUI layer: window classes, window creation, the parent tree,
 * geometry, text, window procedures and user data, messages, focus, capture, timers, painting and
 * device contexts. Many of the queries and setters first check the handle with isWindow and answer
 * null, 0, an empty value or false for a null or dead window. The message, focus, capture, timer
 * and paint wrappers pass the handle straight to the system. All text uses the ANSI ("A") entry
 * points. The only shared state is an atomic count of device contexts taken by getDC and given
 * back by releaseDC, which takenDCs reports.
 */
#include "gui/NativeWindow.h"

#include <atomic>
#include <vector>

namespace lt::gui::native {
namespace {

// Device contexts handed out by getDC and not yet given back through releaseDC; it is atomic
// because any thread may take or release one.
std::atomic<int> dcCount{0};

} // namespace

bool registerWindowClass(HINSTANCE instance, const std::string& className, WindowProcedure procedure) {
    // Re-registering drops the old class first so the new procedure takes effect; if windows of
    // the class still exist, the system refuses to unregister it and RegisterClassExA then fails,
    // so the call answers false.
    if (isWindowClassRegistered(instance, className))
        UnregisterClassA(className.c_str(), instance);
    WNDCLASSEXA record{};
    record.cbSize = sizeof(record);
    // Redraws the whole window on any resize, delivers double-click messages, and makes the class
    // visible to every module of the process.
    record.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_GLOBALCLASS;
    record.lpfnWndProc = procedure;
    record.hInstance = instance;
    // The application icon (IDI_APPLICATION).
    record.hIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(32512));
    record.hIconSm = record.hIcon;
    record.lpszClassName = className.c_str();
    return RegisterClassExA(&record) != 0;
}

bool isWindowClassRegistered(HINSTANCE instance, const std::string& className) {
    WNDCLASSEXA record{};
    record.cbSize = sizeof(record);
    return GetClassInfoExA(instance, className.c_str(), &record) != FALSE;
}

HWND createWindow(const std::string& className, DWORD style, HWND parent, UINT_PTR id, HINSTANCE instance,
                  void* parameter) {
    // A top-level window has no control id: the menu argument would name a menu there.
    HMENU menu = parent != nullptr && (style & WS_CHILD) != 0 ? reinterpret_cast<HMENU>(id) : nullptr;
    // The window starts at (0, 0) with zero size and no text; callers place it with moveWindow.
    // The parameter reaches WM_NCCREATE and WM_CREATE inside the CREATESTRUCTA, where
    // creationParameter reads it.
    return CreateWindowExA(0, className.c_str(), nullptr, style, 0, 0, 0, 0, parent, menu, instance, parameter);
}

HWND createToolTipWindow(HWND owner, HINSTANCE instance) {
    // A topmost popup that shows its tips even when the owner is inactive and draws "&" as itself.
    return CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, instance,
                           nullptr);
}

void* creationParameter(LPARAM ncCreateParam) {
    // Takes the lParam of WM_NCCREATE or WM_CREATE, which points to the creation record; a zero
    // lParam answers null.
    return ncCreateParam != 0 ? reinterpret_cast<const CREATESTRUCTA*>(ncCreateParam)->lpCreateParams : nullptr;
}

bool destroyWindow(HWND window) {
    return window != nullptr && DestroyWindow(window) != FALSE;
}

bool isWindow(HWND window) {
    return window != nullptr && IsWindow(window) != FALSE;
}

// GetParent would answer the owner of a top-level window; the tree's parent is the ancestor below the desktop.
HWND parentWindow(HWND window) {
    if (!isWindow(window))
        return nullptr;
    const HWND parent = GetAncestor(window, GA_PARENT);
    // A top-level window's ancestor is the desktop, which is reported as null.
    return parent == GetDesktopWindow() ? nullptr : parent;
}

namespace {

// Stores the first window the enumeration gives into the location of its parameter and stops.
BOOL CALLBACK storeFirstWindow(HWND window, LPARAM location) {
    *reinterpret_cast<HWND*>(location) = window;
    // FALSE stops EnumChildWindows after this one window.
    return FALSE;
}

} // namespace

HWND firstChildWindow(HWND window) {
    HWND first = nullptr;
    if (isWindow(window))
        EnumChildWindows(window, &storeFirstWindow, reinterpret_cast<LPARAM>(&first));
    return first;
}

HWND windowFromPoint(const CPoint& point) {
    return WindowFromPoint(POINT{point.x(), point.y()});
}

HWND setParentWindow(HWND window, HWND parent) {
    if (!isWindow(window))
        return nullptr;
    // A parent inside the window's own subtree would make a loop.
    if (parent == window || (parent != nullptr && IsChild(window, parent) != FALSE))
        return nullptr;
    // Read before SetParent, because afterwards only the new parent is visible.
    const HWND old = parentWindow(window);
    if (SetParent(window, parent) == nullptr)
        return nullptr;
    // A null answer can mean failure or that the window had no parent before.
    return old;
}

UINT_PTR controlId(HWND window) {
    return isWindow(window) ? static_cast<UINT_PTR>(GetWindowLongPtrA(window, GWLP_ID)) : 0;
}

DWORD windowStyle(HWND window) {
    return isWindow(window) ? static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)) : 0;
}

bool moveWindow(HWND window, int x, int y, int width, int height) {
    return isWindow(window) && MoveWindow(window, x, y, width, height, FALSE) != FALSE;
}

CRect windowRect(HWND window) {
    RECT r{};
    if (!isWindow(window) || GetWindowRect(window, &r) == FALSE)
        return CRect();
    return CRect(r.left, r.top, r.right, r.bottom);
}

CRect clientRect(HWND window) {
    RECT r{};
    if (!isWindow(window) || GetClientRect(window, &r) == FALSE)
        return CRect();
    return CRect(r.left, r.top, r.right, r.bottom);
}

CPoint clientToScreen(HWND window, const CPoint& point) {
    POINT p{point.x(), point.y()};
    ClientToScreen(window, &p);
    return CPoint(p.x, p.y);
}

CPoint screenToClient(HWND window, const CPoint& point) {
    POINT p{point.x(), point.y()};
    ScreenToClient(window, &p);
    return CPoint(p.x, p.y);
}

bool showWindow(HWND window, bool show) {
    return ShowWindow(window, show ? SW_SHOW : SW_HIDE) != FALSE;
}

bool isWindowVisible(HWND window) {
    return isWindow(window) && IsWindowVisible(window) != FALSE;
}

bool enableWindow(HWND window, bool enable) {
    return EnableWindow(window, enable ? TRUE : FALSE) != FALSE;
}

bool isWindowEnabled(HWND window) {
    return isWindow(window) && IsWindowEnabled(window) != FALSE;
}

bool setWindowText(HWND window, const std::string& text) {
    return isWindow(window) && SetWindowTextA(window, text.c_str()) != FALSE;
}

std::string windowText(HWND window) {
    if (!isWindow(window))
        return std::string();
    // The length can be larger than the text the next call copies, so the copied count decides the
    // string's size.
    const int length = GetWindowTextLengthA(window);
    if (length <= 0)
        return std::string();
    // One extra character for the terminating null: a 3-character text "abc" needs a buffer of 4,
    // and GetWindowTextA answers 3.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    const int got = GetWindowTextA(window, buffer.data(), length + 1);
    return std::string(buffer.data(), static_cast<std::size_t>(got > 0 ? got : 0));
}

WindowProcedure windowProcedure(HWND window) {
    return isWindow(window) ? reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)) : nullptr;
}

WindowProcedure setWindowProcedure(HWND window, WindowProcedure procedure) {
    if (!isWindow(window) || procedure == nullptr)
        return nullptr;
    // Answers the previous procedure, which the caller keeps and calls through callWindowProcedure
    // to chain messages to it.
    return reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

void* windowUserData(HWND window) {
    return isWindow(window) ? reinterpret_cast<void*>(GetWindowLongPtrA(window, GWLP_USERDATA)) : nullptr;
}

void* setWindowUserData(HWND window, void* data) {
    if (!isWindow(window))
        return nullptr;
    // Answers the previous value; 0 stands both for a previously null value and for failure.
    return reinterpret_cast<void*>(SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data)));
}

LRESULT callWindowProcedure(WindowProcedure procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure != nullptr ? CallWindowProcA(procedure, window, message, wParam, lParam) : 0;
}

LRESULT defaultWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageA(window, message, wParam, lParam);
}

bool postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return PostMessageA(window, message, wParam, lParam) != FALSE;
}

void pumpMessages() {
    MSG message{};
    // Drains every queued message of the calling thread and returns once the queue is empty; there
    // is no TranslateMessage, so key presses yield no character messages here.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != FALSE)
        DispatchMessageA(&message);
}

bool peekKeyMessage(HWND window, UINT& message, WPARAM& wParam) {
    MSG found{};
    // PM_NOREMOVE leaves the key message queued, so the caller can look ahead without consuming
    // it.
    if (PeekMessageA(&found, window, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE) == FALSE)
        return false;
    message = found.message;
    wParam = found.wParam;
    return true;
}

HWND setFocus(HWND window) {
    return SetFocus(window);
}

HWND focusWindow() {
    return GetFocus();
}

HWND setCapture(HWND window) {
    return SetCapture(window);
}

bool releaseCapture() {
    return ReleaseCapture() != FALSE;
}

HWND captureWindow() {
    return GetCapture();
}

UINT_PTR setTimer(HWND window, UINT_PTR id, UINT milliseconds) {
    // With no callback the system posts WM_TIMER with this id to the window.
    return SetTimer(window, id, milliseconds, nullptr);
}

bool killTimer(HWND window, UINT_PTR id) {
    return KillTimer(window, id) != FALSE;
}

bool invalidateRect(HWND window, const CRect* rect, bool erase) {
    if (rect == nullptr)
        return InvalidateRect(window, nullptr, erase ? TRUE : FALSE) != FALSE;
    const RECT r{rect->left(), rect->top(), rect->right(), rect->bottom()};
    return InvalidateRect(window, &r, erase ? TRUE : FALSE) != FALSE;
}

bool scrollWindow(HWND window, int dx, int dy) {
    // SW_INVALIDATE marks the uncovered strip for repainting; ERROR is the system's failure
    // answer.
    return ScrollWindowEx(window, dx, dy, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE) != ERROR;
}

bool updateWindow(HWND window) {
    return UpdateWindow(window) != FALSE;
}

bool updateRect(HWND window, CRect& rect) {
    RECT r{};
    // FALSE asks not to erase the background while reading the update region.
    const bool any = GetUpdateRect(window, &r, FALSE) != FALSE;
    rect = any ? CRect(r.left, r.top, r.right, r.bottom) : CRect();
    return any;
}

SPaint beginPaint(HWND window) {
    PAINTSTRUCT ps{};
    SPaint paint;
    // Valid only while handling WM_PAINT, and each call must be paired with endPaint on the same
    // window.
    paint.dc = BeginPaint(window, &ps);
    paint.rect = CRect(ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom);
    paint.erase = ps.fErase != FALSE;
    return paint;
}

void endPaint(HWND window, const SPaint& paint) {
    PAINTSTRUCT ps{};
    // EndPaint receives a record rebuilt from SPaint, so the dc must be the one beginPaint
    // returned.
    ps.hdc = paint.dc;
    ps.rcPaint = RECT{paint.rect.left(), paint.rect.top(), paint.rect.right(), paint.rect.bottom()};
    ps.fErase = paint.erase ? TRUE : FALSE;
    EndPaint(window, &ps);
}

HDC getDC(HWND window) {
    if (!isWindow(window))
        return nullptr;
    const HDC dc = GetDC(window);
    if (dc != nullptr)
        ++dcCount;
    return dc;
}

bool releaseDC(HWND window, HDC dc) {
    // The count falls only when the system accepts the release; a null or foreign dc leaves it
    // unchanged.
    if (dc == nullptr || ReleaseDC(window, dc) == 0)
        return false;
    --dcCount;
    return true;
}

int takenDCs() {
    return dcCount.load();
}

bool trackMouse(HWND window) {
    TRACKMOUSEEVENT request{};
    request.cbSize = sizeof(request);
    // The system posts at most one WM_MOUSEHOVER and one WM_MOUSELEAVE per request, so tracking
    // has to be requested again after each.
    request.dwFlags = TME_HOVER | TME_LEAVE;
    request.hwndTrack = window;
    request.dwHoverTime = 0;
    return _TrackMouseEvent(&request) != FALSE;
}

short keyState(int virtualKey) {
    // The high bit is set while the key is down, and the low bit is set while a toggle key such as
    // Caps Lock is on.
    return GetKeyState(virtualKey);
}

COLORREF systemColor(int index) {
    return GetSysColor(index);
}

} // namespace lt::gui::native
