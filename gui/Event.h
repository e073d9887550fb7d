#pragma once

#include "gui/Geometry.h"
#include "gui/GuiExport.h"
#include "gui/ImplPtr.h"
#include "gui/Key.h"

#include <cstdint>
#include <string>

namespace lt::gui {

class CWidget;
class IEventVisitor;

// One thing that happened to a widget: a window message turned into an object. The window procedure builds it on
// the stack, hands it to the widget's handler and then to the widget's signal of the same type, and for input
// events asks it afterwards whether it was accepted: an accepted event means the message was handled, one left
// unaccepted goes on to the default window procedure. Nothing may keep an event beyond that call. An event's kind is
// its class; copies carry every field, the widget and the accepted flag included.
class NOL_GUI_API CEvent {
public:
    explicit CEvent(CWidget* widget = nullptr);
    CEvent(const CEvent& other);
    CEvent& operator=(const CEvent& other);
    virtual ~CEvent();

    // The widget the window procedure delivered the event to (not owned); null until it sets it.
    CWidget* widget() const;
    void setWidget(CWidget* widget);

    void accept() { setAccepted(true); }
    void ignore() { setAccepted(false); }
    void setAccepted(bool accepted);
    bool isAccepted() const;

    // Calls the visitor's visit for the event's own class.
    void acceptVisitor(IEventVisitor& visitor) { visitWith(visitor); }
    void acceptVisitor(IEventVisitor* visitor) {
        if (visitor)
            visitWith(*visitor);
    }

private:
    virtual void visitWith(IEventVisitor& visitor);

    struct Impl;
    CImplPtr<Impl> m_impl;
};

// Paint the region; erase tells whether the background must be erased first.
class NOL_GUI_API CPaintEvent : public CEvent {
public:
    CPaintEvent(const CRect& rect, bool erase);
    CPaintEvent(const CPaintEvent& other);
    CPaintEvent& operator=(const CPaintEvent& other);
    ~CPaintEvent() override;

    const CRect& rect() const;
    bool erase() const;

private:
    void visitWith(IEventVisitor& visitor) override;

    struct Impl;
    CImplPtr<Impl> m_impl;
};

// The widget gained (or lost) the keyboard focus.
class NOL_GUI_API CFocusEvent : public CEvent {
public:
    explicit CFocusEvent(bool gotFocus);
    CFocusEvent(const CFocusEvent& other);
    CFocusEvent& operator=(const CFocusEvent& other);
    ~CFocusEvent() override;

    bool gotFocus() const;
    bool lostFocus() const { return !gotFocus(); }

private:
    void visitWith(IEventVisitor& visitor) override;

    struct Impl;
    CImplPtr<Impl> m_impl;
};

// The new client size in pixels.
class NOL_GUI_API CResizeEvent : public CEvent {
public:
    CResizeEvent(int width, int height);
    CResizeEvent(const CResizeEvent& other);
    CResizeEvent& operator=(const CResizeEvent& other);
    ~CResizeEvent() override;

    int width() const;
    int height() const;

private:
    void visitWith(IEventVisitor& visitor) override;

    struct Impl;
    CImplPtr<Impl> m_impl;
};

class NOL_GUI_API CTimerEvent : public CEvent {
public:
    explicit CTimerEvent(int timerId);
    CTimerEvent(const CTimerEvent& other);
    CTimerEvent& operator=(const CTimerEvent& other);
    ~CTimerEvent() override;

    int timerId() const;
    void setTimerId(int timerId);

private:
    void visitWith(IEventVisitor& visitor) override;

    struct Impl;
    CImplPtr<Impl> m_impl;
};

// A key went down or up. A new key event is a release of the None key with no modifiers and no text; text is the
// character the key types, when the key types one.
class NOL_GUI_API CKeyEvent : public CEvent {
public:
    CKeyEvent();
    CKeyEvent(const CKeyEvent& other);
    CKeyEvent& operator=(const CKeyEvent& other);
    ~CKeyEvent() override;

    bool isPressed() const;
    bool isReleased() const { return !isPressed(); }
    CKey key() const;
    bool shiftDown() const;
    bool controlDown() const;
    bool altDown() const;
    const std::wstring& text() const;

