#include "grid/SelectionModeSupport.h"
#include "grid/SelectionModes.h"
#include "grid/SelectionProvider.h"

#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/Interfaces.h"

#include <string>

namespace NOL::NOLNGrid {

using lt::gui::CPoint;
using NGrid::SCellId;
using NGrid::TVariant;
using namespace NSelectionSupport;

namespace {

EAxis otherAxis(EAxis axis) {
    return axis == EAxis::rows ? EAxis::columns : EAxis::rows;
}

// The delta along an axis from the start cell to the next cell with text in a direction (header cells are no
// target), else to the first or the last body position. The search stays within the table.
int deltaToText(NGrid::KController& engine, const SCellId& start, EAxis axis, int direction) {
    const int from = positionOf(engine, axis, lineOf(axis, start));
    if (!start.isValid() || from < 0)
        return 0;
    const int other = lineOf(otherAxis(axis), start);
    const int first = firstPosition(engine, axis);
    const int count = countOf(engine, axis);
    for (int at = from + direction; at >= first && at < count; at += direction) {
        const TVariant text = engine.property(code::cellText, cellOf(axis, handleAt(engine, axis, at), other));
        if (text.getIf<std::string>() && !text.get<std::string>().empty())
            return at - from;
    }
    return (direction < 0 ? first : count - 1) - from;
}

// The delta along an axis from the start cell to its first (or last) body position.
int deltaToEnd(NGrid::KController& engine, const SCellId& start, EAxis axis, bool last) {
    const int from = positionOf(engine, axis, lineOf(axis, start));
    if (!start.isValid() || from < 0)
        return 0;
    return (last ? countOf(engine, axis) - 1 : firstPosition(engine, axis)) - from;
}

} // namespace

SModeResult KCellSelectionMode::onKey(KSelectionProvider&, NGrid::KController& engine,
                                      const NGrid::SKeyEventData& key) {
    SModeResult result{true, kCellMode};
    if (!key.pressed)
        return result;
    const bool ctrl = (key.modifiers & NGrid::NKey::ctrlModifier) != 0;
    const bool shift = (key.modifiers & NGrid::NKey::shiftModifier) != 0;
    const SCellId start = shift ? m_extentCell : m_currentCell;
    int columns = 0;
    int rows = 0;
    switch (key.key) {
    case NGrid::NKey::home:
    case NGrid::NKey::end: {
        const bool last = key.key == NGrid::NKey::end;
        columns = deltaToEnd(engine, start, EAxis::columns, last);
        if (ctrl)
            rows = deltaToEnd(engine, start, EAxis::rows, last);
        break;
    }
    case NGrid::NKey::pageUp:
    case NGrid::NKey::pageDown:
        if (ctrl)
            return result;
        rows = key.key == NGrid::NKey::pageUp ? -pageRows(engine) : pageRows(engine);
        break;
    case NGrid::NKey::left:
    case NGrid::NKey::right:
        columns = key.key == NGrid::NKey::left ? -1 : 1;
        if (ctrl)
            columns = deltaToText(engine, start, EAxis::columns, columns);
        break;
    case NGrid::NKey::up:
    case NGrid::NKey::down:
        rows = key.key == NGrid::NKey::up ? -1 : 1;
        if (ctrl)
            rows = deltaToText(engine, start, EAxis::rows, rows);
        break;
    default:
        return result;
    }
    result.nextMode = move(engine, columns, rows, key.modifiers);
    return result;
}

int KCellSelectionMode::move(NGrid::KController& engine, int columns, int rows, int modifiers) {
    const bool shift = (modifiers & NGrid::NKey::shiftModifier) != 0;
    const bool ctrl = (modifiers & NGrid::NKey::ctrlModifier) != 0;
    NGrid::ISelection* selection = selectionOf(engine);
    const unsigned selected = selection ? selection->getSelectedCellCount() : 0;
    const bool alone = selected == 0 || (selected == 1 && selection->isCellSelected(m_currentCell));

    const SCellId start = shift ? m_extentCell : m_currentCell;
    const int startRow = positionOf(engine, EAxis::rows, start.row);
    const int startColumn = positionOf(engine, EAxis::columns, start.col);
    SCellId result = start;
    int mode = kCellMode;
    if (start.isValid() && startRow >= 0 && startColumn >= 0) {
        // A move along an axis only; the other keeps its line, so that no header is hit by standing still.
        SStep row{start.row, false};
        SStep column{start.col, false};
        if (rows != 0)
            row = stepAlong(engine, EAxis::rows, startRow, rows, false, start.col);
        if (columns != 0)
            column = stepAlong(engine, EAxis::columns, startColumn, columns, false, start.row);
        result = SCellId(row.handle, column.handle);
        mode = row.hitHeader ? kColumnMode : column.hitHeader ? kRowMode : kCellMode;
    }
    m_extentCell = result;
    if (!shift)
        m_currentCell = result;
    selectRectangle(engine, m_currentCell, m_extentCell, false);
    if (shift && ctrl)
        selectRectangle(engine, start, result, true);

    scrollIntoView(engine, m_extentCell, 0, 0);
    const int rowStep = positionOf(engine, EAxis::rows, result.row) - startRow;
    const int columnStep = positionOf(engine, EAxis::columns, result.col) - startColumn;
    const bool oneRow = (rowStep == 1 || rowStep == -1) && columnStep == 0;
    const bool oneColumn = (columnStep == 1 || columnStep == -1) && rowStep == 0;
    const EAxis axis = oneColumn ? EAxis::columns : EAxis::rows;
    // A scroll that brought the cell into view moved what was painted along with it: the lines the step touched are
    // still all that changed.
    repaintAfterMove(engine, axis, lineOf(axis, start), lineOf(axis, result),
                     (oneRow || oneColumn) && alone && startRow >= 0 && startColumn >= 0);
    return mode;
}

SModeResult KCellSelectionMode::onEditStarted(NGrid::KController& engine, const TVariant&) {
    // An edit that starts while the fill handle is dragged (the slow edit-start timer of the click before) ends the
    // drag: the release would otherwise reach a ready strategy and leave the pointer routed here.
    endFillDrag(engine);
    m_state = 2;
    return {false, kCellMode};
}

SModeResult KCellSelectionMode::onMouse(KSelectionProvider& provider, NGrid::KController& engine,
                                        const NGrid::SCellEventId& event, const NGrid::SCellEventData& data) {
    const SModeResult stay{false, kCellMode};
    const SCellId& cell = event.cell;
    // While the fill handle is dragged the pointer is routed here alone: the left button's release ends the drag
    // wherever it happens and whatever is held (Alt included); other buttons change nothing, as a press would start
    // a selection that leaves the route behind.
    if (m_state == 3) {
        if (event.kind == NGrid::eCellRelease && (data.buttons & NGrid::NMouse::left))
            performAutoFill(engine);
        else if ((event.kind == NGrid::eCellMove || event.kind == NGrid::eCellEnter) && cell.isValid() &&
                 !(data.state & NGrid::NMouse::alt))
            followFillTarget(engine, cell);
        return stay;
    }
    if (!cell.isValid()) {
        if (event.kind == NGrid::eCellRelease && m_state == 1)
            m_state = 2;
        return stay;
    }
    if (data.state & NGrid::NMouse::alt)
        return stay;
    switch (event.kind) {
    case NGrid::eCellMove:
        if (m_state == 2 && !cell.isHeader()) {
            const bool handle = (data.state & NGrid::NMouse::left) == 0 && overFillHandle(engine, event, data);
            engine.setProperty(code::cursor, TVariant(), handle ? NGrid::eCursorFillHandle : NGrid::eCursorDefault);
        }
        return stay;
    case NGrid::eCellPress:
        if (cell.row == NGrid::kHeaderHandle)
            return {false, kColumnMode};
        if (cell.col == NGrid::kHeaderHandle)
            return {false, kRowMode};
        press(provider, engine, event, data);
        return stay;
    case NGrid::eCellRelease:
        release(engine, event, data);
        return stay;
    case NGrid::eCellEnter:
        enter(engine, cell, data.state);
        return stay;
    default:
        return stay;
    }
}

void KCellSelectionMode::press(KSelectionProvider& provider, NGrid::KController& engine,
                               const NGrid::SCellEventId& event, const NGrid::SCellEventData& data) {
    const SCellId& cell = event.cell;
    const bool shift = (data.state & NGrid::NMouse::shift) != 0;
    const bool ctrl = (data.state & NGrid::NMouse::ctrl) != 0;
    NGrid::ISelection* selection = selectionOf(engine);
    const bool selected = selection && selection->isCellSelected(cell);
    // A right press on the selection keeps it for the context menu.
    if ((data.buttons & NGrid::NMouse::right) && selected) {
        m_currentCell = cell;
        return;
    }
    if ((data.buttons & NGrid::NMouse::left) && m_state == 2 && !shift && !ctrl &&
        overFillHandle(engine, event, data)) {
        m_state = 3;
        engine.setProperty(code::fillTarget, TVariant(), cell);
        engine.setProperty(code::route, code::cellEvent, static_cast<NGrid::IPropertySource*>(&provider));
        return;
    }
    if (!shift && !ctrl) {
        m_state = 1;
        if (cell != m_currentCell) {
            m_currentCell = m_extentCell = cell;
            selectRectangle(engine, m_currentCell, m_extentCell, false);
        }
    } else if (shift) {
        m_extentCell = cell;
        selectRectangle(engine, m_currentCell, m_extentCell, m_state == 0);
        if (m_state == 2)
            m_state = 1;
    } else {
        m_state = 0;
        m_currentCell = m_extentCell = cell;
        if (selection)
            selected ? selection->removeCells({cell}) : selection->addCells({cell});
    }
    repaintAll(engine);
}

void KCellSelectionMode::release(NGrid::KController& engine, const NGrid::SCellEventId& event,
                                 const NGrid::SCellEventData& data) {
    if ((data.state & (NGrid::NMouse::right | NGrid::NMouse::middle)) || releasedOutside(engine, data))
        return;
    const bool plain = (data.state & (NGrid::NMouse::shift | NGrid::NMouse::ctrl)) == 0;
    if (plain && m_state != 1 && event.cell != m_currentCell) {
        m_extentCell = m_currentCell;
        selectRectangle(engine, m_currentCell, m_extentCell, false);
    }
    if (m_state == 1)
        m_state = 2;
    repaintAll(engine);
}

// Dragging with the left button: while selecting the rectangle follows the pointer, while idle (after a Ctrl-click)
// it is added. Any move that is no fill drag disarms the edit start.
void KCellSelectionMode::enter(NGrid::KController& engine, const SCellId& cell, int state) {
    if ((state & NGrid::NMouse::left) && (m_state == 0 || m_state == 1)) {
        m_extentCell = cell;
        selectRectangle(engine, m_currentCell, m_extentCell, m_state == 0);
    }
    if (m_state == 0 || m_state == 1) {
        engine.setProperty(code::editArmed, TVariant(), false);
        repaintAll(engine);
    }
}

void KCellSelectionMode::followFillTarget(NGrid::KController& engine, const SCellId& cell) {
    engine.setProperty(code::fillTarget, TVariant(), cell);
    repaintAll(engine);
}

bool KCellSelectionMode::overFillHandle(NGrid::KController& engine, const NGrid::SCellEventId& event,
                                        const NGrid::SCellEventData& data) {
    TVariant answer;
    if (!engine.getProperty(code::compactSelection, false, answer) || !answer.is<NGrid::SCompactSelectionInfo>())
        return false;
    // The block's second cell is its bottom-right corner, its position (column, row).
    const NGrid::SCompactSelectionInfo& block = answer.get<NGrid::SCompactSelectionInfo>();
    if (!block.isValid())
        return false;
    const int columnOffset = positionOf(engine, EAxis::columns, event.cell.col) - block.secondPosition.x();
    const int rowOffset = positionOf(engine, EAxis::rows, event.cell.row) - block.secondPosition.y();
    if (columnOffset < 0 || columnOffset > 1 || rowOffset < 0 || rowOffset > 1)
        return false;
    const int width = intProperty(engine, code::columnWidth, event.cell.col);
    const int height = intProperty(engine, code::rowHeight, event.cell.row);
    const int x = data.cellPoint.x();
    const int y = data.cellPoint.y();
    // The corner cell's right and bottom bands, the left band of the cells right of it, the top band of those below.
    const bool across = columnOffset == 0 ? x > width - kFillBand : x < kFillBand;
    const bool down = rowOffset == 0 ? y > height - kFillBand : y < kFillBand;
    return across && down;
}

// The extension is the part of the target block outside the source block: the fill runs along the axis on which
// the target reaches further, vertical for rows.
// The blocks are read while still dragging, as the fill target (67) is only answered then.
void KCellSelectionMode::performAutoFill(NGrid::KController& engine) {
    engine.setProperty(code::route, code::cellEvent, static_cast<NGrid::IPropertySource*>(nullptr));
    fill(engine);
    m_state = 2;
}

void KCellSelectionMode::fill(NGrid::KController& engine) {
    NGrid::SCompactSelectionInfo source;
    NGrid::SCompactSelectionInfo target;
    TVariant answer;
    if (engine.getProperty(code::compactSelection, false, answer) && answer.is<NGrid::SCompactSelectionInfo>())
        source = answer.get<NGrid::SCompactSelectionInfo>();
    if (engine.getProperty(code::compactSelection, true, answer) && answer.is<NGrid::SCompactSelectionInfo>())
        target = answer.get<NGrid::SCompactSelectionInfo>();
    if (!source.isValid() || !target.isValid())
        return;

    // Positions are (column, row); the first cell is the top-left corner, the second the bottom-right one.
    const CPoint& sourceFirst = source.firstPosition;
    const CPoint& sourceSecond = source.secondPosition;
    int left = target.firstPosition.x();
    int top = target.firstPosition.y();
    int right = target.secondPosition.x();
    int bottom = target.secondPosition.y();
    bool vertical = false;
    if (right > sourceSecond.x())
        left = sourceSecond.x() + 1;
    else if (left < sourceFirst.x())
        right = sourceFirst.x() - 1;
    else if (bottom > sourceSecond.y())
        top = sourceSecond.y() + 1, vertical = true;
    else if (top < sourceFirst.y())
        bottom = sourceFirst.y() - 1, vertical = true;
    else
        left = right + 1; // the target is the source: nothing to fill

    NGrid::SCompactSelectionExecuteInfo info;
    info.sourceTopLeft = sourceFirst;
    info.sourceBottomRight = sourceSecond;
    info.current = target.first;
    info.anchor = target.second;
    info.targetTopLeft = CPoint(left, top);
    info.targetBottomRight = CPoint(right, bottom);
    info.vertical = vertical;
    if (!info.isValid())
        return;
    if (!info.isEmpty()) {
        m_currentCell = target.first;
        m_extentCell = target.second;
        selectRectangle(engine, m_currentCell, m_extentCell, false);
        engine.setProperty(code::executeFill, TVariant(), info);
        engine.setProperty(code::fillIcon, TVariant(), NGrid::eFillIconShown);
        engine.setProperty(code::fillReleased, false, false);
    }
    repaintAll(engine);
    engine.setProperty(code::editArmed, TVariant(), true);
}

void KCellSelectionMode::endFillDrag(NGrid::KController& engine) {
    if (m_state != 3)
        return;
    m_state = 2;
    engine.setProperty(code::route, code::cellEvent, static_cast<NGrid::IPropertySource*>(nullptr));
}

void KCellSelectionMode::selectRectangle(NGrid::KController& engine, const SCellId& from, const SCellId& to, bool add) {
    NGrid::ISelection* selection = selectionOf(engine);
    if (!selection)
        return;
    const std::vector<SCellId> cells = cellsBetween(engine, *selection, from, to);
    add ? selection->addCells(cells) : selection->selectCells(cells);
}

void KCellSelectionMode::setCurrent(const SCellId& cell) {
    m_currentCell = cell;
    if (m_state == 0)
        m_state = 2;
}

void KCellSelectionMode::setExtent(const SCellId& cell) {
    m_extentCell = cell;
}

void KCellSelectionMode::reselect(NGrid::KController& engine) {
    selectRectangle(engine, m_currentCell, m_extentCell, false);
}

void KCellSelectionMode::clearOwnSelection(NGrid::KController& engine) {
    if (NGrid::ISelection* selection = selectionOf(engine))
        selection->selectCells({});
}

void KCellSelectionMode::selectAll(NGrid::KController& engine) {
    const int rows = countOf(engine, EAxis::rows);
    const int columns = countOf(engine, EAxis::columns);
    if (rows < 2 || columns < 2)
        return;
    selectRectangle(engine, SCellId(handleAt(engine, EAxis::rows, 1), handleAt(engine, EAxis::columns, 1)),
                    SCellId(handleAt(engine, EAxis::rows, rows - 1), handleAt(engine, EAxis::columns, columns - 1)),
                    false);
}

void KCellSelectionMode::activate(NGrid::KController&) {
    m_currentCell = SCellId();
}

void KCellSelectionMode::deactivate(NGrid::KController&) {}

// The row or column strategy takes over the current cell's line; the focus goes to its header strip.
void KCellSelectionMode::handOver(ISelectionMode& next, NGrid::KController& engine) {
    if (next.kind() != kCellMode) {
        next.setCurrent(m_currentCell);
        next.setExtent(m_currentCell);
        next.reselect(engine);
        if (next.kind() == kRowMode)
            focusViewportAt(engine, focusedColumnPane(engine), 0);
        else
            focusViewportAt(engine, 0, focusedRowPane(engine));
    }
    if (&next != this)
        clearOwnSelection(engine);
}

bool KCellSelectionMode::focusStyle(const SCellId& cell, int& style) {
    if (!cell.isValid())
        return false;
    style = cell == m_currentCell ? 3 : 2;
    return true;
}

bool KCellSelectionMode::backgroundColor(NGrid::KController& engine, const SCellId& cell, NGrid::TBrush& brush) {
    NGrid::ISelection* selection = selectionOf(engine);
    if (!cell.isValid() || cell.isHeader() || !selection || !selection->isCellSelected(cell))
        return false;
    return selectionColour(engine, code::selectedBackground, cell, brush);
}

bool KCellSelectionMode::textColor(NGrid::KController& engine, const SCellId& cell, NGrid::TRgbColor& colour) {
    NGrid::ISelection* selection = selectionOf(engine);
    if (!cell.isValid() || cell.isHeader() || !selection || !selection->isCellSelected(cell))
        return false;
    return selectionColour(engine, code::selectedText, cell, colour);
}

} // namespace NOL::NOLNGrid
