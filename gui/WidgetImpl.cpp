/*
 * Turns each Win32 message a widget's window receives into a widget event, calls the widget's
 * virtual handler, then emits its signal, and answers the message from whether the event ended
 * accepted. A window gets here in one of two ways: created with the "LT_WIDGET" class, so
 * widgetWindowProc sees every message, or subclassed, so subclassWindowProc lets the window's own
 * procedure answer first and then notifies each layer. Both reach dispatch, which picks an
 * IMessageHandler operation from one route table and calls it on m_handler. The process-wide
 * window map, filled by attach and emptied by detach, is how findWidget and command reflection get
 * from a handle to its widget. The same object also serves as the drop-target executor, turning
 * each drag step into a drag event.
 */
#include "gui/WidgetImpl.h"

#include "gui/Application.h"
#include "gui/Event.h"
#include "gui/Key.h"
#include "gui/NativeSystem.h"
#include "gui/Widget.h"
#include "gui/WindowMessages.h"

#include <map>

namespace lt::gui {
namespace {

// The window class registered by registerClass, used by create when it is given an empty class
// name.
const char* const widgetClassName = "LT_WIDGET";

// Stays false after a failed registration, so the next registerClass call tries again.
bool classRegistered = false;
// The source of control ids for child windows that create is given without one; each such child
// takes the current value and moves it on by one.
std::uint64_t childIdCounter = 1977;

// Built on first use; it maps each attached window to the widget that currently answers for it.
std::map<HWND, CWidget*>& windowMap() {
    static std::map<HWND, CWidget*> map;
    return map;
}

using Operation = LRESULT (IMessageHandler::*)(HWND, UINT, WPARAM, LPARAM);

// One row of the route table.
struct SRoute {
    UINT message;
    Operation operation;
};

// The one table from messages to handler operations; messages from WM_USER up go to onUserMessage.
const SRoute routes[] = {
    {WM_TIMER, &IMessageHandler::onTimer},
    {WM_PAINT, &IMessageHandler::onPaint},
    {WM_PRINTCLIENT, &IMessageHandler::onPrintClient},
    {WM_ERASEBKGND, &IMessageHandler::onEraseBackground},
    {WM_SETFOCUS, &IMessageHandler::onSetFocus},
    {WM_KILLFOCUS, &IMessageHandler::onKillFocus},
    {WM_SIZE, &IMessageHandler::onSize},
    {WM_COMMAND, &IMessageHandler::onCommand},
    {WM_HSCROLL, &IMessageHandler::onHScroll},
    {WM_VSCROLL, &IMessageHandler::onVScroll},
    {WM_LBUTTONDOWN, &IMessageHandler::onLButtonDown},
    {WM_MBUTTONDOWN, &IMessageHandler::onMButtonDown},
    {WM_RBUTTONDOWN, &IMessageHandler::onRButtonDown},
    {WM_LBUTTONUP, &IMessageHandler::onLButtonUp},
    {WM_MBUTTONUP, &IMessageHandler::onMButtonUp},
    {WM_RBUTTONUP, &IMessageHandler::onRButtonUp},
    {WM_LBUTTONDBLCLK, &IMessageHandler::onLButtonDblClk},
    {WM_MBUTTONDBLCLK, &IMessageHandler::onMButtonDblClk},
    {WM_RBUTTONDBLCLK, &IMessageHandler::onRButtonDblClk},
    {WM_MOUSEMOVE, &IMessageHandler::onMouseMove},
    {WM_MOUSEWHEEL, &IMessageHandler::onMouseWheel},
    {WM_KEYDOWN, &IMessageHandler::onKeyDown},
    {WM_KEYUP, &IMessageHandler::onKeyUp},
    {WM_SHOWWINDOW, &IMessageHandler::onShowWindow},
    {WM_CONTEXTMENU, &IMessageHandler::onContextMenu},
    {WM_NOTIFY, &IMessageHandler::onNotify},
    {WM_SETCURSOR, &IMessageHandler::onSetCursor},
    {WM_MOUSELEAVE, &IMessageHandler::onMouseLeave},
    {WM_MOUSEHOVER, &IMessageHandler::onMouseHover},
    {WM_PASTE, &IMessageHandler::onPaste},
};

// A linear search of the table; nullptr means dispatch has no operation for the message.
// Everything from WM_USER up, including the WM_APP range, goes to onUserMessage before the table
// is searched.
Operation routeOf(UINT message) {
    if (message >= WM_USER)
        return &IMessageHandler::onUserMessage;
    for (const SRoute& route : routes) {
        if (route.message == message)
            return route.operation;
    }
    return nullptr;
}

// Sign-extends the low 16 bits, as coordinates can be negative: 0xFFFF gives -1, not 65535.
int lowWord(LPARAM value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uintptr_t>(value) & 0xFFFF));
}

