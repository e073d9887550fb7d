// The view (and with it the data layer) before the window system's headers, whose SEVERITY_ERROR macro its error
// header would meet.
#include "views/NOLGView.h"

#include "gridcmd/NOLGridSilkTestHandler.h"

#include "app/NOLApp.h"
#include "app/NOLCommands.h"
#include "app/NOLViewDocument.h"
#include "grid/NOLGridAdapter.h"
#include "grid/NOLGridContextMenu.h"
#include "grid/NOLGridCtrl.h"
#include "gridcmd/ClipboardStream.h"
#include "platform/ngrid/core/PropertyCodes.h"
#include "views/NOLGViewCell.h"

namespace NOL::GRIDCTRL {

namespace NCode = NGrid::NCode;
using NGrid::SCellId;
using NOLVIEWS::CNOLGView;
using NOLVIEWS::CNOLGViewCell;

namespace {

constexpr int H = NGrid::kHeaderHandle;
constexpr int kInvalid = NGrid::kInvalidHandle;

// Message codes the test tool sends; the range runs from firstMessage to lastMessage of the
// handler's class, so isSilkTestMessage accepts exactly these codes.
enum enumMessage {
    MSG_NOTHING = 1024,
    MSG_COLUMN_COUNT = 1025,
    MSG_ROW_COUNT = 1026,
    MSG_RECTANGLE = 1027,
    MSG_SELECTED = 1028,
    MSG_TEXT = 1029,
    MSG_EXPAND = 1030,
    MSG_COLLAPSE = 1031,
    MSG_EXPAND_STATE = 1032,
    MSG_TABLE = 1033,
    MSG_CONTEXT_MENU = 1034,
    MSG_SHOW_PINS = 1035,
    MSG_HIDE_PINS = 1036,
    MSG_VIEWER_TAB = 1037,
};

// A field of the whole table's text: one line, so that the tool can split rows and fields.
std::string tableField(const std::string& text) {
    // An empty text becomes "?", so every position fills a field and each row of the table keeps
    // the same number of TABs.
    if (text.empty())
        return "?";
    std::string out;
    out.reserve(text.size());
    // A line feed becomes " / " and a carriage return is dropped, so "a\r\nb" becomes "a / b" and
    // one row stays one line.
    for (const char c : text) {
        if (c == '\n')
            out += " / ";
        else if (c != '\r')
            out += c;
    }
    return out;
}

} // namespace

CNOLGridSilkTestHandler::CNOLGridSilkTestHandler(CNOLGridCtrl* gridCtrl, CNOLGridContextMenu* contextMenu,
                                                 CNOLGridAdapter* adapter)
    : m_grid(gridCtrl), m_contextMenu(contextMenu), m_adapter(adapter) {}

// For the cell messages the first parameter is the row number and the second the column number;
// the rectangle message passes the whole command on because it also needs the viewport.
bool CNOLGridSilkTestHandler::handleTestMessage(const NOLAPP::CNOLCmdSilkTestMsg& command) {
    const int p1 = command.first;
    const int p2 = command.second;
    switch (command.code) {
    case MSG_NOTHING:
        return true;
    case MSG_COLUMN_COUNT:
        return countHeads(p1, false);
    case MSG_ROW_COUNT:
        return countHeads(p1, true);
    case MSG_RECTANGLE:
        return answerRectangle(command);
    case MSG_SELECTED:
        return answerSelected(p1, p2);
    case MSG_TEXT:
        return answerCellText(p1, p2);
    case MSG_EXPAND:
        return changeExpansion(p1, p2, true);
    case MSG_COLLAPSE:
        return changeExpansion(p1, p2, false);
    case MSG_EXPAND_STATE:
        return answerExpandState(p1, p2);
    case MSG_TABLE:
        return answerTableText();
    case MSG_CONTEXT_MENU:
        return answerContextMenu();
    case MSG_SHOW_PINS:
        return changePins(p1, p2, true);
    case MSG_HIDE_PINS:
        return changePins(p1, p2, false);
    case MSG_VIEWER_TAB:
        return activateViewerTab(p1);
    // Unknown codes answer true and leave the clipboard as it was.
    default:
        return true;
    }
}

// ---- Answers ----

bool CNOLGridSilkTestHandler::answerText(const std::string& text) {
    // The result is true whatever the clipboard did with the text.
    NOLClipboard::putClipboardText(text);
    return true;
}

bool CNOLGridSilkTestHandler::answerInts(const std::vector<int>& values) {
    std::string text;
    // A separator goes in front of every value but the first; for example {3, -1, 12} gives
    // "3;-1;12".
    for (const int value : values)
        text += (text.empty() ? "" : ";") + std::to_string(value);
    return answerText(text);
}

bool CNOLGridSilkTestHandler::answerInt(int value) {
    return answerInts({value});
}

// ---- Positions ----

int CNOLGridSilkTestHandler::handleAt(int number, bool rows) const {
    // Number 0 is the header on either axis and needs no engine query.
    if (number == 0)
        return H;
    int handle = kInvalid;
    // A negative number or a missing grid leaves kInvalid; otherwise the engine maps the 1-based
    // number to a handle, or leaves kInvalid when it has none.
    if (number > 0 && m_grid)
        NGrid::askAs(m_grid->getEngine(), rows ? NCode::rowAt : NCode::columnAt, number, handle);
    return handle;
}

int CNOLGridSilkTestHandler::count(bool rows) const {
    unsigned withHeader = 0;
    if (m_grid)
        NGrid::askAs(m_grid->getEngine(), rows ? NCode::rowCount : NCode::columnCount, NGrid::TVariant(), withHeader);
    // The engine's count includes the header; for example 11 rows reported give 10, and a count of
    // 0 stays 0.
    return withHeader > 0 ? static_cast<int>(withHeader) - 1 : 0;
}

SCellId CNOLGridSilkTestHandler::cellAt(int row, int column) const {
    // (0, 0) is the corner of the two header handles; a cell with either handle invalid is
    // invalid.
    return SCellId(handleAt(row, true), handleAt(column, false));
}

CNOLGViewCell* CNOLGridSilkTestHandler::headAt(int row, int column) const {
    const SCellId cell = cellAt(row, column);
    // Matrix cells and the corner resolve to no head through the adapter, so only header cells
    // yield one.
    if (!m_adapter || !cell.isValid())
        return nullptr;
    // The view hands its heads out read-only; the expansion is the grid's to change.
    return const_cast<CNOLGViewCell*>(m_adapter->getHead(m_adapter->getHeadIdAt(cell)));
}

// ---- Messages ----

bool CNOLGridSilkTestHandler::countHeads(int number, bool rows) {
    const int axis = rows ? AXIS_ROWS : AXIS_COLUMNS;
    // Number 0 answers the plain count of the axis, leaving out the header; without a grid the
    // message fails.
    if (number == 0)
        return m_grid && answerInt(count(rows));
    const int handle = handleAt(number, rows);
    const CNOLGView* view = m_adapter ? m_adapter->getView() : nullptr;
    // The header and numbers past the end name no head.
    if (!view || handle == kInvalid || handle == H)
        return false;
    if (!(rows ? view->getHeadRowId(handle, true) : view->getHeadColId(handle, true)))
        return false;
    // The engine handle serves directly as the head ID for the count.
    return answerInt(countVisibleDescendants(handle, axis));
}

bool CNOLGridSilkTestHandler::answerRectangle(const NOLAPP::CNOLCmdSilkTestMsg& command) {
    const SCellId cell = cellAt(command.first, command.second);
    // The viewport named by the message must exist, or nothing is scrolled or answered.
    if (!m_grid || !cell.isValid() || !m_grid->getViewPort(command.viewport))
        return false;
    // Scroll before reading the rectangle, so that the viewport coordinates point at a cell shown
    // on screen.
    m_grid->ensureVisible(command.viewport, cell);
    const lt::gui::CRect inGrid = m_grid->cell2rect(cell);
    const lt::gui::CPoint topLeft = m_grid->grid2viewport(command.viewport, inGrid.topLeft());
    // Right and bottom are exclusive: top left (40, 60) with a 80 by 20 cell answers
    // "40;60;120;80".
    return answerInts({topLeft.x(), topLeft.y(), topLeft.x() + inGrid.width(), topLeft.y() + inGrid.height()});
}

bool CNOLGridSilkTestHandler::answerSelected(int row, int column) {
    const SCellId cell = cellAt(row, column);
    if (!m_grid || !cell.isValid())
        return false;
    return answerInt(m_grid->isCellSelected(cell) ? 1 : 0);
}

bool CNOLGridSilkTestHandler::answerCellText(int row, int column) {
    const SCellId cell = cellAt(row, column);
    if (!m_adapter || !cell.isValid())
        return false;
    std::string text;
    m_adapter->getCellText(cell, text);
    return answerText(text);
}

bool CNOLGridSilkTestHandler::changeExpansion(int row, int column, bool expand) {
    CNOLGViewCell* head = headAt(row, column);
    if (!m_grid || !head || !head->canExpand())
        return false;
    // State changes only when it differs from the one asked for; the grid is refreshed either way.
    if (expand && !head->isExpanded())
        head->Expand(false);
    else if (!expand && head->isExpanded())
        head->Collapse(false);
    m_grid->refresh();
    return true;
}

bool CNOLGridSilkTestHandler::answerExpandState(int row, int column) {
    const CNOLGViewCell* head = headAt(row, column);
    if (!head)
        return false;
    // An always-expanded head answers 1 before canExpand is asked.
    return answerInt(head->isAlwaysExpanded() ? 1 : head->canExpand() ? 0 : -1);
}

bool CNOLGridSilkTestHandler::answerTableText() {
    // The counts leave out the header, and the loops run to them inclusive from 0, so 2 rows and 3
    // columns give 3 lines of 4 fields each.
    const int rows = count(true);
    const int columns = count(false);
    std::string text;
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= columns; ++c) {
            const SCellId cell = cellAt(r, c);
            std::string field;
            if (m_adapter && cell.isValid())
                m_adapter->getCellText(cell, field);
            text += tableField(field);
            // TAB after every field but the last of a row, CR LF after the last.
            text += c < columns ? "\t" : "\r\n";
        }
    }
    return answerText(text);
}

