// The grid command executor's view, sizing and selection commands: how a block's matrix is shown (orientation,
// slice and dice, incoming items, filters, hidden heads and properties, expansion, sorting), column widths and row
// heights as steps of the block's history, the selection and the current cell. None of them changes the design.

// The view (and with it the data layer) before the window system's headers, whose SEVERITY_ERROR macro its error
// header would meet.
#include "views/NOLGView.h"

#include "gridcmd/NOLGridExecutorImpl.h"

#include "app/NOLProject.h"
#include "app/NOLSelectionSync.h"
#include "grid/NOLGridAdapter.h"
#include "grid/NOLSelectionHandler.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnObj.h"
#include "model/NOLIsType.h"
#include "platform/ngrid/core/PropertyCodes.h"
#include "views/NOLCellSortType.h"
#include "views/NOLGViewCell.h"
#include "views/NOLGViewSettings.h"
#include "views/NOLGViewSort.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace NOL::GRIDCTRL {

namespace NCode = NGrid::NCode;
using NGrid::SCellId;
using NOLVIEWS::CNOLGView;
using NOLVIEWS::CNOLGViewCell;
using NOLVIEWS::CNOLGViewCellID;

namespace {

// The handle a cell id carries on the axis where it names a header: SCellId(H, c) is the header
// cell of column c, SCellId(r, H) that of row r. kInvalid marks no head at all.
constexpr int H = NGrid::kHeaderHandle;
constexpr int kInvalid = NGrid::kInvalidHandle;

// The grid engine's codes.
constexpr int kRowHeight = 25;
constexpr int kColumnWidth = 26;
// Only ever asked, never set. It gives the width a column's content needs, and autofit adds
// kFitMargin to it.
constexpr int kContentWidth = 96;

// A fitted row's height, and the room a fitted column adds to its content.
constexpr int kFittedRowHeight = 22;
// A column whose content needs 80 is fitted to 84, while a fitted row always gets 22 whatever its
// content.
constexpr int kFitMargin = 4;

// The sort kinds of the sort commands.
enum : int { sortByOrder = 0, sortByName = 1, sortByType = 2, sortByHierarchy = 3, sortByColumn = 4, sortByRow = 5 };

// The tags of the host's schematic and of the editor's own grids on the selection channel.
const char* const kHostTag = "SkR";
// unselectAll compares a command's source with the host's tag, and in read-only mode asks the
// channel whether the editor's tag spoke last.
const char* const kEditorTag = "NOL";

// The answer starts value-initialised, so a query that leaves it unwritten yields zero (or T's
// default) rather than garbage.
template <class T>
T ask(NGrid::KController& engine, int code, int argument) {
    T answer{};
    NGrid::askAs(engine, code, argument, answer);
    return answer;
}

// The head the view owns: its expansion, visibility and graph attributes are the grid's to change.
CNOLGViewCell* mutableHead(const CNOLGView* view, int headId) {
    // The view hands out const heads; a null view yields null like an unknown head would, and
    // every caller checks for null before using the head.
    return view ? const_cast<CNOLGViewCell*>(view->getHeadId(headId)) : nullptr;
}

bool isPropertyHead(const CNOLGViewCell& head) {
    // A head counts as a property when its design object's UID is of the attribute type; hiding
    // such heads also goes through the saved settings.
    return NOLDATALAYER::CNOLDsgnAttrs::isType.isUIDOfType(head.getDsgnObjUID());
}

// The sorter of a kind that sorts by the heads alone; null for the other kinds.
std::unique_ptr<NOLVIEWS::CCellSortType> headSorter(int kind) {
    // sortByColumn and sortByRow fall to the default and get null; sortHeads handles them with
    // their own sorters after this returns.
    switch (kind) {
    case sortByOrder:
        return std::make_unique<NOLVIEWS::CCellSortByOrder>();
    case sortByName:
        return std::make_unique<NOLVIEWS::CCellSortByName>(true);
    case sortByType: {
        // Property heads rank as the design does.
        NOLDATALAYER::CNOLObjectTypeOrder order;
        order.setOrder(NOLDATALAYER::CNOLDsgnAttrs::isType, order[NOLDATALAYER::CNOLDsgnDesign::isType.getId()]);
        return std::make_unique<NOLVIEWS::CCellSortByType>(order);
    }
    case sortByHierarchy:
        return std::make_unique<NOLVIEWS::CCellSortByImpureName>(true);
    default:
        return nullptr;
    }
}

// Each (path, objects) pair of the command becomes one SelectionEntry, in the command's order; an
// empty command gives an empty list.
std::vector<SelectionEntry> toEntries(const NOLAPP::CNOLCmdSelectObject& command) {
    std::vector<SelectionEntry> entries;
    entries.reserve(command.elements.size());
    for (const auto& [path, objects] : command.elements)
        entries.push_back(SelectionEntry{path, objects});
    return entries;
}

// The project's selection channel; none for a sheet outside a project.
const NOLAPP::CNOLSelectionSync* selectionChannel(const NOLAPP::CNOLHeadBlock* sheet) {
    // Callers refuse a command only when a channel exists and is inactive, so a sheet with no
    // project, or a project with no channel, never blocks selection.
    const NOLAPP::CNOLProject* project = sheet ? sheet->getProject() : nullptr;
    return project ? project->getSelectionSync() : nullptr;
}

} // namespace

