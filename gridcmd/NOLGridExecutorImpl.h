#pragma once

// The grid command executor's implementation, shared by the files that hold its handler families. Not for the
// executor's callers.

// The view (and with it the data layer) before the window system's headers, whose SEVERITY_ERROR macro its error
// header would meet.
#include "views/NOLGView.h"

#include "app/NOLCommands.h"
#include "app/NOLHeadBlock.h"
#include "controller/NOLController.h"
#include "datastore/NOLData.h"
#include "grid/NOLGridContextMenu.h"
#include "grid/NOLGridCtrl.h"
#include "gridcmd/NOLGridEditSession.h"
#include "gridcmd/NOLGridExecutor.h"
#include "gridcmd/NOLGridResizeFunc.h"
#include "gridcmd/NOLStatusVoyager.h"
#include "history/NOLHistory.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace NOL::GRIDCTRL {

class CNOLSelectionHandler;

class CNOLGridExecutor::Impl : public NOLAPP::CCmdDispatcher {
public:
    // What a drag carries (drag and drop of heads).
    struct SNOLGridDragState {
        int kind = 0;
        bool external = false;
        bool pinsOrPorts = false;
        bool foreignEditor = false;
    };

    // Where the first of the selected heads of one axis was shown: its row position (rows) or column position
    // (columns), the other 0.
    struct SNOLSelectionAnchor {
        int rowPosition = 0;
        int columnPosition = 0;
        bool found = false;
    };

    // Runs each command class's handler.
    class CExecVoyager;
    // Runs the edit commands inside an open cell editor.
    class CEditCommandsVoyager;

    Impl(CNOLGridExecutor* owner, CNOLGridCtrl* gridCtrl, NOLAPP::CNOLHeadBlock* headBlock, NOLVIEWS::CNOLGView* view,
         CNOLGridAdapter* adapter);
    ~Impl() override;

    void handle(NOLAPP::CNOLCommand& command) override;
    void handleUpdate(NOLAPP::CNOLCommand& command, NOLAPP::IActionUpdate* target) override;
    // Once activated by the executor it stays active.
    void deactivate() override {}

    // The busy bracket: the wait cursor and the data-busy lock with a code while it lives; at its end the grid's
    // data lock cleared, the arrow cursor, and the lock released when it was granted.
    class CBusyBracket {
    public:
        CBusyBracket(Impl& impl, int code);
        ~CBusyBracket();
        CBusyBracket(const CBusyBracket&) = delete;
        CBusyBracket& operator=(const CBusyBracket&) = delete;

    private:
        Impl& m_impl;
        bool m_granted = false;
    };

    NOLCTRL::CNOLController* controller() const { return headBlock ? headBlock->getController() : nullptr; }
    NOLHISTORY::CNOLHistory* history() const { return headBlock ? headBlock->getHistory() : nullptr; }
    NOLDATALAYER::CNOLData* data() const {
        return view ? const_cast<NOLDATALAYER::CNOLData*>(view->getDataProvider()) : nullptr;
    }
    CNOLSelectionHandler* selection() const { return gridCtrl ? gridCtrl->getSelectionHandler() : nullptr; }
    bool isReadOnly() const { return !view || view->isReadOnly(); }
    bool isClosing() const { return !gridCtrl || gridCtrl->isClosing(); }
    bool isOwnSheet() const { return gridCtrl && gridCtrl->getSheet() && gridCtrl->getSheet()->getExecutor() == owner; }
    int currentHead();
    NOLDATALAYER::CNOLObjectUID currentHeadUID();
    void saveActivityPlace();
    bool refreshData();

    // In-cell editing.
    bool startCellEdit(const SEditPosition& position, bool forceLine, int editKind);
    void openFilterList(const SEditPosition& position);
    void collectFilterValues(const NGrid::SCellId& cell, std::vector<std::string>& out);
    bool commitCellEdit(const NGrid::SCellId& cell, const std::string& oldText, const std::string& newText,
                        bool entryRow);
    bool addFromEntryRow(const std::string& text);
    bool renameFromCell(const NGrid::SCellId& cell, const std::string& text);
    bool changeSelectedConnectionCells(const std::string& text);
    bool changeConnectionCell(const NGrid::SCellId& cell, const std::string& text);
    bool addEntryRow(const std::string& name, int headId, int editKind, const NOLDATALAYER::CNOLObjectUID& owner);
    bool editHeadName(int headId, bool instanceAxis);
    bool startLineEdit();
    bool startComboEdit();
    bool startFilterEdit();
    bool toggleConnectPins();

    // The view, sizing and selection commands (NOLGridViewCommands.cpp).
    bool unselectAll(const NOLAPP::CNOLCmdUnselectAll& command);
    bool selectHeadsInternal(const NOLAPP::CNOLCmdSelectObjectInternal& command);
    bool selectObjectsFromHost(const NOLAPP::CNOLCmdSelectObject& command);
    bool applySettings();
    bool expandPins();
    bool collapsePins();
    bool autofitSelection();
    bool expandSelection(const NOLAPP::CNOLCmdExpand& command);
    bool collapseSelection(const NOLAPP::CNOLCmdCollapse& command);
    bool sortHeads(const NOLAPP::CNOLCmdSort& command);
    bool toggleIncomingAsHidden();
    bool selectConnectedHeads();
    bool toggleView();
    bool unhideSelectedHeads();
    bool hideSelectedHeads();
    bool selectAllInGrid();
    bool unhideAll();
    bool toggleShowHidden();
    bool clearFilters();

