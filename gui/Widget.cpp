/*
 * Implements the object root, which has no children, and the widget, which wraps one native window
 * held by its CWidgetImpl. The tree calls keep the parent pointer, the set of children and the
 * current layout in step: a child that enters the set joins the layout, and one that is removed
 * leaves the layout before it leaves the set. Geometry, visibility, focus, painting and timer
 * calls read or change the native window each time, and keep no copy of its size or state. The
 * destructor unlinks the widget from its parent, children, layouts, application focus and tooltip
 * before its window is destroyed.
 */
#include "gui/Widget.h"

#include "gui/Application.h"
#include "gui/NativeSystem.h"
#include "gui/NativeWindow.h"
#include "gui/WidgetImpl.h"
#include "gui/WindowMessages.h"

#include <algorithm>
#include <atomic>

namespace lt::gui {
namespace {

// Timer ids of the whole process, from 1.
std::atomic<int> timerCounter{1};

} // namespace

CObject::CObject() : m_objectImpl(std::make_unique<Impl>(this)) {}

CObject::~CObject() = default;

// The root has no children; CWidget answers from its own set.
bool CObject::hasChildren() const {
    return false;
}

void CObject::children(std::vector<CObject*>&) {}

void CObject::children(std::vector<CWidget*>&) {}

// The widget's implementation: the layer's implementation with a pointer back to its widget.
class CWidget::Impl : public CWidgetImpl {
public:
    // The default layout is made for this widget and starts as the current one, so m_layout is
    // never null: setLayout refuses null, and layoutGone falls back to the default.
    explicit Impl(CWidget* widget)
        : CWidgetImpl(widget), m_owner(widget), m_defaultLayout(std::make_unique<CLayout>(widget)),
          m_layout(m_defaultLayout.get()) {}
    CWidget* owner() const { return m_owner; }

private:
    friend class CWidget;