int highWord(LPARAM value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((static_cast<std::uintptr_t>(value) >> 16) & 0xFFFF));
}

// The high bit of the key state makes the value negative while the key is held.
bool keyDown(int virtualKey) {
    return native::keyState(virtualKey) < 0;
}

// Alt, Ctrl and Shift are read from the live keyboard state, not from the message.
template <class Event>
void fillModifiers(Event& event) {
    event.setAltDown(keyDown(VK_MENU));
    event.setControlDown(keyDown(VK_CONTROL));
    event.setShiftDown(keyDown(VK_SHIFT));
}

// The handler, then the signal, with the same event; answers whether the event ended accepted. Nothing of the widget
// is touched afterwards, as a slot may have destroyed it.
template <class Event>
bool deliverEvent(CWidget* widget, Event& event, void (CWidget::*handler)(Event*),
                  CSignal<void, Event*> CWidget::*signal) {
    (widget->*handler)(&event);
    (widget->*signal).emit(&event);
    return event.isAccepted();
}

// Accepted means the widget consumed the message, so it answers 0; otherwise the default procedure
// gives its usual answer.
LRESULT answer(bool accepted, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return accepted ? 0 : native::defaultWindowProcedure(window, message, wParam, lParam);
}

// Which button a mouse message is about: 0 none, 1 left, 2 middle, 3 right.
struct SMouseKind {
    // The button reported as acting; noButton uses CMouseButton::Button.
    const CMouseButton* button;
    int which;
    // The acting button's state before the message.
    bool wasDown;
    // 1 for a press or release, 2 for a double click, 0 for a move, leave or hover.
    int clicks;
};

// The position and the flags every mouse message carries.
void fillMouse(CMouseEvent& event, WPARAM wParam, LPARAM lParam) {
    event.setX(lowWord(lParam));
    event.setY(highWord(lParam));
    event.setAltDown(keyDown(VK_MENU));
    event.setShiftDown((wParam & MK_SHIFT) != 0);
    event.setControlDown((wParam & MK_CONTROL) != 0);
    event.setLeftButtonDown((wParam & MK_LBUTTON) != 0);
    event.setMiddleButtonDown((wParam & MK_MBUTTON) != 0);
    event.setRightButtonDown((wParam & MK_RBUTTON) != 0);
}

// Builds the mouse event from the message, corrects the acting button's flag, and answers as
// answer() decides.
template <class Event>
LRESULT mouseMessage(CWidget* widget, const SMouseKind& kind, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                     void (CWidget::*handler)(Event*), CSignal<void, Event*> CWidget::*signal) {
    Event event;
    fillMouse(event, wParam, lParam);
    // wParam gives the button flags after the change, so the acting button's flag is overwritten
    // with its prior state. For WM_LBUTTONUP, MK_LBUTTON is clear, yet the event reports the left
    // button as down, since release() sets wasDown true.
    event.setButton(*kind.button);
    if (kind.which == 1)
        event.setLeftButtonDown(kind.wasDown);
    else if (kind.which == 2)
        event.setMiddleButtonDown(kind.wasDown);
    else if (kind.which == 3)
        event.setRightButtonDown(kind.wasDown);
    event.setClickCount(kind.clicks);
    event.setWidget(widget);
    return answer(deliverEvent(widget, event, handler, signal), window, message, wParam, lParam);
}

// A press reports the button as up before the message.
SMouseKind press(const CMouseButton& button, int which) {
    return {&button, which, false, 1};
}
// A release reports the button as down before the message.
SMouseKind release(const CMouseButton& button, int which) {
    return {&button, which, true, 1};
}
SMouseKind doubleClick(const CMouseButton& button, int which) {
    return {&button, which, false, 2};
}
// Which is 0, so mouseMessage keeps all three flags as wParam gave them.
SMouseKind noButton() {
    return {&CMouseButton::Button, 0, false, 0};
}

} // namespace

// The cursor starts as the widget's own arrow, and the handler starts as this object itself.
CWidgetImpl::CWidgetImpl(CWidget* widget)
    : m_widget(widget), m_defaultCursor(std::make_unique<CCursor>(CCursorShape::arrow())),
      m_cursor(m_defaultCursor.get()), m_align(CAlign::None), m_handler(this),
      m_dropTarget(native::createDropTarget(this)), m_dropSource(native::createDropSource()) {
    // Fourteen system colours fill roles 0 to 13; two fixed colours then fill roles 14 and 15.
    static const int activeRoles[] = {COLOR_BTNFACE,   COLOR_WINDOWTEXT,   COLOR_BTNFACE,    COLOR_BTNHIGHLIGHT,
                                      COLOR_BTNSHADOW, COLOR_3DLIGHT,      COLOR_WINDOWTEXT, COLOR_WINDOW,
                                      COLOR_3DLIGHT,   COLOR_BTNHIGHLIGHT, COLOR_BTNTEXT,    COLOR_3DDKSHADOW,
                                      COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT};
    CColorGroup active;
    int role = 0;
    for (int index : activeRoles)
        active.setColor(role++, CColor(static_cast<std::uint32_t>(native::systemColor(index))));
    active.setColor(role++, CColor(0, 0, 255));
    active.setColor(role, CColor(255, 0, 255));
    // The two other groups of the palette are filled in every role with pure red.
    CColorGroup red;
    for (int r = 0; r < CColorGroup::roleCount; ++r)
        red.setColor(r, CColor(255, 0, 0));
    m_palette = CPalette(active, red, red);
}

