#pragma once

// The grid command executor's implementation, shared by the files that hold its handler families. Not for the
// executor's callers.

// The view (and with it the data layer) before the window system's headers, whose SEVERITY_ERROR macro its error
// header would meet.
#include "views/NOLGView.h"

#include "app/NOLCommands.h"
#include "app/NOLHdlManager.h"
#include "app/NOLHeadBlock.h"
#include "controller/NOLController.h"
#include "datastore/NOLData.h"
#include "grid/NOLGridAdapter.h"
#include "grid/NOLGridContextMenu.h"
#include "grid/NOLGridCtrl.h"
#include "gridcmd/NOLGridEditSession.h"
#include "gridcmd/NOLGridExecutor.h"
#include "gridcmd/NOLGridResizeFunc.h"
#include "gridcmd/NOLGridSilkTestHandler.h"
#include "gridcmd/NOLPartDropRequest.h"
#include "gridcmd/NOLStatusVoyager.h"
#include "history/NOLHistory.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace NOL::GRIDCTRL {

class CNOLSelectionHandler;

// A group of the block's history that closes on every way out; none without a history.
class CHistoryGroup {
public:
    explicit CHistoryGroup(NOLHISTORY::CNOLHistory* history) : m_history(history) {
        if (m_history)
            m_history->beginGroup();
    }
    ~CHistoryGroup() {
        if (m_history)
            m_history->endGroup();
    }
    CHistoryGroup(const CHistoryGroup&) = delete;
    CHistoryGroup& operator=(const CHistoryGroup&) = delete;

private:
    NOLHISTORY::CNOLHistory* m_history;
};

class CNOLGridExecutor::Impl : public NOLAPP::CCmdDispatcher {
public:
    // What a drag carries (drag and drop of heads).
    struct SNOLGridDragState {
        int kind = 0;
        bool external = false;
        bool pinsOrPorts = false;
        bool foreignEditor = false;
    };

