#pragma once

#include "gui/Color.h"
#include "gui/Cursor.h"
#include "gui/DataObject.h"
#include "gui/DragEvent.h"
#include "gui/Event.h"
#include "gui/Font.h"
#include "gui/Geometry.h"
#include "gui/GuiExport.h"
#include "gui/Layout.h"
#include "gui/PaintEngine.h"
#include "gui/Palette.h"
#include "gui/Signal.h"
#include "gui/StringEnum.h"
#include "gui/Style.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lt::gui {

class CWidget;
class CWidgetImpl;
class CToolTip;

// The root of the layer's object tree. Its implementation object only points back at it.
class NOL_GUI_API CObject {
public:
    class Impl {
    public:
        explicit Impl(CObject* object) : m_object(object) {}
        virtual ~Impl() = default;
        CObject* object() const { return m_object; }

    private:
        CObject* m_object;
    };

    CObject();
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
    virtual ~CObject();

    virtual bool hasChildren() const;
    virtual void children(std::vector<CObject*>& out);
    virtual void children(std::vector<CWidget*>& out);

private:
    std::unique_ptr<Impl> m_objectImpl;
};

// The layer's window: one native window, of the layer's class "LT_WIDGET" or of a system class, with a parent widget
// and child widgets. Its window's messages become events, handed first to the virtual handler and then to the
// signal of the same kind (see CWidgetImpl). A widget does not own its children; when it goes first, its children
// forget it (their windows go with its window) and never call into it again.
class NOL_GUI_API CWidget : public CObject, public IPaintDevice {
public:
    class Impl;

    // No window: one is attached later (a wrapper of an existing window).
    CWidget();
    // A window of the class "LT_WIDGET" with the style plus WS_CHILD and WS_VISIBLE under the parent's window; without
    // a parent a WS_POPUP window with none of the requested bits.
    CWidget(CWidget* parent, DWORD style);
    // The same with a window class; an empty name means "LT_WIDGET".
    CWidget(CWidget* parent, const std::string& windowClass, DWORD style);
    ~CWidget() override;

    bool hasChildren() const override;
    void children(std::vector<CObject*>& out) override;
    void children(std::vector<CWidget*>& out) override;
    // setParent when the parent differs, then move, then setVisible.
    virtual void reparent(CWidget* parent, const CPoint& position, bool show);
    // Stored; nothing in the layer reads it.
    virtual void setFlag(bool flag);
    virtual void reserved6(std::uintptr_t);
    virtual void reserved7();
    // Runs once, at the first show.
    virtual void polish();
    virtual CWidgetImpl* impl();
    virtual void reserved10(std::uintptr_t);
    virtual void onPaintEvent(CPaintEvent* event);
    virtual void onFocusInEvent(CFocusEvent* event);
    virtual void onFocusOutEvent(CFocusEvent* event);
    virtual void onTimerEvent(CTimerEvent* event);
    virtual void onResizeEvent(CResizeEvent* event);
    virtual void onKeyPressEvent(CKeyEvent* event);
    virtual void onKeyReleaseEvent(CKeyEvent* event);
    virtual void onMouseWheelEvent(CMouseWheelEvent* event);
    virtual void onMousePressEvent(CMousePressEvent* event);
    virtual void onMouseReleaseEvent(CMouseReleaseEvent* event);
    virtual void onMouseMoveEvent(CMouseMoveEvent* event);
    virtual void onMouseDoubleClickEvent(CMouseDoubleClickEvent* event);
    virtual void onMouseLeaveEvent(CMouseLeaveEvent* event);
    virtual void onMouseEnterEvent(CMouseEnterEvent* event);
    virtual void onContextMenuEvent(CContextMenuEvent* event);
    virtual void reserved26(std::uintptr_t);
    virtual void onDragEnterEvent(CDragEnterEvent* event);
    // Accepting the event (its own flag) lets the drop happen where the drag is.
    virtual void onDragMoveEvent(CDragMoveEvent* event);
    virtual void onDragLeaveEvent(CDragLeaveEvent* event);
    virtual void onDropEvent(CDropEvent* event);
    // Puts the widget's tooltip text into the event.
    virtual void onToolTipEvent(CToolTipEvent* event);
    virtual void onUserEvent(CUserEvent* event);
    virtual void onPasteEvent(CPasteEvent* event);

    // The engine on the window's device context; null without a window.
    const IPaintEngine* paintEngine() const override;
    IPaintEngine* paintEngine() override;

    // Tree. setParent moves the window under the parent's window (null: top level) and the widget into its children.
    void setParent(CWidget* parent);
    CWidget* parentWidget() const;
    // The child joins the current layout too (which re-arranges), and leaves it first when removed.
    void addChild(CWidget* child);
    void removeChild(CWidget* child);

    // The layout arranging the children: the widget's own default layout until another is set. Setting one lets the
    // current layout forget the widget; the given layout arranges the widget it was made for.
    CLayout* layout() const;
    void setLayout(CLayout* layout);
    CLayoutData* layoutData();
    void clearLayoutData();
    // A layout that goes while it is current gives the arranging back to the default layout.
    void layoutGone(CLayout* layout);