CWidgetImpl::~CWidgetImpl() {
    detach();
    native::releaseDropTarget(m_dropTarget);
    native::releaseDropSource(m_dropSource);
}

// The widget procedure is registered against the application's instance.
bool CWidgetImpl::registerClass() {
    if (!classRegistered)
        classRegistered = native::registerWindowClass(CApplication::getInstance(), widgetClassName, &widgetWindowProc);
    return classRegistered;
}

// Answers null for a null handle and for any window not currently attached.
CWidget* CWidgetImpl::findWidget(HWND window) {
    if (window == nullptr)
        return nullptr;
    const auto it = windowMap().find(window);
    return it != windowMap().end() ? it->second : nullptr;
}

// Reads the counter without moving it on; only create advances it.
std::uint64_t CWidgetImpl::nextChildId() {
    return childIdCounter;
}

// Walks the widgets of all mapped windows, so no focus proxy is left pointing at the widget that
// is going.
void CWidgetImpl::forgetWidget(CWidget* widget) {
    for (const auto& [window, other] : windowMap()) {
        if (other->impl()->m_focusProxy == widget)
            other->impl()->m_focusProxy = nullptr;
    }
}

// The style argument is kept for a child; without a parent, m_style becomes WS_POPUP alone and the
// given style is used only in the child-id test.
void CWidgetImpl::create(CWidget* parent, const std::string& windowClass, DWORD style, UINT_PTR id) {
    m_style = style;
    HWND parentWindow = nullptr;
    if (parent != nullptr)
        parentWindow = parent->impl()->hwnd();
    else
        m_style = WS_POPUP;
    // The parent's window becomes the owner when there is a parent.
    const std::string className = windowClass.empty() ? std::string(widgetClassName) : windowClass;
    UINT_PTR menu = id;
    // Only a WS_CHILD window under a parent with id 0 takes an id from the counter. With the
    // counter at 1977, m_childId becomes 1977, the window's menu id is 1977, and the counter moves
    // to 1978. The id is cut to 32 bits for the menu parameter.
    if (parent != nullptr && id == 0 && (style & WS_CHILD) != 0) {
        m_childId = childIdCounter++;
        menu = static_cast<UINT_PTR>(static_cast<std::uint32_t>(m_childId));
    }
    // A system class such as a control's is created with a null instance; only the widget class
    // uses the application's.
    m_instance = className == widgetClassName ? CApplication::getInstance() : nullptr;
    const HWND window = native::createWindow(className, m_style, parentWindow, menu, m_instance, this);
    // A failed creation leaves the widget without a window, a device context or an engine.
    if (window == nullptr)
        return;
    // Only a window that exists is attached and tracked for hover and leave.
    attach(window);
    trackMouse();
}

void CWidgetImpl::attach(HWND window) {
    if (window == nullptr)
        return;
    // Attaching a different window first lets the old one go, so one widget never keeps two map
    // entries.
    if (m_window != nullptr && m_window != window)
        detach();
    m_window = window;
    windowMap()[window] = m_widget;
    // A device context already held is kept; the engine is rebuilt on it on each call.
    if (m_dc == nullptr)
        m_dc = native::getDC(window);
    m_engine = native::makeWindowEngine(m_dc);
    if (m_toolTip != nullptr)
        m_toolTip->addTool(m_widget);
}

// The drop registration goes first, while the window is still there to revoke it from.
void CWidgetImpl::detach() {
    if (m_window == nullptr)
        return;
    // Revoked while m_window is still set, since revokeDragDrop needs the window.
    setAcceptDrops(false);
    const auto it = windowMap().find(m_window);
    // The entry is removed only if it still names this widget, as unsubclass can hand it to a
    // lower layer's widget.
    if (it != windowMap().end() && it->second == m_widget)
        windowMap().erase(it);
    // The engine goes before the device context it draws on is released.
    m_engine.reset();
    if (m_dc != nullptr)
        native::releaseDC(m_window, m_dc);
    m_dc = nullptr;
    m_window = nullptr;
    // Subclassing ends with the window; a new attach starts without layers.
    m_oldProcedure = nullptr;
    m_below = nullptr;
}

