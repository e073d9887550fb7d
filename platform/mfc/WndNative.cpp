/*
 * Keeps one process-wide map from window handle to the CWnd that holds it, guarded by a mutex.
 * Attach adds a wrapper, Detach and the destructor remove it, and FromHandlePermanent and
 * isFrameworkView read it.
 */
#include "platform/mfc/Wnd.h"

#include "gui/NativeWindow.h"

#include <mutex>

// Natively a CWnd holds a window of the GUI layer's headless window system; it never makes or destroys one.

namespace {

std::mutex registryLock;

std::map<HWND, CWnd*>& windows() {
    static std::map<HWND, CWnd*> held;
    return held;
}

} // namespace

CWnd::CWnd() = default;

CWnd::~CWnd() {
    Detach();
}

CWnd* CWnd::FromHandlePermanent(HWND window) noexcept {
    std::lock_guard<std::mutex> guard(registryLock);
    const auto it = windows().find(window);
    return it == windows().end() ? nullptr : it->second;
}

BOOL CWnd::Attach(HWND window) {
    if (m_hWnd || !window || !lt::gui::native::isWindow(window))
        return FALSE;
    std::lock_guard<std::mutex> guard(registryLock);
    // emplace fails when another wrapper already holds the handle, so each handle has at most one
    // wrapper.
    if (!windows().emplace(window, this).second)
        return FALSE;
    m_hWnd = window;
    m_attached = true;
    return TRUE;
}

HWND CWnd::Detach() {
    const HWND window = m_hWnd;
    if (window) {
        std::lock_guard<std::mutex> guard(registryLock);
        windows().erase(window);
    }
    m_hWnd = nullptr;
    m_attached = false;
    return window;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return m_hWnd && lt::gui::native::postMessage(m_hWnd, message, wParam, lParam) ? TRUE : FALSE;
}

namespace Mfc {

bool isFrameworkView(HWND window) noexcept {
    const CWnd* held = CWnd::FromHandlePermanent(window);
    // An unknown handle gives null and so false.
    return held && held->IsView();
}

} // namespace Mfc
