/*
 * A child frame that hosts the grid core. It owns the engine, the core, one KViewport per viewport
 * handle and two scroll bars. Each viewport forwards its paint, pointer, key, focus, tooltip,
 * user-message and drag events to the core under its own handle, each inside a KInputScope. The
 * core calls back through the host methods (layoutChanged, invalidate, scrollContents, setCursor,
 * captureMouse) to place windows, repaint, scroll and set scroll bars. Scroll-bar steps and drags
 * become scrollTo calls. The viewports stay hidden until polish shows them and lays them out.
 */
#include "platform/ngrid/ui/GridWidget.h"

#include "gui/Brush.h"
#include "gui/NativeSystem.h"
#include "gui/NativeWindow.h"
#include "gui/Painter.h"
#include "gui/WindowMessages.h"
#include "platform/ngrid/core/Geometry.h"
#include "platform/ngrid/core/PropertyCodes.h"
#include "platform/ngrid/ui/ScrollBar.h"

#include <algorithm>

namespace NGridUi {

using lt::gui::CPoint;
using lt::gui::CRect;
using lt::gui::CSize;
using NGrid::KGridCore;
using NGrid::NViewport::body;

namespace {

// WS_CLIPCHILDREN keeps the frame's own background fill from painting over the viewports and bars.
constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
// The drag distance when the system gives none.
constexpr int kDefaultDragDistance = 4;

// One thickness for both bars: it sizes the bars in layoutChanged and is passed to the core's
// resize so the core can leave room for them.
int scrollBarExtent() {
    return lt::gui::CWidget::style().metric(lt::gui::CStyle::ScrollBarExtent);
}

} // namespace

// The widget's input bracket over one input handed to the core.
class KInputScope {
public:
    // onAfterInput runs only when onBeforeInput returned true, so a refused bracket is never
    // closed.
    explicit KInputScope(KGridWidget& grid) : m_grid(grid), m_held(grid.onBeforeInput()) {}
    ~KInputScope() {
        if (m_held)
            m_grid.onAfterInput();
    }
    KInputScope(const KInputScope&) = delete;
    KInputScope& operator=(const KInputScope&) = delete;

private:
    KGridWidget& m_grid;
    bool m_held;
};

// One pane of the grid: a child window whose events go to the grid core under its handle. Once the widget lets go
// of the core (it is being destroyed), nothing is forwarded.
class KViewport : public lt::gui::CWidget {
public:
    // Made hidden (polish shows it), accepting drops and with tooltips enabled, so drag and
    // tooltip events reach the core.
    KViewport(KGridWidget& grid, int handle) : CWidget(&grid, 0), m_grid(grid), m_handle(handle) {
        hide();
        setAcceptDrops(true);
        ensureToolTip();
    }

    // Lets go of the capture and the drop registration before the window goes.
    void letGo() {
        // Releases the capture only when this viewport holds it.
        if (mouseGrabber() == this)
            CWidget::releaseMouse();
        setAcceptDrops(false);
    }