void CWidgetImpl::windowGone(HWND window) {
    // A message for another window, such as one reached through a reflected call, does not release
    // this widget's window.
    if (window != m_window)
        return;
    if (m_toolTip != nullptr)
        m_toolTip->widgetWindowGone();
    detach();
}

// Subclassing twice would keep the subclass procedure as the old one and loop; the second call does nothing. A window
// another widget has subclassed already (two wrappers of one parent window) gets a layer over that widget's: the old
// procedure is then this class's own, and the layer under it is kept so that the window's procedure runs once.
void CWidgetImpl::subclass() {
    // Needs a window; a second call while subclassed returns at once.
    if (m_window == nullptr || m_oldProcedure != nullptr)
        return;
    m_oldProcedure = native::setWindowProcedure(m_window, &subclassWindowProc);
    // When the window already runs subclassWindowProc, its user data names the layer that was on
    // top, and that layer becomes m_below.
    m_below =
        m_oldProcedure == &subclassWindowProc ? static_cast<CWidgetImpl*>(native::windowUserData(m_window)) : nullptr;
    // The window's user data always names the newest layer; subclassWindowProc starts from it.
    native::setWindowUserData(m_window, this);
}

// The newest layer gives the window back to the one under it (or to its own procedure); a layer under others leaves
// the chain and hands the window's own procedure to the layer over it when it was the oldest.
void CWidgetImpl::unsubclass() {
    if (m_oldProcedure == nullptr)
        return;
    // The layer the window's procedure currently starts from.
    auto* top = static_cast<CWidgetImpl*>(native::windowUserData(m_window));
    // Example with layers A (oldest) and B (top): B leaving restores the procedure it replaced
    // (subclassWindowProc), makes A the user data and moves the map entry to A's widget.
    if (top == this) {
        native::setWindowProcedure(m_window, m_oldProcedure);
        if (m_below != nullptr) {
            native::setWindowUserData(m_window, m_below);
            const auto it = windowMap().find(m_window);
            if (it != windowMap().end() && it->second == m_widget)
                it->second = m_below->m_widget;
        }
    } else {
        // Example with A leaving from under B: the walk from B finds B->m_below == A. B then skips
        // A, and as A was the oldest, B takes the window's own procedure from A.
        CWidgetImpl* above = top;
        while (above != nullptr && above->m_below != this)
            above = above->m_below;
        if (above != nullptr) {
            above->m_below = m_below;
            if (m_below == nullptr)
                above->m_oldProcedure = m_oldProcedure;
        } else {
            // Not in the window's chain (its user data was cleared or taken): put the procedure back as it was.
            native::setWindowProcedure(m_window, m_oldProcedure);
        }
    }
    // The layer is now out of every chain, so a later subclass can start afresh.
    m_oldProcedure = nullptr;
    m_below = nullptr;
}

void CWidgetImpl::destroyWindow() {
    if (m_window != nullptr)
        native::destroyWindow(m_window);
}

// Null puts this object back as the handler; the previous handler is returned so a caller can
// restore it.
IMessageHandler* CWidgetImpl::setMessageHandler(IMessageHandler* handler) {
    IMessageHandler* previous = m_handler;
    m_handler = handler != nullptr ? handler : this;
    return previous;
}

void CWidgetImpl::setAcceptDrops(bool accept) {
    if (accept == m_acceptDrops)
        return;
    // Without a window, nothing is registered and the flag stays false, so a later call may try
    // again.
    if (accept)
        m_acceptDrops = m_window != nullptr && native::registerDragDrop(m_window, m_dropTarget);
    else {
        native::revokeDragDrop(m_window);
        m_acceptDrops = false;
    }
}

// The effect the drag reports back is not returned; only doDragDrop's result is.
long CWidgetImpl::startDrag(IDataObject* data) {
    DWORD effect = dropEffectNone;
    return native::doDragDrop(data, m_dropSource, dropEffectMove, effect);
}

namespace {

// A drag event carrying the incoming data object, wrapped for this one call without a reference, at the drag point
// in the widget's client coordinates.
template <class Event>
void deliverDropEvent(CWidget* widget, IDataObject* data, int x, int y, void (CWidget::*handler)(Event*),
                      CSignal<void, Event*> CWidget::*signal) {
    // The wrapper and data object live only for this call; the event's data pointer must not be
    // kept after the handler and signal return.
    CDataObjectImpl wrapped(data);
    CDataObject object(&wrapped);
    Event event;
    event.setData(&object);
    // x and y arrive in screen coordinates.
    event.setPos(widget->mapFromGlobal(CPoint(x, y)));
    deliverEvent(widget, event, handler, signal);
}

} // namespace