// ---- Shared ----

int CNOLGridExecutor::Impl::getFirstSelectedHeadHandle(bool& rows) {
    // rows is cleared first so it reads false on every early return. The result is the handle of
    // the selected head that stands leftmost or topmost, found by position: selected heads at
    // positions 7, 3 and 5 give the head now at position 3.
    rows = false;
    CNOLSelectionHandler* handler = selection();
    int axis = 0;
    // Only a selection of whole rows or whole columns counts; a cell or mixed selection gives
    // kInvalid.
    if (!handler || !gridCtrl || !handler->isSelectionType(CNOLSelectionHandler::SEL_AXIS, axis))
        return kInvalid;
    rows = axis == CNOLSelectionHandler::SEL_ROWS;
    NGrid::KController& engine = gridCtrl->getEngine();
    std::vector<int> heads;
    handler->getSelectedHeads(axis, heads);
    // The search starts at the count, one past the last position, so if no selected head has a
    // position in range the final lookup asks for the position past the end.
    int first = static_cast<int>(ask<unsigned>(engine, rows ? NCode::rowCount : NCode::columnCount, 0));
    for (const int head : heads) {
        const int position = ask<int>(engine, rows ? NCode::rowPosition : NCode::columnPosition, head);
        // Negative positions, and any at or past the count, never lower the minimum.
        if (position >= 0 && position < first)
            first = position;
    }
    // Starts invalid, so a lookup that writes nothing returns kInvalid.
    int handle = kInvalid;
    NGrid::askAs(engine, rows ? NCode::rowAt : NCode::columnAt, first, handle);
    return handle;
}

// The anchor records a position, not a handle, so that after the selected heads are hidden the
// selection can move to whichever head then stands at that place. Only the field of the selected
// axis is written; the other keeps the value the anchor was built with.
CNOLGridExecutor::Impl::SNOLSelectionAnchor CNOLGridExecutor::Impl::getSelectionAnchor() {
    SNOLSelectionAnchor anchor;
    bool rows = false;
    const int handle = getFirstSelectedHeadHandle(rows);
    if (handle == kInvalid || !gridCtrl)
        return anchor;
    anchor.found = true;
    const int position = ask<int>(gridCtrl->getEngine(), rows ? NCode::rowPosition : NCode::columnPosition, handle);
    (rows ? anchor.rowPosition : anchor.columnPosition) = position;
    return anchor;
}

void CNOLGridExecutor::Impl::restoreSelectionAnchor(const SNOLSelectionAnchor& anchor) {
    if (!anchor.found || !gridCtrl)
        return;
    const SCellId cell = getCellAtPosition(anchor.rowPosition, anchor.columnPosition);
    // Only a header cell is selected, so the restored selection is again a whole row or column; a
    // data cell found by the fallbacks is left alone.
    if (cell.isValid() && cell.isHeader())
        gridCtrl->selectCell(cell);
}

