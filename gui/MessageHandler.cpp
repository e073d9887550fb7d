/*
 * Gives every message handler a default: each on method passes the message to the handler it
 * wraps, or answers 0 when it wraps none. A subclass overrides only the messages it handles and
 * sends the rest on through the base call. chainInto makes a handler the widget's current one and
 * wraps whatever setMessageHandler hands back; unchainFrom puts the wrapped handler back. Handlers
 * chained one after another form a stack, so they must come off in the reverse order they went on.
 */
#include "gui/MessageHandler.h"

namespace lt::gui {

IMessageHandler* CAbstractMessageHandler::setWrappedHandler(IMessageHandler* handler) {
    // Returns the handler wrapped until now, so a caller can put it back.
    IMessageHandler* old = m_wrapped;
    m_wrapped = handler;
    return old;
}

void CAbstractMessageHandler::chainInto(CWidgetImpl* impl) {
    // The handler that setMessageHandler returns becomes the one this handler forwards to.
    setWrappedHandler(impl->setMessageHandler(this));
}

// Only a handler that is the widget's current one can be taken out without cutting the chain in two.
void CAbstractMessageHandler::unchainFrom(CWidgetImpl* impl) {
    if (impl->messageHandler() == this)
        impl->setMessageHandler(m_wrapped);
    // Cleared in both cases, so from now on this handler forwards nothing and answers 0 if it is
    // still reached.
    m_wrapped = nullptr;
}

LRESULT CAbstractMessageHandler::onTimer(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Every forward passes window, message and both parameters as received, and returns the
    // wrapped handler's answer unchanged.
    return m_wrapped != nullptr ? m_wrapped->onTimer(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onPaint(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // At the end of the chain a paint message is answered 0, like every other message here.
    return m_wrapped != nullptr ? m_wrapped->onPaint(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onPrintClient(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return m_wrapped != nullptr ? m_wrapped->onPrintClient(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onUnrouted(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return m_wrapped != nullptr ? m_wrapped->onUnrouted(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onEraseBackground(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return m_wrapped != nullptr ? m_wrapped->onEraseBackground(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onSetFocus(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return m_wrapped != nullptr ? m_wrapped->onSetFocus(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onKillFocus(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return m_wrapped != nullptr ? m_wrapped->onKillFocus(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onSize(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A size message reaches the bottom of the chain only if each handler that overrides it calls
    // the base; the base itself never stops it.
    return m_wrapped != nullptr ? m_wrapped->onSize(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The line field's Impl overrides this and calls it only for commands of other ids, which then
    // continue down the chain.
    return m_wrapped != nullptr ? m_wrapped->onCommand(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onHScroll(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return m_wrapped != nullptr ? m_wrapped->onHScroll(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onVScroll(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return m_wrapped != nullptr ? m_wrapped->onVScroll(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onLButtonDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Button messages go on with lParam untouched, so a wrapped handler still reads the cursor
    // position from it.
    return m_wrapped != nullptr ? m_wrapped->onLButtonDown(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onMButtonDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return m_wrapped != nullptr ? m_wrapped->onMButtonDown(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onRButtonDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return m_wrapped != nullptr ? m_wrapped->onRButtonDown(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onLButtonUp(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return m_wrapped != nullptr ? m_wrapped->onLButtonUp(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onMButtonUp(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return m_wrapped != nullptr ? m_wrapped->onMButtonUp(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onRButtonUp(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return m_wrapped != nullptr ? m_wrapped->onRButtonUp(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onLButtonDblClk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return m_wrapped != nullptr ? m_wrapped->onLButtonDblClk(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onMButtonDblClk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return m_wrapped != nullptr ? m_wrapped->onMButtonDblClk(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onRButtonDblClk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return m_wrapped != nullptr ? m_wrapped->onRButtonDblClk(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onMouseMove(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return m_wrapped != nullptr ? m_wrapped->onMouseMove(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onMouseWheel(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return m_wrapped != nullptr ? m_wrapped->onMouseWheel(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onKeyDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A handler that answers a key message without calling the base ends it there, and the wrapped
    // handlers never see it.
    return m_wrapped != nullptr ? m_wrapped->onKeyDown(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onKeyUp(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return m_wrapped != nullptr ? m_wrapped->onKeyUp(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onShowWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return m_wrapped != nullptr ? m_wrapped->onShowWindow(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onContextMenu(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // At the end of the chain a context menu message gets 0, the same answer as every message no
    // one handles.
    return m_wrapped != nullptr ? m_wrapped->onContextMenu(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return m_wrapped != nullptr ? m_wrapped->onNotify(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onSetCursor(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return m_wrapped != nullptr ? m_wrapped->onSetCursor(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onUserMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Forwarded like the rest; the base does not look at which user message it is.
    return m_wrapped != nullptr ? m_wrapped->onUserMessage(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onMouseLeave(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return m_wrapped != nullptr ? m_wrapped->onMouseLeave(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onMouseHover(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return m_wrapped != nullptr ? m_wrapped->onMouseHover(window, message, wParam, lParam) : 0;
}

LRESULT CAbstractMessageHandler::onPaste(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The line field's paste handler overrides this without calling it, so a paste reaches the
    // handlers below only through a handler that does call the base.
    return m_wrapped != nullptr ? m_wrapped->onPaste(window, message, wParam, lParam) : 0;
}

} // namespace lt::gui