// The executor's answer does not depend on whether the widget accepted the enter event.
DWORD CWidgetImpl::dragEnter(IDataObject* data, DWORD keyState, int x, int y, DWORD allowed) {
    deliverDropEvent(m_widget, data, x, y, &CWidget::onDragEnterEvent, &CWidget::dragEnterSignal);
    return CDropTargetExecutor::dragEnter(data, keyState, x, y, allowed);
}

// Only an accepted move event lets the allowed effects through; an ignored one passes
// dropEffectNone. The widget thus refuses a drop by leaving the move event unaccepted.
DWORD CWidgetImpl::dragOver(DWORD keyState, int x, int y, DWORD allowed) {
    CDragMoveEvent event;
    event.setPos(m_widget->mapFromGlobal(CPoint(x, y)));
    const bool accepted = deliverEvent(m_widget, event, &CWidget::onDragMoveEvent, &CWidget::dragMoveSignal);
    return CDropTargetExecutor::dragOver(keyState, x, y, accepted ? allowed : dropEffectNone);
}

void CWidgetImpl::dragLeave() {
    CDragLeaveEvent event;
    deliverEvent(m_widget, event, &CWidget::onDragLeaveEvent, &CWidget::dragLeaveSignal);
}

// The drop event goes out before the executor completes the drop.
DWORD CWidgetImpl::drop(HWND window, IDataObject* data, DWORD keyState, int x, int y, DWORD allowed) {
    deliverDropEvent(m_widget, data, x, y, &CWidget::onDropEvent, &CWidget::dropSignal);
    return CDropTargetExecutor::drop(window, data, keyState, x, y, allowed);
}

void CWidgetImpl::trackMouse() {
    native::trackMouse(m_window);
}

// Example: WM_SIZE calls m_handler->onSize. Message 0x0001, which is not in the table, goes to the
// default procedure for the widget class and is answered 0 for a subclass layer, whose window
// procedure has already answered.
LRESULT CWidgetImpl::dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool useDefault) {
    if (const Operation operation = routeOf(message))
        return (m_handler->*operation)(window, message, wParam, lParam);
    return useDefault ? native::defaultWindowProcedure(window, message, wParam, lParam) : 0;
}

// Nothing escapes a window procedure: a handler's exception answers the message as unhandled.
LRESULT LT_WINDOW_PROC CWidgetImpl::widgetWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The create call passes this object as the creation parameter; storing it here links the
    // window to its implementation for later messages.
    if (message == WM_NCCREATE)
        native::setWindowUserData(window, native::creationParameter(lParam));
    // Any message arriving before WM_NCCREATE finds no user data and gets the default handling.
    auto* impl = static_cast<CWidgetImpl*>(native::windowUserData(window));
    if (impl == nullptr)
        return native::defaultWindowProcedure(window, message, wParam, lParam);
    LRESULT result = 0;
    try {
        result = impl->dispatch(window, message, wParam, lParam, true);
    } catch (...) {
        result = 0;
    }
    // Runs after dispatch, so handlers still see WM_NCDESTROY while the window is attached.
    if (message == WM_NCDESTROY)
        impl->windowGone(window);
    return result;
}

// The user data names the newest layer, so the chain starts from the top.
LRESULT LT_WINDOW_PROC CWidgetImpl::subclassWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* impl = static_cast<CWidgetImpl*>(native::windowUserData(window));
    if (impl == nullptr)
        return native::defaultWindowProcedure(window, message, wParam, lParam);
    return runLayers(impl, window, message, wParam, lParam);
}

// Example with layers A (oldest) under B: B recurses into A, A calls the window's own procedure,
// then A dispatches, then B dispatches. Only the window's own answer is returned.
LRESULT CWidgetImpl::runLayers(CWidgetImpl* layer, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The control never sees a paste; the widget's paste event stands for it.
    LRESULT result = 0;
    // Recursion reaches the oldest layer first; only that layer holds the window's own procedure.
    if (layer->m_below != nullptr)
        result = runLayers(layer->m_below, window, message, wParam, lParam);
    else
        result = message == WM_PASTE
                     ? 1
                     : native::callWindowProcedure(layer->m_oldProcedure, window, message, wParam, lParam);
    // A layer's exception is swallowed here, so the layers above it still hear the message.
    try {
        layer->dispatch(window, message, wParam, lParam, false);
    } catch (...) {
    }
    // Each layer lets the window go, as each holds it.
    if (message == WM_NCDESTROY)
        layer->windowGone(window);
    return result;
}

// wParam carries the timer's id.
LRESULT CWidgetImpl::onTimer(HWND, UINT, WPARAM wParam, LPARAM) {
    CTimerEvent event(static_cast<int>(wParam));
    deliverEvent(m_widget, event, &CWidget::onTimerEvent, &CWidget::timerSignal);
    return 0;
}

