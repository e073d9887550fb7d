/*
 * Wraps each engine property the selection strategies use in one function, most of them reading
 * the answer through intProperty with a fallback for no answer. Positions and handles convert both
 * ways through handleAt and positionOf, and the stepping, span and repaint helpers build on these
 * two. stepAlong clamps a moved position into the axis and then walks forward past cells that
 * acceptsCurrent refuses. cellsBetween and linesBetween turn two ends into the elements the
 * selection can take. The viewport helpers first read the focused or pointed-at viewport and then
 * ask about it.
 */
#include "grid/SelectionModeSupport.h"

#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/Interfaces.h"
#include "platform/ngrid/core/PropertyCodes.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace NOL::NOLNGrid::NSelectionSupport {

namespace NCode = NGrid::NCode;
using NGrid::SCellId;
using NGrid::TVariant;

int intProperty(NGrid::KController& engine, int code, const TVariant& argument, int fallback) {
    int value = fallback;
    // When toInt cannot convert the answer, the fallback is returned rather than whatever the
    // failed conversion left in value.
    return engine.property(code, argument).toInt(value) ? value : fallback;
}

NGrid::ISelection* selectionOf(NGrid::KController& engine) {
    const TVariant answer = engine.property(code::selection, false);
    // getIf gives null when the answer holds no ISelection pointer, and then no selection is
    // reported.
    NGrid::ISelection* const* selection = answer.getIf<NGrid::ISelection*>();
    return selection ? *selection : nullptr;
}

int handleAt(NGrid::KController& engine, EAxis axis, int position) {
    return intProperty(engine, axis == EAxis::rows ? NCode::rowAt : NCode::columnAt, position, NGrid::kInvalidHandle);
}

int positionOf(NGrid::KController& engine, EAxis axis, int handle) {
    // An invalid handle answers -1 without asking the engine.
    if (handle == NGrid::kInvalidHandle)
        return -1;
    return intProperty(engine, axis == EAxis::rows ? NCode::rowPosition : NCode::columnPosition, handle, -1);
}

int countOf(NGrid::KController& engine, EAxis axis) {
    // No answer reads as 0, and a negative answer is raised to 0.
    return std::max(0, intProperty(engine, axis == EAxis::rows ? NCode::rowCount : NCode::columnCount, TVariant()));
}

SCellId lineCell(EAxis axis, int handle) {
    return cellOf(axis, handle, NGrid::kInvalidHandle);
}

SCellId cellOf(EAxis axis, int handle, int other) {
    return axis == EAxis::rows ? SCellId(handle, other) : SCellId(other, handle);
}

int lineOf(EAxis axis, const SCellId& cell) {
    return axis == EAxis::rows ? cell.row : cell.col;
}

bool acceptsCurrent(NGrid::KController& engine, const SCellId& cell) {
    const TVariant answer = engine.property(code::acceptsCurrent, cell);
    const bool* accepted = answer.getIf<bool>();
    // Only an answer holding true accepts; no answer, or an answer of another type, refuses.
    return accepted && *accepted;
}

int firstPosition(NGrid::KController& engine, EAxis axis) {
    return handleAt(engine, axis, 0) == NGrid::kHeaderHandle ? 1 : 0;
}

SStep stepAlong(NGrid::KController& engine, EAxis axis, int from, int delta, bool floorIsOne, int other) {
    SStep step;
    const int last = countOf(engine, axis) - 1;
    // An empty axis gives the default step, with an invalid handle.
    if (last < 0)
        return step;
    // Wide deltas (to the first or last line) must not overflow.
    long long position = static_cast<long long>(from) + delta;
    if (position > last)
        position = last;
    // With 10 lines (last 9), moving from 3 by -5 gives -2. When floorIsOne is false and position
    // 0 is the header, the position becomes 1 and hitHeader is set.
    if (position < 1) {
        position = floorIsOne ? 1 : 0;
        if (!floorIsOne && handleAt(engine, axis, 0) == NGrid::kHeaderHandle) {
            position = 1;
            step.hitHeader = true;
        }
        // With a single line (last 0), the floor is cut back to 0.
        position = std::min<long long>(position, last);
    }
    // Bounded: a source that refuses every cell leaves the last position.
    int at = static_cast<int>(position);
    // Walks towards higher positions and takes last without asking, so last is the answer when
    // every earlier cell is refused.
    while (at < last && !acceptsCurrent(engine, cellOf(axis, handleAt(engine, axis, at), other)))
        ++at;
    step.handle = handleAt(engine, axis, at);
    return step;
}

namespace {

// The positions between two handles, in order; false when either has none.
bool spanOf(NGrid::KController& engine, EAxis axis, int from, int to, int& first, int& last) {
    first = positionOf(engine, axis, from);
    last = positionOf(engine, axis, to);
    if (first < 0 || last < 0)
        return false;
    if (first > last)
        std::swap(first, last);
    return true;
}

} // namespace

