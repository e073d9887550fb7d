/*
 * Ties window handles to their CWnd wrappers through one process-wide map guarded by a mutex, and
 * routes every message of our classes and subclassed windows through one procedure to the
 * wrapper's WindowProc. A window made by CreateEx is attached at its first message through a
 * thread-local pointer; a window of a foreign class is subclassed after creation, its class
 * procedure kept for DefaultProc. A handler that throws is reported and its message goes to
 * DefaultProc. At WM_NCDESTROY the handle is unmapped before PostNcDestroy runs; a wrapper
 * destroyed while its window lives restores the old procedure and destroys the window.
 */
#include "platform/mfc/Wnd.h"

#include "platform/mfc/Defaults.h"
#include "platform/mfc/Failure.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace {

// Guards only the handle map. Each function here takes it briefly and releases it before any
// window code runs, so handlers can look windows up freely.
std::mutex registryLock;

std::map<HWND, CWnd*>& windows() {
    static std::map<HWND, CWnd*> held;
    return held;
}

// The window being created on this thread: its first message attaches it.
thread_local CWnd* creating = nullptr;

// Maps a rectangle by its two corners.
void mapCorners(const CWnd& window, RECT* rect, void (CWnd::*map)(POINT*) const) {
    // Both corners are mapped on their own. With the client origin at screen (100,200),
    // ClientToScreen turns {10,10,50,30} into {110,210,150,230}.
    POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    (window.*map)(&corners[0]);
    (window.*map)(&corners[1]);
    *rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

HINSTANCE frameworkModule() {
    // The module is found from the address of a function inside it, so it is the module holding
    // this code; it is worked out once.
    static const HINSTANCE module = Mfc::Defaults::moduleOfAddress(reinterpret_cast<const void*>(&frameworkModule));
    return module;
}

} // namespace

struct WindowGlue {
    static void attach(CWnd& window, HWND handle) {
        // The handle is set before the wrapper is registered, so the wrapper already answers with
        // its handle once it can be found.
        window.m_hWnd = handle;
        std::lock_guard<std::mutex> guard(registryLock);
        windows()[handle] = &window;
    }

    static void detach(HWND handle) {
        std::lock_guard<std::mutex> guard(registryLock);
        windows().erase(handle);
    }

    static LRESULT CALLBACK procedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
        CWnd* window = CWnd::FromHandlePermanent(handle);
        // The first message for a handle not yet in the map, while a creation is under way on this
        // thread, attaches that wrapper. Clearing the pointer lets only one handle take it.
        if (!window && creating) {
            window = creating;
            creating = nullptr;
            attach(*window, handle);
        }
        // A window of our class without a wrapper gets only the system's default handling.
        if (!window)
            return DefWindowProcA(handle, message, wParam, lParam);
        // WM_NCDESTROY is handled by default first, while the handle is still valid. Then the
        // handle is unmapped and the wrapper's fields cleared, so PostNcDestroy sees a wrapper
        // without a window and its destructor finds nothing to destroy.
        if (message == WM_NCDESTROY) {
            const LRESULT result = window->DefaultProc(message, wParam, lParam);
            detach(handle);
            window->m_hWnd = nullptr;
            window->m_superProc = nullptr;
            Mfc::runReported("window destruction", [&] { window->PostNcDestroy(); });
            return result;
        }
        LRESULT result = 0;
        // runReported answers false after a throw, and the message is then answered as unhandled.
        if (!Mfc::runReported("window procedure", [&] { result = window->WindowProc(message, wParam, lParam); }))
            result = window->DefaultProc(message, wParam, lParam);
        return result;
    }
};

CWnd::CWnd() = default;

CWnd::~CWnd() {
    if (!m_hWnd)
        return;
    // A window taken by Attach is not ours: the wrapper lets go of it and the window lives on.
    if (m_attached) {
        Detach();
        return;
    }
    // The derived window is gone already: the last messages go to the default procedure, not to its handlers.
    const HWND handle = m_hWnd;
    WindowGlue::detach(handle);
    // A subclassed window gets its class procedure back, so its last messages skip our procedure
    // entirely.
    if (m_superProc)
        SetWindowLongPtrA(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superProc));
    // The handle is cleared before destruction, so nothing on the way can reach this
    // half-destroyed wrapper through it.
    m_hWnd = nullptr;
    ::DestroyWindow(handle);
}

