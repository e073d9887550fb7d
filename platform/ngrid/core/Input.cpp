/*
 * Turns the widget's mouse, wheel, key, focus, drag-and-drop and message input into engine
 * property calls on behalf of KGridCore. Pointer input is hit-tested by cellAt and packed by
 * offerPointer into a 128 event carrying viewport, cell-relative and position data. Along the way
 * the core tracks held buttons, mouse capture, the last cell (for enter, move and leave) and an
 * armed left press that a far enough move can turn into a drag start, after which the left release
 * is dropped. The wheel turns notches into row or column steps and scrolls. Drags go through 129
 * with an answer object; messages from 1024 up become 136 user commands, and keys become 131.
 */
#include "platform/ngrid/core/Input.h"

#include "gui/Event.h"
#include "gui/Key.h"
#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/Geometry.h"
#include "platform/ngrid/core/GridCore.h"
#include "platform/ngrid/core/Keys.h"
#include "platform/ngrid/core/PropertyCodes.h"

#include <algorithm>
#include <cstdlib>

namespace NGrid {

using lt::gui::CMouseButton;
using lt::gui::CPoint;

namespace {

constexpr int kArmed = 32;
constexpr int kCellAt = 52;
constexpr int kCellEvent = 128;
constexpr int kDragEvent = 129;
constexpr int kKeyEvent = 131;
constexpr int kUserCommand = 136;
constexpr int kToolTip = 95;
constexpr int kFirstUserMessage = 1024;
constexpr int kDragStart = 19;
constexpr int kDragOver = 21;
constexpr int kDrop = 23;

// Any other button gives 0, so its press adds no bit to the held set.
int buttonBit(const CMouseButton& button) {
    if (button == CMouseButton::Left)
        return NMouse::left;
    if (button == CMouseButton::Right)
        return NMouse::right;
    if (button == CMouseButton::Middle)
        return NMouse::middle;
    return 0;
}

int modifierBits(const lt::gui::CMouseEvent& event) {
    return (event.shiftDown() ? NMouse::shift : 0) | (event.controlDown() ? NMouse::ctrl : 0) |
           (event.altDown() ? NMouse::alt : 0);
}

// Left and right have kinds of their own; every other button's events are kind 13.
int kindOf(int bit, int ownKind) {
    return bit == NMouse::left || bit == NMouse::right ? ownKind : eCellOther;
}

} // namespace

SCellId KGridCore::cellAt(int viewport, CPoint point) {
    TVariant cell;
    // With no answer the result is a default-constructed SCellId.
    if (!m_engine.getProperty(kCellAt, viewport2grid(viewport, point), cell))
        return SCellId();
    return cell.get<SCellId>();
}

void KGridCore::offerPointer(int kind, int viewport, CPoint point, const SCellId& cell, int state, int buttons) {
    KGridGeometry& g = m_engine.geometry();
    const CPoint grid = viewport2grid(viewport, point);
    const lt::gui::CRect rect = g.cellRect(cell);
    SCellEventData data;
    data.viewport = viewport;
    data.viewportPoint = point;
    // Relative to the cell's corner in grid coordinates: grid point (130, 45) in a cell whose rect
    // starts at (100, 40) gives (30, 5).
    data.cellPoint = CPoint(grid.x() - rect.left(), grid.y() - rect.top());
    // A part that is kInvalidHandle reports -1 and is not passed to the geometry.
    data.cellPosition = CPoint(cell.col == kInvalidHandle ? -1 : g.colPosition(cell.col),
                               cell.row == kInvalidHandle ? -1 : g.rowPosition(cell.row));
    data.state = state;
    data.buttons = buttons;
    // Remembered so that mouseMove can tell a new cell and mouseLeave can report where the pointer
    // last was.
    m_lastCell = cell;
    m_lastPoint = point;
    m_engine.setProperty(kCellEvent, SCellEventId{kind, cell}, data);
}

void KGridCore::releaseCapture() {
    // The guard makes releaseMouse happen once per capture.
    if (m_captured) {
        m_captured = false;
        m_captureViewport = kInvalidHandle;
        m_host.releaseMouse();
    }
}

void KGridCore::mousePress(int viewport, const lt::gui::CMouseEvent& event) {
    if (!isViewport(viewport))
        return;
    const int bit = buttonBit(event.button());
    // Capture is taken only by the first button down; further buttons just add their bits.
    if (m_held == 0 && !m_captured) {
        m_captured = true;
        m_captureViewport = viewport;
        m_host.captureMouse(viewport);
    }
    m_held |= bit;
    m_pointerViewport = viewport;
    const CPoint point = event.pos();
    const SCellId cell = cellAt(viewport, point);
    if (bit == NMouse::left) {
        // Only a left press on a valid cell can lead to a drag; the drag flags of the previous
        // press are reset here.
        m_pressArmed = cell.isValid();
        m_dragOffered = false;
        m_swallowLeftRelease = false;
        m_pressCell = cell;
        m_pressPoint = point;
        m_pressViewport = viewport;
    }
    // m_held already includes this button, so the state shows it held; buttons names only the
    // pressed one.
    offerPointer(kindOf(bit, eCellPress), viewport, point, cell, m_held | modifierBits(event), bit);
}

void KGridCore::mouseRelease(int viewport, const lt::gui::CMouseEvent& event) {
    if (!isViewport(viewport))
        return;
    const int bit = buttonBit(event.button());
    // A left release ends the armed press whether or not it is swallowed.
    if (bit == NMouse::left) {
        m_pressArmed = false;
        if (m_swallowLeftRelease) {
            // The drag a source ran took this press over.
            m_swallowLeftRelease = false;
            return;
        }
    }
    const CPoint point = event.pos();
    const int state = m_held | bit | modifierBits(event);
    offerPointer(kindOf(bit, eCellRelease), viewport, point, cellAt(viewport, point), state, bit);
    // The bit is cleared only after the offer, so sources still see the button in state.
    m_held &= ~bit;
    if (m_held == 0)
        releaseCapture();
}

void KGridCore::mouseDoubleClick(int viewport, const lt::gui::CMouseEvent& event) {
    if (!isViewport(viewport))
        return;
    const int bit = buttonBit(event.button());
    // A double click changes neither the held buttons nor the capture.
    m_pointerViewport = viewport;
    const CPoint point = event.pos();
    offerPointer(kindOf(bit, eCellDoubleClick), viewport, point, cellAt(viewport, point),
                 m_held | bit | modifierBits(event), bit);
}

void KGridCore::mouseMove(int viewport, const lt::gui::CMouseEvent& event) {
    if (!isViewport(viewport))
        return;
    const CPoint point = event.pos();
    const SCellId cell = cellAt(viewport, point);
    // Enter when the viewport changed or the cell differs from the last one offered, including the
    // cell of the last press or release.
    const int kind = m_pointerViewport != viewport || cell != m_lastCell ? eCellEnter : eCellMove;
    m_pointerViewport = viewport;
    // A drag is tried once per armed left press while routeOf(128) gives nothing, and when the
    // larger of the x and y distances from the press exceeds dragDistance. With 4, a move by (3,
    // 5) starts one; a move by (4, 4) does not.
    if (m_pressArmed && !m_dragOffered && (m_held & NMouse::left) && !m_engine.routeOf(kCellEvent) &&
        std::max(std::abs(point.x() - m_pressPoint.x()), std::abs(point.y() - m_pressPoint.y())) >
            m_host.dragDistance()) {
        // Marked before asking, so a declined drag is not offered again until the next press.
        m_dragOffered = true;
        SDragAnswer answer;
        // The drag starts from the press's viewport, point and cell, not the pointer's current
        // place.
        if (offerDrag(kDragStart, m_pressViewport, m_pressPoint, m_pressCell, &answer)) {
            m_pressArmed = false;
            // No release will clear the left bit, so it is cleared here and its later release
            // swallowed; capture goes too if nothing else is held.
            m_swallowLeftRelease = true;
            m_held &= ~NMouse::left;
            if (m_held == 0)
                releaseCapture();
            m_engine.setProperty(kArmed, TVariant(), false);
            return;
        }
    }
    // A move reports no button of its own.
    offerPointer(kind, viewport, point, cell, m_held | modifierBits(event), 0);
}

void KGridCore::mouseLeave(int viewport) {
    if (m_held != 0 || viewport != m_pointerViewport)
        return; // captured, or already in another viewport
    m_pointerViewport = kInvalidHandle;
    offerPointer(eCellLeaveGrid, viewport, m_lastPoint, m_lastCell, 0, 0);
}

void KGridCore::wheel(int viewport, const lt::gui::CMouseWheelEvent& event) {
    if (!isViewport(viewport) || event.delta() == 0)
        return;
    KGridGeometry& g = m_engine.geometry();
    const SLayout l = layout();
    // One notch or less counts as one: a delta of twice kNotch scrolls 2 × kWheelStep rows or
    // columns.
    const int steps = NInput::kWheelStep * std::max(1, std::abs(event.delta()) / NInput::kNotch);
    const bool forward = event.delta() > 0; // away from the user: up or left
    // The sizes of the rows (columns) that pass by: those from the first shown one on, or those before it.
    const auto amount = [&](int count, int first, int (KGridGeometry::*edge)(int)) {
        return forward ? (g.*edge)(first) - (g.*edge)(std::max(first - steps, 0))
                       : (g.*edge)(std::min(first + steps, count)) - (g.*edge)(first);
    };
    CPoint offset = m_scroll;
    if (event.shiftDown()) {
        // The first column shown at least in part, past the row headers.
        const int first = g.firstColEndingAfter(l.headerWidth + m_scroll.x());
        const int by = amount(g.colCount(), first, &KGridGeometry::colLeft);
        offset = CPoint(m_scroll.x() + (forward ? -by : by), m_scroll.y());
    } else {
        const int first = g.firstRowEndingAfter(l.headerHeight + m_scroll.y());
        const int by = amount(g.rowCount(), first, &KGridGeometry::rowTop);
        offset = CPoint(m_scroll.x(), m_scroll.y() + (forward ? -by : by));
    }
    scrollTo(offset);
}

bool KGridCore::keyEvent(const lt::gui::CKeyEvent& event) {
    int viewport = kInvalidHandle;
    // With no answer for the focused viewport, kInvalidHandle is passed; the result is whether a
    // source took the key.
    m_engine.property(NCode::focusedViewport).toInt(viewport);
    return m_engine.setProperty(kKeyEvent, TVariant(), keyEventData(event, viewport));
}

void KGridCore::focusIn(int viewport) {
    int held = kInvalidHandle;
    // Focusing the viewport that already has the focus does nothing.
    if (!isViewport(viewport) || (m_engine.property(NCode::focusedViewport).toInt(held) && held == viewport))
        return;
    // m_focusing is true only for the length of this set.
    m_focusing = true;
    m_engine.setProperty(NCode::focusedViewport, TVariant(), viewport);
    m_focusing = false;
}

void KGridCore::focusOut(int) {}

bool KGridCore::offerDrag(int kind, int viewport, CPoint point, const SCellId& cell, SDragAnswer* answer) {
    return m_engine.setProperty(kDragEvent, SCellEventId{kind, cell}, SDragFeedback{viewport, point, answer});
}

bool KGridCore::dragEnter(int viewport, CPoint point) {
    // Entering is answered as a move over the same point.
    return dragMove(viewport, point);
}

bool KGridCore::dragMove(int viewport, CPoint point) {
    if (!isViewport(viewport))
        return false;
    SDragAnswer answer;
    offerDrag(kDragOver, viewport, point, cellAt(viewport, point), &answer);
    // The answer's accept is returned whatever setProperty answered.
    return answer.accept;
}

void KGridCore::dragLeave(int) {}

bool KGridCore::drop(int viewport, CPoint point) {
    if (!isViewport(viewport))
        return false;
    SDragAnswer answer;
    // A drop returns whether a source took it, not answer.accept.
    return offerDrag(kDrop, viewport, point, cellAt(viewport, point), &answer);
}

std::intptr_t KGridCore::userMessage(int viewport, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    // Messages below 1024 answer 0; others go on less 1024, so 1025 becomes command 1.
    if (message < kFirstUserMessage)
        return 0;
    TVariant result;
    if (!m_engine.getProperty(kUserCommand, SUserCommandData{viewport, message - kFirstUserMessage, wParam, lParam},
                              result))
        return 0;
    // A bool gives 1 or 0, an int or unsigned gives its value, and any other type gives 0.
    if (const bool* b = result.getIf<bool>())
        return *b ? 1 : 0;
    if (const int* i = result.getIf<int>())
        return *i;
    if (const unsigned* u = result.getIf<unsigned>())
        return static_cast<std::intptr_t>(*u);
    return 0;
}

std::string KGridCore::toolTipText(int viewport, CPoint point) {
    if (!isViewport(viewport))
        return {};
    TVariant text;
    if (!m_engine.getProperty(kToolTip, cellAt(viewport, point), text))
        return {};
    return text.get<std::string>();
}

} // namespace NGrid