// Three tries in order: the exact cell, the engine's clamped lookup of the same position, then the
// clamped lookup of (1, 1). The result may still be invalid if the grid has no cells, and callers
// check isValid.
SCellId CNOLGridExecutor::Impl::getCellAtPosition(int rowPosition, int columnPosition) {
    if (!gridCtrl)
        return SCellId();
    SCellId cell = gridCtrl->getCellId(rowPosition, columnPosition);
    if (!cell.isValid())
        cell = gridCtrl->getClampedCellId(rowPosition, columnPosition);
    if (!cell.isValid())
        cell = gridCtrl->getClampedCellId(1, 1);
    return cell;
}

// When the current cell's head on the given axis is no longer visible after a hide or collapse,
// the selection and the current cell move to the header of its nearest visible ancestor. A corner
// cell, a header handle, a visible head or a head with no visible ancestor leaves everything as it
// is.
void CNOLGridExecutor::Impl::keepCurrentCellVisible(bool columns) {
    if (!gridCtrl || !view)
        return;
    const SCellId current = gridCtrl->getCurrentCell();
    if (current.isCorner())
        return;
    // columns picks the current cell's column handle, otherwise its row handle.
    const int handle = columns ? current.col : current.row;
    if (handle == kInvalid || handle == H)
        return;
    const CNOLGViewCell* head = view->getHeadId(handle);
    if (!head || head->isVisible())
        return;
    const CNOLGViewCell* ancestor = head->getParent();
    while (ancestor && !ancestor->isVisible())
        ancestor = ancestor->getParent();
    if (!ancestor)
        return;
    // The header cell of the ancestor on the same axis: row H for a column head, column H for a
    // row head.
    const SCellId cell = columns ? SCellId(H, ancestor->getID()) : SCellId(ancestor->getID(), H);
    gridCtrl->selectCell(cell);
    gridCtrl->updateSelectionMode();
    gridCtrl->setCurrentCell(cell);
}

// ---- Orientation and simple toggles ----

bool CNOLGridExecutor::Impl::toggleView() {
    if (!view || !gridCtrl)
        return false;
    // Any armed edit start is dropped before the matrix turns.
    gridCtrl->setEditStartArmed(false);
    if (view->getCurrView() == CNOLGView::INSTANCES_IN_COLUMNS)
        view->setViewSignals();
    else
        view->setViewInstances();
    // Transposing the selection keeps the same heads selected once rows and columns swap.
    if (CNOLSelectionHandler* handler = selection())
        handler->transpose();
    // Every turn clears the filters and switches them off, so a filtered axis never survives a
    // change of orientation.
    view->clearAllFilters();
    view->setFiltersOff();
    owner->invalidateCommandStatus(false);
    // The order is recalculated first, so the selection mode, the scroll to the current cell and
    // the redraw all work on the transposed layout.
    gridCtrl->recalcOrder();
    gridCtrl->updateSelectionMode();
    gridCtrl->scrollToCurrent();
    gridCtrl->updateViews();
    return true;
}

bool CNOLGridExecutor::Impl::selectConnectedHeads() {
    if (!view || !gridCtrl)
        return false;
    view->createSliceDice();
    // The selection is rebuilt from the items after the slice and dice is created, so it matches
    // the heads the view now has.
    if (CNOLSelectionHandler* handler = selection())
        handler->rebuildFromItems();
    gridCtrl->refresh();
    return true;
}

bool CNOLGridExecutor::Impl::toggleIncomingAsHidden() {
    if (!view || !gridCtrl)
        return false;
    view->setTreatIncomingItemsAsHide(!view->getTreatIncomingItemsAsHide());
    gridCtrl->refresh();
    return true;
}

bool CNOLGridExecutor::Impl::clearFilters() {
    // Unlike the other toggles this refuses, without a refresh, when the view has no filters
    // prepared.
    if (!view || !gridCtrl || !view->isFiltersPrepared())
        return false;
    view->clearAllFilters();
    view->setFiltersOff();
    gridCtrl->refresh();
    return true;
}

