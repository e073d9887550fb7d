// The view (and with it the data layer) before the window system's headers, whose SEVERITY_ERROR macro its error
// header would meet.
#include "views/NOLGView.h"

#include "gridcmd/NOLGridExecutor.h"
#include "gridcmd/NOLGridExecutorImpl.h"

#include "app/NOLApp.h"
#include "app/NOLBoundary.h"
#include "app/NOLCommandVoyager.h"
#include "app/NOLCommands.h"
#include "app/NOLHeadBlock.h"
#include "app/NOLNameSuffix.h"
#include "controller/NOLController.h"
#include "datastore/NOLData.h"
#include "grid/NOLGridAdapter.h"
#include "grid/NOLGridContextMenu.h"
#include "grid/NOLGridCtrl.h"
#include "grid/NOLSelectionHandler.h"
#include "gridcmd/NOLConnectionCommand.h"
#include "gridcmd/NOLGridEditSession.h"
#include "gridcmd/NOLStatusVoyager.h"
#include "gridcmd/NOLStringSortType.h"
#include "history/NOLHistory.h"
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnFub.h"
#include "views/NOLGViewCell.h"
#include "views/NOLGViewFilter.h"

#include <algorithm>
#include <list>
#include <optional>
#include <set>

namespace NOL::GRIDCTRL {

namespace DL = NOLDATALAYER;
using DL::CNOLObjectUID;
using NGrid::SCellId;
using NOLAPP::CNOLCommand;
using NOLVIEWS::CNOLGView;
using NOLVIEWS::CNOLGViewCell;
using NOLVIEWS::CNOLGViewCellID;

namespace {

// Not read by any code below.
constexpr int H = NGrid::kHeaderHandle;
// Passed as the starting viewport in editHeadName, where resolveCell then fills in the real one.
constexpr int kInvalid = NGrid::kInvalidHandle;
// The data store's busy reason of an edit's start.
constexpr int kBusyEditStart = 46;

// Carries the viewport and cell over unchanged, so the edit session and the grid describe the same
// place in their own types.
SEditPosition toPosition(const SFocusCell& focus) {
    return SEditPosition{focus.viewport, focus.cell};
}

// The inverse of toPosition: it lets a position that starts an edit become the grid's focus cell.
SFocusCell toFocus(const SEditPosition& position) {
    return SFocusCell{position.viewport, position.cell};
}

// Removes every "$": a name framed by dollar signs is the name itself.
std::string stripDollarSigns(std::string text) {
    // Erase-remove drops every dollar, not only a framing pair: "$CLK$" becomes "CLK", and "A$B"
    // becomes "AB".
    text.erase(std::remove(text.begin(), text.end(), '$'), text.end());
    return text;
}

} // namespace

// Each command class's slot calls its handler. Only the test tool's slot acts on the answer: a message its handler
// answered is handled. Undo and redo run in the block window; the rest keep the empty slots.
class CNOLGridExecutor::Impl::CExecVoyager : public NOLAPP::CNOLCommandVoyager {
public:
    // Holds a reference to its Impl, which owns this voyager through execVoyager and resets it in
    // its destructor, so the reference never outlives its target.
    explicit CExecVoyager(Impl& impl) : m_impl(impl) {}
    ~CExecVoyager() = default;

// Makes a visit override that ignores the command object and returns the handler's answer; handle
// does not read the result of accept.
#define NOL_EXEC_SLOT(Class, handler)                                                                                  \
    bool visit(NOLAPP::Class&) override {                                                                              \
        return m_impl.handler();                                                                                       \
    }
// The handlers that read the command's fields.
#define NOL_EXEC_COMMAND_SLOT(Class, handler)                                                                          \
    bool visit(NOLAPP::Class& command) override {                                                                      \
        return m_impl.handler(command);                                                                                \
    }
    // Several command classes share one handler here: four exports go to exportConnectivity, four
    // imports go to importConnectivity, and six sort commands go to sortHeads. Each handler gets
    // the command itself, so it can read that command's fields.
    NOL_EXEC_COMMAND_SLOT(CNOLCmdLoadIntoCatalogix, loadIntoCatalog)
    NOL_EXEC_COMMAND_SLOT(CNOLCmdUnselectAll, unselectAll)
    NOL_EXEC_COMMAND_SLOT(CNOLCmdSelectObjectInternal, selectHeadsInternal)
    NOL_EXEC_COMMAND_SLOT(CNOLCmdSelectObject, selectObjectsFromHost)
    NOL_EXEC_SLOT(CNOLCmdApplySettings, applySettings)
    NOL_EXEC_COMMAND_SLOT(CNOLCmdExportConnectionsBackplaneClip, exportConnectivity)
    NOL_EXEC_COMMAND_SLOT(CNOLCmdExportConnectionsBackplaneFile, exportConnectivity)
    NOL_EXEC_COMMAND_SLOT(CNOLCmdExportConnectionsClip, exportConnectivity)
    NOL_EXEC_COMMAND_SLOT(CNOLCmdExportConnectionsFile, exportConnectivity)
    NOL_EXEC_COMMAND_SLOT(CNOLCmdImportConnectionsBackplaneClip, importConnectivity)
    NOL_EXEC_COMMAND_SLOT(CNOLCmdImportConnectionsBackplaneFile, importConnectivity)
    NOL_EXEC_COMMAND_SLOT(CNOLCmdImportConnectionsClip, importConnectivity)
    NOL_EXEC_COMMAND_SLOT(CNOLCmdImportConnectionsFile, importConnectivity)
    NOL_EXEC_SLOT(CNOLCmdExpandPins, expandPins)
    NOL_EXEC_SLOT(CNOLCmdCollapsePins, collapsePins)
    NOL_EXEC_SLOT(CNOLCmdAutofitSelection, autofitSelection)
    NOL_EXEC_COMMAND_SLOT(CNOLCmdExpand, expandSelection)
    NOL_EXEC_COMMAND_SLOT(CNOLCmdCollapse, collapseSelection)
    NOL_EXEC_COMMAND_SLOT(CNOLCmdSortByRow, sortHeads)
    NOL_EXEC_COMMAND_SLOT(CNOLCmdSortByColumn, sortHeads)
    NOL_EXEC_COMMAND_SLOT(CNOLCmdSortByTypeAll, sortHeads)
    NOL_EXEC_COMMAND_SLOT(CNOLCmdSortByNameAll, sortHeads)
    NOL_EXEC_COMMAND_SLOT(CNOLCmdSortByHierarchyAll, sortHeads)
    NOL_EXEC_COMMAND_SLOT(CNOLCmdSort, sortHeads)
    NOL_EXEC_SLOT(CNOLCmdHideIncomingItems, toggleIncomingAsHidden)
    NOL_EXEC_SLOT(CNOLCmdSliceDice, selectConnectedHeads)
    NOL_EXEC_SLOT(CNOLCmdToggleView, toggleView)
    NOL_EXEC_SLOT(CNOLCmdEditCopyEntireTable, copyEntireTable)
    NOL_EXEC_SLOT(CNOLCmdEditStartFilter, startFilterEdit)
    NOL_EXEC_SLOT(CNOLCmdEditStartComboBox, startComboEdit)
    NOL_EXEC_SLOT(CNOLCmdEditStartEditLine, startLineEdit)
    NOL_EXEC_SLOT(CNOLCmdEditUnhide, unhideSelectedHeads)
    NOL_EXEC_SLOT(CNOLCmdEditHide, hideSelectedHeads)
    NOL_EXEC_SLOT(CNOLCmdEditSelectAll, selectAllInGrid)
    bool visit(NOLAPP::CNOLCmdEditDelete& command) override {
        // Unlike the macro slots, deleteSelection takes the command by pointer.
        return m_impl.deleteSelection(&command);
    }
    NOL_EXEC_SLOT(CNOLCmdEditPaste, pasteSelection)
    NOL_EXEC_SLOT(CNOLCmdEditCopy, copySelection)
    NOL_EXEC_SLOT(CNOLCmdEditCut, cutSelection)
    NOL_EXEC_SLOT(CNOLCmdUnhideAll, unhideAll)
    NOL_EXEC_SLOT(CNOLCmdShowHidden, toggleShowHidden)
    NOL_EXEC_SLOT(CNOLCmdFilters, clearFilters)
    NOL_EXEC_COMMAND_SLOT(CNOLCmdSmashRB, dissolveReuseBlock)
    NOL_EXEC_SLOT(CNOLCmdClearBackups, clearBackups)
    NOL_EXEC_SLOT(CNOLCmdBackup, backupBlocks)
    NOL_EXEC_SLOT(CNOLCmdClearHighlights, clearHighlights)
    NOL_EXEC_SLOT(CNOLCmdAfterUpdateSymbol, afterUpdateSymbol)
    NOL_EXEC_COMMAND_SLOT(CNOLCmdUpdateSym, updateSymbols)
    NOL_EXEC_COMMAND_SLOT(CNOLCmdReplaceSym, replaceSelectedSymbols)
    NOL_EXEC_COMMAND_SLOT(CNOLCmdReplaceSymDlgOpen, openReplaceSymbolDialog)
    NOL_EXEC_SLOT(CNOLCmdConnectPin, toggleConnectPins)
    NOL_EXEC_SLOT(CNOLCmdUnGroup, ungroupSelection)
    NOL_EXEC_SLOT(CNOLCmdGroup, groupSelection)
    NOL_EXEC_SLOT(CNOLCmdRipNet, ripBusIntoNets)
    NOL_EXEC_SLOT(CNOLCmdAddMissingPorts, addMissingBlockPorts)
    NOL_EXEC_SLOT(CNOLCmdCreateFromDiffPair, splitDiffPairs)
    NOL_EXEC_SLOT(CNOLCmdCreateDiffPair, createDiffPairs)
    NOL_EXEC_COMMAND_SLOT(CNOLCmdPushBlock, pushIntoBlock)
    NOL_EXEC_SLOT(CNOLCmdProperties, showProperties)
    NOL_EXEC_SLOT(CNOLCmdPushToVerilog, pushToVerilog)
    NOL_EXEC_SLOT(CNOLCmdPushToVHDL, pushToVhdl)
    NOL_EXEC_SLOT(CNOLCmdAddHDLModel, addHdlModel)
    NOL_EXEC_SLOT(CNOLCmdGotoHdlDesign, gotoHdlDesign)
    NOL_EXEC_SLOT(CNOLCmdPushDownToFub, pushDownToFub)
    NOL_EXEC_SLOT(CNOLCmdDisconnectAll, disconnectAll)
    NOL_EXEC_SLOT(CNOLCmdExtExposePins, exposePinsExtended)
    NOL_EXEC_SLOT(CNOLCmdExposePins, exposePins)
    NOL_EXEC_COMMAND_SLOT(CNOLCmdAddPower, addPower)
    NOL_EXEC_COMMAND_SLOT(CNOLCmdAddGround, addGround)
    NOL_EXEC_COMMAND_SLOT(CNOLCmdAddPort, addPort)
    NOL_EXEC_SLOT(CNOLCmdAddBus, addBus)
    NOL_EXEC_SLOT(CNOLCmdAddNet, addNet)
    NOL_EXEC_SLOT(CNOLCmdAddFub, addFub)
#undef NOL_EXEC_SLOT
#undef NOL_EXEC_COMMAND_SLOT

