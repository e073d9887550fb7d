/*
 * Draws and drives the grid's scroll bar. The helpers along, length, thickness and span map
 * everything onto the bar's axis, so one set of arithmetic serves both orientations. The arrow,
 * track and thumb rectangles are worked out again from the current size and range on each call.
 * The mouse handlers turn presses and drags into the stepped and dragged signals, and only
 * setRange and setValue change the value. A drag keeps its grip offset and the mouse grab from the
 * press until the release.
 */
#include "platform/ngrid/ui/ScrollBar.h"

#include "gui/Brush.h"
#include "gui/Painter.h"

#include <algorithm>
#include <cstdint>

namespace NGridUi {

using lt::gui::CBrush;
using lt::gui::CBrushStyle;
using lt::gui::CColor;
using lt::gui::CPoint;
using lt::gui::CRect;

namespace {

// The thumb is never shorter than this many pixels along the bar, unless the track itself is
// shorter.
constexpr int kMinThumb = 8;
const CColor kTrack(224, 224, 224);
const CColor kFace(192, 192, 192);
const CColor kEdge(128, 128, 128);
const CColor kArrow(0, 0, 0);

CBrush solid(const CColor& color) {
    return CBrush(color, CBrushStyle::SolidPattern);
}

} // namespace

KScrollBar::KScrollBar(lt::gui::CWidget* parent, EOrientation orientation)
    : CWidget(parent, 0), m_orientation(orientation) {}

KScrollBar::~KScrollBar() = default;

// Negative inputs become 0, and the current value is pulled into the new range. The bar is
// repainted even when nothing changed.
void KScrollBar::setRange(int maximum, int page) {
    m_maximum = std::max(0, maximum);
    m_page = std::max(0, page);
    m_value = std::clamp(m_value, 0, m_maximum);
    update();
}

void KScrollBar::setValue(int value) {
    // When the clamped value is equal to the current one, no repaint is asked for.
    const int clamped = std::clamp(value, 0, m_maximum);
    if (clamped == m_value)
        return;
    m_value = clamped;
    update();
}

int KScrollBar::along(const CPoint& point) const {
    return m_orientation == eVertical ? point.y() : point.x();
}

int KScrollBar::length() const {
    return m_orientation == eVertical ? size().height() : size().width();
}

int KScrollBar::thickness() const {
    return m_orientation == eVertical ? size().width() : size().height();
}

// Covers the bar's whole thickness between from and to along its axis, so callers never branch on
// orientation.
CRect KScrollBar::span(int from, int to) const {
    return m_orientation == eVertical ? CRect(0, from, thickness(), to) : CRect(from, 0, to, thickness());
}

// The arrows are square; a bar shorter than both shares its length between them.
CRect KScrollBar::backArrowRect() const {
    return span(0, std::min(thickness(), length() / 2));
}

CRect KScrollBar::forwardArrowRect() const {
    return span(length() - std::min(thickness(), length() / 2), length());
}

CRect KScrollBar::trackRect() const {
    // The track is what lies between the two arrows. For example, a vertical bar 16 wide and 100
    // tall has arrows of 16 and a track running from 16 to 84.
    const int arrow = std::min(thickness(), length() / 2);
    return span(arrow, length() - arrow);
}

int KScrollBar::thumbLength() const {
    // The thumb length is the track times the page over (maximum plus page), widened to 64 bits.
    // For example, track 68, maximum 300 and page 100 give 68*100/400 = 17. The result is kept
    // between kMinThumb and the track, and with both maximum and page at 0 the thumb fills the
    // track.
    const int track = std::max(0, length() - 2 * std::min(thickness(), length() / 2));
    const std::int64_t whole = static_cast<std::int64_t>(m_maximum) + m_page;
    if (whole <= 0)
        return track;
    const auto sized = static_cast<int>(static_cast<std::int64_t>(track) * m_page / whole);
    return std::min(track, std::max(kMinThumb, sized));
}

CRect KScrollBar::thumbRect() const {
    const CRect track = trackRect();
    const int trackStart = along(track.topLeft());
    const int room = (m_orientation == eVertical ? track.height() : track.width()) - thumbLength();
    // The thumb's start moves through the room its own length leaves, in proportion to value over
    // maximum. Room 51, value 150 and maximum 300 give offset 25.
    const int offset = m_maximum > 0 ? static_cast<int>(static_cast<std::int64_t>(room) * m_value / m_maximum) : 0;
    return span(trackStart + offset, trackStart + offset + thumbLength());
}

// Inverse of thumbRect: the offset is clamped into the room, scaled to 0..maximum and rounded to
// nearest by adding half the room. Room 51 and offset 25 give (7500+25)/51 = 147. A thumb that
// fills the whole track gives 0.
int KScrollBar::valueAt(int thumbStart) const {
    const CRect track = trackRect();
    const int room = (m_orientation == eVertical ? track.height() : track.width()) - thumbLength();
    if (room <= 0)
        return 0;
    const int offset = std::clamp(thumbStart - along(track.topLeft()), 0, room);
    return static_cast<int>((static_cast<std::int64_t>(offset) * m_maximum + room / 2) / room);
}

void KScrollBar::onPaintEvent(lt::gui::CPaintEvent*) {
    lt::gui::CPainter painter(this);
    // Track first, then the thumb over it, then both arrow buttons over their ends.
    painter.fillRect(trackRect(), solid(kTrack));
    const CRect thumb = thumbRect();
    painter.fillRect(thumb, solid(kFace));
    painter.frameRect(thumb, solid(kEdge));
    const bool vertical = m_orientation == eVertical;
    for (const bool back : {true, false}) {
        const CRect button = back ? backArrowRect() : forwardArrowRect();
        painter.fillRect(button, solid(kFace));
        painter.frameRect(button, solid(kEdge));
        // A small triangle pointing out of the bar, drawn as lines narrowing towards the tip.
        const CPoint centre(button.left() + button.width() / 2, button.top() + button.height() / 2);
        // The triangle's half-size is a quarter of the button's smaller side, at least 1. Each
        // line widens by one pixel on each side. The back arrow starts at its tip half/2 before
        // the centre and the forward arrow mirrors it, so the tips point to the bar's ends.
        const int half = std::max(1, std::min(button.width(), button.height()) / 4);
        painter.setPen(kArrow);
        for (int i = 0; i <= half; ++i) {
            const int at = back ? -half / 2 + i : half / 2 - i;
            if (vertical)
                painter.drawLine(centre.x() - i, centre.y() + at, centre.x() + i + 1, centre.y() + at);
            else
                painter.drawLine(centre.x() + at, centre.y() - i, centre.x() + at, centre.y() + i + 1);
        }
    }
}

void KScrollBar::onMousePressEvent(lt::gui::CMousePressEvent* event) {
    // Every press is accepted and so stops here, but only the left button acts. The parts are
    // tested in order: arrows, then thumb, then track.
    event->accept();
    if (event->button() != lt::gui::CMouseButton::Left)
        return;
    const CPoint point = event->pos();
    const CRect thumb = thumbRect();
    if (backArrowRect().contains(point))
        stepped.emit(eLineBack);
    else if (forwardArrowRect().contains(point))
        stepped.emit(eLineForward);
    else if (thumb.contains(point)) {
        m_dragging = true;
        // The grip keeps the thumb under the pointer, because each move reports valueAt of the
        // pointer minus the grip.
        m_grip = along(point) - along(thumb.topLeft());
        // The grab keeps moves and the release coming while the pointer is outside the bar.
        grabMouse();
    } else if (trackRect().contains(point))
        stepped.emit(along(point) < along(thumb.topLeft()) ? ePageBack : ePageForward);
}

void KScrollBar::onMouseMoveEvent(lt::gui::CMouseMoveEvent* event) {
    event->accept();
    // Only a value is proposed here. The bar keeps its value until the owner calls setValue.
    if (m_dragging)
        dragged.emit(valueAt(along(event->pos()) - m_grip));
}

void KScrollBar::onMouseReleaseEvent(lt::gui::CMouseReleaseEvent* event) {
    event->accept();
    if (!m_dragging)
        return;
    // Ending the drag lets go of the grab taken at the press.
    m_dragging = false;
    releaseMouse();
}

} // namespace NGridUi