std::vector<SCellId> cellsBetween(NGrid::KController& engine, NGrid::ISelection& selection, const SCellId& from,
                                  const SCellId& to) {
    std::vector<SCellId> cells;
    int top = 0, bottom = 0, left = 0, right = 0;
    if (!from.isValid() || !to.isValid() || !spanOf(engine, EAxis::rows, from.row, to.row, top, bottom) ||
        !spanOf(engine, EAxis::columns, from.col, to.col, left, right))
        return cells;
    std::vector<int> columns;
    // Column handles are looked up once and reused for every row.
    for (int col = left; col <= right; ++col)
        columns.push_back(handleAt(engine, EAxis::columns, col));
    for (int row = top; row <= bottom; ++row) {
        const int rowHandle = handleAt(engine, EAxis::rows, row);
        for (int column : columns) {
            const SCellId cell(rowHandle, column);
            // A failed handle lookup gives an invalid cell, which is dropped before the selection
            // is asked.
            if (cell.isValid() && selection.canSelectCell(cell))
                cells.push_back(cell);
        }
    }
    return cells;
}

std::vector<int> linesBetween(NGrid::KController& engine, NGrid::ISelection& selection, EAxis axis, int from, int to) {
    std::vector<int> lines;
    int first = 0, last = 0;
    if (!spanOf(engine, axis, from, to, first, last))
        return lines;
    for (int position = first; position <= last; ++position) {
        const int line = handleAt(engine, axis, position);
        if (axis == EAxis::rows ? selection.canSelectRow(line) : selection.canSelectColumn(line))
            lines.push_back(line);
    }
    return lines;
}

int pageRows(NGrid::KController& engine) {
    const TVariant size =
        engine.property(code::viewportSize, intProperty(engine, code::focusedViewport, TVariant(), -1));
    const int height = size.getIf<lt::gui::CSize>() ? size.get<lt::gui::CSize>().height() : 0;
    // The height of the row at position 1, with 0 when the engine does not answer.
    const int rowHeight = intProperty(engine, code::rowHeight, handleAt(engine, EAxis::rows, 1));
    // A 200-pixel viewport with 24-pixel rows gives 8. A zero row height, or a viewport lower than
    // one row, gives 1.
    return rowHeight > 0 && height >= rowHeight ? height / rowHeight : 1;
}

bool releasedOutside(NGrid::KController& engine, const NGrid::SCellEventData& data) {
    const int viewport = intProperty(engine, code::pointerViewport, false, NGrid::kInvalidHandle);
    // With no viewport under the pointer, the release counts as inside.
    if (viewport == NGrid::kInvalidHandle)
        return false;
    const TVariant size = engine.property(code::viewportSize, viewport);
    const lt::gui::CSize* room = size.getIf<lt::gui::CSize>();
    // Only points at or past the right or bottom edge count; negative coordinates do not.
    return room && (data.viewportPoint.x() >= room->width() || data.viewportPoint.y() >= room->height());
}

void repaintAll(NGrid::KController& engine) {
    engine.setProperty(code::repaint, NGrid::kInvalidHandle, NGrid::TCellsPtr());
}

bool scrollIntoView(NGrid::KController& engine, const SCellId& element, int dx, int dy) {
    const NGrid::SViewportCell target{intProperty(engine, code::focusedViewport, TVariant(), NGrid::kInvalidHandle),
                                      element, dx, dy};
    const TVariant answer = engine.property(code::isVisible, target);
    // An answer that is not a bool counts as not visible, so the scroll is requested.
    const bool visible = answer.getIf<bool>() && answer.get<bool>();
    if (!visible)
        engine.setProperty(code::ensureVisible, TVariant(), target);
    return visible;
}

void repaintAfterMove(NGrid::KController& engine, EAxis axis, int oldLine, int newLine, bool small) {
    if (!small) {
        repaintAll(engine);
        return;
    }
    auto cells = std::make_shared<NGrid::KCells>();
    const int count = countOf(engine, axis);
    for (int line : {oldLine, newLine}) {
        const int position = positionOf(engine, axis, line);
        // Each line adds itself and its neighbours. A line at position 5 of 10 adds positions 4, 5
        // and 6, a line at position 0 adds 0 and 1, and a line without a position adds nothing.
        for (int at = position - 1; at <= position + 1; ++at)
            if (position >= 0 && at >= 0 && at < count)
                cells->insert(lineCell(axis, handleAt(engine, axis, at)));
    }
    engine.setProperty(code::repaint, NGrid::kInvalidHandle, NGrid::TCellsPtr(std::move(cells)));
}

int focusedRowPane(NGrid::KController& engine) {
    return intProperty(engine, code::viewportRowPane,
                       intProperty(engine, code::focusedViewport, TVariant(), NGrid::kInvalidHandle), -1);
}

int focusedColumnPane(NGrid::KController& engine) {
    return intProperty(engine, code::viewportColumnPane,
                       intProperty(engine, code::focusedViewport, TVariant(), NGrid::kInvalidHandle), -1);
}

void focusViewportAt(NGrid::KController& engine, int rowPane, int columnPane) {
    const int viewport =
        intProperty(engine, code::viewportAt, lt::gui::CPoint(rowPane, columnPane), NGrid::kInvalidHandle);
    if (viewport != NGrid::kInvalidHandle)
        engine.setProperty(code::focusedViewport, TVariant(), viewport);
}

} // namespace NOL::NOLNGrid::NSelectionSupport