    bool visit(NOLAPP::CNOLCmdSilkTestMsg& command) override {
        // Returns false whenever Impl has no test handler, and then the command is not marked
        // handled.
        const bool answered = m_impl.testToolMessage(command);
        if (answered)
            command.setHandled();
        return answered;
    }

private:
    Impl& m_impl;
};

// Sends clipboard, delete and select-all commands to the in-cell editor. handle uses it only while
// the grid is editing, so these commands skip the exec handlers at that time.
class CNOLGridExecutor::Impl::CEditCommandsVoyager : public NOLAPP::CNOLCommandVoyager {
public:
    explicit CEditCommandsVoyager(CNOLGridCtrl* gridCtrl) : m_grid(gridCtrl) {}
    ~CEditCommandsVoyager() = default;

    // CNOLTableBase member functions are applied to a CNOLGridCtrl pointer, which the language
    // allows only because CNOLGridCtrl derives from CNOLTableBase.
    bool visit(NOLAPP::CNOLCmdEditCut&) override { return act(&CNOLTableBase::cutInEditor); }
    bool visit(NOLAPP::CNOLCmdEditCopy&) override { return act(&CNOLTableBase::copyInEditor); }
    bool visit(NOLAPP::CNOLCmdEditPaste&) override { return act(&CNOLTableBase::pasteInEditor); }
    bool visit(NOLAPP::CNOLCmdEditDelete&) override { return act(&CNOLTableBase::deleteInEditor); }
    bool visit(NOLAPP::CNOLCmdEditSelectAll&) override { return act(&CNOLTableBase::selectAllInLineEdit); }

private:
    template <class Operation>
    bool act(Operation operation) {
        // Returns true even without a grid. handle returns right after this voyager in any case,
        // so an edit command sent during an edit never reaches execVoyager.
        if (m_grid)
            (m_grid->*operation)();
        return true;
    }

