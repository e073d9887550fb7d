#include "gui/NativeWindow.h"

#include <vector>

namespace lt::gui::native {

HWND createWindow(const std::string& className, DWORD style, HWND parent, UINT_PTR id) {
    // A top-level window has no control id: the menu argument would name a menu there.
    HMENU menu = parent != nullptr && (style & WS_CHILD) != 0 ? reinterpret_cast<HMENU>(id) : nullptr;
    return CreateWindowExA(0, className.c_str(), nullptr, style, 0, 0, 0, 0, parent, menu, nullptr, nullptr);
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
    return parent == GetDesktopWindow() ? nullptr : parent;
}

HWND setParentWindow(HWND window, HWND parent) {
    if (!isWindow(window))
        return nullptr;
    // A parent inside the window's own subtree would make a loop.
    if (parent == window || (parent != nullptr && IsChild(window, parent) != FALSE))
        return nullptr;
    const HWND old = parentWindow(window);
    if (SetParent(window, parent) == nullptr)
        return nullptr;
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
    const int length = GetWindowTextLengthA(window);
    if (length <= 0)
        return std::string();
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    const int got = GetWindowTextA(window, buffer.data(), length + 1);
    return std::string(buffer.data(), static_cast<std::size_t>(got > 0 ? got : 0));
}

} // namespace lt::gui::native