    void onPaintEvent(lt::gui::CPaintEvent* event) override {
        if (KGridCore* c = core()) {
            lt::gui::CPainter painter(this);
            // Only the damaged rectangle is passed on, and nothing is painted once the core is
            // gone.
            c->paintViewport(m_handle, painter, event->rect());
        }
    }
    void onMousePressEvent(lt::gui::CMousePressEvent* event) override { forward(event, &KGridCore::mousePress); }
    void onMouseReleaseEvent(lt::gui::CMouseReleaseEvent* event) override { forward(event, &KGridCore::mouseRelease); }
    void onMouseDoubleClickEvent(lt::gui::CMouseDoubleClickEvent* event) override {
        forward(event, &KGridCore::mouseDoubleClick);
    }
    void onMouseMoveEvent(lt::gui::CMouseMoveEvent* event) override { forward(event, &KGridCore::mouseMove); }
    void onMouseLeaveEvent(lt::gui::CMouseLeaveEvent* event) override {
        if (KGridCore* c = core()) {
            const KInputScope input(m_grid);
            c->mouseLeave(m_handle);
            event->accept();
        }
    }
    void onMouseWheelEvent(lt::gui::CMouseWheelEvent* event) override {
        if (KGridCore* c = core()) {
            const KInputScope input(m_grid);
            c->wheel(m_handle, *event);
            event->accept();
        }
    }
    void onKeyPressEvent(lt::gui::CKeyEvent* event) override { key(event); }
    void onKeyReleaseEvent(lt::gui::CKeyEvent* event) override { key(event); }
    void onFocusInEvent(lt::gui::CFocusEvent*) override {
        if (KGridCore* c = core()) {
            const KInputScope input(m_grid);
            c->focusIn(m_handle);
        }
    }
    void onFocusOutEvent(lt::gui::CFocusEvent*) override {
        if (KGridCore* c = core()) {
            const KInputScope input(m_grid);
            c->focusOut(m_handle);
        }
    }
    void onToolTipEvent(lt::gui::CToolTipEvent* event) override {
        if (KGridCore* c = core()) {
            const KInputScope input(m_grid);
            event->setText(c->toolTipText(m_handle, event->pos()));
        }
    }
    void onUserEvent(lt::gui::CUserEvent* event) override {
        if (KGridCore* c = core()) {
            const KInputScope input(m_grid);
            using namespace lt::gui;
            // The event carries the message less WM_USER; it is added back so the core receives
            // the full message number, and the core's answer becomes the event's result.
            event->setResult(c->userMessage(m_handle, static_cast<unsigned>(WM_USER + event->message()),
                                            event->wParam(), event->lParam()));
            event->accept();
        }
    }
    void onDragEnterEvent(lt::gui::CDragEnterEvent* event) override {
        if (KGridCore* c = core()) {
            const KInputScope input(m_grid);
            // The core's answer decides whether the drag is accepted.
            event->accept(c->dragEnter(m_handle, event->pos()));
        }
    }
    void onDragMoveEvent(lt::gui::CDragMoveEvent* event) override {
        if (KGridCore* c = core()) {
            const KInputScope input(m_grid);
            event->accept(c->dragMove(m_handle, event->pos()));
        }
    }
    void onDragLeaveEvent(lt::gui::CDragLeaveEvent*) override {
        if (KGridCore* c = core()) {
            const KInputScope input(m_grid);
            c->dragLeave(m_handle);
        }
    }
    void onDropEvent(lt::gui::CDropEvent* event) override {
        if (KGridCore* c = core()) {
            const KInputScope input(m_grid);
            event->accept(c->drop(m_handle, event->pos()));
        }
    }

private:
    // Reads the widget's core pointer, which the destructor resets first; every handler checks it
    // for null.
    KGridCore* core() const { return m_grid.m_core.get(); }

    template <class Event>
    void forward(Event* event, void (KGridCore::*handler)(int, const lt::gui::CMouseEvent&)) {
        if (KGridCore* c = core()) {
            const KInputScope input(m_grid);
            (c->*handler)(m_handle, *event);
            event->accept();
        }
    }

    // A key the sources consume is handled; any other goes on to the system.
    void key(lt::gui::CKeyEvent* event) {
        KGridCore* c = core();
        if (!c)
            return;
        const KInputScope input(m_grid);
        // Only a key the core reports as consumed is accepted; any other goes on to the system.
        if (c->keyEvent(*event))
            event->accept();
    }