    void setPressed(bool pressed);
    void setKey(CKey key);
    void setShiftDown(bool down);
    void setControlDown(bool down);
    void setAltDown(bool down);
    void setText(const std::wstring& text);

private:
    void visitWith(IEventVisitor& visitor) override;

    struct Impl;
    CImplPtr<Impl> m_impl;
};

// Which modifier keys and mouse buttons were down, as mouse and context-menu events report them. For mouse events
// the button flags describe the buttons as they were just before the event.
class NOL_GUI_API CInputState {
public:
    bool altDown() const { return m_altDown; }
    bool shiftDown() const { return m_shiftDown; }
    bool controlDown() const { return m_controlDown; }
    bool leftButtonDown() const { return m_leftButtonDown; }
    bool middleButtonDown() const { return m_middleButtonDown; }
    bool rightButtonDown() const { return m_rightButtonDown; }

    void setAltDown(bool down) { m_altDown = down; }
    void setShiftDown(bool down) { m_shiftDown = down; }
    void setControlDown(bool down) { m_controlDown = down; }
    void setLeftButtonDown(bool down) { m_leftButtonDown = down; }
    void setMiddleButtonDown(bool down) { m_middleButtonDown = down; }
    void setRightButtonDown(bool down) { m_rightButtonDown = down; }

private:
    bool m_altDown = false;
    bool m_shiftDown = false;
    bool m_controlDown = false;
    bool m_leftButtonDown = false;
    bool m_middleButtonDown = false;
    bool m_rightButtonDown = false;
};

// The fields every mouse event has; button is the one that acted (Button when none did).
class NOL_GUI_API CMouseEvent : public CEvent, public CInputState {
public:
    CMouseEvent();
    CMouseEvent(const CMouseEvent& other);
    CMouseEvent& operator=(const CMouseEvent& other);
    ~CMouseEvent() override;

    int x() const;
    int y() const;
    CPoint pos() const { return {x(), y()}; }
    CMouseButton button() const;
    int clickCount() const;

    void setX(int x);
    void setY(int y);
    void setButton(CMouseButton button);
    void setClickCount(int count);

private:
    void visitWith(IEventVisitor& visitor) override;

    struct Impl;
    CImplPtr<Impl> m_impl;
};

// The mouse events with no fields of their own.
class NOL_GUI_API CMousePressEvent : public CMouseEvent {
private:
    void visitWith(IEventVisitor& visitor) override;
};

class NOL_GUI_API CMouseReleaseEvent : public CMouseEvent {
private:
    void visitWith(IEventVisitor& visitor) override;
};

class NOL_GUI_API CMouseDoubleClickEvent : public CMouseEvent {
private:
    void visitWith(IEventVisitor& visitor) override;
};

class NOL_GUI_API CMouseMoveEvent : public CMouseEvent {
private:
    void visitWith(IEventVisitor& visitor) override;
};

class NOL_GUI_API CMouseLeaveEvent : public CMouseEvent {
private:
    void visitWith(IEventVisitor& visitor) override;
};

class NOL_GUI_API CMouseEnterEvent : public CMouseEvent {
private:
    void visitWith(IEventVisitor& visitor) override;
};

// A turn of the wheel: delta 120 per notch, positive away from the user; x and y are screen coordinates. It starts
// accepted, so a wheel message counts as handled unless a handler ignores it.
class NOL_GUI_API CMouseWheelEvent : public CMouseEvent {
public:
    CMouseWheelEvent();
    CMouseWheelEvent(const CMouseWheelEvent& other);
    CMouseWheelEvent& operator=(const CMouseWheelEvent& other);
    ~CMouseWheelEvent() override;

    int delta() const;
    void setDelta(int delta);

private:
    void visitWith(IEventVisitor& visitor) override;

