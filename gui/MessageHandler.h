#pragma once

#include "gui/GuiExport.h"
#include "gui/WidgetImpl.h"

namespace lt::gui {

// A message handler put in front of another: every operation it does not override goes on to the wrapped handler
// with the same arguments (and answers 0 when nothing is wrapped). A control chains one in front of its widget
// implementation's handler to change how single messages are handled; the one chained last sees a message first.
class NOL_GUI_API CAbstractMessageHandler : public IMessageHandler {
public:
    explicit CAbstractMessageHandler(IMessageHandler* wrapped = nullptr) : m_wrapped(wrapped) {}
    ~CAbstractMessageHandler() override = default;
    CAbstractMessageHandler(const CAbstractMessageHandler&) = delete;
    CAbstractMessageHandler& operator=(const CAbstractMessageHandler&) = delete;

    // Answers the handler wrapped before.
    IMessageHandler* setWrappedHandler(IMessageHandler* handler);
    IMessageHandler* wrappedHandler() const { return m_wrapped; }

    // Puts the handler in front of the widget implementation's handler, or takes it out again.
    void chainInto(CWidgetImpl* impl);
    void unchainFrom(CWidgetImpl* impl);

    LRESULT onTimer(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onPaint(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onPrintClient(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onUnrouted(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onEraseBackground(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onSetFocus(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onKillFocus(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onSize(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onHScroll(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onVScroll(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onLButtonDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onMButtonDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onRButtonDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onLButtonUp(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onMButtonUp(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onRButtonUp(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onLButtonDblClk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onMButtonDblClk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onRButtonDblClk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onMouseMove(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onMouseWheel(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onKeyDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onKeyUp(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onShowWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onContextMenu(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onSetCursor(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onUserMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onMouseLeave(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onMouseHover(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT onPaste(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    IMessageHandler* m_wrapped;
};

} // namespace lt::gui