bool CNOLGridExecutor::Impl::toggleShowHidden() {
    if (!view || !gridCtrl)
        return false;
    view->setShowHiddenItems(!view->isShowHiddenItems());
    gridCtrl->refresh();
    // The result is false whether or not the flag was flipped.
    return false;
}

bool CNOLGridExecutor::Impl::unhideAll() {
    if (!view || !gridCtrl)
        return false;
    // The heads are shown and refreshed first. Then an empty name set with show set goes to the
    // saved settings, and applying the settings rebuilds the view from them.
    view->setShowAll();
    gridCtrl->refresh();
    view->getSettings().hideProperties({}, true);
    applySettings();
    return false;
}

bool CNOLGridExecutor::Impl::applySettings() {
    if (!view || !gridCtrl)
        return false;
    // Settings are loaded before the view applies them, and the order is recalculated after, so
    // the grid follows what the view now shows. The result is false in every case.
    view->getSettings().load();
    view->onApplySettings();
    gridCtrl->recalcOrder();
    gridCtrl->updateViews();
    return false;
}

// ---- Hiding heads ----

bool CNOLGridExecutor::Impl::hideSelectedHeads() {
    CNOLSelectionHandler* handler = selection();
    int axis = 0;
    if (!view || !gridCtrl || !handler || !handler->isSelectionType(CNOLSelectionHandler::SEL_AXIS, axis))
        return false;
    // The anchor must be taken before hiding, since afterwards the first selected head may have no
    // position at all.
    const SNOLSelectionAnchor anchor = getSelectionAnchor();
    showSelectedHeads(axis, false);
    restoreSelectionAnchor(anchor);
    return true;
}

bool CNOLGridExecutor::Impl::unhideSelectedHeads() {
    CNOLSelectionHandler* handler = selection();
    int axis = 0;
    if (!view || !gridCtrl || !handler || !handler->isSelectionType(CNOLSelectionHandler::SEL_AXIS, axis))
        return false;
    // Showing heads moves no current cell, so no anchor is kept here.
    showSelectedHeads(axis, true);
    return true;
}

void CNOLGridExecutor::Impl::showSelectedHeads(int axis, bool show) {
    std::vector<int> heads;
    // Callers have checked that the handler exists and the selection is of a whole axis.
    selection()->getSelectedHeads(axis, heads);
    std::set<std::string> properties;
    for (const int id : heads) {
        CNOLGViewCell* head = mutableHead(view, id);
        if (!head)
            continue;
        show ? head->Show() : head->Hide();
        // Property heads are also gathered by name. Their visibility is kept in the saved
        // settings, so changing the head alone would not last.
        if (isPropertyHead(*head)) {
            std::string name;
            head->getName(name);
            properties.insert(name);
        }
    }
    // Only hiding can take the current cell's head out of view; SEL_COLUMNS means the hidden heads
    // are columns.
    if (!show)
        keepCurrentCellVisible(axis == CNOLSelectionHandler::SEL_COLUMNS);
    // Without property heads a data refresh is enough. With one or more, applySettings rebuilds
    // the view, which covers the plain heads too.
    if (properties.empty()) {
        refreshData();
    } else {
        // The property names go into or out of the saved hidden set; the view follows the settings.
        view->getSettings().hideProperties(properties, show);
        applySettings();
    }
}

// ---- Expansion ----

bool CNOLGridExecutor::Impl::expandChildren(int headId, bool pins) {
    CNOLGViewCell* head = expandableHead(headId, pins);
    if (!head)
        return false;
    // The pins flag adds the slot bit, otherwise the children bit, to whatever the head already
    // has. The head is expanded only when the children bit ends up set, so pins on a head of type
    // 0 set EXPAND_SLOTS without calling Expand.
    const int bits = head->getExpandChildType() | (pins ? CNOLGViewCell::EXPAND_SLOTS : CNOLGViewCell::EXPAND_CHILDREN);
    head->setExpandChildType(bits);
    if ((bits & CNOLGViewCell::EXPAND_CHILDREN) != 0)
        head->Expand(false);
    return true;
}