    CWidget* m_owner;
    std::unique_ptr<CLayout> m_defaultLayout;
    // Either the owned default layout or one set from outside that the widget does not own.
    CLayout* m_layout;
    CLayoutData m_layoutData;
};

CWidget::CWidget() : m_impl(std::make_unique<Impl>(this)) {}

CWidget::CWidget(CWidget* parent, DWORD style) : CWidget(parent, std::string(), style) {}

// The layer's class is registered only when no class is named. The child and visible bits are
// added to whatever style was asked for, and setParent then puts the widget into the parent's
// children and layout.
CWidget::CWidget(CWidget* parent, const std::string& windowClass, DWORD style) : CWidget() {
    if (windowClass.empty())
        CWidgetImpl::registerClass();
    m_impl->create(parent, windowClass, style | WS_CHILD | WS_VISIBLE);
    setParent(parent);
}

// The window loses its procedure's way into the widget, its device context and its map entry before it is
// destroyed, so the messages of its destruction never reach a half-destroyed widget; children forget the widget,
// so one that outlives it never calls into it.
CWidget::~CWidget() {
    // The parent drops this widget from its set and its layout first, so it keeps no pointer to
    // it.
    if (m_impl->m_parent != nullptr)
        m_impl->m_parent->removeChild(this);
    // Children lose only their parent pointer here; their objects are not deleted.
    for (CWidget* child : m_impl->m_children)
        child->m_impl->m_parent = nullptr;
    m_impl->m_children.clear();
    // A layout set from outside may outlive the widget; it and the default layout let the widget's signals go now,
    // so neither calls back into the widget while its implementation is being deleted.
    m_impl->m_layout->clearWidget();
    m_impl->m_defaultLayout->clearWidget();
    CWidgetImpl::forgetWidget(this);
    CApplication* application = CApplication::getApplication();
    // The application would otherwise keep pointing at a deleted widget as its focus.
    if (application->focusWidget() == this)
        application->setFocusWidget(nullptr);
    // The tooltip's window is owned by the widget's and would go with it, leaving the tooltip a dead handle.
    m_impl->m_toolTip.reset();
    const HWND window = m_impl->hwnd();
    if (window != nullptr) {
        m_impl->setAcceptDrops(false);
        m_impl->unsubclass();
        // User data is cleared only while it still points at this implementation, so data that
        // other code put on the window stays.
        if (native::windowUserData(window) == static_cast<CWidgetImpl*>(m_impl.get()))
            native::setWindowUserData(window, nullptr);
        m_impl->detach();
        native::destroyWindow(window);
    }
}

bool CWidget::hasChildren() const {
    return !m_impl->m_children.empty();
}

void CWidget::children(std::vector<CObject*>& out) {
    // Appends to out and does not clear it first.
    out.insert(out.end(), m_impl->m_children.begin(), m_impl->m_children.end());
}

void CWidget::children(std::vector<CWidget*>& out) {
    out.insert(out.end(), m_impl->m_children.begin(), m_impl->m_children.end());
}

void CWidget::reparent(CWidget* parent, const CPoint& position, bool show) {
    // When the parent stays the same, setParent is skipped, so the child does not leave its
    // parent's layout and join it again.
    if (parent != m_impl->m_parent)
        setParent(parent);
    move(position);
    setVisible(show);
}

void CWidget::setFlag(bool flag) {
    m_impl->m_flag = flag;
}

void CWidget::reserved6(std::uintptr_t) {}

void CWidget::reserved7() {}

void CWidget::polish() {}

CWidgetImpl* CWidget::impl() {
    return m_impl.get();
}

void CWidget::reserved10(std::uintptr_t) {}
void CWidget::onPaintEvent(CPaintEvent*) {}
void CWidget::onFocusInEvent(CFocusEvent*) {}
void CWidget::onFocusOutEvent(CFocusEvent*) {}
void CWidget::onTimerEvent(CTimerEvent*) {}
void CWidget::onResizeEvent(CResizeEvent*) {}
void CWidget::onKeyPressEvent(CKeyEvent*) {}
void CWidget::onKeyReleaseEvent(CKeyEvent*) {}
void CWidget::onMouseWheelEvent(CMouseWheelEvent*) {}
void CWidget::onMousePressEvent(CMousePressEvent*) {}
void CWidget::onMouseReleaseEvent(CMouseReleaseEvent*) {}
void CWidget::onMouseMoveEvent(CMouseMoveEvent*) {}
void CWidget::onMouseDoubleClickEvent(CMouseDoubleClickEvent*) {}
void CWidget::onMouseLeaveEvent(CMouseLeaveEvent*) {}
void CWidget::onMouseEnterEvent(CMouseEnterEvent*) {}
void CWidget::onContextMenuEvent(CContextMenuEvent*) {}
void CWidget::reserved26(std::uintptr_t) {}

void CWidget::onDragEnterEvent(CDragEnterEvent*) {}
void CWidget::onDragMoveEvent(CDragMoveEvent*) {}
void CWidget::onDragLeaveEvent(CDragLeaveEvent*) {}
void CWidget::onDropEvent(CDropEvent*) {}

void CWidget::onToolTipEvent(CToolTipEvent* event) {
    // A null event is ignored; the text given is the one stored by setToolTip at that moment.
    if (event != nullptr)
        event->setText(m_impl->m_toolTipText);
}

void CWidget::onUserEvent(CUserEvent*) {}
void CWidget::onPasteEvent(CPasteEvent*) {}

const IPaintEngine* CWidget::paintEngine() const {
    return m_impl->paintEngine();
}

IPaintEngine* CWidget::paintEngine() {
    return m_impl->paintEngine();
}

void CWidget::setParent(CWidget* parent) {
    // The widget leaves the old parent even when the new parent is the same one, and then rejoins
    // it, so the layout re-arranges.
    if (m_impl->m_parent != nullptr)
        m_impl->m_parent->removeChild(this);
    if (parent != nullptr) {
        m_impl->m_parent = parent;
        native::setParentWindow(m_impl->hwnd(), parent->m_impl->hwnd());
        parent->addChild(this);
    } else {
        // A null parent makes the window top level.
        native::setParentWindow(m_impl->hwnd(), nullptr);
        m_impl->m_parent = nullptr;
    }
}

CWidget* CWidget::parentWidget() const {
    return m_impl->m_parent;
}

void CWidget::addChild(CWidget* child) {
    // A child that is already present is not passed to the layout a second time.
    if (child != nullptr && m_impl->m_children.insert(child).second)
        m_impl->m_layout->addWidget(child);
}

// The default layout lets the child go too when another layout is current: it may still hold the child from
// before, and would otherwise keep an item of a widget that is gone.
void CWidget::removeChild(CWidget* child) {
    m_impl->m_layout->removeWidget(child);
    if (m_impl->m_layout != m_impl->m_defaultLayout.get())
        m_impl->m_defaultLayout->removeWidget(child);
    m_impl->m_children.erase(child);
}

CLayout* CWidget::layout() const {
    return m_impl->m_layout;
}

void CWidget::setLayout(CLayout* layout) {
    // Null and the current layout are ignored. The old layout forgets the widget, but the new one
    // is not told about it here.
    if (layout == nullptr || layout == m_impl->m_layout)
        return;
    m_impl->m_layout->clearWidget();
    m_impl->m_layout = layout;
}

void CWidget::layoutGone(CLayout* layout) {
    // Only the current layout counts, and never the default one. The default layout then takes the
    // widget back.
    if (layout == nullptr || layout != m_impl->m_layout || layout == m_impl->m_defaultLayout.get())
        return;
    m_impl->m_layout = m_impl->m_defaultLayout.get();
    m_impl->m_layout->setWidget(this);
}

CLayoutData* CWidget::layoutData() {
    return &m_impl->m_layoutData;
}

void CWidget::clearLayoutData() {
    m_impl->m_layoutData.clear();
}

namespace {

// The window's position in its parent's client coordinates (in screen coordinates at top level).
CPoint positionInParent(HWND window) {
    // The window rectangle is in screen coordinates, so its top-left corner is converted into the
    // parent's client coordinates.
    const CRect r = native::windowRect(window);
    const HWND parent = native::parentWindow(window);
    return parent != nullptr ? native::screenToClient(parent, r.topLeft()) : r.topLeft();
}

} // namespace

int CWidget::x() const {
    return positionInParent(m_impl->hwnd()).x();
}

int CWidget::y() const {
    return positionInParent(m_impl->hwnd()).y();
}

int CWidget::width() const {
    // Comes from the window rectangle, border included; size and rect use the client rectangle.
    return native::windowRect(m_impl->hwnd()).width();
}

int CWidget::height() const {
    return native::windowRect(m_impl->hwnd()).height();
}

CSize CWidget::size() const {
    return native::clientRect(m_impl->hwnd()).size();
}

CRect CWidget::rect() const {
    return native::clientRect(m_impl->hwnd());
}

CRect CWidget::windowRect() const {
    return native::windowRect(m_impl->hwnd());
}

void CWidget::setX(int x) {
    // Each setter reads the other three values back from the window, so only one of them changes
    // in the single move.
    setGeometry(x, this->y(), width(), height());
}

void CWidget::setY(int y) {
    setGeometry(x(), y, width(), height());
}

void CWidget::setWidth(int width) {
    setGeometry(x(), y(), width, height());
}

void CWidget::setHeight(int height) {
    setGeometry(x(), y(), width(), height);
}

void CWidget::resize(int width, int height) {
    // The window is moved twice: first with the new width and the old height, then with both new
    // values.
    setWidth(width);
    setHeight(height);
}

void CWidget::resize(const CSize& size) {
    resize(size.width(), size.height());
}

void CWidget::move(int x, int y) {
    setGeometry(x, y, width(), height());
}

void CWidget::move(const CPoint& position) {
    move(position.x(), position.y());
}

void CWidget::setGeometry(int x, int y, int width, int height) {
    native::moveWindow(m_impl->hwnd(), x, y, width, height);
}

void CWidget::setGeometry(const CRect& rect) {
    setGeometry(rect.left(), rect.top(), rect.width(), rect.height());
}

CPoint CWidget::mapFromGlobal(const CPoint& point) const {
    return native::screenToClient(m_impl->hwnd(), point);
}

CPoint CWidget::mapToGlobal(const CPoint& point) const {
    return native::clientToScreen(m_impl->hwnd(), point);
}

void CWidget::show() {
    native::showWindow(m_impl->hwnd(), true);
    // Polish runs after the first show only; hiding does not reset the flag.
    if (!m_impl->m_polished) {
        m_impl->m_polished = true;
        polish();
    }
}

void CWidget::hide() {
    native::showWindow(m_impl->hwnd(), false);
}

void CWidget::setVisible(bool visible) {
    if (visible)
        show();
    else
        hide();
}

bool CWidget::isVisible() const {
    return native::isWindowVisible(m_impl->hwnd());
}

bool CWidget::isShown() const {
    return (native::windowStyle(m_impl->hwnd()) & WS_VISIBLE) != 0;
}

void CWidget::setEnabled(bool enabled) {
    native::enableWindow(m_impl->hwnd(), enabled);
}

bool CWidget::isEnabled() const {
    return native::isWindowEnabled(m_impl->hwnd());
}

// WM_SETREDRAW stops only this window drawing, where locking the window update would stop the whole process's
// other windows too. It works by hiding the window's visible bit, so only a shown window is switched, and switching
// it on again invalidates it, since what changed meanwhile was never drawn.
void CWidget::setUpdatesEnabled(bool enabled) {
    // The flag is stored every time, but m_redrawOff records whether drawing was actually switched
    // off. A call made while the window is hidden switches nothing, and a second call to switch
    // off sends nothing more.
    m_impl->m_updatesEnabled = enabled;
    const HWND window = m_impl->hwnd();
    if (!enabled && !m_impl->m_redrawOff && isShown()) {
        native::sendMessage(window, WM_SETREDRAW, 0, 0);
        m_impl->m_redrawOff = true;
    } else if (enabled && m_impl->m_redrawOff) {
        // The flag is cleared before drawing is switched on again, so each switch-off is matched
        // by at most one switch-on.
        m_impl->m_redrawOff = false;
        native::sendMessage(window, WM_SETREDRAW, 1, 0);
        native::invalidateRect(window, nullptr, false);
    }
}

bool CWidget::updatesEnabled() const {
    return m_impl->m_updatesEnabled;
}

void CWidget::destroyWindow() {
    m_impl->destroyWindow();
}

void CWidget::setFocus() {
    native::setFocus(m_impl->hwnd());
}

void CWidget::setFocusProxy(CWidget* proxy) {
    m_impl->m_focusProxy = proxy;
}

CWidget* CWidget::focusProxy() const {
    return m_impl->m_focusProxy;
}

void CWidget::update() {
    update(false);
}

void CWidget::update(bool erase) {
    native::invalidateRect(m_impl->hwnd(), nullptr, erase);
}

void CWidget::update(const CRect& rect, bool erase) {
    native::invalidateRect(m_impl->hwnd(), &rect, erase);
}

void CWidget::scroll(int dx, int dy) {
    native::scrollWindow(m_impl->hwnd(), dx, dy);
}

void CWidget::repaint() {
    native::updateWindow(m_impl->hwnd());
}

int CWidget::startTimer(int milliseconds) {
    // The atomic post-increment gives each call its own id, even across threads. An id drawn is
    // used up even when the system refuses it, and a negative time becomes 0.
    const int id = timerCounter++;
    return static_cast<int>(
        native::setTimer(m_impl->hwnd(), static_cast<UINT_PTR>(id), static_cast<UINT>(std::max(milliseconds, 0))));
}

void CWidget::killTimer(int id) {
    native::killTimer(m_impl->hwnd(), static_cast<UINT_PTR>(id));
}

void CWidget::grabMouse() {
    native::setCapture(m_impl->hwnd());
}

void CWidget::releaseMouse() {
    // Releases the capture whichever window holds it; the call does not check that this widget has
    // it.
    native::releaseCapture();
}

CWidget* CWidget::mouseGrabber() {
    return CWidgetImpl::findWidget(native::captureWindow());
}

void CWidget::setCursor(CCursor& cursor) {
    // Only the address is kept, and cursor() dereferences it, so cursor() needs a setCursor before
    // it and the cursor object must still be alive.
    m_impl->m_cursor = &cursor;
    native::setCursor(cursor.impl()->handle());
}

const CCursor& CWidget::cursor() const {
    return *m_impl->m_cursor;
}

void CWidget::setFont(const CFont& font) {
    m_impl->m_font = font;
    // The font is realized from the stored copy. An lParam of 0 asks the window not to redraw at
    // once.
    const CCountedHandle<HFONT> handle = m_impl->m_font.realize().handle();
    native::sendMessage(m_impl->hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(handle.get()), 0);
}

const CFont& CWidget::font() const {
    return m_impl->m_font;
}

const CPalette& CWidget::palette() const {
    return m_impl->m_palette;
}

const CColorGroup& CWidget::colorGroup() const {
    // Reads the window's enabled state on each call.
    return isEnabled() ? m_impl->m_palette.activeGroup() : m_impl->m_palette.disabledGroup();
}

CStyle& CWidget::style() {
    // One style belongs to the application, shared by every widget.
    return CApplication::getApplication()->style();
}

void CWidget::setAcceptDrops(bool accept) {
    m_impl->setAcceptDrops(accept);
}

bool CWidget::acceptDrops() const {
    return m_impl->acceptsDrops();
}

long CWidget::startDrag(CDataObject& data) {
    // Data without an implementation starts the drag with a null object.
    return m_impl->startDrag(data.impl() != nullptr ? data.impl()->oleObject() : nullptr);
}

void CWidget::setAlign(CAlign align) {
    // The alignment is stored before the signal, so handlers that call align() see the new value.
    m_impl->m_align = align;
    CAlignEvent event;
    alignSignal.emit(&event);
}

CAlign CWidget::align() const {
    return m_impl->m_align;
}

void CWidget::setText(const std::string& text) {
    native::setWindowText(m_impl->hwnd(), text);
}

std::string CWidget::text() const {
    return std::string();
}

CToolTip* CWidget::ensureToolTip() {
    // A tooltip is made only once and only for a widget with a window. It is built on this
    // widget's window and registers that window as its tool; later calls return the same tooltip.
    if (m_impl->m_toolTip == nullptr && m_impl->hwnd() != nullptr) {
        m_impl->m_toolTip = std::make_unique<CToolTip>(this);
        m_impl->m_toolTip->addTool(this);
    }
    return m_impl->m_toolTip.get();
}

CToolTip* CWidget::toolTipWindow() const {
    return m_impl->m_toolTip.get();
}

void CWidget::setToolTip(const std::string& text) {
    // Only the text is stored; the tooltip takes it through onToolTipEvent when it next asks, so
    // no tooltip window is needed yet.
    m_impl->m_toolTipText = text;
}

std::string CWidget::toolTip() const {
    return m_impl->m_toolTipText;
}

struct CFrame::Impl {};

// All window creation is the widget's; the frame adds only its empty implementation.
CFrame::CFrame(CWidget* parent, const std::string& windowClass, DWORD style)
    : CWidget(parent, windowClass, style), m_frameImpl(std::make_unique<Impl>()) {}

CFrame::~CFrame() = default;

} // namespace lt::gui