    // Sizes, fitting and expansion, as the grid's data-command source asks for them; each resize is a step of the
    // block's history.
    bool resizeColumn(int headId, int oldWidth, int newWidth);
    bool resizeRow(int headId, int oldHeight, int newHeight);
    bool autofitColumn(int headId);
    bool autofitRow(int headId);
    bool expandChildren(int headId, bool pins);
    bool collapseChildren(int headId, bool pins);
    // An old size of -1 takes the head's stored size.
    bool setColumnWidth(int headId, int oldWidth, int newWidth);
    bool setRowHeight(int headId, int oldHeight, int newHeight);
    bool autofitColumnHead(int headId);
    bool autofitRowHead(int headId);
    void focusActivityCell(std::vector<NOLVIEWS::CNOLGViewCellID>& cells);
    // The shared bodies of the column and row operations, of expansion and of hiding.
    bool setHeadSize(int headId, int oldSize, int newSize, bool column);
    bool resizeHead(int headId, int oldSize, int newSize, bool column);
    bool autofitHead(int headId, bool column);
    bool expandSelectedHeads(bool all, bool pins, bool expand);
    // The head when its children (or pins) may change: not the filter head, nor without pins an always-expanded one.
    NOLVIEWS::CNOLGViewCell* expandableHead(int headId, bool pins);
    void showSelectedHeads(int axis, bool show);

    // The first selected head of one axis in display order, and the place of a header cell to reselect after the
    // heads moved.
    int getFirstSelectedHeadHandle(bool& rows);
    NGrid::SCellId getCellAtPosition(int rowPosition, int columnPosition);
    SNOLSelectionAnchor getSelectionAnchor();
    void restoreSelectionAnchor(const SNOLSelectionAnchor& anchor);
    // Moves the current cell to the header cell of its head's nearest visible ancestor when its head is hidden.
    void keepCurrentCellVisible(bool columns);
    // Later: the clipboard and connectivity exchange commands.
    bool exportConnectivity() { return false; }
    bool importConnectivity() { return false; }
    bool copyEntireTable() { return false; }
    bool pasteSelection() { return false; }
    bool copySelection() { return false; }
    bool cutSelection() { return false; }
    // Later: the hierarchy, symbol and reuse commands.
    bool loadIntoCatalog() { return false; }
    bool dissolveReuseBlock() { return false; }
    bool clearBackups() { return false; }
    bool backupBlocks() { return false; }
    bool clearHighlights() { return false; }
    bool afterUpdateSymbol() { return false; }
    bool updateSymbols() { return false; }
    bool replaceSelectedSymbols() { return false; }
    bool openReplaceSymbolDialog() { return false; }
    bool pushIntoBlock() { return false; }
    bool showProperties() { return false; }
    bool pushToVerilog() { return false; }
    bool pushToVhdl() { return false; }
    bool addHdlModel() { return false; }
    bool gotoHdlDesign() { return false; }
    // Later: the creation and structure commands.
    bool deleteSelection() { return false; }
    bool ungroupSelection() { return false; }
    bool groupSelection() { return false; }
    bool ripBusIntoNets() { return false; }
    bool addMissingBlockPorts() { return false; }
    bool splitDiffPairs() { return false; }
    bool createDiffPairs() { return false; }
    bool pushDownToFub() { return false; }
    bool disconnectAll() { return false; }
    bool exposePinsExtended() { return false; }
    bool exposePins() { return false; }
    bool addPort() { return false; }
    bool addBus() { return false; }
    bool addNet() { return false; }
    bool addFub() { return false; }
    // Later: part placement.
    bool addPower() { return false; }
    bool addGround() { return false; }
    // Later: the GUI test tool's messages (a message its handler answers is handled).
    bool testToolMessage() { return false; }
    // The executor's operations whose behaviour joins later answer false.
    bool pending() { return false; }

    SNOLGridDragState dragState;
    std::list<NOLDATALAYER::CNOLObjectUID> createdInstances;
    CNOLGridExecutor* owner;
    std::unique_ptr<CExecVoyager> execVoyager;
    std::unique_ptr<CEditCommandsVoyager> editVoyager;
    std::unique_ptr<CStatusVoyager> statusVoyager;
    NOLVIEWS::CNOLGView* view;
    CNOLGridCtrl* gridCtrl;
    std::unique_ptr<CNOLGridEditSession> editSession;
    NOLAPP::CNOLHeadBlock* headBlock;
    // Column and row resizes as steps of the block's history; none on a sheet without one.
    std::unique_ptr<CNOLCreateUndoFunc> resizeUndoCreator;
    std::unique_ptr<CNOLCreateRedoFunc> resizeRedoCreator;
    std::unique_ptr<NOLHISTORY::CNOLHistoryRecorder> resizeRecorder;
    CNOLGridAdapter* adapter;
    // Later: the test-tool handler (the GUI test tool's messages).
    std::unique_ptr<CNOLReplaceSym> replaceSym;
    std::unique_ptr<CNOLGridContextMenu> contextMenu;
    // Later: the HDL manager.
};

} // namespace NOL::GRIDCTRL
