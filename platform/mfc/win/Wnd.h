#pragma once

// Windows over a system window handle. A window of ours runs through the framework's window procedure, which finds
// its CWnd and dispatches by its message map: a handler per message, registered by the window itself. A handler
// that throws is reported and the message answered as unhandled (the default procedure), so nothing escapes into
// the system's message loop.
//
// Window classes come from AfxRegisterWndClass; a window may change its creation style in PreCreateWindow. The
// handle-to-window registry lives in the framework DLL, so a window made by one module (the host, a test DLL) is
// found and recognised as a view by another; such a window is used only through virtual functions and its handle.

#include "platform/WinTypes.h"

#include <functional>
#include <map>

class CWnd {
public:
    CWnd();
    // Destroys the window it still holds (from the thread that made it).
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The window of ours that holds the handle, or null for a window the framework did not make.
    static CWnd* FromHandlePermanent(HWND window) noexcept;

    HWND GetSafeHwnd() const { return m_hWnd; }

    // May change the creation's style, class and geometry; FALSE refuses the creation. The base accepts.
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
    // Creates the window (a child when there is a parent). A class that is not of the framework is subclassed
    // after creation. FALSE when the window could not be made.
    BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                  HWND parent, UINT id);
    BOOL DestroyWindow();

    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    void GetClientRect(RECT* rect) const;

    // Draws the window into the device context; the base draws nothing.
    virtual void OnDraw(HDC dc);
    // Draws a rectangle over the client area with the device context's current pen and brush.
    void DrawOutline(HDC dc) const;

    // True for a view: the host's document windows, to which the engine posts its refresh message.
    virtual BOOL IsView() const { return FALSE; }

    // The system's handle; null before creation and after destruction.
    HWND m_hWnd = nullptr;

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
};

// A document view of the host.
class CView : public CWnd {
public:
    BOOL IsView() const override { return TRUE; }
};

// Registers (once) a window class of the framework with the class style, cursor, background brush and icon, and
// answers its name; the name lives as long as the process. Null when the class cannot be registered.
const char* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                                HICON icon = nullptr);

namespace Mfc {

// True when the window is a view of the framework, made by whichever module of the process.
bool isFrameworkView(HWND window) noexcept;

} // namespace Mfc