    CNOLGridCtrl* m_grid;
};

// Each helper is built here over the same grid, view and adapter, and any of them may be null when
// the default executor is used.
CNOLGridExecutor::Impl::Impl(CNOLGridExecutor* owner, CNOLGridCtrl* gridCtrl, NOLAPP::CNOLHeadBlock* headBlock,
                             CNOLGView* view, CNOLGridAdapter* adapter)
    : owner(owner), view(view), gridCtrl(gridCtrl), headBlock(headBlock), adapter(adapter) {
    execVoyager = std::make_unique<CExecVoyager>(*this);
    resizeUndoCreator = std::make_unique<CNOLCreateUndoFunc>(0);
    resizeRedoCreator = std::make_unique<CNOLCreateRedoFunc>(0);
    // Without a sheet history resizeRecorder stays null, while the undo and redo creators exist
    // either way.
    if (NOLHISTORY::CNOLHistory* sheetHistory = history())
        resizeRecorder = std::make_unique<NOLHISTORY::CNOLHistoryRecorder>(sheetHistory, resizeUndoCreator.get(),
                                                                           resizeRedoCreator.get());
    replaceSym = std::make_unique<CNOLReplaceSym>(owner);
    contextMenu = std::make_unique<CNOLGridContextMenu>(adapter);
    // With no grid the session gets a null engine.
    editSession = std::make_unique<CNOLGridEditSession>(gridCtrl ? &gridCtrl->getEngine() : nullptr, controller(),
                                                        adapter, gridCtrl);
    silkTest = std::make_unique<CNOLGridSilkTestHandler>(gridCtrl, contextMenu.get(), adapter);
    editVoyager = std::make_unique<CEditCommandsVoyager>(gridCtrl);
    hdlManager = std::make_unique<CHdlManager>(view);
    // Built last because it takes a raw pointer to the hdlManager made on the line before it.
    statusVoyager = std::make_unique<CStatusVoyager>(gridCtrl, owner, view, adapter, controller(), hdlManager.get());
}

// Releases the helpers in this written order before the members are destroyed, and clears
// createdInstances last.
CNOLGridExecutor::Impl::~Impl() {
    hdlManager.reset();
    contextMenu.reset();
    editSession.reset();
    silkTest.reset();
    replaceSym.reset();
    execVoyager.reset();
    editVoyager.reset();
    statusVoyager.reset();
    createdInstances.clear();
}

// ---- The command frame ----

CNOLGridExecutor::Impl::CBusyBracket::CBusyBracket(Impl& impl, int code) : m_impl(impl) {
    // The wait cursor appears whether or not the busy request succeeds. m_granted is true only
    // when a grid exists and its beginBusy agreed.
    CNOLGridEditSession::showWaitCursor();
    m_granted = impl.gridCtrl && impl.gridCtrl->beginBusy(code);
}

// The destructor always unlocks the grid's data and restores the arrow cursor. It releases the
// app's busy state only when the constructor was granted it.
CNOLGridExecutor::Impl::CBusyBracket::~CBusyBracket() {
    if (m_impl.gridCtrl)
        m_impl.gridCtrl->setDataLocked(false);
    CNOLGridEditSession::showArrowCursor();
    // Released directly: the grid refuses once it closes, and a command may close it while it runs.
    if (m_granted && NOLAPP::CNOLApp::exists())
        NOLAPP::CNOLApp::instance()->dataBusyRelease();
}

// Routes one command. A closing grid ignores it, and an edit command sent during an in-cell edit
// goes to the editor. Otherwise a pending edit is accepted and the busy bracket is taken when the
// command asks for one. Under a short data-busy request the posted refresh is served and the
// activity place may be saved. The command is then dispatched to its handler.
void CNOLGridExecutor::Impl::handle(CNOLCommand& command) {
    if (isClosing())
        return;
    if (command.isEditCommand() && gridCtrl->isEditing()) {
        command.accept(*editVoyager);
        return;
    }
    // An optional, so the bracket covers the dispatch below and ends only when handle returns.
    std::optional<CBusyBracket> bracket;
    if (command.needsBusyBracket()) {
        // Any cell edit still open is committed before the busy bracket starts and before the
        // command reads the data.
        gridCtrl->acceptEdit();
        bracket.emplace(*this, busyCommand);
    }
    {
        // The notification thread drops the heads of what another client removed or moved from the view, and the
        // grid drops them from its selection only when it serves the refresh posted to its window, which may still
        // wait in the queue: served here first, so that the command reads only selected heads the view holds.
        const DL::CNOLDataBusyRequest busy(data(), busyCommand);
        gridCtrl->servePostedRefresh();
        // Runs under the same short busy request, after the refresh, so the place is taken from a
        // selection that holds only the view's heads.
        if (command.savesActivityPlace())
            saveActivityPlace();
    }
    // Runs after the inner busy request is released but while any bracket is still held.
    command.accept(*execVoyager);
}

bool CNOLGridExecutor::Impl::testToolMessage(const NOLAPP::CNOLCmdSilkTestMsg& command) {
    return silkTest && silkTest->handleTestMessage(command);
}

// Answers a status query by pointing the status voyager at the caller's target, then letting the
// command visit it.
void CNOLGridExecutor::Impl::handleUpdate(CNOLCommand& command, NOLAPP::IActionUpdate* target) {
    // An executor over nothing answers nothing: the query travels on.
    if (!gridCtrl || !view)
        return;
    statusVoyager->setStatusTarget(target);
    command.accept(*statusVoyager);
}

// Records where the user works. With instances selected, it builds a design path from the head
// block's path plus the selected head's component indexes, and gives that path to the controller.
// With a one-axis selection it sets the view's activity place to the first selected head instead.
void CNOLGridExecutor::Impl::saveActivityPlace() {
    CNOLSelectionHandler* handler = selection();
    // Only the executor's own sheet records a place.
    if (!handler || !view || !isOwnSheet())
        return;
    int head = 0;
    if (handler->isSelectionType(CNOLSelectionHandler::SEL_INSTANCES)) {
        const CNOLGViewCell* selected = nullptr;
        if (!handler->getFirstSelectedHead(CNOLSelectionHandler::SEL_INSTANCES, head) ||
            !(selected = view->getHeadId(head)))
            return;
        std::vector<CNOLObjectUID> uids;
        // Example: a head block path of [2,5] and a component whose UIDs convert to the index 7
        // give the path [2,5,7].
        view->getUIDsPathForComponent(selected, uids);
        DL::SrcUIDPath path;
        if (headBlock)
            path.first = headBlock->getPath();
        Quarry::ListT<Quarry::Index> indexes;
        if (const DL::CNOLData* provider = data())
            provider->convertUIDsToIndexes(uids, indexes);
        for (const Quarry::Index& index : indexes)
            path.first.Add(index);
        // A read-only sheet builds the path but does not hand it to the controller.
        if (!isReadOnly())
            if (NOLCTRL::CNOLController* ctrl = controller())
                ctrl->setLocationPath(path);
    } else if (handler->isSelectionType(CNOLSelectionHandler::SEL_ONE_AXIS)) {
        std::vector<int> heads;
        // Short-circuit: signal heads are asked for only when the instance query returns false.
        if (handler->getSelectedHeads(CNOLSelectionHandler::SEL_INSTANCES, heads) ||
            handler->getSelectedHeads(CNOLSelectionHandler::SEL_SIGNALS, heads))
            view->setActivityPlace(heads.front());
    }
}

// Refreshes the controller's data, unless the sheet is read-only, and then repaints the grid,
// unless it is closing. It always returns true, so handlers can return its result.
bool CNOLGridExecutor::Impl::refreshData() {
    if (!isReadOnly())
        if (NOLCTRL::CNOLController* ctrl = controller())
            ctrl->RefreshData();
    if (!isClosing())
        gridCtrl->refresh();
    return true;
}

// Returns 0 when there is no grid, no adapter or no focus cell; otherwise it returns the head id
// under the focus cell.
int CNOLGridExecutor::Impl::currentHead() {
    SFocusCell focus;
    if (!gridCtrl || !adapter || !gridCtrl->getFocusCell(focus))
        return 0;
    return adapter->getHeadIdAt(focus.cell);
}

// Returns a default UID when there is no adapter. With no focus, head 0 is looked up.
CNOLObjectUID CNOLGridExecutor::Impl::currentHeadUID() {
    CNOLObjectUID uid;
    if (adapter)
        adapter->getHeadUID(uid, currentHead());
    return uid;
}

// ---- Starting an edit ----

bool CNOLGridExecutor::Impl::startCellEdit(const SEditPosition& position, bool forceLine, int editKind) {
    // Opens an in-cell editor and returns false whenever it refuses. It refuses on a read-only
    // sheet, a missing adapter or grid, a refused data-busy request, an invalid, read-only or
    // foreign-locked cell, a cell kind of 0, or a header the controller won't rename.
    if (isReadOnly() || !adapter || !gridCtrl)
        return false;
    DL::CNOLData* provider = data();
    if (!provider || !provider->dataBusyRequest(kBusyEditStart))
        return false;
    // Once the busy request is granted, this guard releases it on every return below, including
    // the returns of the start calls.
    struct SRelease {
        DL::CNOLData* provider;
        ~SRelease() { provider->dataBusyRelease(); }
    } release{provider};

    const SCellId& cell = position.cell;
    const CNOLGViewCell* item = adapter->getCellAt(cell);
    if (!item || !item->isValid() || item->isReadOnly() || item->isLocked() == DL::CNOLDsgnObj::LOCK_OTHER_CLIENT)
        return false;
    NOLVIEWS::SNOLGGraphCell graph;
    item->getGraphAttr(graph);
    if (graph.m_cellKind == 0)
        return false;
    // A header without a design object, holding the default UID, may always be edited; any other
    // header needs rename permission.
    if (cell.isHeader()) {
        const CNOLObjectUID uid = item->getDsgnObjUID();
        NOLCTRL::CNOLController* ctrl = controller();
        if (uid != CNOLObjectUID() && (!ctrl || !ctrl->canRenameObject(uid)))
            return false;
    }
    // A connection cell opens a value list unless forceLine is set: startLineEdit passes true,
    // startComboEdit passes false.
    const bool wantList = graph.m_cellKind == NOLVIEWS::SNOLGGraphCell::CELL_CONNECTION && !forceLine;

    // The old focus is normalized and stored in the session before the focus moves, so the session
    // knows the focus that came before the edit.
    SFocusCell previous;
    gridCtrl->getFocusCell(previous);
    gridCtrl->normalizeCell(previous);
    SFocusCell edited = toFocus(position);
    gridCtrl->normalizeCell(edited);
    editSession->setPreviousFocus(toPosition(previous));
    gridCtrl->setFocusCell(edited);
    view->setActivityPlace(item->getID());

    // A connection cell with only one value still gets the line editor.
    if (wantList && item->getNumValues() > 1) {
        // The item's values are sorted in place before they are read, so the list shows them in
        // the adapter's order.
        adapter->sortCell(const_cast<CNOLGViewCell&>(*item), cell);
        CNOLObjectUID instance;
        CNOLObjectUID signal;
        adapter->getCellUIDs(cell, instance, signal);
        // Only a body cell whose instance is a Fub gets the Fub value list; headers and other
        // instances get the plain list.
        const int kind = !cell.isHeader() && DL::CNOLDsgnFub::isType.isUIDOfType(instance)
                             ? CNOLGridEditSession::kindFubValueList
                             : CNOLGridEditSession::kindValueList;
        std::vector<std::string> values(item->getNumValues());
        for (unsigned i = 0; i < values.size(); ++i)
            item->getValue(values[i], i);
        return editSession->startList(toPosition(edited), kind, values);
    }
    // The line editor starts from the item's pure name.
    return editSession->startLine(toPosition(edited), editKind, true, item->getPureName());
}

// Opens the filter drop-down at a position. Like startCellEdit, it stores the normalized previous
// focus first. The values are collected before onRefresh, and the edit-start arming is cleared
// only after the list has opened.
void CNOLGridExecutor::Impl::openFilterList(const SEditPosition& position) {
    if (!gridCtrl)
        return;
    SFocusCell previous;
    gridCtrl->getFocusCell(previous);
    gridCtrl->normalizeCell(previous);
    editSession->setPreviousFocus(toPosition(previous));
    SFocusCell filterCell = toFocus(position);
    gridCtrl->normalizeCell(filterCell);
    gridCtrl->setFocusCell(filterCell);
    std::vector<std::string> values;
    collectFilterValues(filterCell.cell, values);
    gridCtrl->onRefresh();
    editSession->startList(toPosition(filterCell), CNOLGridEditSession::kindFilterList, values);
    gridCtrl->setEditStartArmed(false);
}

// Fills out with "All" followed by the column's distinct values in CStringSortType order. If the
// view, grid or adapter is missing, out stays empty.
void CNOLGridExecutor::Impl::collectFilterValues(const SCellId& cell, std::vector<std::string>& out) {
    out.clear();
    if (!view || !gridCtrl || !adapter)
        return;
    CNOLGViewCellID coords = CNOLGridCtrl::toViewCellId(cell);
    // Row 0 of the cell's column is where the column's filter is looked up.
    coords = CNOLGViewCellID(coords.getColumn(), 0);
    // The head's own filter would hide values: off while they are collected.
    auto* filter = const_cast<NOLVIEWS::CNOLGViewFilter*>(view->isFiltersOn() ? view->getFilterAt(coords) : nullptr);
    if (filter) {
        filter->setActive(false);
        view->setFiltersOn();
    }
    std::vector<std::string> values;
    gridCtrl->collectValues(cell, values);
    CNOLObjectUID headUID;
    adapter->getHeaderUIDAt(headUID, cell);
    // In an attribute column each non-empty value is one entry. Other columns split values at
    // blanks: "A B" gives "A" and "B", and a trailing blank adds nothing.
    const bool property = DL::CNOLDsgnAttr::isType.isUIDOfType(headUID);
    // The set drops duplicates, and the stable sort then puts the entries in CStringSortType
    // order.
    std::set<std::string> entries;
    for (const std::string& value : values) {
        if (property) {
            if (!value.empty())
                entries.insert(value);
            continue;
        }
        std::string::size_type start = 0;
        for (std::string::size_type blank = value.find(' '); blank != std::string::npos;
             blank = value.find(' ', start)) {
            entries.insert(value.substr(start, blank - start));
            start = blank + 1;
        }
        if (start < value.size())
            entries.insert(value.substr(start));
    }
    // The filter is switched back on before sorting, so the view is filtered again even on the
    // path that finds few values.
    if (filter) {
        filter->setActive(true);
        view->setFiltersOn();
    }
    std::vector<std::string> sorted(entries.begin(), entries.end());
    const CStringSortType sorter;
    std::stable_sort(sorted.begin(), sorted.end(), NOLVIEWS::CCompareTypeRef<std::string>(&sorter));
    // "All" always comes first and is never sorted in with the values.
    out.push_back("All");
    out.insert(out.end(), sorted.begin(), sorted.end());
}

// ---- Committing ----

bool CNOLGridExecutor::Impl::commitCellEdit(const SCellId& cell, const std::string& oldText, const std::string& newText,
                                            bool entryRow) {
    // The data stays locked from here until the SRefresh guard unlocks it, and the bracket's
    // destructor unlocks it again afterwards.
    if (gridCtrl)
        gridCtrl->setDataLocked(true);
    // Declared first so that it goes last: the refresh runs inside the bracket.
    CBusyBracket bracket(*this, busyCommit);
    struct SRefresh {
        Impl& impl;
        ~SRefresh() {
            if (impl.gridCtrl)
                impl.gridCtrl->setDataLocked(false);
            // An edit's locks go first, so that this one refresh shows the change and the unlock.
            if (impl.editSession)
                impl.editSession->releaseLocksForCommit();
            impl.refreshData();
        }
    } refresh{*this};
    // Every return below, even the early false, runs the refresh guard and then the bracket.
    if (cell.isHeader()) {
        // Compared before stripping, so "$A$" against "A" still counts as a change; renameFromCell
        // then checks the stripped text.
        if (newText == oldText)
            return false;
        const std::string text = stripDollarSigns(newText);
        return entryRow ? addFromEntryRow(text) : renameFromCell(cell, text);
    }
    return changeSelectedConnectionCells(newText);
}

// Executes the add that the entry row was opened for, using the owner stored with setAddOwner. It
// returns false for empty text, a missing controller or any other edit kind.
bool CNOLGridExecutor::Impl::addFromEntryRow(const std::string& text) {
    NOLCTRL::CNOLController* ctrl = controller();
    if (text.empty() || !ctrl)
        return false;
    const CNOLObjectUID owner = editSession->getAddOwner();
    switch (editSession->getEditKind()) {
    case CNOLGridEditSession::kindAddNet:
    // A rip-nets entry adds a net, just as an add-net entry does.
    case CNOLGridEditSession::kindRipNets:
        return ctrl->executeAddNetCommand(text, owner);
    case CNOLGridEditSession::kindAddBus:
        return ctrl->executeAddBusCommand(text, owner);
    case CNOLGridEditSession::kindAddPort:
        // The session's prefix goes before the typed name: a prefix "P_" and the text "CLK" add
        // the port "P_CLK".
        return ctrl->executeAddPortCommand(editSession->getPrefix() + text, owner);
    default:
        return false;
    }
}

bool CNOLGridExecutor::Impl::renameFromCell(const SCellId& cell, const std::string& text) {
    NOLCTRL::CNOLController* ctrl = controller();
    const CNOLGViewCell* item = adapter ? adapter->getCellAt(cell) : nullptr;
    if (isReadOnly() || !ctrl || !item)
        return false;
    std::string name;
    item->getName(name);
    // No rename happens when the text equals the current name with its suffix stripped, or when
    // the text is empty.
    if (text.empty() || NOLHELPER::stripNameSuffix(name) == text)
        return false;
    const CNOLObjectUID uid = item->getDsgnObjUID();
    // An item without a design object, whose UID is the default one, is never renamed.
    return uid != CNOLObjectUID() && ctrl->renameObject(uid, text);
}

// Writes one text into every selected body cell inside a single history group, so a single undo
// reverts the whole change. It returns true if any cell changed, and false when the selection is
// not a cell selection.
bool CNOLGridExecutor::Impl::changeSelectedConnectionCells(const std::string& text) {
    CNOLSelectionHandler* handler = selection();
    if (!handler || !handler->isSelectionType(CNOLSelectionHandler::SEL_CELLS))
        return false;
    CNOLSelectionHandler::CellList cells;
    handler->getBodyCells(cells);
    NOLHISTORY::CNOLHistory* group = history();
    if (group)
        group->beginGroup();
    bool changed = false;
    for (const CNOLGViewCellID& id : cells)
        changed = changeConnectionCell(CNOLSelectionHandler::toCellId(id), text) || changed;
    if (group)
        group->endGroup();
    return changed;
}

// Changes one connection cell through a CNOLConnectionCommand, using the signal and instance heads
// that cross at the cell. It needs both heads, a controller and a writable cell.
bool CNOLGridExecutor::Impl::changeConnectionCell(const SCellId& cell, const std::string& text) {
    NOLCTRL::CNOLController* ctrl = controller();
    const CNOLGViewCell* item = adapter ? adapter->getCellAt(cell) : nullptr;
    if (!ctrl || !item || item->isReadOnly())
        return false;
    std::string oldText;
    item->getCurrValue(oldText);
    const CNOLGViewCell* instance = adapter->getInstanceHeadAt(cell);
    const CNOLGViewCell* signal = adapter->getSignalHeadAt(cell);
    if (!instance || !signal)
        return false;
    // With no app there is no output, and the command gets null.
    NOLOUTPUT::CNOLOutput* output = NOLAPP::CNOLApp::exists() ? NOLAPP::CNOLApp::instance()->getOutput() : nullptr;
    CNOLConnectionCommand command(ctrl, data(), output);
    const bool applied = command.apply(signal->getDsgnObjUID(), instance->getDsgnObjUID(), oldText, text);
    // Counts each change the connection command refused.
    if (!applied)
        ++refusedCellChanges;
    return applied;
}

// Adds an empty head to type the name of a new port, net or bus into. A port becomes an instance
// head under the head's parent, and the other kinds become signal heads. The focus moves to the
// new head, the head is placed beside headId, and an edit starts there.
bool CNOLGridExecutor::Impl::addEntryRow(const std::string& name, int headId, int editKind,
                                         const CNOLObjectUID& owner) {
    if (!view || !adapter || !gridCtrl)
        return false;
    const bool port = editKind == CNOLGridEditSession::kindAddPort;
    int parent = 0;
    if (port) {
        const int parentId = adapter->getParentId(headId);
        // Example: head 12 with parent 4 gives parent 4; a top-level head 4, whose parent is 0,
        // gives 4 itself.
        parent = parentId != 0 ? parentId : headId;
    }
    if (view->createEmptyHead(name, headId, parent, port ? CNOLGView::HEAD_INSTANCE : CNOLGView::HEAD_SIGNAL)) {
        const int emptyHead = view->getEmptyHead();
        SFocusCell focus;
        gridCtrl->getFocusCell(focus);
        // Resolves the viewport on the axis the new head sits on, port heads on the instance axis.
        gridCtrl->resolveCell(focus.viewport, focus.viewport, port);
        adapter->headToCellId(focus.cell, emptyHead, port);
        reorderHeads(headId, {emptyHead},
                     port ? CNOLSelectionHandler::SEL_INSTANCES : CNOLSelectionHandler::SEL_SIGNALS, false);
        gridCtrl->recalcOrder();
        startCellEdit(toPosition(focus), false, editKind);
    }
    // Runs even when no empty head was created, and the function still returns true.
    refreshData();
    // Stored after the edit starts; addFromEntryRow reads it back when the entry commits.
    editSession->setAddOwner(owner);
    return true;
}

// Selects the head's header cell and starts a plain edit there. It returns false for an unknown
// head or when the edit is refused.
bool CNOLGridExecutor::Impl::editHeadName(int headId, bool instanceAxis) {
    if (!adapter || !gridCtrl || !adapter->getHead(headId))
        return false;
    SCellId cell;
    adapter->headToCellId(cell, headId, instanceAxis);
    gridCtrl->selectCell(cell);
    SFocusCell focus{kInvalid, cell};
    // kInvalid is the starting viewport that resolveCell replaces with the viewport showing the
    // cell on this axis.
    gridCtrl->resolveCell(focus.viewport, kInvalid, instanceAxis);
    return startCellEdit(toPosition(focus), false, CNOLGridEditSession::kindPlain);
}

// ---- Command handlers of cell editing ----

bool CNOLGridExecutor::Impl::startLineEdit() {
    SFocusCell focus;
    // Refuses when there is no focus cell or when the adapter reports the cell as read-only.
    if (!gridCtrl || !adapter || !gridCtrl->getFocusCell(focus) || adapter->isReadOnlyCell(focus.cell))
        return false;
    // forceLine is true, so even a connection cell opens as a line editor.
    return startCellEdit(toPosition(focus), true, CNOLGridEditSession::kindPlain);
}

bool CNOLGridExecutor::Impl::startComboEdit() {
    SFocusCell focus;
    if (!gridCtrl || !adapter || !gridCtrl->getFocusCell(focus) || adapter->isReadOnlyCell(focus.cell))
        return false;
    // forceLine is false, so a connection cell with several values opens as a list.
    return startCellEdit(toPosition(focus), false, CNOLGridEditSession::kindPlain);
}

bool CNOLGridExecutor::Impl::startFilterEdit() {
    SFocusCell focus;
    if (!gridCtrl)
        return false;
    gridCtrl->getFocusCell(focus);
    openFilterList(toPosition(focus));
    return true;
}

// For each writable connect-pin body cell in the selection, it writes either "+" or an empty value
// through changeSelectedConnectionCells. It refreshes only when such a cell was found and always
// returns true.
bool CNOLGridExecutor::Impl::toggleConnectPins() {
    CNOLSelectionHandler* handler = selection();
    if (!handler || !adapter)
        return true;
    CNOLSelectionHandler::CellList cells;
    handler->getBodyCells(cells);
    bool handled = false;
    for (const CNOLGViewCellID& id : cells) {
        const SCellId cell = CNOLSelectionHandler::toCellId(id);
        if (!cell.isValid() || cell.isHeader() || !adapter->isConnectPinCell(cell))
            continue;
        const CNOLGViewCell* item = adapter->getCellAt(cell);
        if (!item || item->isReadOnly())
            continue;
        std::string value;
        item->getCurrValue(value);
        // A cell showing "+" gets an empty value; any other value gets "+".
        changeSelectedConnectionCells(value == "+" ? "" : "+");
        handled = true;
    }
    if (handled)
        refreshData();
    return true;
}

// ---- The executor ----

CNOLGridExecutor::CNOLGridExecutor(CNOLGridCtrl* gridCtrl, NOLAPP::CNOLHeadBlock* headBlock, CNOLGView* view,
                                   CNOLGridAdapter* adapter)
    : m_impl(std::make_unique<Impl>(this, gridCtrl, headBlock, view, adapter)) {
    // Impl is registered through setDelegate here, and the destructor hands it to removeChild
    // while m_impl still owns it, since the destructor body runs before members are destroyed.
    setDelegate(m_impl.get());
}

// Everything is null: the helpers are still built, handleUpdate answers nothing, and handle
// returns at once if isClosing reports it.
CNOLGridExecutor::CNOLGridExecutor() : CNOLGridExecutor(nullptr, nullptr, nullptr, nullptr) {}

CNOLGridExecutor::~CNOLGridExecutor() {
    removeChild(m_impl.get());
}

// Any nonzero forceLine counts as true; the third argument is not used.
void CNOLGridExecutor::startCellEdit(const SEditPosition& position, int forceLine, int, int editKind) {
    m_impl->startCellEdit(position, forceLine != 0, editKind);
}

void CNOLGridExecutor::openFilterList(const SEditPosition& position) {
    m_impl->openFilterList(position);
}

bool CNOLGridExecutor::commitCellEdit(const SCellId& cell, const std::string& oldText, const std::string& newText,
                                      bool entryRow) {
    return m_impl->commitCellEdit(cell, oldText, newText, entryRow);
}

bool CNOLGridExecutor::changeConnectionCell(const SCellId& cell, const std::string& text) {
    return m_impl->changeConnectionCell(cell, text);
}

bool CNOLGridExecutor::changeSelectedConnectionCells(const std::string& text) {
    return m_impl->changeSelectedConnectionCells(text);
}

bool CNOLGridExecutor::addEntryRow(const std::string& name, int headId, int editKind, const CNOLObjectUID& owner) {
    return m_impl->addEntryRow(name, headId, editKind, owner);
}

bool CNOLGridExecutor::editHeadName(int headId, bool instanceAxis) {
    return m_impl->editHeadName(headId, instanceAxis);
}

bool CNOLGridExecutor::isEditing() const {
    // The executor is editing exactly while its edit session is active.
    return m_impl->editSession->isActive();
}

CNOLGridEditSession* CNOLGridExecutor::getEditSession() const {
    return m_impl->editSession.get();
}

bool CNOLGridExecutor::refreshData() {
    return m_impl->refreshData();
}

bool CNOLGridExecutor::dropAt(const SCellId& cell) {
    return m_impl->dropAt(cell);
}

void CNOLGridExecutor::beginDrag(int kind) {
    m_impl->beginDrag(kind);
}

bool CNOLGridExecutor::canDropAt(const SCellId& cell) {
    return m_impl->canDropAt(cell);
}

bool CNOLGridExecutor::startDrag() {
    return m_impl->startDrag();
}

bool CNOLGridExecutor::resizeColumn(int headId, unsigned oldWidth, unsigned newWidth) {
    // The unsigned sizes are cast to int before they reach Impl.
    return m_impl->resizeColumn(headId, static_cast<int>(oldWidth), static_cast<int>(newWidth));
}

bool CNOLGridExecutor::resizeRow(int headId, unsigned oldHeight, unsigned newHeight) {
    return m_impl->resizeRow(headId, static_cast<int>(oldHeight), static_cast<int>(newHeight));
}

bool CNOLGridExecutor::autofitColumn(int headId) {
    return m_impl->autofitColumn(headId);
}

bool CNOLGridExecutor::autofitRow(int headId) {
    return m_impl->autofitRow(headId);
}

bool CNOLGridExecutor::expandChildren(int headId, int pins) {
    // Any nonzero pins counts as true; collapseChildren does the same.
    return m_impl->expandChildren(headId, pins != 0);
}

bool CNOLGridExecutor::collapseChildren(int headId, int pins) {
    return m_impl->collapseChildren(headId, pins != 0);
}

bool CNOLGridExecutor::dropPartAt(const SCellId& cell, void* request) {
    // A null request returns false without reaching Impl; any other request is read as an
    // SNOLPartDropRequest.
    return request && m_impl->dropPartAt(cell, *static_cast<const SNOLPartDropRequest*>(request));
}

bool CNOLGridExecutor::placePartByName(int headId, const std::string& name, bool select) {
    return m_impl->placePartByName(headId, name, select);
}

bool CNOLGridExecutor::placeParts(int headId, const SNOLPartDropRequest& request, bool select) {
    return m_impl->placeParts(headId, request, select);
}

void CNOLGridExecutor::showContextMenu(const SCellId& cell, const lt::gui::CPoint& screenPoint) {
    // The status cache is cleared at once, with now set to true, so the menu does not show command
    // states cached before it opened.
    invalidateCommandStatus(true);
    m_impl->contextMenu->show(cell, screenPoint);
}

void CNOLGridExecutor::registerReplaceSymbolHandler(bool active) {
    m_impl->registerReplaceSymbolHandler(active);
}

void CNOLGridExecutor::beginUndoGroup() {
    // With no sheet history, neither the grouping calls nor cancelUndoGroup do anything.
    if (NOLHISTORY::CNOLHistory* history = m_impl->history())
        history->beginGroup();
}

void CNOLGridExecutor::endUndoGroup() {
    if (NOLHISTORY::CNOLHistory* history = m_impl->history())
        history->endGroup();
}

bool CNOLGridExecutor::cancelUndoGroup() {
    NOLHISTORY::CNOLHistory* history = m_impl->history();
    if (!history)
        return true;
    // Inside an open group the controller's undo walks back only what that group recorded, in one transaction,
    // and drops it instead of offering it for redo.
    NOLCTRL::CNOLController* ctrl = m_impl->controller();
    // True when there is no controller or nothing to undo; otherwise it is the controller's undo
    // result. The group is closed afterwards in every case.
    const bool undone = !ctrl || !history->canUndo() || ctrl->undo();
    history->endGroup();
    return undone;
}

void CNOLGridExecutor::focusActivityCell(std::vector<CNOLGViewCellID>& cells) {
    m_impl->focusActivityCell(cells);
}

void CNOLGridExecutor::invalidateCommandStatus(bool now) {
    // Without an app there is no cache to clear.
    if (!NOLAPP::CNOLApp::exists())
        return;
    if (NOLAPP::IStatusCache* cache = NOLAPP::CNOLApp::instance()->getStatusCache())
        cache->invalidate(now);
}

CNOLReplaceSym* CNOLGridExecutor::getReplaceSymbolCallback() const {
    return m_impl->replaceSym.get();
}

// Turns the host's replace request into a CNOLCmdReplaceSym and runs it through the owner. Null
// names become empty strings, any nonzero flag becomes true, and the two uint32 arguments are
// ignored.
bool CNOLReplaceSym::replaceSelected(const char* symbolName, std::uint32_t, const char* secondName, std::uint32_t,
                                     unsigned char flag1, unsigned char flag2, unsigned char flag3, int flag4) {
    NOLAPP::CNOLCmdReplaceSym command;
    command.symbolName = symbolName ? symbolName : "";
    command.secondName = secondName ? secondName : "";
    command.flag1 = flag1 != 0;
    command.flag2 = flag2 != 0;
    command.flag3 = flag3 != 0;
    command.flag4 = flag4 != 0;
    // The host calls in: nothing may leave here.
    return NOLAPP::guarded("replace symbol", false, [&] {
        m_owner->execute(command);
        // The answer is whether running the command marked it handled.
        return command.isHandled();
    });
}

} // namespace NOL::GRIDCTRL
