/*
 * Draws the fill handle, the dotted fill-target outline and the auto-fill marker at the
 * bottom-right corner of the selection's block, and gives the engine the marker's place (69) and
 * size (70). The constructor installs the answer to 69 and the action on sets of 68, and the
 * destructor removes both. The 69 answer, stateSet and paint all find the corner through
 * blockCorner, add the same gap and ask 70 for the size, so they agree on the marker's rectangle.
 * stateSet invalidates the old and the new rectangle, and paint records where it drew so that the
 * next set invalidates that spot.
 */
#include "platform/ngrid/core/AutoFill.h"

#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/Geometry.h"
#include "platform/ngrid/core/GridCore.h"
#include "platform/ngrid/core/GridHost.h"
#include "platform/ngrid/core/Painter.h"
#include "platform/ngrid/core/PropertyCodes.h"
#include "platform/ngrid/core/Selection.h"

namespace NGrid {

using lt::gui::CPoint;
using lt::gui::CRect;
using lt::gui::CSize;

namespace {

constexpr int kMarkerState = 68;
constexpr int kMarkerTopLeft = 69;
constexpr int kMarkerSize = 70;

// The marker's top-left sits this many pixels right of and below the block's exclusive
// bottom-right corner, e.g. a corner at (120, 80) puts it at (122, 82).
constexpr int kMarkerGap = 2;
constexpr int kHandleHalf = 2; // the handle spans the corner and 2 pixels on either side
// The box is 16 x 16; the hover and pressed states widen it by the 10-pixel arrow strip to 26 x
// 16.
constexpr int kBoxSide = 16;
constexpr int kArrowWidth = 10;
constexpr TRgbColor kFrameColor = NCol::gray;

// Shifts a rectangle by a point's offset; paint and invalidateMarked pass the negated origin to
// turn grid coordinates into viewport coordinates.
CRect translated(CRect rect, const CPoint& by) {
    return rect.translate(by.x(), by.y());
}

// A 1-pixel border inside r made of four filled strips (top row, bottom row, left column, right
// column), with right and bottom exclusive.
void frame(KPainter& painter, const CRect& r, const TBrush& brush) {
    painter.fillRect(CRect(r.left(), r.top(), r.right(), r.top() + 1), brush);
    painter.fillRect(CRect(r.left(), r.bottom() - 1, r.right(), r.bottom()), brush);
    painter.fillRect(CRect(r.left(), r.top(), r.left() + 1, r.bottom()), brush);
    painter.fillRect(CRect(r.right() - 1, r.top(), r.right(), r.bottom()), brush);
}

// The box, its copy glyph (two overlapping sheets) and, for the hovered and pressed states, the drop arrow.
void drawMarker(KPainter& painter, const CRect& box, int state) {
    const TBrush face(state == eFillIconMenu ? NCol::lightGray : NCol::white);
    const TBrush dark(kFrameColor);
    const TBrush ink(NCol::black);
    painter.fillRect(box, face);
    frame(painter, box, dark);
    const CPoint at = box.topLeft();
    // The glyph's sheets are placed relative to the box's top-left, the front one 3 pixels lower
    // and further right; the front is filled white before its frame, so it covers the back sheet's
    // lines where they overlap.
    const CRect back = translated(CRect(3, 3, 10, 11), at);
    const CRect front = translated(CRect(6, 6, 13, 14), at);
    frame(painter, back, ink);
    painter.fillRect(front, TBrush(NCol::white));
    frame(painter, front, ink);
    if (state == eFillIconHover || state == eFillIconMenu) {
        // A triangle pointing down, centred in the last 10 pixels.
        const int middle = box.left() + kBoxSide + kArrowWidth / 2;
        // Rows of 5, 3 and 1 pixels form the triangle; with box.left() at 100, middle is 100 + 16
        // + 5 = 121 and the first row spans x 119 to 123 at y + 7.
        for (int row = 0; row < 3; ++row)
            painter.fillRect(CRect(middle - 2 + row, at.y() + 7 + row, middle + 3 - row, at.y() + 8 + row), ink);
    }
}

// The outline of a rectangle on its own pixels, in a 1-pixel dotted black pen.
void dottedOutline(KPainter& painter, const CRect& r) {
    const TPen dotted{1, 1, 0, true};
    const CPoint topLeft(r.left(), r.top());
    // Right and bottom are exclusive, so the corners are the last pixels inside r.
    const CPoint topRight(r.right() - 1, r.top());
    const CPoint bottomLeft(r.left(), r.bottom() - 1);
    const CPoint bottomRight(r.right() - 1, r.bottom() - 1);
    painter.drawLine(topLeft, topRight, NCol::black, dotted);
    painter.drawLine(topRight, bottomRight, NCol::black, dotted);
    painter.drawLine(bottomLeft, bottomRight, NCol::black, dotted);
    painter.drawLine(topLeft, bottomLeft, NCol::black, dotted);
}

} // namespace

// Any other state, including those that draw nothing, gives 0 x 0, which stateSet and paint treat
// as no marker.
CSize autoFillMarkerSize(int state) {
    switch (state) {
    case eFillIconShown:
        return CSize(kBoxSide, kBoxSide);
    case eFillIconHover:
    case eFillIconMenu:
        return CSize(kBoxSide + kArrowWidth, kBoxSide);
    default:
        return CSize(0, 0);
    }
}

// Index = 2 x row pane + column pane, where pane 0 is the header strip: a body cell gives 3, a
// header-row cell in a body column gives 1, the header corner gives 0.
int viewportShowing(const SCellId& cell) {
    const int rowPane = cell.row == kHeaderHandle ? 0 : 1;
    const int colPane = cell.col == kHeaderHandle ? 0 : 1;
    return 2 * rowPane + colPane;
}

void installAutoFillAnswers(KController& engine) {
    // A non-int argument makes the answer refuse, so the question falls back to the code's empty
    // size.
    engine.setEngineAnswer(kMarkerSize, [](KController&, const TVariant& argument, TVariant& result) {
        int state = 0;
        if (!argument.toInt(state))
            return false;
        result = autoFillMarkerSize(state);
        return true;
    });
}

KAutoFillMarker::KAutoFillMarker(KController& engine, KGridCore& core, IGridHost& host)
    : m_engine(engine), m_core(core), m_host(host) {
    // Captures this, which is why the destructor clears this answer.
    m_engine.setEngineAnswer(kMarkerTopLeft, [this](KController&, const TVariant&, TVariant& result) {
        SCompactSelectionInfo block;
        int viewport = kInvalidHandle;
        CPoint corner;
        if (!blockCorner(block, viewport, corner))
            return false;
        result = m_core.grid2viewport(viewport, CPoint(corner.x() + kMarkerGap, corner.y() + kMarkerGap));
        return true;
    });
    // If value is not an int, state stays 0, which sizes to nothing, so the set only clears the
    // old marker.
    m_engine.setEngineAction(kMarkerState, [this](KController&, const TVariant&, const TVariant& value) {
        int state = 0;
        value.toInt(state);
        stateSet(state);
    });
}

// Clears both callbacks that capture this, so the engine keeps nothing that calls into a destroyed
// marker.
KAutoFillMarker::~KAutoFillMarker() {
    m_engine.setEngineAnswer(kMarkerTopLeft, {});
    m_engine.setEngineAction(kMarkerState, {});
}

// Asks compactSelection with false; block.second is the bottom-right cell. A null rectangle for
// that cell means it has no place in the layout, and no corner is given.
bool KAutoFillMarker::blockCorner(SCompactSelectionInfo& block, int& viewport, CPoint& corner) {
    if (!askAs(m_engine, NCode::compactSelection, false, block) || !block.isValid())
        return false;
    const CRect last = m_engine.geometry().cellRect(block.second);
    if (last.isNull())
        return false;
    viewport = viewportShowing(block.second);
    corner = last.bottomRight();
    return true;
}

// Moves m_marked into viewport coordinates, clips it to the viewport's size and invalidates only a
// non-empty part; e.g. origin (200, 100) turns (250, 130)-(266, 146) into (50, 30)-(66, 46).
void KAutoFillMarker::invalidateMarked() {
    if (m_markedViewport == kInvalidHandle)
        return;
    const CPoint origin = m_core.getOrigin(m_markedViewport);
    const CRect shown(CPoint(0, 0), m_core.viewportRect(m_markedViewport).size());
    const CRect part = intersected(translated(m_marked, CPoint(-origin.x(), -origin.y())), shown);
    if (!isEmptyArea(part))
        m_host.invalidate(m_markedViewport, part);
}

void KAutoFillMarker::stateSet(int state) {
    // The old rectangle is invalidated and forgotten first; on any failure below, nothing stays
    // recorded, so a later set does not repaint a stale spot.
    invalidateMarked();
    m_markedViewport = kInvalidHandle;
    SCompactSelectionInfo block;
    CPoint corner;
    int viewport = kInvalidHandle;
    CSize size;
    // The size is asked for the new state through 70, so a source that answers 70 first decides
    // it.
    if (!blockCorner(block, viewport, corner) || !askAs(m_engine, kMarkerSize, state, size) || size.width() <= 0 ||
        size.height() <= 0)
        return;
    m_markedViewport = viewport;
    m_marked = CRect(CPoint(corner.x() + kMarkerGap, corner.y() + kMarkerGap), size);
    invalidateMarked();
}

void KAutoFillMarker::paint(int viewport, KPainter& painter, const CPoint& origin) {
    SCompactSelectionInfo block;
    int shownIn = kInvalidHandle;
    CPoint corner;
    // Only the viewport showing the block's bottom-right cell draws, so the handle and marker
    // appear once.
    if (!blockCorner(block, shownIn, corner) || shownIn != viewport)
        return;
    const CPoint back(-origin.x(), -origin.y());
    KGridGeometry& g = m_engine.geometry();

    SCellId target;
    // The fill target is asked once per paint; the outline spans the top-left of the grown block's
    // first cell to the bottom-right of its last.
    if (askAs(m_engine, NCode::fillTarget, TVariant(), target)) {
        const SCompactSelectionInfo grown = fillTargetBlock(m_engine, block, target);
        if (grown.isValid() && grown != block)
            dottedOutline(
                painter,
                translated(CRect(g.cellRect(grown.first).topLeft(), g.cellRect(grown.second).bottomRight()), back));
    }

    const CPoint at(corner.x() - origin.x(), corner.y() - origin.y());
    // A 5 x 5 square centred on the corner: at (40, 20) it fills (38, 18) to (43, 23), right and
    // bottom exclusive.
    painter.fillRect(
        CRect(at.x() - kHandleHalf, at.y() - kHandleHalf, at.x() + kHandleHalf + 1, at.y() + kHandleHalf + 1),
        TBrush(NCol::black));

    int state = eFillIconHidden;
    // 68 is held by the engine, so this reads the state last set unless a source answers it.
    m_engine.property(kMarkerState).toInt(state);
    CSize size;
    if (!askAs(m_engine, kMarkerSize, state, size) || size.width() <= 0 || size.height() <= 0)
        return;
    const CRect marked(CPoint(corner.x() + kMarkerGap, corner.y() + kMarkerGap), size);
    // Recorded so that the next set of 68 invalidates what was drawn here.
    m_markedViewport = viewport;
    m_marked = marked;
    drawMarker(painter, translated(marked, back), state);
}

} // namespace NGrid
