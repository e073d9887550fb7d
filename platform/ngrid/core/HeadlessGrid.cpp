/*
 * Plays the grid host without a window: each host callback is stored in a field (invalidations,
 * layout count, cursor, focus, capture, paint counters) for tests to read back. Synthetic mouse
 * input is built into library events and fed to the core. Painting goes through the core, with the
 * painter's origin set from each viewport's place. KHeadlessCellEditor likewise keeps an editor's
 * state in fields and hands only Return, Tab and Escape to the key sink.
 */
#include "platform/ngrid/core/HeadlessGrid.h"

#include "gui/Event.h"
#include "gui/Key.h"
#include "gui/Painter.h"

namespace NGrid {

// Defined here too, so that the DLL exports the constant to the users that take its address.
constexpr int KHeadlessGrid::kDragDistance;

using lt::gui::CPoint;
using lt::gui::CRect;

// m_core is built from m_engine, which is declared before it and so already constructed. The
// records are cleared after resize, so a test starts with no invalidations and no layout changes.
KHeadlessGrid::KHeadlessGrid(lt::gui::CSize client, int scrollBarExtent) : m_core(m_engine, *this) {
    m_core.resize(client, scrollBarExtent);
    m_invalidations.clear();
    m_layoutChanges = 0;
}

KHeadlessGrid::~KHeadlessGrid() = default;

void KHeadlessGrid::paintViewport(int viewport, lt::gui::CPainter& painter) {
    const CRect place = m_core.viewportRect(viewport);
    // No origin is set and the dirty rectangle covers the whole viewport, so the viewport's corner
    // lands at the painter's current origin.
    m_core.paintViewport(viewport, painter, CRect(CPoint(0, 0), place.size()));
}

void KHeadlessGrid::paintViewportAt(int viewport, lt::gui::CPainter& painter, const CRect& dirty) {
    const CRect place = m_core.viewportRect(viewport);
    // The painter's origin is the engine's own state: set for the viewport, then put back.
    painter.setOrigin(CPoint(-place.left(), -place.top()));
    m_core.paintViewport(viewport, painter, dirty);
    painter.setOrigin(CPoint(0, 0));
}

void KHeadlessGrid::paintAll(lt::gui::CPainter& painter) {
    // Each of the NViewport::count viewports is painted whole, at its own place.
    for (int v = 0; v < NViewport::count; ++v)
        paintViewportAt(v, painter, CRect(CPoint(0, 0), m_core.viewportRect(v).size()));
}

void KHeadlessGrid::paintInvalidated(lt::gui::CPainter& painter) {
    // The list is moved out before painting, so invalidations raised while painting go to the
    // fresh list for the next call instead of changing the one being walked. The clear leaves the
    // moved-from vector empty.
    const std::vector<SInvalidation> pending = std::move(m_invalidations);
    m_invalidations.clear();
    for (const SInvalidation& i : pending)
        paintViewportAt(i.viewport, painter, i.rect);
}

namespace {

template <class Event>
Event mouseEvent(CPoint point, const lt::gui::CMouseButton& button, int modifiers) {
    Event event;
    event.setX(point.x());
    event.setY(point.y());
    event.setButton(button);
    event.setShiftDown((modifiers & NMouse::shift) != 0);
    event.setControlDown((modifiers & NMouse::ctrl) != 0);
    event.setAltDown((modifiers & NMouse::alt) != 0);
    return event;
}

} // namespace

void KHeadlessGrid::mousePress(int viewport, CPoint point, const lt::gui::CMouseButton& button, int modifiers) {
    m_core.mousePress(viewport, mouseEvent<lt::gui::CMousePressEvent>(point, button, modifiers));
}

void KHeadlessGrid::mouseRelease(int viewport, CPoint point, const lt::gui::CMouseButton& button, int modifiers) {
    m_core.mouseRelease(viewport, mouseEvent<lt::gui::CMouseReleaseEvent>(point, button, modifiers));
}

void KHeadlessGrid::mouseDoubleClick(int viewport, CPoint point, const lt::gui::CMouseButton& button, int modifiers) {
    m_core.mouseDoubleClick(viewport, mouseEvent<lt::gui::CMouseDoubleClickEvent>(point, button, modifiers));
}

void KHeadlessGrid::mouseMove(int viewport, CPoint point, int modifiers) {
    // A move carries CMouseButton::Button, and the core reads no button from a move.
    m_core.mouseMove(viewport, mouseEvent<lt::gui::CMouseMoveEvent>(point, lt::gui::CMouseButton::Button, modifiers));
}

void KHeadlessGrid::wheel(int viewport, int delta, int modifiers) {
    // The wheel event has point (0, 0); the core reads only its delta and shift.
    auto event = mouseEvent<lt::gui::CMouseWheelEvent>(CPoint(), lt::gui::CMouseButton::Button, modifiers);
    event.setDelta(delta);
    m_core.wheel(viewport, event);
}

void KHeadlessGrid::setCursor(ECursorShape shape) {
    m_cursor = shape;
}

void KHeadlessGrid::focusViewport(int viewport) {
    m_focused = viewport;
}

void KHeadlessGrid::captureMouse(int viewport) {
    m_capture = viewport;
}

void KHeadlessGrid::releaseMouse() {
    // With nothing captured this just stores kInvalidHandle again.
    m_capture = kInvalidHandle;
}

int KHeadlessGrid::dragDistance() {
    return kDragDistance;
}

void KHeadlessGrid::invalidate(int viewport, const CRect& rectInViewport) {
    // Rectangles are kept as given, in order and with duplicates, without merging.
    m_invalidations.push_back({viewport, rectInViewport});
}

void KHeadlessGrid::layoutChanged() {
    ++m_layoutChanges;
}

bool KHeadlessGrid::beforeViewportPaint(int) {
    // Counts every attempt, even the ones refused by paintAllowed.
    ++paintsBegun;
    return paintAllowed;
}

void KHeadlessGrid::afterViewportPaint(int) {
    ++paintsEnded;
}

void KHeadlessCellEditor::showEditor(const lt::gui::CRect& rectInWidget) {
    m_rect = rectInWidget;
    m_shown = true;
    ++showCount;
}

void KHeadlessCellEditor::hideEditor() {
    // A hidden control cannot keep the focus.
    m_shown = false;
    m_focus = false;
}

void KHeadlessCellEditor::setEditorText(const std::string& text) {
    m_text = text;
    // The caret goes to the end with an empty selection there: for "abc", caret 3 and selection
    // (3, 0).
    m_caret = static_cast<int>(text.size());
    m_selectionStart = m_caret;
    m_selectionLength = 0;
}

void KHeadlessCellEditor::focusEditor() {
    // Focus is given only while shown, so focusing a hidden editor leaves it unfocused.
    m_focus = m_shown;
}

void KHeadlessCellEditor::selectAll() {
    m_selectionStart = 0;
    m_selectionLength = static_cast<int>(m_text.size());
    m_caret = m_selectionLength;
}

void KHeadlessCellEditor::pressKey(int key, int modifiers) {
    // Other keys change nothing here, and without a sink no key goes anywhere.
    if ((key == 13 || key == 9 || key == 279) && m_sink)
        m_sink->editorKey(key, modifiers);
}

} // namespace NGrid