bool CNOLGridExecutor::Impl::collapseChildren(int headId, bool pins) {
    CNOLGViewCell* head = expandableHead(headId, pins);
    if (!head)
        return false;
    // The mirror of expandChildren: the one bit is cleared, and the head collapses only when no
    // children bit is left. It collapses before the new type is stored.
    const int bits =
        head->getExpandChildType() & ~(pins ? CNOLGViewCell::EXPAND_SLOTS : CNOLGViewCell::EXPAND_CHILDREN);
    if ((bits & CNOLGViewCell::EXPAND_CHILDREN) == 0)
        head->Collapse(false);
    head->setExpandChildType(bits);
    CNOLGView::enumHeadType type = CNOLGView::HEAD_NONE;
    view->getTypeHead(head->getDsgnObjUID(), type);
    const bool instancesInColumns = view->getCurrView() == CNOLGView::INSTANCES_IN_COLUMNS;
    // The head lies on the column axis when its kind matches the orientation. An instance head
    // with instances in columns gives true, and so does a signal head with instances in rows; the
    // other two cases give false.
    keepCurrentCellVisible((type == CNOLGView::HEAD_INSTANCE) == instancesInColumns);
    return true;
}

CNOLGViewCell* CNOLGridExecutor::Impl::expandableHead(int headId, bool pins) {
    CNOLGViewCell* head = mutableHead(view, headId);
    // Filter heads never expand or collapse. Always-expanded heads refuse child changes but still
    // accept pins.
    if (!head || (head->getSpecialStatus() & CNOLGViewCell::STATUS_FILTER_HEAD) != 0 ||
        (!pins && head->isAlwaysExpanded()))
        return nullptr;
    return head;
}

bool CNOLGridExecutor::Impl::expandSelection(const NOLAPP::CNOLCmdExpand& command) {
    return expandSelectedHeads(command.all, false, true);
}

bool CNOLGridExecutor::Impl::collapseSelection(const NOLAPP::CNOLCmdCollapse& command) {
    return expandSelectedHeads(command.all, false, false);
}

bool CNOLGridExecutor::Impl::expandPins() {
    return expandSelectedHeads(false, true, true);
}

bool CNOLGridExecutor::Impl::collapsePins() {
    return expandSelectedHeads(false, true, false);
}

bool CNOLGridExecutor::Impl::expandSelectedHeads(bool all, bool pins, bool expand) {
    CNOLSelectionHandler* handler = selection();
    int axis = 0;
    if (!view || !gridCtrl || !handler || !handler->isSelectionType(CNOLSelectionHandler::SEL_ONE_AXIS, axis))
        return false;
    // Any one-axis selection that is not of instances is treated as signals.
    const bool instances = axis == CNOLSelectionHandler::SEL_INSTANCES;
    // With all set, the view expands or collapses the whole axis itself, and the pins flag has no
    // effect.
    if (all) {
        if (expand)
            instances ? view->expandInstances(false, true) : view->expandSignals(false, true);
        else
            instances ? view->collapseInstances(false, true) : view->collapseSignals(false, true);
    } else {
        std::vector<int> heads;
        handler->getSelectedHeads(axis, heads);
        for (const int id : heads) {
            // Pins go only to the heads that offer them.
            const CNOLGViewCell* head = view->getHeadId(id);
            // Pins go only to heads whose allowed expand type includes slots; child expansion is
            // offered to every head found.
            if (!head || (pins && (head->getAllowedExpandType() & CNOLGViewCell::EXPAND_SLOTS) == 0))
                continue;
            expand ? expandChildren(id, pins) : collapseChildren(id, pins);
        }
    }
    // The grid refreshes once, after all heads have changed.
    gridCtrl->refresh();
    return true;
}

// ---- Column widths and row heights ----

bool CNOLGridExecutor::Impl::setColumnWidth(int headId, int oldWidth, int newWidth) {
    return setHeadSize(headId, oldWidth, newWidth, true);
}

