#pragma once

// Windows over a system window handle. A window of ours runs through the framework's window procedure, which finds
// its CWnd and dispatches by its message map: a handler per message, registered by the window itself. A handler
// that throws is reported and the message answered as unhandled (the default procedure), so nothing escapes into
// the system's message loop.
//
// Window classes come from AfxRegisterWndClass; a window may change its creation style in PreCreateWindow. The
// handle-to-window registry lives in the framework DLL, so a window made by one module (the host, a test DLL) is
// found and recognised as a view by another; such a window is used only through virtual functions and its handle.
//
// Both builds have what the engine uses of a host's window: its handle, attaching and detaching, whether it is a
// view, and posting to it. Natively the handle is a window of the GUI layer's headless window system and posts go
// to its queue; creation, message maps and the window procedure are the Windows build's alone.

#include "platform/WinTypes.h"
#include "platform/mfc/MfcExport.h"

#include <functional>
#include <map>
#include <string>

class NOL_MFC_API CWnd {
public:
    CWnd();
    // Destroys the window it made and still holds (from the thread that made it); an attached window is left.
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The window of ours that holds the handle (made or attached), or null for a window the framework holds not.
    static CWnd* FromHandlePermanent(HWND window) noexcept;

    HWND GetSafeHwnd() const { return m_hWnd; }

    // Holds an existing window without making it ours to destroy; FALSE when this wrapper holds a window already,
    // the handle names no window, or another wrapper holds it.
    BOOL Attach(HWND window);
    // Lets the window go (it lives on) and answers its handle.
    HWND Detach();

    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // True for a view: the host's document windows, to which the engine posts its refresh message.
    virtual BOOL IsView() const { return FALSE; }

    // The system's handle; null before creation and after destruction.
    HWND m_hWnd = nullptr;

#ifdef _WIN32

    // May change the creation's style, class and geometry; FALSE refuses the creation. The base accepts.
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
    // Creates the window (a child when there is a parent). A class that is not of the framework is subclassed
    // after creation. FALSE when the window could not be made.
    BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                  HWND parent, UINT id);
    BOOL DestroyWindow();
    // Makes an existing window of another class ours: its messages come to this window's message map, the rest to its
    // class's procedure, until it is destroyed or detached; the wrapper destroys it as one it made. FALSE when this
    // wrapper or another holds a window already.
    BOOL SubclassWindow(HWND window);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    void GetClientRect(RECT* rect) const;
    // The window's rectangle in screen coordinates; empty for no window.
    void GetWindowRect(RECT* rect) const;
    void ScreenToClient(POINT* point) const;
    void ScreenToClient(RECT* rect) const;
    void ClientToScreen(POINT* point) const;
    void ClientToScreen(RECT* rect) const;
    void GetWindowText(std::string& text) const;
    void SetWindowText(const char* text);
    // Answers the window of ours that had the focus, or null.
    CWnd* SetFocus();
    // Answers whether the window was disabled before.
    BOOL EnableWindow(BOOL enable = TRUE);

    // A message of the thread's modal loop, offered before the dialog manager sees it to every window of ours from
    // the message's window up to the dialog: TRUE takes it (it is then neither translated nor dispatched). The base
    // takes none.
    virtual BOOL PreTranslateMessage(MSG* message);

    // Draws the window into the device context; the base draws nothing.
    virtual void OnDraw(HDC dc);
    // Draws a rectangle over the client area with the device context's current pen and brush.
    void DrawOutline(HDC dc) const;

protected:
    using MessageHandler = std::function<LRESULT(WPARAM wParam, LPARAM lParam)>;

    // The window's message map: the handler answers the message (a later handler for it replaces an earlier).
    void OnMessage(UINT message, MessageHandler handler);
    // Dispatches by the message map, else to the default procedure.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Called when the window is gone (after its last message).
    virtual void PostNcDestroy() {}

private:
    friend struct WindowGlue;

    std::map<UINT, MessageHandler> m_messageMap;
    WNDPROC m_superProc = nullptr; // the class's own procedure of a subclassed window
#endif
private:
    bool m_attached = false; // held by Attach: not this wrapper's to destroy
};

// A document view of the host.
class NOL_MFC_API CView : public CWnd {
public:
    BOOL IsView() const override { return TRUE; }
};

#ifdef _WIN32
// Registers (once) a window class of the framework with the class style, cursor, background brush and icon, and
// answers its name; the name lives as long as the process. Null when the class cannot be registered.
NOL_MFC_API const char* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                                            HICON icon = nullptr);
#endif

namespace Mfc {

// True when the window is a view of the framework, made by whichever module of the process.
NOL_MFC_API bool isFrameworkView(HWND window) noexcept;

} // namespace Mfc