    // Geometry: x and y are the window's position in the parent's client coordinates, width and height include the
    // border, size and rect are the client area's.
    int x() const;
    int y() const;
    int width() const;
    int height() const;
    CSize size() const;
    CRect rect() const;
    CRect windowRect() const;
    void setX(int x);
    void setY(int y);
    void setWidth(int width);
    void setHeight(int height);
    void resize(int width, int height);
    void resize(const CSize& size);
    void move(int x, int y);
    void move(const CPoint& position);
    void setGeometry(int x, int y, int width, int height);
    void setGeometry(const CRect& rect);
    CPoint mapFromGlobal(const CPoint& point) const;
    CPoint mapToGlobal(const CPoint& point) const;

    // Visibility and state.
    void show();
    void hide();
    void setVisible(bool visible);
    // The window and every ancestor are shown.
    bool isVisible() const;
    // The window's own WS_VISIBLE.
    bool isShown() const;
    void setEnabled(bool enabled);
    bool isEnabled() const;
    // Off stops the window from drawing (WM_SETREDRAW); on lets it draw again and invalidates it.
    void setUpdatesEnabled(bool enabled);
    bool updatesEnabled() const;
    void destroyWindow();

    // Focus: the focus given to a widget with a proxy goes on to the proxy.
    void setFocus();
    void setFocusProxy(CWidget* proxy);
    CWidget* focusProxy() const;

    // Painting: invalidates the client area (or a rectangle of it); repaint paints what is invalid at once.
    void update();
    void update(bool erase);
    void update(const CRect& rect, bool erase);
    // Moves what the client area shows by (dx, dy) pixels; only what comes into view is painted again.
    void scroll(int dx, int dy);
    void repaint();

    // Timers take ids from one process-wide counter starting at 1; 0 when the system refuses.
    int startTimer(int milliseconds);
    void killTimer(int id);

    void grabMouse();
    void releaseMouse();
    // The widget whose window has the mouse capture, or null.
    static CWidget* mouseGrabber();

    // The cursor is kept by reference: the caller keeps it alive while it is set.
    void setCursor(CCursor& cursor);
    const CCursor& cursor() const;
    void setFont(const CFont& font);
    const CFont& font() const;
    const CPalette& palette() const;
    // The active group while enabled, else the disabled one.
    const CColorGroup& colorGroup() const;
    static CStyle& style();

    // Registers the window as a drop target, or revokes it.
    void setAcceptDrops(bool accept);
    bool acceptDrops() const;
    // Drags the data's OLE data object (see CDataObject::createOleObject) with move as the only effect; answers the
    // drag's result (dragDropped or dragCancelled).
    long startDrag(CDataObject& data);

    // Emits alignSignal, also when the alignment stays.
    void setAlign(CAlign align);
    CAlign align() const;

    void setText(const std::string& text);
    // Always empty: the window text is not read back.
    std::string text() const;
    // Creates the widget's tooltip on first use, with the widget as its tool; null for a widget without a window.
    CToolTip* ensureToolTip();
    // The tooltip, or null before ensureToolTip.
    CToolTip* toolTipWindow() const;
    void setToolTip(const std::string& text);
    std::string toolTip() const;

    CSignal<void, CMousePressEvent*> mousePressSignal;
    CSignal<void, CMouseReleaseEvent*> mouseReleaseSignal;
    CSignal<void, CMouseDoubleClickEvent*> mouseDoubleClickSignal;
    CSignal<void, CMouseMoveEvent*> mouseMoveSignal;
    CSignal<void, CMouseWheelEvent*> mouseWheelSignal;
    CSignal<void, CPaintEvent*> paintSignal;
    CSignal<void, CResizeEvent*> resizeSignal;
    CSignal<void, CFocusEvent*> focusInSignal;
    CSignal<void, CFocusEvent*> focusOutSignal;
    CSignal<void, CKeyEvent*> keyPressSignal;
    CSignal<void, CKeyEvent*> keyReleaseSignal;
    CSignal<void, CTimerEvent*> timerSignal;
    CSignal<void, CAlignEvent*> alignSignal;
    CSignal<void, CShowEvent*> showSignal;
    CSignal<void, CHideEvent*> hideSignal;
    CSignal<void, CContextMenuEvent*> contextMenuSignal;
    CSignal<void, CDragEnterEvent*> dragEnterSignal;
    CSignal<void, CDragMoveEvent*> dragMoveSignal;
    CSignal<void, CDragLeaveEvent*> dragLeaveSignal;
    CSignal<void, CDropEvent*> dropSignal;
    // Never emitted by the layer.
    CSignal<void, CWidget*> widgetSignal;
    CSignal<void, CUserEvent*> userSignal;
    CSignal<void, CMouseLeaveEvent*> mouseLeaveSignal;
    CSignal<void, CMouseEnterEvent*> mouseEnterSignal;
    CSignal<void, CPasteEvent*> pasteSignal;

private:
    std::unique_ptr<Impl> m_impl;
};

// A widget made with an explicit window class and style: the base of the line editor and of the grid widget. It
// draws no frame of its own, so its frame-style operations do nothing.
class NOL_GUI_API CFrame : public CWidget {
public:
    enum Shape : int { NoFrame = 0 };

    CFrame(CWidget* parent, const std::string& windowClass, DWORD style);
    ~CFrame() override;

    int frameStyle() const { return -1; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_frameImpl;
};

} // namespace lt::gui