    struct Impl;
    CImplPtr<Impl> m_impl;
};

// The events with no fields of their own.
class NOL_GUI_API CShowEvent : public CEvent {
private:
    void visitWith(IEventVisitor& visitor) override;
};

class NOL_GUI_API CHideEvent : public CEvent {
private:
    void visitWith(IEventVisitor& visitor) override;
};

// The widget's dock alignment changed; not made from a message.
class NOL_GUI_API CAlignEvent : public CEvent {
private:
    void visitWith(IEventVisitor& visitor) override;
};

class NOL_GUI_API CPasteEvent : public CEvent {
private:
    void visitWith(IEventVisitor& visitor) override;
};

// A context menu was asked for: reason 0 with the mouse, 1 from the keyboard. Positions are screen coordinates; the
// button flags stay false.
class NOL_GUI_API CContextMenuEvent : public CEvent, public CInputState {
public:
    CContextMenuEvent();
    CContextMenuEvent(int reason, const CPoint& pos, const CPoint& globalPos);
    CContextMenuEvent(const CContextMenuEvent& other);
    CContextMenuEvent& operator=(const CContextMenuEvent& other);
    ~CContextMenuEvent() override;

    const CPoint& pos() const;
    const CPoint& globalPos() const;
    int x() const { return pos().x(); }
    int y() const { return pos().y(); }
    int globalX() const { return globalPos().x(); }
    int globalY() const { return globalPos().y(); }
    int reason() const;

private:
    void visitWith(IEventVisitor& visitor) override;

    struct Impl;
    CImplPtr<Impl> m_impl;
};

// The tooltip for a point in the widget: the handler sets the text; an empty text means no tooltip.
class NOL_GUI_API CToolTipEvent : public CEvent {
public:
    CToolTipEvent();
    CToolTipEvent(const CToolTipEvent& other);
    CToolTipEvent& operator=(const CToolTipEvent& other);
    ~CToolTipEvent() override;

    int x() const;
    int y() const;
    CPoint pos() const { return {x(), y()}; }
    const std::string& text() const;

    void setX(int x);
    void setY(int y);
    void setPos(const CPoint& pos);
    void setText(const std::string& text);

private:
    void visitWith(IEventVisitor& visitor) override;

    struct Impl;
    CImplPtr<Impl> m_impl;
};

// A message from the first user message (0x400) up: message is the number minus 0x400. The parameters and the
// result are as wide as the platform's message parameters, so pointers sent in them arrive whole.
class NOL_GUI_API CUserEvent : public CEvent {
public:
    CUserEvent();
    CUserEvent(const CUserEvent& other);
    CUserEvent& operator=(const CUserEvent& other);
    ~CUserEvent() override;

    int message() const;
    std::uintptr_t wParam() const;
    std::intptr_t lParam() const;
    // What the window procedure answers for the message when the event is accepted.
    std::intptr_t result() const;

    void setMessage(int message);
    void setWParam(std::uintptr_t wParam);
    void setLParam(std::intptr_t lParam);
    void setResult(std::intptr_t result);

private:
    void visitWith(IEventVisitor& visitor) override;

    struct Impl;
    CImplPtr<Impl> m_impl;
};

// One visit per event class; acceptVisitor calls the one of the event's own class. Events of other kinds (drag and
// drop) come to the CEvent overload.
class NOL_GUI_API IEventVisitor {
public:
    virtual ~IEventVisitor() = default;
    virtual void visit(CEvent& event) = 0;
    virtual void visit(CShowEvent& event) = 0;
    virtual void visit(CHideEvent& event) = 0;
    virtual void visit(CAlignEvent& event) = 0;
    virtual void visit(CKeyEvent& event) = 0;
    virtual void visit(CFocusEvent& event) = 0;
    virtual void visit(CMouseEvent& event) = 0;
    virtual void visit(CMousePressEvent& event) = 0;
    virtual void visit(CMouseReleaseEvent& event) = 0;
    virtual void visit(CMouseDoubleClickEvent& event) = 0;
    virtual void visit(CMouseMoveEvent& event) = 0;
    virtual void visit(CPaintEvent& event) = 0;
    virtual void visit(CMouseWheelEvent& event) = 0;
    virtual void visit(CResizeEvent& event) = 0;
    virtual void visit(CTimerEvent& event) = 0;
    virtual void visit(CContextMenuEvent& event) = 0;
    virtual void visit(CToolTipEvent& event) = 0;
    virtual void visit(CUserEvent& event) = 0;
    virtual void visit(CMouseLeaveEvent& event) = 0;
    virtual void visit(CMouseEnterEvent& event) = 0;
    virtual void visit(CPasteEvent& event) = 0;
};

} // namespace lt::gui