    // What a head that heads are dropped on stands for.
    struct SNOLGridDropTarget {
        NOLDATALAYER::CNOLObjectUID block;
        // The head's parent group, or the head's own group when it is an expanded group.
        NOLDATALAYER::CNOLObjectUID group;
        NOLDATALAYER::CNOLObjectUID target;
        bool isBlock = false;
        bool isGroup = false;
        bool intoContainer = false;
        bool isPinOrPort = false;
        bool dropsIntoContainer() const { return isBlock || isGroup || intoContainer; }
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
    // The clipboard and connectivity exchange commands (NOLGridExchangeCommands.cpp).
    bool exportConnectivity(const NOLAPP::CNOLCmdExportConnections& command);
    bool importConnectivity(const NOLAPP::CNOLCmdImportConnections& command);
    bool copyEntireTable();
    bool pasteSelection();
    bool copySelection();
    // Reports false, whatever it did.
    bool cutSelection();
    bool copyInstances();
    bool copyNames();
    bool copySelectionText();
    bool pasteInstances();
    bool pasteClipboardText();
    // The user's choice of a connectivity file (the flag in the middle is not read); false when cancelled.
    static bool askConnectivityFile(bool import, bool unused, std::string& path);
    // The hierarchy, symbol and reuse commands (NOLGridHierarchyCommands.cpp).
    bool loadIntoCatalog(NOLAPP::CNOLCommand& command);
    bool dissolveReuseBlock(NOLAPP::CNOLCommand& command);
    bool clearBackups();
    bool backupBlocks();
    bool clearHighlights();
    bool afterUpdateSymbol();
    bool updateSymbols(NOLAPP::CNOLCommand& command);
    bool replaceSelectedSymbols(NOLAPP::CNOLCmdReplaceSym& command);
    bool openReplaceSymbolDialog(NOLAPP::CNOLCommand& command);
    bool pushIntoBlock(NOLAPP::CNOLCmdPushBlock& command);
    bool showProperties();
    bool pushToVerilog();
    bool pushToVhdl();
    bool addHdlModel();
    bool gotoHdlDesign();
    // The definitions shown checked against the database, the controller refreshed when they were.
    bool checkDefinitions();
    void registerReplaceSymbolHandler(bool active);
    // The block UIDs of the view's top block's head and every head below it.
    void collectShownBlocks(CNOLGridAdapter::UIDSet& out);
    // The creation and structure commands (NOLGridStructureCommands.cpp).
    // A command's status is asked first: a disabled delete does nothing. Without a command it runs as asked.
    bool deleteSelection(NOLAPP::CNOLCommand* command);
    bool deleteSelectedHeads(int kind);
    bool ungroupSelection();
    bool groupSelection();
    bool ripBusIntoNets();
    bool addMissingBlockPorts();
    bool splitDiffPairs();
    bool createDiffPairs();
    bool pushDownToFub();
    bool disconnectAll();
    bool exposePins();
    bool addPort(const NOLAPP::CNOLCmdAddPort& command);
    bool addBus();
    bool addNet();
    bool addFub();
    bool addSignal(int editKind, const NOLDATALAYER::CNOLObjectType& type);
    // Where a new net, bus or port goes: the first selected head (its object and block) or, with nothing selected,
    // the top block; the order head and the block's first visible head (0 when none).
    bool getNewSignalTarget(NOLDATALAYER::CNOLObjectUID& target, NOLDATALAYER::CNOLObjectUID& block, int& orderHead,
                            int& blockHead);
    // The place of a command id in its family's range of 48: 0 to 47.
    static int getCommandVariant(int commandId);
    // The objects of the selected heads of that kind; false on a read-only view or another selection.
    bool getSelectedObjects(int kind, CNOLGridAdapter::UIDSet& out);
    // The objects of the selected heads of one axis without duplicates, and the axis (1 instances, 2 signals).
    bool getUniqueSelectedObjects(int& kind, CNOLGridAdapter::UIDList& out);
    // The expose-pins view of the selected instances of one block, the dialog over it, and on its OK the chosen
    // exposure; false in every case.
    bool exposePinsExtended();
    static CNOLGridExecutor::ExposeDialogRunner& exposeDialogRunner();
    // Drag and drop of heads (NOLGridDragDrop.cpp).
    bool startDrag();
    // A part dragged in from the host.
    void beginDrag(int kind);
    bool canDropAt(const NGrid::SCellId& cell);
    bool dropAt(const NGrid::SCellId& cell);
    // 8 a matrix cell, 0 the corner, 1 an instance head, 2 a signal head.
    int getDropCellKind(const NGrid::SCellId& cell) const;
    bool resolveDropTarget(int headId, SNOLGridDropTarget& out);
    // Whether dropping the heads on the target changes the hierarchy or a group rather than only their order.
    bool isStructuralMove(const std::vector<int>& heads, int targetHead, bool intoContainer);
    // The selected heads of the drag's kind.
    std::vector<int> draggedHeads();
    // The heads take the target's order (0 without a target) and their axis is sorted by order; with autofit each
    // is fitted first.
    void reorderHeads(int targetHead, const std::vector<int>& heads, int axis, bool autofit);
    void setHeadOrder(int order, int headId);
    // Part placement (NOLGridPartPlacement.cpp).
    bool dropPartAt(const NGrid::SCellId& cell, const SNOLPartDropRequest& request);
    bool placePartByName(int headId, const std::string& name, bool select);
    bool placeParts(int headId, const SNOLPartDropRequest& request, bool select);
    bool putPartOnBlock(NOLDATALAYER::CNOLObjectUID& instance, const NOLDATALAYER::CNOLObjectUID& block,
                        const NOLDATALAYER::CNOLObjectUID& component, bool flagAOrB, bool flagB);
    // False when the controller refused a write: the placement is then undone whole.
    bool copyPartProperties(const NOLDATALAYER::CNOLObjectUID& instance, const NOLDATALAYER::CNOLObjectUID& component,
                            const std::string& partNumber, int slot,
                            const std::vector<std::pair<std::string, std::string>>& pairs,
                            const std::string& propertyText, const std::string& projectFile,
                            const std::string& partName, bool reuse);
    bool numberPins(const NOLDATALAYER::CNOLObjectUID& instance, const std::string& partNumber, int slot,
                    const std::string& projectFile, const std::string& partName);
    // False when the instances could not be moved into the target's group.
    bool placeCreatedInstances(const std::list<NOLDATALAYER::CNOLObjectUID>& instances, int targetHead);
    bool addPower(const NOLAPP::CNOLCmdAddPower& command);
    bool addGround(const NOLAPP::CNOLCmdAddGround& command);
    bool addSupplySymbol(int commandId, int listKey);
    // The host project's supply symbol of the kind (9 power, 8 ground) at the position; empty when there is none.
    static std::string getSupplySymbolName(int listKey, int variant);
    // The GUI test tool's messages (a message its handler answers is handled).
    bool testToolMessage(const NOLAPP::CNOLCmdSilkTestMsg& command);
    // The executor's operations whose behaviour joins later answer false.
    bool pending() { return false; }

    SNOLGridDragState dragState;
    std::list<NOLDATALAYER::CNOLObjectUID> createdInstances;
    // Connection cells whose change the design refused, counted so that a paste of many cells can tell.
    int refusedCellChanges = 0;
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
    std::unique_ptr<CNOLReplaceSym> replaceSym;
    std::unique_ptr<CNOLGridContextMenu> contextMenu;
    std::unique_ptr<CNOLGridSilkTestHandler> silkTest;
    std::unique_ptr<CHdlManager> hdlManager;
};

} // namespace NOL::GRIDCTRL