bool CNOLGridExecutor::Impl::setRowHeight(int headId, int oldHeight, int newHeight) {
    return setHeadSize(headId, oldHeight, newHeight, false);
}

bool CNOLGridExecutor::Impl::setHeadSize(int headId, int oldSize, int newSize, bool column) {
    CNOLGViewCell* head = mutableHead(view, headId);
    // A missing head or grid still reports true, so a resize of a gone head counts as handled.
    if (!head || !gridCtrl)
        return true;
    NOLVIEWS::SNOLGGraphCell graph;
    head->getGraphAttr(graph);
    // A reference into the local copy: writing it changes graph, and only setGraphAttr puts the
    // copy back on the head.
    std::int32_t& stored = column ? graph.m_width : graph.m_height;
    // -1 means the caller has no old size, so it is read from the head, as resizeHead does for the
    // other selected heads.
    if (oldSize == -1) {
        oldSize = stored;
    } else {
        // The recorded undo step reads the size it restores from the head.
        stored = oldSize;
        head->setGraphAttr(graph);
    }
    // The function carries both dimensions, new then old, and leaves the one not resized as it is.
    // Widening a column from 80 to 120 with height h passes (120, h, 80, h, true).
    CNOLResizeCellFunc resize;
    resize.setSheet(headBlock);
    resize.resetFlags();
    resize.setCollector(resizeRecorder.get());
    resize.setHeadId(headId);
    if (column)
        resize.setSizes(newSize, graph.m_height, oldSize, graph.m_height, true);
    else
        resize.setSizes(graph.m_width, newSize, graph.m_width, oldSize, false);
    resize.execute();
    // The engine gets the new size directly, so the grid shows it without a refresh.
    gridCtrl->getEngine().setProperty(column ? kColumnWidth : kRowHeight, headId, static_cast<unsigned>(newSize));
    return true;
}

bool CNOLGridExecutor::Impl::resizeColumn(int headId, int oldWidth, int newWidth) {
    return resizeHead(headId, oldWidth, newWidth, true);
}

bool CNOLGridExecutor::Impl::resizeRow(int headId, int oldHeight, int newHeight) {
    return resizeHead(headId, oldHeight, newHeight, false);
}

bool CNOLGridExecutor::Impl::resizeHead(int headId, int oldSize, int newSize, bool column) {
    // The header handle is refused; only real heads have a size to record.
    if (headId == H || !gridCtrl)
        return false;
    // The group stays open to the end of the method, so the head's resize and those of the other
    // selected heads fall under one group of the block's history.
    CHistoryGroup group(history());
    setHeadSize(headId, oldSize, newSize, column);
    std::set<int> others;
    // Resizing a selected head applies the same new size to every other selected head on its axis,
    // each with its old size read from the head. Resizing an unselected head changes only that
    // head.
    if (CNOLSelectionHandler* handler = selection(); handler && handler->isHeadSelected(headId)) {
        handler->getOtherHeadsOnAxis(headId, others);
        for (const int other : others)
            setHeadSize(other, -1, newSize, column);
        gridCtrl->updateViews();
    }
    return true;
}

bool CNOLGridExecutor::Impl::autofitColumnHead(int headId) {
    if (!gridCtrl)
        return false;
    NGrid::KController& engine = gridCtrl->getEngine();
    // The old width comes from the engine, not the head, so the recorded step restores what the
    // grid showed.
    const int oldWidth = static_cast<int>(ask<unsigned>(engine, kColumnWidth, headId));
    const int newWidth = static_cast<int>(ask<unsigned>(engine, kContentWidth, headId)) + kFitMargin;
    return setColumnWidth(headId, oldWidth, newWidth);
}

bool CNOLGridExecutor::Impl::autofitRowHead(int headId) {
    if (!gridCtrl)
        return false;
    const int oldHeight = static_cast<int>(ask<unsigned>(gridCtrl->getEngine(), kRowHeight, headId));
    // Rows ignore their content and always fit to kFittedRowHeight.
    return setRowHeight(headId, oldHeight, kFittedRowHeight);
}

bool CNOLGridExecutor::Impl::autofitColumn(int headId) {
    return autofitHead(headId, true);
}

