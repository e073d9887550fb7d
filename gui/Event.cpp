/*
 * Gives every event class its fields in a private Impl held by CImplPtr, built in place from the
 * constructor's arguments. Two macros stamp out the repeated parts. One gives the defaulted copy
 * operations and destructor, which copy the Impl through CImplPtr. The other gives visitWith,
 * which hands the visitor the event under its own static type. A class with fields needs both
 * macros; a class without fields has no Impl, so it needs only visitWith and inherits its base's
 * copying.
 */
#include "gui/Event.h"

namespace lt::gui {

// Defines the copy operations and the destructor of an event class that keeps fields in its own implementation
// object; the implementation pointer copies the fields.
#define LT_GUI_EVENT_COPYABLE(Class)                                                                                   \
    Class::Class(const Class&) = default;                                                                              \
    Class& Class::operator=(const Class&) = default;                                                                   \
    Class::~Class() = default;

// The visit overload is picked at compile time from the static type of *this, which is why each
// class repeats this body; a class without its own visitWith reaches the overload of the nearest
// base that has one.
#define LT_GUI_EVENT_VISITED(Class)                                                                                    \
    void Class::visitWith(IEventVisitor& visitor) {                                                                    \
        visitor.visit(*this);                                                                                          \
    }

struct CEvent::Impl {
    CWidget* widget = nullptr;
    bool accepted = false;
};

// The widget fills the first field; accepted keeps its false default.
CEvent::CEvent(CWidget* widget) : m_impl(std::in_place, widget) {}
LT_GUI_EVENT_COPYABLE(CEvent)
LT_GUI_EVENT_VISITED(CEvent)

CWidget* CEvent::widget() const {
    return m_impl->widget;
}

void CEvent::setWidget(CWidget* widget) {
    m_impl->widget = widget;
}

void CEvent::setAccepted(bool accepted) {
    m_impl->accepted = accepted;
}

bool CEvent::isAccepted() const {
    return m_impl->accepted;
}

struct CPaintEvent::Impl {
    CRect rect;
    bool erase = false;
};

// The arguments go in the Impl's field order, rect then erase.
CPaintEvent::CPaintEvent(const CRect& rect, bool erase) : m_impl(std::in_place, rect, erase) {}
LT_GUI_EVENT_COPYABLE(CPaintEvent)
LT_GUI_EVENT_VISITED(CPaintEvent)

const CRect& CPaintEvent::rect() const {
    return m_impl->rect;
}

bool CPaintEvent::erase() const {
    return m_impl->erase;
}

struct CFocusEvent::Impl {
    bool gotFocus = false;
};

CFocusEvent::CFocusEvent(bool gotFocus) : m_impl(std::in_place, gotFocus) {}
LT_GUI_EVENT_COPYABLE(CFocusEvent)
LT_GUI_EVENT_VISITED(CFocusEvent)

bool CFocusEvent::gotFocus() const {
    return m_impl->gotFocus;
}

struct CResizeEvent::Impl {
    int width = 0;
    int height = 0;
};

// Width before height, as the Impl declares them.
CResizeEvent::CResizeEvent(int width, int height) : m_impl(std::in_place, width, height) {}
LT_GUI_EVENT_COPYABLE(CResizeEvent)
LT_GUI_EVENT_VISITED(CResizeEvent)

int CResizeEvent::width() const {
    return m_impl->width;
}

int CResizeEvent::height() const {
    return m_impl->height;
}

struct CTimerEvent::Impl {
    int timerId = 0;
};

CTimerEvent::CTimerEvent(int timerId) : m_impl(std::in_place, timerId) {}
LT_GUI_EVENT_COPYABLE(CTimerEvent)
LT_GUI_EVENT_VISITED(CTimerEvent)

int CTimerEvent::timerId() const {
    return m_impl->timerId;
}

// Unlike the paint, focus and resize events, a timer event's id can be changed after construction.
void CTimerEvent::setTimerId(int timerId) {
    m_impl->timerId = timerId;
}

struct CKeyEvent::Impl {
    bool pressed = false;
    CKey key = CKey::None;
    bool shiftDown = false;
    bool controlDown = false;
    bool altDown = false;
    std::wstring text;
};

CKeyEvent::CKeyEvent() = default;
LT_GUI_EVENT_COPYABLE(CKeyEvent)
LT_GUI_EVENT_VISITED(CKeyEvent)

bool CKeyEvent::isPressed() const {
    return m_impl->pressed;
}

CKey CKeyEvent::key() const {
    return m_impl->key;
}

bool CKeyEvent::shiftDown() const {
    return m_impl->shiftDown;
}

bool CKeyEvent::controlDown() const {
    return m_impl->controlDown;
}

bool CKeyEvent::altDown() const {
    return m_impl->altDown;
}

const std::wstring& CKeyEvent::text() const {
    return m_impl->text;
}

void CKeyEvent::setPressed(bool pressed) {
    m_impl->pressed = pressed;
}

void CKeyEvent::setKey(CKey key) {
    m_impl->key = std::move(key);
}

void CKeyEvent::setShiftDown(bool down) {
    m_impl->shiftDown = down;
}

void CKeyEvent::setControlDown(bool down) {
    m_impl->controlDown = down;
}

void CKeyEvent::setAltDown(bool down) {
    m_impl->altDown = down;
}

void CKeyEvent::setText(const std::wstring& text) {
    m_impl->text = text;
}

struct CMouseEvent::Impl {
    int x = 0;
    int y = 0;
    CMouseButton button = CMouseButton::Button;
    int clickCount = 0;
};

CMouseEvent::CMouseEvent() = default;
LT_GUI_EVENT_COPYABLE(CMouseEvent)
LT_GUI_EVENT_VISITED(CMouseEvent)

int CMouseEvent::x() const {
    return m_impl->x;
}

int CMouseEvent::y() const {
    return m_impl->y;
}

CMouseButton CMouseEvent::button() const {
    return m_impl->button;
}

int CMouseEvent::clickCount() const {
    return m_impl->clickCount;
}

void CMouseEvent::setX(int x) {
    m_impl->x = x;
}

void CMouseEvent::setY(int y) {
    m_impl->y = y;
}

void CMouseEvent::setButton(CMouseButton button) {
    m_impl->button = std::move(button);
}

void CMouseEvent::setClickCount(int count) {
    m_impl->clickCount = count;
}

// These classes add no Impl: they keep everything in CMouseEvent's and define visitWith only so
// the visitor gets their own class.
LT_GUI_EVENT_VISITED(CMousePressEvent)
LT_GUI_EVENT_VISITED(CMouseReleaseEvent)
LT_GUI_EVENT_VISITED(CMouseDoubleClickEvent)
LT_GUI_EVENT_VISITED(CMouseMoveEvent)
LT_GUI_EVENT_VISITED(CMouseLeaveEvent)
LT_GUI_EVENT_VISITED(CMouseEnterEvent)

struct CMouseWheelEvent::Impl {
    int delta = 0;
};

// Sets CEvent's flag, the one the window procedure reads; copies carry it, so a copy of an ignored
// wheel event stays ignored.
CMouseWheelEvent::CMouseWheelEvent() {
    accept();
}

LT_GUI_EVENT_COPYABLE(CMouseWheelEvent)
LT_GUI_EVENT_VISITED(CMouseWheelEvent)

int CMouseWheelEvent::delta() const {
    return m_impl->delta;
}

void CMouseWheelEvent::setDelta(int delta) {
    m_impl->delta = delta;
}

// The same for the non-mouse events without fields: each reaches its own visit overload.
LT_GUI_EVENT_VISITED(CShowEvent)
LT_GUI_EVENT_VISITED(CHideEvent)
LT_GUI_EVENT_VISITED(CAlignEvent)
LT_GUI_EVENT_VISITED(CPasteEvent)

struct CContextMenuEvent::Impl {
    CPoint pos;
    CPoint globalPos;
    int reason = 0;
};

// A default context-menu event has reason 0, the mouse case.
CContextMenuEvent::CContextMenuEvent() = default;

// The parameters arrive as reason, pos, globalPos but are passed in the Impl's field order: pos,
// globalPos, reason.
CContextMenuEvent::CContextMenuEvent(int reason, const CPoint& pos, const CPoint& globalPos)
    : m_impl(std::in_place, pos, globalPos, reason) {}

LT_GUI_EVENT_COPYABLE(CContextMenuEvent)
LT_GUI_EVENT_VISITED(CContextMenuEvent)

const CPoint& CContextMenuEvent::pos() const {
    return m_impl->pos;
}

const CPoint& CContextMenuEvent::globalPos() const {
    return m_impl->globalPos;
}

int CContextMenuEvent::reason() const {
    return m_impl->reason;
}

struct CToolTipEvent::Impl {
    int x = 0;
    int y = 0;
    // Tooltip text is a narrow string, while key text is wide.
    std::string text;
};

CToolTipEvent::CToolTipEvent() = default;
LT_GUI_EVENT_COPYABLE(CToolTipEvent)
LT_GUI_EVENT_VISITED(CToolTipEvent)

int CToolTipEvent::x() const {
    return m_impl->x;
}

int CToolTipEvent::y() const {
    return m_impl->y;
}

const std::string& CToolTipEvent::text() const {
    return m_impl->text;
}

void CToolTipEvent::setX(int x) {
    m_impl->x = x;
}

void CToolTipEvent::setY(int y) {
    m_impl->y = y;
}

// Splits the point into the two int fields; pos() rebuilds a CPoint from them, so setX and setPos
// write the same storage.
void CToolTipEvent::setPos(const CPoint& pos) {
    m_impl->x = pos.x();
    m_impl->y = pos.y();
}

void CToolTipEvent::setText(const std::string& text) {
    m_impl->text = text;
}

// wParam is unsigned and lParam and result are signed, matching the platform's message parameter
// types. All start at 0, so an accepted event whose handler set no result answers 0.
struct CUserEvent::Impl {
    int message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    std::intptr_t result = 0;
};

CUserEvent::CUserEvent() = default;
LT_GUI_EVENT_COPYABLE(CUserEvent)
LT_GUI_EVENT_VISITED(CUserEvent)

int CUserEvent::message() const {
    return m_impl->message;
}

std::uintptr_t CUserEvent::wParam() const {
    return m_impl->wParam;
}

std::intptr_t CUserEvent::lParam() const {
    return m_impl->lParam;
}

std::intptr_t CUserEvent::result() const {
    return m_impl->result;
}

// Stores the value unchanged; the 0x400 offset is not removed here.
void CUserEvent::setMessage(int message) {
    m_impl->message = message;
}

void CUserEvent::setWParam(std::uintptr_t wParam) {
    m_impl->wParam = wParam;
}

void CUserEvent::setLParam(std::intptr_t lParam) {
    m_impl->lParam = lParam;
}

void CUserEvent::setResult(std::intptr_t result) {
    m_impl->result = result;
}

} // namespace lt::gui
