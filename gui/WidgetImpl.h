#pragma once

#include "gui/Cursor.h"
#include "gui/DragDrop.h"
#include "gui/Font.h"
#include "gui/GuiExport.h"
#include "gui/NativeWindow.h"
#include "gui/Palette.h"
#include "gui/StringEnum.h"
#include "gui/ToolTip.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace lt::gui {

class CWidget;

// The receiver of every message of a widget's window; each operation takes the message as the window procedure got
// it and answers its result. A native control puts its own handler in front of the widget's and forwards to it.
class NOL_GUI_API IMessageHandler {
public:
    virtual ~IMessageHandler() = default;
    virtual LRESULT onTimer(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT onPaint(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // WM_PRINTCLIENT: paints into the context in wParam.
    virtual LRESULT onPrintClient(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // No message is routed to it.
    virtual LRESULT onUnrouted(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT onEraseBackground(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT onSetFocus(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT onKillFocus(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT onSize(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT onCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT onHScroll(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT onVScroll(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT onLButtonDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT onMButtonDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT onRButtonDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT onLButtonUp(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT onMButtonUp(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT onRButtonUp(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT onLButtonDblClk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT onMButtonDblClk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT onRButtonDblClk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT onMouseMove(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT onMouseWheel(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT onKeyDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT onKeyUp(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT onShowWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT onContextMenu(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT onNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT onSetCursor(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Every message from WM_USER up.
    virtual LRESULT onUserMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT onMouseLeave(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT onMouseHover(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT onPaste(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// A widget's implementation: its window, the map from windows to widgets, the two window procedures and the
// handling of each message. A handled message builds its event, calls the widget's virtual handler, emits the
// widget's signal with the same event and answers from the event: an accepted input event answers 0 (a user event
// its result), an ignored one goes on to the default procedure.
//
// It is also the executor of the widget's drop target: each step of a drag over the window becomes a drag event,
// handed to the handler and the signal; a drag move answers an effect only when the widget accepted the event.
//
// The window map holds a window from attach until the window goes (WM_NCDESTROY) or the widget lets it go, so a
// lookup never yields a destroyed widget and a reused handle never maps to one. A window whose creation failed
// leaves the widget without a device context and paint engine.
class NOL_GUI_API CWidgetImpl : public IMessageHandler, public CDropTargetExecutor {
public:
    explicit CWidgetImpl(CWidget* widget);
    ~CWidgetImpl() override;
    CWidgetImpl(const CWidgetImpl&) = delete;
    CWidgetImpl& operator=(const CWidgetImpl&) = delete;

    // Registers "LT_WIDGET" once a process; a failed registration is tried again by the next call.
    static bool registerClass();
    static CWidget* findWidget(HWND window);
    // The id the next child window gets (first 1977); taking one moves the counter on.
    static std::uint64_t nextChildId();
    // Clears every focus proxy that names the widget, which is going.
    static void forgetWidget(CWidget* widget);

    // Creates and attaches the window: under the parent's window with the style, or a WS_POPUP window alone without
    // a parent. An empty class name means "LT_WIDGET"; a child of that style draws its control id from the counter
    // unless an id is given.
    void create(CWidget* parent, const std::string& windowClass, DWORD style, UINT_PTR id = 0);
    // Makes an existing window the widget's: the map entry, the device context and the paint engine.
    void attach(HWND window);
    // Lets the window go: the map entry, the device context and the engine; the window stays.
    void detach();
    void subclass();
    void unsubclass();
    void destroyWindow();
    HWND hwnd() const { return m_window; }
    std::uint64_t childId() const { return m_childId; }
    DWORD style() const { return m_style; }
    HDC deviceContext() const { return m_dc; }
    // The engine on the window's context, or the one on a WM_PRINTCLIENT's context while the widget paints into it.
    IPaintEngine* paintEngine() const { return m_printEngine != nullptr ? m_printEngine : m_engine.get(); }
    IMessageHandler* setMessageHandler(IMessageHandler* handler);
    IMessageHandler* messageHandler() const { return m_handler; }
    void trackMouse();
    // Registers the window's drop target, or revokes it.
    void setAcceptDrops(bool accept);
    bool acceptsDrops() const { return m_acceptDrops; }
    // A drag of the data's OLE data object with move as the only effect; answers the drag's result.
    long startDrag(IDataObject* data);

    DWORD dragEnter(IDataObject* data, DWORD keyState, int x, int y, DWORD allowed) override;
    DWORD dragOver(DWORD keyState, int x, int y, DWORD allowed) override;
    void dragLeave() override;
    DWORD drop(HWND window, IDataObject* data, DWORD keyState, int x, int y, DWORD allowed) override;

    // Calls the handler's operation for the message; a message no operation takes goes to the default procedure
    // when the flag is set and answers 0 otherwise.
    LRESULT dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool useDefault);
    static LRESULT LT_WINDOW_PROC widgetWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT LT_WINDOW_PROC subclassWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // One subclass layer and, first, every layer under it: the window's own procedure answers, then each layer
    // from the oldest up hears the message.
    static LRESULT runLayers(CWidgetImpl* layer, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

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
    friend class CWidget;

    // The window went (WM_NCDESTROY): the widget lets it go.
    void windowGone(HWND window);

    CWidget* m_widget;
    CWidget* m_parent = nullptr;
    std::set<CWidget*> m_children;
    CWidget* m_focusProxy = nullptr;
    std::unique_ptr<CCursor> m_defaultCursor;
    // Created on first use; it goes before the window that owns its own.
    std::unique_ptr<CToolTip> m_toolTip;
    CCursor* m_cursor = nullptr;
    CFont m_font;
    bool m_polished = false;
    HINSTANCE m_instance = nullptr;
    DWORD m_style = 0;
    HWND m_window = nullptr;
    native::WindowProcedure m_oldProcedure = nullptr;
    // The layer that subclassed the same window before this one (two wrappers of one host window), or null: the
    // window's user data holds the newest layer only, so each layer keeps the one under it.
    CWidgetImpl* m_below = nullptr;
    native::WindowProcedure m_scrollBarProcedure = nullptr;
    std::uint64_t m_childId = 0;
    CAlign m_align;
    std::string m_toolTipText;
    // The copy of the text handed to the tooltip control, which keeps its characters valid.
    std::string m_toolTipBuffer;
    std::unique_ptr<IPaintEngine> m_engine;
    IPaintEngine* m_printEngine = nullptr;
    CPalette m_palette;
    bool m_flag = false;
    bool m_updatesEnabled = true;
    // WM_SETREDRAW turned drawing off (only a shown window's is).
    bool m_redrawOff = false;
    IMessageHandler* m_handler;
    HDC m_dc = nullptr;
    native::SDropTarget* m_dropTarget;
    native::SDropSource* m_dropSource;
    bool m_acceptDrops = false;
};

} // namespace lt::gui