// Painters on the widget draw through its engine on the context taken at attach, not on the one BeginPaint gives.
LRESULT CWidgetImpl::onPaint(HWND window, UINT, WPARAM, LPARAM) {
    // The beginPaint and endPaint pair validates the update region; without it, WM_PAINT would
    // keep arriving.
    const native::SPaint paint = native::beginPaint(window);
    CPaintEvent event(paint.rect, paint.erase);
    deliverEvent(m_widget, event, &CWidget::onPaintEvent, &CWidget::paintSignal);
    native::endPaint(window, paint);
    return 0;
}

// Painted as on WM_PAINT, over the whole client area, into the context the message gives: the widget's engine is
// that context's while the event runs. The update region is left as it was; a later WM_PAINT still comes.
LRESULT CWidgetImpl::onPrintClient(HWND window, UINT, WPARAM wParam, LPARAM) {
    // The engine is held for the whole call, so the pointer set into m_printEngine stays valid
    // while painting runs.
    const std::shared_ptr<IPaintEngine> engine = native::printEngine(reinterpret_cast<HDC>(wParam));
    if (engine == nullptr)
        return 0;
    // Puts m_printEngine back on every exit, including an exception from a handler. A nested print
    // thus returns to the outer engine, not to null.
    struct SRestore {
        IPaintEngine*& current;
        IPaintEngine* previous;
        ~SRestore() { current = previous; }
    } restore{m_printEngine, m_printEngine};
    m_printEngine = engine.get();
    CPaintEvent event(native::clientRect(window), false);
    deliverEvent(m_widget, event, &CWidget::onPaintEvent, &CWidget::paintSignal);
    return 0;
}

// Answers 0 without building any event.
LRESULT CWidgetImpl::onUnrouted(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

// Answering 1 tells the system the background is erased, so no default erase runs before painting.
LRESULT CWidgetImpl::onEraseBackground(HWND, UINT, WPARAM, LPARAM) {
    return 1;
}

// The application's focus widget is set before the proxy check, so it briefly names this widget
// even when focus moves on.
LRESULT CWidgetImpl::onSetFocus(HWND, UINT, WPARAM, LPARAM) {
    CApplication::getApplication()->setFocusWidget(m_widget);
    // With a proxy, focus is passed to the proxy's window, and this widget sends no focus-in
    // event.
    if (m_focusProxy != nullptr) {
        native::setFocus(m_focusProxy->impl()->hwnd());
        return 0;
    }
    CFocusEvent event(true);
    deliverEvent(m_widget, event, &CWidget::onFocusInEvent, &CWidget::focusInSignal);
    return 0;
}

// Focus always ends with no focus widget here; a window that receives focus sets its own.
LRESULT CWidgetImpl::onKillFocus(HWND, UINT, WPARAM, LPARAM) {
    CApplication::getApplication()->setFocusWidget(nullptr);
    CFocusEvent event(false);
    deliverEvent(m_widget, event, &CWidget::onFocusOutEvent, &CWidget::focusOutSignal);
    return 0;
}

// The low word is the width and the high word the height, read unsigned. For example, lParam
// 0x01E00280 gives 640 by 480.
LRESULT CWidgetImpl::onSize(HWND, UINT, WPARAM, LPARAM lParam) {
    const auto bits = static_cast<std::uintptr_t>(lParam);
    CResizeEvent event(static_cast<int>(bits & 0xFFFF), static_cast<int>((bits >> 16) & 0xFFFF));
    deliverEvent(m_widget, event, &CWidget::onResizeEvent, &CWidget::resizeSignal);
    return 0;
}

// A control tells its parent what happened to it; the command is reflected to the widget of that control, whose
// handler acts on its own notifications (a combo box's list choice). A command from the window itself, or from a
// window without a widget, ends here.
LRESULT CWidgetImpl::onCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // lParam names the control that sent the command; only a direct child of this window is
    // reflected.
    const auto from = reinterpret_cast<HWND>(lParam);
    if (from == nullptr || from == window || native::parentWindow(from) != window)
        return 0;
    CWidget* child = findWidget(from);
    // The guard against the widget's own control stops the reflection from calling this handler
    // again.
    if (child == nullptr || child->impl() == this)
        return 0;
    // The child's handler may be a control's own, which can act on the notification before
    // forwarding.
    return child->impl()->messageHandler()->onCommand(from, message, wParam, lParam);
}

// The scroll bar handles its own notification. One that reached the scroll bar itself (a widget's own scroll bar)
// is not handed back to its procedure, which would call this again without end.
LRESULT CWidgetImpl::onHScroll(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // lParam is null for a window's standard scroll bars and names the control for a scroll bar
    // control.
    const auto bar = reinterpret_cast<HWND>(lParam);
    if (bar == nullptr || bar == window)
        return 0;
    // The bar's current procedure is read for each message, so a bar subclassed later is still
    // reached.
    m_scrollBarProcedure = native::windowProcedure(bar);
    return native::callWindowProcedure(m_scrollBarProcedure, bar, message, wParam, lParam);
}