    KGridWidget& m_grid;
    int m_handle;
};

// The engine comes first, since the core takes it by reference. Viewports get handles 0..count-1,
// matching getViewPort's index. The bars start hidden and their signals are connected.
KGridWidget::KGridWidget(lt::gui::CWidget* parent)
    : CFrame(parent, std::string(), kStyle), m_engine(std::make_unique<NGrid::KController>()),
      m_sizeHor(lt::gui::CCursorShape::sizeHor()), m_sizeVer(lt::gui::CCursorShape::sizeVer()),
      m_arrow(lt::gui::CCursorShape::arrow()), m_cross(lt::gui::CCursorShape::cross()),
      m_hand(lt::gui::CCursorShape::pointingHand()) {
    for (int v = 0; v < NGrid::NViewport::count; ++v)
        m_viewports[static_cast<std::size_t>(v)] = std::make_unique<KViewport>(*this, v);
    m_horizontal = std::make_unique<KScrollBar>(this, KScrollBar::eHorizontal);
    m_vertical = std::make_unique<KScrollBar>(this, KScrollBar::eVertical);
    m_horizontal->hide();
    m_vertical->hide();
    m_horizontal->stepped.connect(lt::makeSlot(this, &KGridWidget::horizontalStepped));
    m_vertical->stepped.connect(lt::makeSlot(this, &KGridWidget::verticalStepped));
    m_horizontal->dragged.connect(lt::makeSlot(this, &KGridWidget::horizontalDragged));
    m_vertical->dragged.connect(lt::makeSlot(this, &KGridWidget::verticalDragged));
    // The core is made last, after the viewports and bars that the host callbacks touch, and gets
    // this widget as its host interface.
    NGrid::IGridHost& host = *this;
    m_core = std::make_unique<KGridCore>(*m_engine, host);
}

// The core goes first: it hides an open editor without a report, and the viewports forward nothing once it is gone.
KGridWidget::~KGridWidget() {
    m_core.reset();
    // Every viewport lets go of capture and drops before any of them is destroyed.
    for (auto& viewport : m_viewports)
        viewport->letGo();
    for (auto& viewport : m_viewports)
        viewport.reset();
    m_horizontal.reset();
    m_vertical.reset();
    // The engine goes last, after the core that referred to it.
    m_engine.reset();
}

void KGridWidget::polish() {
    CFrame::polish();
    // Set before relayout so that layoutChanged may now show the scroll bars.
    m_polished = true;
    for (auto& viewport : m_viewports)
        viewport->show();
    // Laid out once shown, so that the repaint it asks for is not lost on hidden windows.
    relayout();
}

void KGridWidget::relayout() {
    // Lays out for the widget's current size.
    m_core->resize(size(), scrollBarExtent());
}

void KGridWidget::onPaintEvent(lt::gui::CPaintEvent* event) {
    CFrame::onPaintEvent(event);
    using namespace lt::gui;
    CPainter painter(this);
    // Fills the damaged area with the system button-face colour; with children clipped, this shows
    // only where no viewport or bar covers the frame.
    const CColor face(static_cast<std::uint32_t>(native::systemColor(COLOR_BTNFACE)));
    painter.fillRect(event->rect(), CBrush(face, CBrushStyle::SolidPattern));
}

void KGridWidget::onTimerEvent(lt::gui::CTimerEvent* event) {
    CFrame::onTimerEvent(event);
}

void KGridWidget::onResizeEvent(lt::gui::CResizeEvent* event) {
    CFrame::onResizeEvent(event);
    // The bracket is taken before the null check, so it also wraps a resize that arrives with no
    // core.
    const KInputScope input(*this);
    if (m_core)
        m_core->resize(CSize(event->width(), event->height()), scrollBarExtent());
}

void KGridWidget::onMouseWheelEvent(lt::gui::CMouseWheelEvent* event) {
    CFrame::onMouseWheelEvent(event);
    if (m_core) {
        const KInputScope input(*this);
        // A wheel turned over the frame itself scrolls the body.
        m_core->wheel(body, *event);
        event->accept();
    }
}

// Defaults: painting and input are always allowed, and nothing happens afterwards.
bool KGridWidget::onBeforeViewportPaint(int) {
    return true;
}

void KGridWidget::onAfterViewportPaint(int) {}

bool KGridWidget::onBeforeInput() {
    return true;
}

void KGridWidget::onAfterInput() {}

void KGridWidget::enablePainting(bool enable) {
    m_core->enablePainting(enable);
}

void KGridWidget::updateViews() {
    m_core->updateViews();
}

void KGridWidget::repaintViews() {
    m_core->repaintViews();
}

void KGridWidget::repaintChangedCells(const NGrid::KCells& body, const NGrid::KCells* rowHeaders,
                                      const NGrid::KCells* columnHeaders) {
    m_core->repaintChangedCells(body, rowHeaders, columnHeaders);
}

void KGridWidget::setMaxRows(int rows) {
    m_core->setMaxRows(rows);
}

void KGridWidget::setMaxColumns(int columns) {
    m_core->setMaxColumns(columns);
}

void KGridWidget::onContentsWidthChanged() {
    m_core->onContentsWidthChanged();
}

void KGridWidget::onContentsHeightChanged() {
    m_core->onContentsHeightChanged();
}

int KGridWidget::getFocusedViewPort() {
    int viewport = NGrid::kInvalidHandle;
    // Stays -1 when the engine's answer is not an int, or an unsigned that fits one.
    m_engine->property(NGrid::NCode::focusedViewport).toInt(viewport);
    return viewport;
}

lt::gui::CWidget* KGridWidget::getViewPort(int viewport) const {
    // A handle outside 0..count-1 gives null, so the host methods that use it quietly do nothing.
    if (viewport < 0 || viewport >= NGrid::NViewport::count)
        return nullptr;
    return m_viewports[static_cast<std::size_t>(viewport)].get();
}

CRect KGridWidget::cell2rect(const NGrid::SCellId& cell) {
    return m_core->cell2rect(cell);
}

CPoint KGridWidget::grid2viewport(int viewport, const CPoint& point) {
    return m_core->grid2viewport(viewport, point);
}

CPoint KGridWidget::viewport2grid(int viewport, const CPoint& point) {
    return m_core->viewport2grid(viewport, point);
}

CPoint KGridWidget::getOrigin(int viewport) {
    return m_core->getOrigin(viewport);
}

void KGridWidget::paintViewport(int viewport, lt::gui::CPainter& painter) {
    // Paints the whole viewport, from its own origin and at its current size, into the painter
    // given.
    m_core->paintViewport(viewport, painter, CRect(CPoint(0, 0), m_core->viewportRect(viewport).size()));
}

void KGridWidget::invalidate(int viewport, const CRect& rectInViewport) {
    if (lt::gui::CWidget* widget = getViewPort(viewport))
        widget->update(rectInViewport, false);
}

void KGridWidget::scrollContents(int viewport, int dx, int dy, const lt::gui::CSize&) {
    if (lt::gui::CWidget* widget = getViewPort(viewport))
        widget->scroll(dx, dy);
}

// The vertical bar stands at the right of the body, the horizontal one below it; each shows only when the core says
// the content exceeds the room (and not before the first show).
void KGridWidget::layoutChanged() {
    for (int v = 0; v < NGrid::NViewport::count; ++v)
        m_viewports[static_cast<std::size_t>(v)]->setGeometry(m_core->viewportRect(v));
    const CRect room = m_core->viewportRect(body);
    const CPoint offset = m_core->scrollOffset();
    const CPoint most = m_core->maxScrollOffset();
    const int extent = scrollBarExtent();
    // With a body room of left 30, top 20, right 400, bottom 300 and an extent of 17, the vertical
    // bar covers x 400..417, y 20..300, and the horizontal bar covers x 30..400, y 300..317.
    m_vertical->setGeometry(CRect(room.right(), room.top(), room.right() + extent, room.bottom()));
    // The range is the largest scroll offset and the page is the room's height, so the thumb is
    // sized to the visible part.
    m_vertical->setRange(most.y(), room.height());
    m_vertical->setValue(offset.y());
    // Never shown before polish, even when the core asks for it.
    m_vertical->setVisible(m_polished && m_core->verticalScrollBarShown());
    m_horizontal->setGeometry(CRect(room.left(), room.bottom(), room.right(), room.bottom() + extent));
    m_horizontal->setRange(most.x(), room.width());
    m_horizontal->setValue(offset.x());
    m_horizontal->setVisible(m_polished && m_core->horizontalScrollBarShown());
}

bool KGridWidget::beforeViewportPaint(int viewport) {
    return onBeforeViewportPaint(viewport);
}

void KGridWidget::afterViewportPaint(int viewport) {
    onAfterViewportPaint(viewport);
}

void KGridWidget::setCursor(NGrid::ECursorShape shape) {
    // The arrow also serves eCursorDefault and any shape not listed.
    lt::gui::CCursor* cursor = &m_arrow;
    switch (shape) {
    case NGrid::eCursorColumnResize:
        cursor = &m_sizeHor;
        break;
    case NGrid::eCursorRowResize:
        cursor = &m_sizeVer;
        break;
    case NGrid::eCursorFillHandle:
        cursor = &m_cross;
        break;
    case NGrid::eCursorSortAscending:
    case NGrid::eCursorSortDescending:
        cursor = &m_hand;
        break;
    case NGrid::eCursorDefault:
        break;
    }
    // Every viewport gets the same cursor, so the cursor does not change as the pointer crosses
    // panes.
    for (auto& viewport : m_viewports)
        viewport->setCursor(*cursor);
}

void KGridWidget::focusViewport(int viewport) {
    if (lt::gui::CWidget* widget = getViewPort(viewport))
        widget->setFocus();
}

void KGridWidget::captureMouse(int viewport) {
    if (lt::gui::CWidget* widget = getViewPort(viewport))
        widget->grabMouse();
}

void KGridWidget::releaseMouse() {
    CFrame::releaseMouse();
}

int KGridWidget::dragDistance() {
    using namespace lt::gui;
    // The system's horizontal drag threshold; zero or less falls back to 4 pixels.
    const int distance = native::systemMetric(SM_CXDRAG);
    return distance > 0 ? distance : kDefaultDragDistance;
}

// One line is the next row (column) edge past the body's first shown one, or the one before it; a page is the body's
// room.
void KGridWidget::scrollStepped(bool vertical, int step) {
    // Only the offset along the stepped axis changes. Because the row and column edges passed to
    // edge() include the header, the header is added to the offset and subtracted from the result.
    const KInputScope input(*this);
    NGrid::KGridGeometry& g = m_engine->geometry();
    const CPoint offset = m_core->scrollOffset();
    const CRect room = m_core->viewportRect(body);
    const int header = vertical ? g.headerRowHeight() : g.headerColWidth();
    const int scrolled = vertical ? offset.y() : offset.x();
    int target = scrolled;
    if (step == KScrollBar::ePageBack || step == KScrollBar::ePageForward) {
        const int page = vertical ? room.height() : room.width();
        // A page is the body's width or height, added or taken away; the target is passed on
        // unclamped.
        target = scrolled + (step == KScrollBar::ePageForward ? page : -page);
    } else {
        const int at = header + scrolled;
        const int count = vertical ? g.rowCount() : g.colCount();
        const auto edge = [&](int position) { return vertical ? g.rowTop(position) : g.colLeft(position); };
        // Example: header 20 and rows 20 high, with row p's top at 20 + 20·p. Scrolled 30 gives at
        // = 50 and first = 1 (row 1 spans 40..60). Forward: edge(2) = 60, so the target is 40.
        // Back: edge(1) = 40 is below 50, so the target is 20, which reveals the partly hidden
        // row. Scrolled 20 gives at = 40; row 0 ends at 40, so first = 1. edge(1) = 40 is not
        // below 40, so back falls to edge(0) = 20 and the target is 0.
        const int first = vertical ? g.firstRowEndingAfter(at) : g.firstColEndingAfter(at);
        if (step == KScrollBar::eLineForward)
            target = edge(std::min(first + 1, count)) - header;
        else
            target = (edge(first) < at ? edge(first) : edge(std::max(first - 1, 0))) - header;
    }
    m_core->scrollTo(vertical ? CPoint(offset.x(), target) : CPoint(target, offset.y()));
}

void KGridWidget::horizontalStepped(int step) {
    scrollStepped(false, step);
}

void KGridWidget::verticalStepped(int step) {
    scrollStepped(true, step);
}

void KGridWidget::horizontalDragged(int value) {
    const KInputScope input(*this);
    // A dragged value is taken as the new offset along the bar's axis, and the other axis is kept.
    m_core->scrollTo(CPoint(value, m_core->scrollOffset().y()));
}

void KGridWidget::verticalDragged(int value) {
    const KInputScope input(*this);
    m_core->scrollTo(CPoint(m_core->scrollOffset().x(), value));
}

} // namespace NGridUi