CWnd* CWnd::FromHandlePermanent(HWND window) noexcept {
    std::lock_guard<std::mutex> guard(registryLock);
    const auto it = windows().find(window);
    return it == windows().end() ? nullptr : it->second;
}

BOOL CWnd::Attach(HWND window) {
    // A wrapper holds one window at a time. A handle that another wrapper already holds is
    // refused, keeping the map one-to-one.
    if (m_hWnd || !window || !::IsWindow(window))
        return FALSE;
    {
        std::lock_guard<std::mutex> guard(registryLock);
        if (!windows().emplace(window, this).second)
            return FALSE;
    }
    m_hWnd = window;
    // Marks the window as not owned, so the destructor detaches it instead of destroying it.
    m_attached = true;
    return TRUE;
}

// The window lives on without a wrapper: a subclassed one gets its class's procedure back, one of our classes
// answers through the default procedure.
HWND CWnd::Detach() {
    const HWND window = m_hWnd;
    if (window) {
        WindowGlue::detach(window);
        if (m_superProc)
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superProc));
    }
    // Cleared even without a handle, leaving the wrapper ready for a new Attach or Create.
    m_superProc = nullptr;
    m_hWnd = nullptr;
    m_attached = false;
    return window;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA&) {
    return TRUE;
}

BOOL CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // A given parent always makes the window a child, and its id goes in as the child id.
    return CreateEx(0, className, windowName, style | (parent ? WS_CHILD : 0), rect, parent ? parent->m_hWnd : nullptr,
                    id);
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                    HWND parent, UINT id) {
    if (m_hWnd)
        return FALSE;
    CREATESTRUCTA cs{};
    cs.dwExStyle = exStyle;
    // Without a class name, the default class of ours is registered. If that fails, the class name
    // is null and the check below fails creation.
    cs.lpszClass = className ? className : AfxRegisterWndClass(0);
    cs.lpszName = windowName;
    cs.style = static_cast<LONG>(style);
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.hwndParent = parent;
    // The hMenu slot carries the control id only for a child; a top-level window gets no menu from
    // it.
    cs.hMenu = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)) : nullptr;
    cs.hInstance = frameworkModule();
    bool accepted = false;
    // PreCreateWindow may change any field of cs. A throw counts as a refusal, since accepted
    // stays false.
    Mfc::runReported("window creation", [&] { accepted = PreCreateWindow(cs) != FALSE; });
    if (!accepted || !cs.lpszClass)
        return FALSE;

    creating = this;
    const HWND handle = CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x,
                                        cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, nullptr);
    // If the pointer was cleared, our procedure took the window during creation. If not, the
    // class's procedure belongs to someone else and no message reached us.
    const bool attached = creating == nullptr;
    creating = nullptr;
    if (!handle)
        return FALSE;
    // A class of another's: its messages come to this window from now on, the rest to the class's procedure.
    if (!attached && !SubclassWindow(handle)) {
        ::DestroyWindow(handle);
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::SubclassWindow(HWND window) {
    if (!Attach(window))
        return FALSE;
    // Attach registered the window; clearing the flag makes the wrapper its owner, so the
    // destructor destroys it. The returned procedure is the class's own, kept for DefaultProc.
    m_attached = false;
    m_superProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowGlue::procedure)));
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    // Unmapping happens later, at WM_NCDESTROY in the window procedure, not here.
    return m_hWnd && ::DestroyWindow(m_hWnd);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(const RECT& rect, BOOL repaint) {
    MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

BOOL CWnd::ShowWindow(int command) {
    return ::ShowWindow(m_hWnd, command);
}

BOOL CWnd::IsWindowVisible() const {
    return m_hWnd && ::IsWindowVisible(m_hWnd);
}

void CWnd::GetClientRect(RECT* rect) const {
    // No handle, or a failed call, gives an empty rectangle instead of leaving the caller's values
    // as they were.
    if (!m_hWnd || !::GetClientRect(m_hWnd, rect))
        *rect = RECT{0, 0, 0, 0};
}

void CWnd::GetWindowRect(RECT* rect) const {
    if (!m_hWnd || !::GetWindowRect(m_hWnd, rect))
        *rect = RECT{0, 0, 0, 0};
}

void CWnd::ScreenToClient(POINT* point) const {
    ::ScreenToClient(m_hWnd, point);
}

void CWnd::ScreenToClient(RECT* rect) const {
    mapCorners(*this, rect, &CWnd::ScreenToClient);
}

void CWnd::ClientToScreen(POINT* point) const {
    ::ClientToScreen(m_hWnd, point);
}

void CWnd::ClientToScreen(RECT* rect) const {
    mapCorners(*this, rect, &CWnd::ClientToScreen);
}

void CWnd::GetWindowText(std::string& text) const {
    text.clear();
    if (!m_hWnd)
        return;
    const int length = ::GetWindowTextLengthA(m_hWnd);
    if (length <= 0)
        return;
    text.resize(static_cast<std::size_t>(length) + 1);
    // The buffer holds length plus the terminator, then shrinks to the count actually copied. "OK"
    // gives length 2, a buffer of 3 and a final size of 2.
    text.resize(static_cast<std::size_t>(::GetWindowTextA(m_hWnd, text.data(), length + 1)));
}

void CWnd::SetWindowText(const char* text) {
    ::SetWindowTextA(m_hWnd, text ? text : "");
}

CWnd* CWnd::SetFocus() {
    // Answers the wrapper of the window that had the focus, or null when none had it or it has no
    // wrapper.
    return FromHandlePermanent(::SetFocus(m_hWnd));
}

BOOL CWnd::EnableWindow(BOOL enable) {
    return ::EnableWindow(m_hWnd, enable);
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

void CWnd::OnDraw(HDC) {}

void CWnd::DrawOutline(HDC dc) const {
    RECT client;
    GetClientRect(&client);
    Rectangle(dc, client.left, client.top, client.right, client.bottom);
}

void CWnd::OnMessage(UINT message, MessageHandler handler) {
    // One handler per message; a later registration replaces the earlier one.
    m_messageMap[message] = std::move(handler);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const auto it = m_messageMap.find(message);
    // An empty function counts as no handler.
    if (it != m_messageMap.end() && it->second)
        return it->second(wParam, lParam);
    return DefaultProc(message, wParam, lParam);
}

LRESULT CWnd::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A subclassed window falls back to its class's procedure, every other window to the system
    // default.
    if (m_superProc)
        return CallWindowProcA(m_superProc, m_hWnd, message, wParam, lParam);
    return DefWindowProcA(m_hWnd, message, wParam, lParam);
}

const char* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
    static std::mutex lock;
    static std::set<std::string> names;
    try {
        char name[96];
        // The name is made from the four arguments, so equal arguments share one class. The set
        // keeps each string in place, so the pointer returned stays valid.
        std::snprintf(name, sizeof name, "NolWnd:%x:%p:%p:%p", classStyle, static_cast<void*>(cursor),
                      static_cast<void*>(background), static_cast<void*>(icon));
        std::lock_guard<std::mutex> guard(lock);
        const auto held = names.find(name);
        if (held != names.end())
            return held->c_str();
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = classStyle;
        windowClass.lpfnWndProc = &WindowGlue::procedure;
        windowClass.hInstance = frameworkModule();
        windowClass.hCursor = cursor;
        windowClass.hbrBackground = background;
        windowClass.hIcon = icon;
        windowClass.lpszClassName = name;
        // A class of the same name already registered in the module is used as it stands.
        if (!RegisterClassExA(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            Mfc::reportFailure("window class", std::string("cannot register ") + name);
            return nullptr;
        }
        return names.insert(name).first->c_str();
    } catch (...) {
        return nullptr;
    }
}

namespace Mfc {

bool isFrameworkView(HWND window) noexcept {
    // Only windows with a wrapper can be framework views.
    const CWnd* held = CWnd::FromHandlePermanent(window);
    return held && held->IsView();
}

} // namespace Mfc