// Vertical scrolling shares the horizontal path, as both only forward to the bar.
LRESULT CWidgetImpl::onVScroll(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return onHScroll(window, message, wParam, lParam);
}

// Each button message differs only in the button, its number, the kind of event, and the handler
// and signal pair.
LRESULT CWidgetImpl::onLButtonDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return mouseMessage(m_widget, press(CMouseButton::Left, 1), window, message, wParam, lParam,
                        &CWidget::onMousePressEvent, &CWidget::mousePressSignal);
}

LRESULT CWidgetImpl::onMButtonDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return mouseMessage(m_widget, press(CMouseButton::Middle, 2), window, message, wParam, lParam,
                        &CWidget::onMousePressEvent, &CWidget::mousePressSignal);
}

LRESULT CWidgetImpl::onRButtonDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return mouseMessage(m_widget, press(CMouseButton::Right, 3), window, message, wParam, lParam,
                        &CWidget::onMousePressEvent, &CWidget::mousePressSignal);
}

LRESULT CWidgetImpl::onLButtonUp(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return mouseMessage(m_widget, release(CMouseButton::Left, 1), window, message, wParam, lParam,
                        &CWidget::onMouseReleaseEvent, &CWidget::mouseReleaseSignal);
}

LRESULT CWidgetImpl::onMButtonUp(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return mouseMessage(m_widget, release(CMouseButton::Middle, 2), window, message, wParam, lParam,
                        &CWidget::onMouseReleaseEvent, &CWidget::mouseReleaseSignal);
}

LRESULT CWidgetImpl::onRButtonUp(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return mouseMessage(m_widget, release(CMouseButton::Right, 3), window, message, wParam, lParam,
                        &CWidget::onMouseReleaseEvent, &CWidget::mouseReleaseSignal);
}

LRESULT CWidgetImpl::onLButtonDblClk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return mouseMessage(m_widget, doubleClick(CMouseButton::Left, 1), window, message, wParam, lParam,
                        &CWidget::onMouseDoubleClickEvent, &CWidget::mouseDoubleClickSignal);
}

LRESULT CWidgetImpl::onMButtonDblClk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return mouseMessage(m_widget, doubleClick(CMouseButton::Middle, 2), window, message, wParam, lParam,
                        &CWidget::onMouseDoubleClickEvent, &CWidget::mouseDoubleClickSignal);
}

LRESULT CWidgetImpl::onRButtonDblClk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return mouseMessage(m_widget, doubleClick(CMouseButton::Right, 3), window, message, wParam, lParam,
                        &CWidget::onMouseDoubleClickEvent, &CWidget::mouseDoubleClickSignal);
}

// Tracking is asked for again after every move, as a hover message ends it.
LRESULT CWidgetImpl::onMouseMove(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The event goes out first; tracking is renewed whatever its answer.
    const LRESULT result = mouseMessage(m_widget, noButton(), window, message, wParam, lParam,
                                        &CWidget::onMouseMoveEvent, &CWidget::mouseMoveSignal);
    native::trackMouse(window);
    return result;
}

// The wheel event starts accepted; its x and y are the screen coordinates the message carries.
LRESULT CWidgetImpl::onMouseWheel(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The position is not mapped to client coordinates, unlike other mouse events.
    CMouseWheelEvent event;
    fillMouse(event, wParam, lParam);
    event.setButton(CMouseButton::Button);
    event.setClickCount(0);
    // The signed high word of wParam: a notch toward the user is 0xFF88, giving -120.
    event.setDelta(highWord(static_cast<LPARAM>(wParam)));
    event.setWidget(m_widget);
    const bool accepted = deliverEvent(m_widget, event, &CWidget::onMouseWheelEvent, &CWidget::mouseWheelSignal);
    return answer(accepted, window, message, wParam, lParam);
}

// The key's text is the character of the WM_CHAR already queued behind it, if that is the next key message.
LRESULT CWidgetImpl::onKeyDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Serves both key messages; onKeyUp arrives here with WM_KEYUP.
    CKeyEvent event;
    event.setWidget(m_widget);
    // A press only for WM_KEYDOWN, so a key-up builds a release event.
    event.setPressed(message == WM_KEYDOWN);
    event.setKey(keyFromVirtualKey(static_cast<std::int32_t>(wParam)));
    fillModifiers(event);
    UINT next = 0;
    WPARAM nextWParam = 0;
    // Only a queued WM_CHAR gives text. Its low 16 bits become a single character; keys without a
    // character leave the text empty.
    if (native::peekKeyMessage(window, next, nextWParam) && next == WM_CHAR)
        event.setText(std::wstring(1, static_cast<wchar_t>(nextWParam & 0xFFFF)));
    // Each of the two directions has its own handler and signal pair.
    const bool accepted = message == WM_KEYDOWN
                              ? deliverEvent(m_widget, event, &CWidget::onKeyPressEvent, &CWidget::keyPressSignal)
                              : deliverEvent(m_widget, event, &CWidget::onKeyReleaseEvent, &CWidget::keyReleaseSignal);
    return answer(accepted, window, message, wParam, lParam);
}