bool CNOLGridExecutor::Impl::autofitRow(int headId) {
    return autofitHead(headId, false);
}

bool CNOLGridExecutor::Impl::autofitHead(int headId, bool column) {
    if (headId == H || !gridCtrl)
        return false;
    {
        // The braces close the group before the redraw, so every fitted head is recorded before
        // the grid updates.
        CHistoryGroup group(history());
        column ? autofitColumnHead(headId) : autofitRowHead(headId);
        std::set<int> others;
        if (CNOLSelectionHandler* handler = selection(); handler && handler->isHeadSelected(headId)) {
            handler->getOtherHeadsOnAxis(headId, others);
            for (const int other : others)
                column ? autofitColumnHead(other) : autofitRowHead(other);
        }
    }
    gridCtrl->updateViews();
    return true;
}

bool CNOLGridExecutor::Impl::autofitSelection() {
    CNOLSelectionHandler* handler = selection();
    int kind = 0;
    if (!gridCtrl || !handler)
        return false;
    // The success flag is ignored; kind starts at 0 and is used only if it then names columns or
    // rows.
    handler->isSelectionType(CNOLSelectionHandler::SEL_CLASSIFY, kind);
    if (kind != CNOLSelectionHandler::SEL_COLUMNS && kind != CNOLSelectionHandler::SEL_ROWS)
        return false;
    const bool columns = kind == CNOLSelectionHandler::SEL_COLUMNS;
    std::vector<int> heads;
    // The classification serves directly as the axis whose selected heads are fitted.
    handler->getSelectedHeads(kind, heads);
    {
        // One group covers all the fitted heads, and the data refresh comes after it has closed.
        CHistoryGroup group(history());
        for (const int head : heads)
            columns ? autofitColumnHead(head) : autofitRowHead(head);
    }
    refreshData();
    return true;
}

// ---- Sorting ----

bool CNOLGridExecutor::Impl::sortHeads(const NOLAPP::CNOLCmdSort& command) {
    if (!view || !gridCtrl)
        return false;
    if (std::unique_ptr<NOLVIEWS::CCellSortType> sorter = headSorter(command.kind)) {
        // sorterFlag false reverses the sorter.
        sorter->m_reverse = !command.sorterFlag;
        // A whole-axis sort needs a one-axis selection to pick instances or signals. Otherwise
        // only the heads below the current head are sorted.
        if (command.wholeAxis) {
            CNOLSelectionHandler* handler = selection();
            int axis = 0;
            if (!handler || !handler->isSelectionType(CNOLSelectionHandler::SEL_ONE_AXIS, axis))
                return false;
            if (axis == CNOLSelectionHandler::SEL_INSTANCES)
                view->sortInstances(*sorter);
            else
                view->sortSignals(*sorter);
        } else {
            view->sortBelowHead(currentHead(), *sorter);
        }
        // The sorter is released before the data refresh.
        sorter.reset();
        refreshData();
        return true;
    }
    if (command.kind == sortByColumn) {
        const int head = currentHead();
        if (head == 0)
            return false;
        // Sorts signals by the values in the current head's cells whatever the orientation. Head 0
        // is refused, and only a refresh, not a data refresh, follows.
        NOLVIEWS::CNOLGViewSortByCellValue sorter(view, head);
        view->sortSignalsByCellValue(sorter, head);
        gridCtrl->refresh();
        return true;
    }
    // A fixed name sort on the axis the orientation puts in columns; sorterFlag and the selection
    // play no part.
    if (command.kind == sortByRow) {
        const NOLVIEWS::CCellSortByName sorter(true);
        if (view->getCurrView() == CNOLGView::INSTANCES_IN_COLUMNS)
            view->sortInstances(sorter);
        else
            view->sortSignals(sorter);
        refreshData();
        return true;
    }
    // Any other kind is refused without touching the view.
    return false;
}

// ---- Selection ----

bool CNOLGridExecutor::Impl::selectAllInGrid() {
    // The call is qualified with the selection provider's base, so its selectAll runs on the
    // grid's engine. The result is false in every case.
    if (gridCtrl)
        gridCtrl->NOLNGrid::KSelectionProvider::selectAll(gridCtrl->getEngine());
    return false;
}