bool CNOLGridSilkTestHandler::answerContextMenu() {
    // The tool's text is read as it always was; the menu's choice depends on the cell alone.
    std::string asked;
    NOLClipboard::getClipboardText(asked);
    // Without a grid or menu the answer is -1 rather than false.
    if (!m_grid || !m_contextMenu)
        return answerInt(-1);
    // The menu is asked for the current cell with a default point; its answer goes out as it is.
    return answerInt(m_contextMenu->queryMenu(m_grid->getCurrentCell(), lt::gui::CPoint()));
}

bool CNOLGridSilkTestHandler::changePins(int row, int column, bool show) {
    CNOLGViewCell* head = headAt(row, column);
    // Only a head whose allowed expand types include the pins can take this message.
    if (!m_grid || !head || (head->getAllowedExpandType() & CNOLGViewCell::EXPAND_SLOTS) == 0)
        return false;
    int types = head->getExpandChildType();
    // The pins bit is flipped only when its current state differs from the one asked for.
    if (((types & CNOLGViewCell::EXPAND_SLOTS) != 0) != show) {
        types ^= CNOLGViewCell::EXPAND_SLOTS;
        // A collapsed head also loses its ordinary children from the child types, whether the pins
        // are shown or hidden.
        if (!head->isExpanded())
            types &= ~CNOLGViewCell::EXPAND_CHILDREN;
        head->setExpandChildType(types);
    }
    // Refreshes and answers true also when nothing changed.
    m_grid->refresh();
    return true;
}