LRESULT CWidgetImpl::onKeyUp(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return onKeyDown(window, message, wParam, lParam);
}

// Only the signal hears show and hide; no virtual handler is called, and no acceptance is read.
LRESULT CWidgetImpl::onShowWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (wParam != 0) {
        CShowEvent event;
        event.setWidget(m_widget);
        m_widget->showSignal.emit(&event);
    } else {
        CHideEvent event;
        event.setWidget(m_widget);
        m_widget->hideSignal.emit(&event);
    }
    // The message always goes on to the default procedure.
    return native::defaultWindowProcedure(window, message, wParam, lParam);
}

// A menu asked for from the keyboard comes at (-1, -1).
LRESULT CWidgetImpl::onContextMenu(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Screen coordinates, sign-extended so 0xFFFF reads as -1.
    const CPoint position(lowWord(lParam), highWord(lParam));
    // The reason is 1 when the keyboard asked for the menu and 0 for the mouse.
    const int reason = position.x() == -1 || position.y() == -1 ? 1 : 0;
    CContextMenuEvent event(reason, position, position);
    fillModifiers(event);
    event.setWidget(m_widget);
    const bool accepted = deliverEvent(m_widget, event, &CWidget::onContextMenuEvent, &CWidget::contextMenuSignal);
    return answer(accepted, window, message, wParam, lParam);
}

// Only the ANSI tooltip display-info request is handled; every other notification goes to the
// default procedure.
LRESULT CWidgetImpl::onNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // The header's code is checked before lParam is read as the larger tooltip structure.
    if (header == nullptr || header->code != TTN_GETDISPINFOA)
        return native::defaultWindowProcedure(window, message, wParam, lParam);
    CToolTipEvent event;
    event.setWidget(m_widget);
    int x = 0;
    int y = 0;
    native::cursorPos(x, y);
    event.setPos(native::screenToClient(window, CPoint(x, y)));
    m_widget->onToolTipEvent(&event);
    // The text is copied into a member so the pointer handed to the control outlives this call;
    // the handler is called, but no signal is emitted.
    m_toolTipBuffer = event.text();
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
    // An empty text hands the control a null pointer instead of an empty string.
    if (m_toolTipBuffer.empty()) {
        info->lpszText = nullptr;
    } else {
        info->lpszText = m_toolTipBuffer.data();
        info->hinst = nullptr;
    }
    return 0;
}

// Answers 1 for every hit-test code, so the system sets no cursor of its own.
LRESULT CWidgetImpl::onSetCursor(HWND, UINT, WPARAM, LPARAM) {
    // An application-wide override cursor takes precedence over the widget's own.
    CApplication* application = CApplication::getApplication();
    const CCursor shown = application->hasOverrideCursor() ? application->overrideCursor() : *m_cursor;
    native::setCursor(shown.impl()->handle());
    return 1;
}

// The message number is made relative to WM_USER: WM_USER + 5 reaches the widget as 5.
LRESULT CWidgetImpl::onUserMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CUserEvent event;
    event.setWidget(m_widget);
    event.setMessage(static_cast<int>(message - WM_USER));
    event.setWParam(wParam);
    event.setLParam(lParam);
    const bool accepted = deliverEvent(m_widget, event, &CWidget::onUserEvent, &CWidget::userSignal);
    // An accepted user event answers with the result the widget set on it, not 0.
    return accepted ? event.result() : native::defaultWindowProcedure(window, message, wParam, lParam);
}

// Leave and hover carry no button, so the three button flags come from wParam unchanged.
LRESULT CWidgetImpl::onMouseLeave(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return mouseMessage(m_widget, noButton(), window, message, wParam, lParam, &CWidget::onMouseLeaveEvent,
                        &CWidget::mouseLeaveSignal);
}

// The hover message becomes the widget's enter event.
LRESULT CWidgetImpl::onMouseHover(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return mouseMessage(m_widget, noButton(), window, message, wParam, lParam, &CWidget::onMouseEnterEvent,
                        &CWidget::mouseEnterSignal);
}

// runLayers keeps a paste from reaching a subclassed control, so this event is the only handling
// it gets there.
LRESULT CWidgetImpl::onPaste(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CPasteEvent event;
    event.setWidget(m_widget);
    return answer(deliverEvent(m_widget, event, &CWidget::onPasteEvent, &CWidget::pasteSignal), window, message, wParam,
                  lParam);
}

} // namespace lt::gui