bool CNOLGridExecutor::Impl::selectObjectsFromHost(const NOLAPP::CNOLCmdSelectObject& command) {
    CNOLSelectionHandler* handler = selection();
    const NOLAPP::CNOLSelectionSync* channel = selectionChannel(headBlock);
    // A project channel that exists but is inactive blocks the command; with no channel the
    // command goes ahead.
    if (!handler || !gridCtrl || (channel && !channel->isActive()))
        return false;
    const std::vector<SelectionEntry> entries = toEntries(command);
    // A non-zero mode passes the command's source and mode, recalculates the order only when the
    // selection changed, and always shows the selection. Mode 0 selects with an empty source and
    // redraws only on a change.
    if (command.mode != 0) {
        if (handler->selectObjects(command.source, command.mode, entries))
            gridCtrl->recalcOrder();
        gridCtrl->showSelection();
    } else if (handler->selectObjects(std::string(), 0, entries)) {
        gridCtrl->updateViews();
    }
    return true;
}

bool CNOLGridExecutor::Impl::selectHeadsInternal(const NOLAPP::CNOLCmdSelectObjectInternal& command) {
    CNOLSelectionHandler* handler = selection();
    const NOLAPP::CNOLSelectionSync* channel = selectionChannel(headBlock);
    if (!handler || !gridCtrl || (channel && !channel->isActive()))
        return false;
    CNOLSelectionHandler::CellList cells;
    cells.reserve(command.cells.size());
    // Each (column, row) pair of the command becomes one cell, in the command's order.
    for (const auto& [column, row] : command.cells)
        cells.emplace_back(column, row);
    // Unlike selectObjectsFromHost, the order and the display are updated whether or not the
    // selection changed.
    handler->changeSelection(command.mode, cells);
    if (command.mode != 0) {
        gridCtrl->recalcOrder();
        gridCtrl->showSelection();
    } else {
        gridCtrl->updateViews();
    }
    return true;
}

bool CNOLGridExecutor::Impl::unselectAll(const NOLAPP::CNOLCmdUnselectAll& command) {
    CNOLSelectionHandler* handler = selection();
    // Only the executor's own sheet clears its selection.
    if (!handler || !isOwnSheet())
        return false;
    // An editable grid ignores clears from the host's schematic. A read-only grid ignores them
    // when the channel's last source was the editor itself.
    if (!isReadOnly() && command.source == kHostTag)
        return false;
    if (isReadOnly())
        if (const NOLAPP::CNOLSelectionSync* channel = selectionChannel(headBlock);
            channel && channel->isLastSource(kEditorTag))
            return false;
    // An empty entry list with mode 0 clears the selection; the grid redraws only if something was
    // selected.
    if (handler->selectObjects(std::string(), 0, {}))
        gridCtrl->updateViews();
    return true;
}

void CNOLGridExecutor::Impl::focusActivityCell(std::vector<CNOLGViewCellID>& cells) {
    if (!gridCtrl || !view || !adapter)
        return;
    // The focus goes to the first data cell: row 0, column 1 with instances in columns, otherwise
    // row 1, column 0, each with getCellAtPosition's fallbacks.
    const bool instancesInColumns = view->getCurrView() == CNOLGView::INSTANCES_IN_COLUMNS;
    SFocusCell focus;
    focus.cell = instancesInColumns ? getCellAtPosition(0, 1) : getCellAtPosition(1, 0);
    // The viewport starts at the grid's first visible cell, so the view does not scroll to the
    // focus.
    gridCtrl->getFirstVisibleCell(focus.viewport, true);
    gridCtrl->setFocusCell(focus);
    gridCtrl->updateViews();
    CNOLGViewCellID id;
    // The grid cell is turned into a view cell id and appended. An early return appends nothing
    // and leaves cells as it was.
    adapter->toViewCellID(id, focus.cell);
    cells.push_back(id);
}

} // namespace NOL::GRIDCTRL