bool CNOLGridSilkTestHandler::activateViewerTab(int index) {
    // Without an application or viewer the message still answers true.
    if (NOLAPP::CNOLApp::exists())
        if (NOLAPP::CNOLViewDocument* viewer = NOLAPP::CNOLApp::instance()->getViewDocument())
            viewer->activateTab(index);
    return true;
}

// ---- Counting ----

int CNOLGridSilkTestHandler::countBelow(const CNOLGViewCell& head) const {
    // A head's children count only when it is expanded or shows its pins.
    if (!head.isExpanded() && (head.getExpandChildType() & CNOLGViewCell::EXPAND_SLOTS) == 0)
        return 0;
    int found = 0;
    for (unsigned i = 0; i < head.getNumChilds(); ++i)
        if (const CNOLGViewCell* child = head.getChild(i); child && child->isVisible())
            found += 1 + countBelow(*child);
    return found;
}

int CNOLGridSilkTestHandler::countVisibleDescendants(int headId, int axis) const {
    const CNOLGView* view = m_adapter ? m_adapter->getView() : nullptr;
    if (!view)
        return 0;
    const bool rows = axis == AXIS_ROWS;
    // A nonzero ID is looked up on the given axis only; a head not found counts 0.
    if (headId != 0) {
        const CNOLGViewCell* head = rows ? view->getHeadRowId(headId, true) : view->getHeadColId(headId, true);
        return head ? countBelow(*head) : 0;
    }
    int found = 0;
    // Head 0 counts every visible top-level head with its subtree; for example two visible heads,
    // one expanded with three visible children, give 5.
    const unsigned heads = rows ? view->getNumRow() : view->getNumCol();
    for (unsigned i = 0; i < heads; ++i) {
        const CNOLGViewCell* head = rows ? view->getHeadRowAt(i) : view->getHeadColAt(i);
        if (head && head->isVisible())
            found += 1 + countBelow(*head);
    }
    return found;
}

} // namespace NOL::GRIDCTRL
