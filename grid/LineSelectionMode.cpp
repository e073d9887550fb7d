/*
 * Implements the row and column selection strategies as one class, switched by m_rows, over the
 * grid engine's selection. Keys go through lineKeyAction to a step of the current line along its
 * axis (move) or to a switch into the cell strategy (intoCells). Each move and mouse press sets
 * m_current and m_extent, which are line handles, kInvalidHandle when none, and selects the lines
 * between them through linesBetween. activate forgets the current line, and handOver passes the
 * current line to the next strategy before this one clears its own selection.
 */
#include "grid/SelectionModeSupport.h"
#include "grid/SelectionModes.h"

#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/Interfaces.h"

#include <limits>

namespace NOL::NOLNGrid {

using NGrid::SCellId;
using NGrid::TVariant;
using namespace NSelectionSupport;

namespace {

// Far enough to reach the first or the last line from anywhere.
constexpr int kFar = std::numeric_limits<int>::max() / 4;

// back and forward step one line, first and last step by kFar, the page actions step by pageRows,
// and intoCells asks to switch to the cell strategy.
enum class EKeyAction { none, back, forward, first, last, pageBack, pageForward, intoCells };

// The row strategy walks down the rows and enters the cells to the right; the column strategy walks across the
// columns and enters the cells below.
EKeyAction lineKeyAction(bool rows, int key, bool ctrl) {
    using namespace NGrid::NKey;
    // For rows, Ctrl turns Home, End, PageUp and PageDown into no action, while Ctrl+Up and
    // Ctrl+Down jump to the first or last line.
    if (rows) {
        switch (key) {
        case home:
            return ctrl ? EKeyAction::none : EKeyAction::first;
        case end:
            return ctrl ? EKeyAction::none : EKeyAction::last;
        case pageUp:
            return ctrl ? EKeyAction::none : EKeyAction::pageBack;
        case pageDown:
            return ctrl ? EKeyAction::none : EKeyAction::pageForward;
        case right:
            return EKeyAction::intoCells;
        case up:
            return ctrl ? EKeyAction::first : EKeyAction::back;
        case down:
            return ctrl ? EKeyAction::last : EKeyAction::forward;
        default:
            return EKeyAction::none;
        }
    }
    // For columns, Home, End, PageUp and Up are not handled, and Down or a plain PageDown enters
    // the cells below.
    switch (key) {
    case pageDown:
        return ctrl ? EKeyAction::none : EKeyAction::intoCells;
    case down:
        return EKeyAction::intoCells;
    case left:
        return ctrl ? EKeyAction::first : EKeyAction::back;
    case right:
        return ctrl ? EKeyAction::last : EKeyAction::forward;
    default:
        return EKeyAction::none;
    }
}

} // namespace

// Defined out of line here, so the interface's destructor has a single definition.
ISelectionMode::~ISelectionMode() = default;

SModeResult KLineSelectionMode::onKey(KSelectionProvider&, NGrid::KController& engine,
                                      const NGrid::SKeyEventData& key) {
    // Stays in this strategy unless intoCells answers another kind.
    SModeResult result{false, kind()};
    if (!key.pressed)
        return result;
    const bool ctrl = (key.modifiers & NGrid::NKey::ctrlModifier) != 0;
    switch (lineKeyAction(m_rows, key.key, ctrl)) {
    case EKeyAction::none:
        break;
    case EKeyAction::back:
        move(engine, -1, key.modifiers);
        break;
    case EKeyAction::forward:
        move(engine, 1, key.modifiers);
        break;
    case EKeyAction::first:
        move(engine, -kFar, key.modifiers);
        break;
    case EKeyAction::last:
        move(engine, kFar, key.modifiers);
        break;
    case EKeyAction::pageBack:
        move(engine, -pageRows(engine), key.modifiers);
        break;
    case EKeyAction::pageForward:
        move(engine, pageRows(engine), key.modifiers);
        break;
    case EKeyAction::intoCells:
        result.nextMode = intoCells(engine);
        break;
    }
    return result;
}

// Counts the selected lines first, so the repaint can later be narrowed when at most the old
// current line was selected.
void KLineSelectionMode::move(NGrid::KController& engine, int delta, int modifiers) {
    const EAxis axis = m_rows ? EAxis::rows : EAxis::columns;
    NGrid::ISelection* selection = selectionOf(engine);
    const unsigned selected = !selection ? 0
                              : m_rows   ? selection->getSelectedRowCount()
                                         : selection->getSelectedColumnCount();
    const bool alone = selected == 0 || (selected == 1 && isSelected(*selection, m_current));

    const int old = m_current;
    const int oldPosition = positionOf(engine, axis, old);
    // Without a current line no step is taken and m_current stays invalid.
    if (old != NGrid::kInvalidHandle)
        m_current = stepAlong(engine, axis, oldPosition, delta, m_rows, NGrid::kInvalidHandle).handle;
    const bool shift = (modifiers & NGrid::NKey::shiftModifier) != 0;
    const bool ctrl = (modifiers & NGrid::NKey::ctrlModifier) != 0;
    // Without Shift the extent follows, so the range collapses to the new current line.
    if (!shift)
        m_extent = m_current;
    // No Ctrl replaces the selection with current..extent, Ctrl+Shift adds the lines from the old
    // to the new current line, and Ctrl alone selects only the new current line.
    if (!ctrl)
        selectRange(engine, m_current, m_extent, false);
    else if (shift)
        selectRange(engine, old, m_current, true);
    else
        selectRange(engine, m_current, m_current, false);

    const bool visible = scrollIntoView(engine, lineCell(axis, m_current), m_rows ? 4 : 0, m_rows ? 0 : 4);
    const int newPosition = positionOf(engine, axis, m_current);
    const bool oneStep =
        oldPosition >= 0 && newPosition >= 0 && (newPosition - oldPosition == 1 || oldPosition - newPosition == 1);
    repaintAfterMove(engine, axis, old, m_current, visible && oneStep && alone);
}

// A line without children, expanded or with its expansion fixed is entered; a collapsed line with children stays
// (so that its header can expand it), and so does a table without a body line across.
int KLineSelectionMode::intoCells(NGrid::KController& engine) {
    // A line with children enters the cells only when it is expanded or its expansion is fixed;
    // both are compared against a true variant, so a missing answer counts as false.
    const int children = intProperty(engine, m_rows ? code::rowChildren : code::columnChildren, m_current);
    const TVariant expanded = engine.property(m_rows ? code::rowExpanded : code::columnExpanded, m_current);
    const TVariant fixed = engine.property(m_rows ? code::rowExpansionFixed : code::columnExpansionFixed, m_current);
    const bool open = children == 0 || expanded == TVariant(true) || fixed == TVariant(true);
    const EAxis across = m_rows ? EAxis::columns : EAxis::rows;
    // Position 0 across is the header line, so at least two lines are needed for a body line to
    // enter.
    return open && countOf(engine, across) >= 2 ? kCellMode : kind();
}

void KLineSelectionMode::selectRange(NGrid::KController& engine, int from, int to, bool add) {
    NGrid::ISelection* selection = selectionOf(engine);
    if (!selection)
        return;
    // The range between the two handles comes from linesBetween, and it replaces or extends the
    // selection of this strategy's axis only.
    const std::vector<int> lines = linesBetween(engine, *selection, m_rows ? EAxis::rows : EAxis::columns, from, to);
    if (m_rows)
        add ? selection->addRows(lines) : selection->selectRows(lines);
    else
        add ? selection->addColumns(lines) : selection->selectColumns(lines);
}

bool KLineSelectionMode::isSelected(NGrid::ISelection& selection, int line) const {
    return m_rows ? selection.isRowSelected(line) : selection.isColumnSelected(line);
}

int KLineSelectionMode::lineOf(const SCellId& cell) const {
    return NSelectionSupport::lineOf(m_rows ? EAxis::rows : EAxis::columns, cell);
}

SModeResult KLineSelectionMode::onEditStarted(NGrid::KController&, const TVariant&) {
    return {false, kind()};
}

SModeResult KLineSelectionMode::onMouse(KSelectionProvider&, NGrid::KController& engine,
                                        const NGrid::SCellEventId& event, const NGrid::SCellEventData& data) {
    const SModeResult stay{false, kind()};
    const SCellId& cell = event.cell;
    // Presses, releases and enters on no cell, or with Alt held, change nothing.
    if (!cell.isValid() || (data.state & NGrid::NMouse::alt))
        return stay;
    const bool shift = (data.state & NGrid::NMouse::shift) != 0;
    const bool ctrl = (data.state & NGrid::NMouse::ctrl) != 0;
    // The row strategy's own header is the header column, the column strategy's the header row.
    const bool onOwnHeader = (m_rows ? cell.col : cell.row) == NGrid::kHeaderHandle;
    const bool onOtherHeader = (m_rows ? cell.row : cell.col) == NGrid::kHeaderHandle;
    NGrid::ISelection* selection = selectionOf(engine);
    switch (event.kind) {
    case NGrid::eCellPress: {
        // A press outside this strategy's header switches strategies: the other header selects the
        // other line strategy, and a body cell selects the cell strategy.
        if (!onOwnHeader)
            return {false, onOtherHeader ? (m_rows ? kColumnMode : kRowMode) : kCellMode};
        const int line = lineOf(cell);
        // The corner lies in both header lines: the header line is no row or column to select.
        if (line == NGrid::kHeaderHandle)
            return stay;
        const bool selected = selection && isSelected(*selection, line);
        m_current = line;
        // A right press on a selected line moves the current line but keeps the selection.
        if ((data.buttons & NGrid::NMouse::right) && selected)
            return stay;
        // Shift replaces the selection with the range from the pressed line to the kept extent.
        if (shift) {
            selectRange(engine, m_current, m_extent, false);
        } else if (ctrl) {
            // Ctrl toggles the pressed line alone and leaves the extent where it was.
            if (selection && selected)
                m_rows ? selection->removeRows({line}) : selection->removeColumns({line});
            else if (selection)
                m_rows ? selection->addRows({line}) : selection->addColumns({line});
        } else if (!selected) {
            // A press on a selected line keeps a multiple selection until the release.
            m_extent = m_current;
            selectRange(engine, m_current, m_extent, false);
        }
        repaintAll(engine);
        return stay;
    }
    case NGrid::eCellRelease: {
        // Releases of the right or middle button, and releases outside the grid, leave the
        // selection as it is.
        if ((data.state & (NGrid::NMouse::right | NGrid::NMouse::middle)) || releasedOutside(engine, data))
            return stay;
        // A plain release collapses the selection to the pressed line, which ends what a press on
        // a selected line kept.
        if (!shift && !ctrl) {
            m_extent = m_current;
            selectRange(engine, m_current, m_extent, false);
        }
        repaintAll(engine);
        return stay;
    }
    case NGrid::eCellEnter:
        // A Ctrl-drag with the left button moves the current line to the entered line and selects
        // back to the extent, unless the entered cell is on the header line.
        if ((data.state & NGrid::NMouse::left) && ctrl && lineOf(cell) != NGrid::kHeaderHandle) {
            m_current = lineOf(cell);
            selectRange(engine, m_current, m_extent, false);
            repaintAll(engine);
        }
        return stay;
    default:
        return stay;
    }
}

void KLineSelectionMode::setCurrent(const SCellId& cell) {
    m_current = lineOf(cell);
}

void KLineSelectionMode::setExtent(const SCellId& cell) {
    m_extent = lineOf(cell);
}

SCellId KLineSelectionMode::getCurrent() const {
    return lineCell(m_rows ? EAxis::rows : EAxis::columns, m_current);
}

SCellId KLineSelectionMode::getExtent() const {
    return lineCell(m_rows ? EAxis::rows : EAxis::columns, m_extent);
}

void KLineSelectionMode::reselect(NGrid::KController& engine) {
    selectRange(engine, m_current, m_extent, false);
}

void KLineSelectionMode::clearOwnSelection(NGrid::KController& engine) {
    if (NGrid::ISelection* selection = selectionOf(engine))
        m_rows ? selection->selectRows({}) : selection->selectColumns({});
}

void KLineSelectionMode::selectAll(NGrid::KController& engine) {
    const EAxis axis = m_rows ? EAxis::rows : EAxis::columns;
    const int count = countOf(engine, axis);
    if (count < 2)
        return;
    // Body lines run from position 1 to count - 1, so with four lines the handles at positions 1
    // and 3 are selected.
    selectRange(engine, handleAt(engine, axis, 1), handleAt(engine, axis, count - 1), false);
}

void KLineSelectionMode::activate(NGrid::KController&) {
    m_current = NGrid::kInvalidHandle;
}

void KLineSelectionMode::deactivate(NGrid::KController&) {}

int KLineSelectionMode::kind() const {
    return m_rows ? kRowMode : kColumnMode;
}

// Into the other line strategy: its header cell of the first body line; into the cells: the current line's cell of
// the first body line across, and the focus to the viewport beside (rows) or below (columns).
void KLineSelectionMode::handOver(ISelectionMode& next, NGrid::KController& engine) {
    const EAxis across = m_rows ? EAxis::columns : EAxis::rows;
    // A hand-over to the same kind, or to a table without a body line across, passes nothing on.
    if (next.kind() != kind() && countOf(engine, across) >= 2) {
        const int first = handleAt(engine, across, 1);
        // From rows into cells the start is the current row's cell in the first body column; from
        // rows into columns it is that column's header cell.
        const SCellId start = next.kind() == kCellMode ? cellOf(m_rows ? EAxis::rows : EAxis::columns, m_current, first)
                                                       : cellOf(across, first, NGrid::kHeaderHandle);
        next.setCurrent(start);
        next.setExtent(start);
        next.reselect(engine);
        if (next.kind() == kCellMode) {
            const int rowPane = focusedRowPane(engine);
            const int columnPane = focusedColumnPane(engine);
            // Focus moves one pane right of the focused pane for rows, or one pane down for
            // columns.
            focusViewportAt(engine, m_rows ? rowPane : rowPane + 1, m_rows ? columnPane + 1 : columnPane);
        }
    }
    // The own selection is cleared only when another strategy takes over.
    if (&next != this)
        clearOwnSelection(engine);
}

bool KLineSelectionMode::focusStyle(const SCellId& cell, int& style) {
    if (!cell.isValid())
        return false;
    // Every cell on the current line gets style 3 and other valid cells get style 2, headers
    // included.
    style = lineOf(cell) == m_current ? 3 : 2;
    return true;
}

bool KLineSelectionMode::backgroundColor(NGrid::KController& engine, const SCellId& cell, NGrid::TBrush& brush) {
    NGrid::ISelection* selection = selectionOf(engine);
    // Header cells are never painted in the selection colours, even on a selected line.
    if (!cell.isValid() || cell.isHeader() || !selection || !isSelected(*selection, lineOf(cell)))
        return false;
    return selectionColour(engine, code::selectedBackground, cell, brush);
}

bool KLineSelectionMode::textColor(NGrid::KController& engine, const SCellId& cell, NGrid::TRgbColor& colour) {
    NGrid::ISelection* selection = selectionOf(engine);
    if (!cell.isValid() || cell.isHeader() || !selection || !isSelected(*selection, lineOf(cell)))
        return false;
    return selectionColour(engine, code::selectedText, cell, colour);
}

} // namespace NOL::NOLNGrid
