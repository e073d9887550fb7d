/*
 * Creates the host's viewer window beside the frame, hands it to the engine's CViewInstance
 * wrapper, and reads back the tab strip the engine placed inside it. open builds an SParts bundle
 * in a fixed order: the window first, then the wrapper over it, then the view's link to the
 * wrapper so that later show, size, focus and activation messages reach it. The window is created
 * empty and hidden and only then sized and shown, so the wrapper sees both changes. ~SParts undoes
 * this in reverse: it unlinks, deletes the wrapper, then destroys the window. Each tab query
 * searches the window's descendants afresh.
 */
#include "platform/standin/win/ViewerWindow.h"

// The engine's exported wrapper before the Windows headers: their macros would replace names of its headers.
#include "app/NOLViewInstance.h"

#include "platform/mfc/Wnd.h"

#include <windows.h>

#include <commctrl.h>

namespace Standin {
namespace {

// The host's view: each of its window's notifications goes on to the wrapper once there is one.
class CHostViewerView : public CView {
public:
    // Every handler forwards to the wrapper and then still calls DefaultProc. Messages sent while
    // CreateEx runs, before the wrapper is linked, get only the default handling.
    CHostViewerView() {
        OnMessage(WM_SHOWWINDOW, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (wrapper)
                wrapper->onShowWindow(wParam != 0);
            return DefaultProc(WM_SHOWWINDOW, wParam, lParam);
        });
        OnMessage(WM_SIZE, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
            // A minimize is not passed on, so the wrapper keeps its last restored size; LOWORD and
            // HIWORD of lParam are the client width and height.
            if (wrapper && wParam != SIZE_MINIMIZED)
                wrapper->onSize(LOWORD(lParam), HIWORD(lParam));
            return DefaultProc(WM_SIZE, wParam, lParam);
        });
        OnMessage(WM_SETFOCUS, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (wrapper)
                wrapper->onSetFocus(true);
            return DefaultProc(WM_SETFOCUS, wParam, lParam);
        });
        OnMessage(WM_KILLFOCUS, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (wrapper)
                wrapper->onSetFocus(false);
            return DefaultProc(WM_KILLFOCUS, wParam, lParam);
        });
        OnMessage(WM_ACTIVATE, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
            // WA_ACTIVE and WA_CLICKACTIVE both count as active; only WA_INACTIVE reports false.
            if (wrapper)
                wrapper->onActivate(LOWORD(wParam) != WA_INACTIVE);
            return DefaultProc(WM_ACTIVATE, wParam, lParam);
        });
        // Closed by its user, the viewer is hidden: it lives as long as the host.
        OnMessage(WM_CLOSE, [this](WPARAM, LPARAM) -> LRESULT {
            ShowWindow(SW_HIDE);
            // Returning 0 without DefaultProc skips the default close, so the window and the
            // engine's children in it survive.
            return 0;
        });
    }

    // open sets this after the wrapper exists, and ~SParts clears it before the wrapper is
    // deleted.
    CViewInstance* wrapper = nullptr;
};

// The first tab strip among the window's descendants.
HWND tabStripIn(HWND window) {
    HWND found = nullptr;
    // EnumChildWindows visits all descendants, not just direct children; the callback stops at the
    // first whose class matches WC_TABCONTROLA case-insensitively, writing it through the LPARAM.
    EnumChildWindows(
        window,
        [](HWND child, LPARAM result) -> BOOL {
            char name[64] = {};
            GetClassNameA(child, name, sizeof name);
            if (lstrcmpiA(name, WC_TABCONTROLA) != 0)
                return TRUE;
            *reinterpret_cast<HWND*>(result) = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

} // namespace

// Holds the view and the wrapper so that the viewer owns both through one pointer.
struct CViewerWindow::SParts {
    CHostViewerView view;
    std::unique_ptr<CViewInstance> wrapper;

    ~SParts() {
        // The window's notifications stop before the wrapper goes: after it, the engine is gone.
        view.wrapper = nullptr;
        wrapper.reset();
        view.DestroyWindow();
    }
};

// Private; instances come only from open.
CViewerWindow::CViewerWindow(std::unique_ptr<SParts> parts) : m_parts(std::move(parts)) {}

CViewerWindow::~CViewerWindow() = default;

std::unique_ptr<CViewerWindow> CViewerWindow::open(IDispatch* host, HWND frame, int width, int height,
                                                   std::string& why) {
    auto parts = std::make_unique<SParts>();
    const char* viewerClass =
        AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_WINDOW));
    constexpr DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    RECT beside{};
    GetWindowRect(frame, &beside);
    // Made empty and hidden: the wrapper sees the window take its size and appear.
    const RECT empty{beside.right, beside.top, beside.right, beside.top};
    // Without WS_VISIBLE the window starts hidden; the frame is passed as its parent.
    if (!viewerClass || !parts->view.CreateEx(0, viewerClass, "viewer", style, empty, frame, 0)) {
        why = "the viewer window cannot be made";
        return nullptr;
    }
    parts->wrapper = std::make_unique<CViewInstance>(host, &parts->view, "viewer");
    // Linked only after the wrapper is constructed, so messages raised during its construction are
    // not forwarded.
    parts->view.wrapper = parts->wrapper.get();
    std::unique_ptr<CViewerWindow> viewer(new CViewerWindow(std::move(parts)));
    RECT outer{0, 0, width, height};
    // width and height are the client size; AdjustWindowRect grows it by caption and borders,
    // leaving left and top negative, so the outer size is right minus left.
    AdjustWindowRect(&outer, style, FALSE);
    // SWP_NOMOVE keeps the viewer beside the frame; the resulting WM_SIZE reaches the wrapper.
    SetWindowPos(viewer->window(), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(viewer->window(), SW_SHOW);
    return viewer;
}

HWND CViewerWindow::window() const {
    return m_parts->view.GetSafeHwnd();
}

HWND CViewerWindow::tabWindow() const {
    const HWND strip = tabStripIn(window());
    // The strip's direct parent is taken as the tab window.
    return strip ? GetParent(strip) : nullptr;
}

std::vector<std::string> CViewerWindow::tabNames() const {
    std::vector<std::string> names;
    const HWND strip = tabStripIn(window());
    if (!strip)
        return names;
    const int count = static_cast<int>(SendMessageA(strip, TCM_GETITEMCOUNT, 0, 0));
    for (int index = 0; index < count; ++index) {
        char text[256] = {};
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        // Longer names are cut to 255 characters.
        item.cchTextMax = sizeof text;
        // Failed queries are skipped, so a name's position may not match its tab index.
        if (SendMessageA(strip, TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)))
            names.emplace_back(text);
    }
    return names;
}

bool CViewerWindow::tabWindowVisible() const {
    const HWND tabs = tabWindow();
    // IsWindowVisible also needs every ancestor visible, so a hidden viewer yields false.
    return tabs && IsWindowVisible(tabs);
}

} // namespace Standin
