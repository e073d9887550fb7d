#pragma once

// When each grid command is enabled and checked: the status visitor of one block window's grid command executor.
// Each answered slot reads the grid's selection, the view, the open in-cell edit and the controller's can-queries
// while it holds the data-busy lock (reason 1, or 2 for a rule with a check mark), answers the status target, and
// marks the command handled so that no other dispatcher answers it. A slot left at the base's answers false and
// leaves the target alone: the query travels on. Rules read and change nothing.
//
// User-interface thread only; the executor replaces the target before every query.

#include "app/NOLCommandVoyager.h"
#include "app/NOLExport.h"
#include "grid/NOLProjectDataInfo.h"
#include "model/NOLObjectUID.h"

#include <vector>

namespace NOL {
class CHdlManager;
}
namespace NOL::NOLAPP {
class IActionUpdate;
}
namespace NOL::NOLCTRL {
class CNOLController;
}
namespace NOL::NOLVIEWS {
class CNOLGView;
}

namespace NOL::GRIDCTRL {

class CNOLGridAdapter;
class CNOLGridCtrl;
class CNOLGridExecutor;
class CNOLSelectionHandler;

class NOL_ENGINE_API CStatusVoyager : public NOLAPP::CNOLCommandVoyager {
public:
    // Nothing is owned. The controller is null on a read-only sheet, the HDL manager until the HDL commands join.
    CStatusVoyager(CNOLGridCtrl* gridCtrl, CNOLGridExecutor* owner, NOLVIEWS::CNOLGView* view, CNOLGridAdapter* adapter,
                   NOLCTRL::CNOLController* controller, CHdlManager* hdlManager);
    virtual ~CStatusVoyager();
    CStatusVoyager(const CStatusVoyager&) = delete;
    CStatusVoyager& operator=(const CStatusVoyager&) = delete;

    void setStatusTarget(NOLAPP::IActionUpdate* target) { m_target = target; }

    bool visit(NOLAPP::CNOLCmdLoadIntoCatalogix& command) override;
    bool visit(NOLAPP::CNOLCmdExportConnectionsBackplaneClip& command) override;
    bool visit(NOLAPP::CNOLCmdExportConnectionsBackplaneFile& command) override;
    bool visit(NOLAPP::CNOLCmdExportConnectionsClip& command) override;
    bool visit(NOLAPP::CNOLCmdExportConnectionsFile& command) override;
    bool visit(NOLAPP::CNOLCmdImportConnectionsBackplaneClip& command) override;
    bool visit(NOLAPP::CNOLCmdImportConnectionsBackplaneFile& command) override;
    bool visit(NOLAPP::CNOLCmdImportConnectionsClip& command) override;
    bool visit(NOLAPP::CNOLCmdImportConnectionsFile& command) override;
    bool visit(NOLAPP::CNOLCmdExpandPins& command) override;
    bool visit(NOLAPP::CNOLCmdCollapsePins& command) override;
    bool visit(NOLAPP::CNOLCmdAutofitSelection& command) override;
    bool visit(NOLAPP::CNOLCmdExpand& command) override;
    bool visit(NOLAPP::CNOLCmdCollapse& command) override;
    bool visit(NOLAPP::CNOLCmdSortByRow& command) override;
    bool visit(NOLAPP::CNOLCmdSortByColumn& command) override;
    bool visit(NOLAPP::CNOLCmdSortByTypeAll& command) override;
    bool visit(NOLAPP::CNOLCmdSortByNameAll& command) override;
    bool visit(NOLAPP::CNOLCmdSortByHierarchyAll& command) override;
    bool visit(NOLAPP::CNOLCmdHideIncomingItems& command) override;
    bool visit(NOLAPP::CNOLCmdSliceDice& command) override;
    bool visit(NOLAPP::CNOLCmdToggleView& command) override;
    bool visit(NOLAPP::CNOLCmdEditCopyEntireTable& command) override;
    bool visit(NOLAPP::CNOLCmdEditStartFilter& command) override;
    bool visit(NOLAPP::CNOLCmdEditStartComboBox& command) override;
    bool visit(NOLAPP::CNOLCmdEditStartEditLine& command) override;
    bool visit(NOLAPP::CNOLCmdEditUnhide& command) override;
    bool visit(NOLAPP::CNOLCmdEditHide& command) override;
    bool visit(NOLAPP::CNOLCmdEditSelectAll& command) override;
    bool visit(NOLAPP::CNOLCmdEditRedo& command) override;
    bool visit(NOLAPP::CNOLCmdEditUndo& command) override;
    bool visit(NOLAPP::CNOLCmdEditDelete& command) override;
    bool visit(NOLAPP::CNOLCmdEditPaste& command) override;
    bool visit(NOLAPP::CNOLCmdEditCopy& command) override;
    bool visit(NOLAPP::CNOLCmdEditCut& command) override;
    bool visit(NOLAPP::CNOLCmdUnhideAll& command) override;
    bool visit(NOLAPP::CNOLCmdShowHidden& command) override;
    bool visit(NOLAPP::CNOLCmdFilters& command) override;
    bool visit(NOLAPP::CNOLCmdSmashRB& command) override;
    bool visit(NOLAPP::CNOLCmdBackup& command) override;
    bool visit(NOLAPP::CNOLCmdRollback& command) override;
    bool visit(NOLAPP::CNOLCmdClearHighlights& command) override;
    bool visit(NOLAPP::CNOLCmdAfterUpdateSymbol& command) override;
    bool visit(NOLAPP::CNOLCmdUpdateSym& command) override;
    bool visit(NOLAPP::CNOLCmdReplaceSymDlgOpen& command) override;
    bool visit(NOLAPP::CNOLCmdConnectPin& command) override;
    bool visit(NOLAPP::CNOLCmdUnGroup& command) override;
    bool visit(NOLAPP::CNOLCmdGroup& command) override;
    bool visit(NOLAPP::CNOLCmdRipNet& command) override;
    bool visit(NOLAPP::CNOLCmdAddMissingPorts& command) override;
    bool visit(NOLAPP::CNOLCmdCreateFromDiffPair& command) override;
    bool visit(NOLAPP::CNOLCmdCreateDiffPair& command) override;
    bool visit(NOLAPP::CNOLCmdPushBlock& command) override;
    bool visit(NOLAPP::CNOLCmdProperties& command) override;
    bool visit(NOLAPP::CNOLCmdPushToVerilog& command) override;
    bool visit(NOLAPP::CNOLCmdPushToVHDL& command) override;
    bool visit(NOLAPP::CNOLCmdAddHDLModel& command) override;
    bool visit(NOLAPP::CNOLCmdGotoHdlDesign& command) override;
    bool visit(NOLAPP::CNOLCmdPushDownToFub& command) override;
    bool visit(NOLAPP::CNOLCmdDisconnectAll& command) override;
    bool visit(NOLAPP::CNOLCmdExtExposePins& command) override;
    bool visit(NOLAPP::CNOLCmdExposePins& command) override;
    bool visit(NOLAPP::CNOLCmdAddPower& command) override;
    bool visit(NOLAPP::CNOLCmdAddGround& command) override;
    bool visit(NOLAPP::CNOLCmdAddPort& command) override;
    bool visit(NOLAPP::CNOLCmdAddBus& command) override;
    bool visit(NOLAPP::CNOLCmdAddNet& command) override;
    bool visit(NOLAPP::CNOLCmdAddFub& command) override;

    // The shared predicates of the rules.
    bool isEditing() const;
    bool isSelectionEditable() const;
    bool isBlocked() const;
    bool isTopBlockHeadSelected() const;
    bool canCopy() const;
    bool canDelete() const;
    bool canCut() const;
    bool canPaste() const;
    bool canGroup() const;
    bool canUnGroup() const;
    bool canSmashReuseBlock() const;
    // The instance heads' objects are one object and the HDL manager's test holds for it.
    bool canPushToHdl(bool (CHdlManager::*test)(const NOLDATALAYER::CNOLObjectUID&) const) const;

protected:
    // The data-busy bracket of one answered rule; a test's subclass records the reasons.
    virtual bool requestBusy(int reason);
    virtual void releaseBusy();

private:
    enum { kReasonRule = 1, kReasonChecked = 2 };
    // The heads' graph types that push into a block: either kind, a schematic only, a ZEL block only.
    enum { kGraphBlock = 4, kGraphZel = 5, kGraphSchematic = 6 };

    // An answered rule: busy (reason 1), enabled as the rule says, released, handled.
    template <class Rule>
    bool answer(NOLAPP::CNOLCommand& command, Rule rule);
    // The same with a check mark (reason 2).
    template <class Rule, class Check>
    bool answerChecked(NOLAPP::CNOLCommand& command, Rule rule, Check check);

    CNOLSelectionHandler* selection() const;
    std::vector<int> heads(int type) const;
    std::vector<NOLDATALAYER::CNOLObjectUID> headObjects(int type) const;
    std::vector<NOLDATALAYER::CNOLObjectUID> uniqueHeadObjects(int type) const;
    // The heads of the one selected axis; empty unless heads of exactly one axis are selected.
    std::vector<int> oneAxisHeads() const;
    bool isReadOnlyView() const;
    bool isSelectionType(int type) const;
    // The rule over every instance head's object (false for none).
    template <class Test>
    bool allObjects(int type, Test test) const;
    bool anyInstanceIsBlockPinOrGroup(bool fubToo) const;
    // -1 unless heads of one axis are selected; else 1 when one of them carries the special-status bit, 0 if none.
    int oneAxisHeadStatus(int bit) const;
    bool anyInstanceHeadStatus(int bit) const;
    bool isHeadSelection() const;
    bool canExport() const;
    bool canImport(bool clipboard) const;
    bool canExpandPins() const;
    bool isFocusOnFilterRow() const;
    bool isFocusOnListCell() const;
    bool canPushBlock(bool schematic) const;
    bool canPushDownToFub() const;
    bool canAddTap() const;
    bool canAdd(bool needsTopBlock) const;
    // Undo and redo while an in-cell edit is open.
    bool disableWhileEditing();

    NOLAPP::IActionUpdate* m_target = nullptr;
    CNOLGridExecutor* m_owner;
    NOLVIEWS::CNOLGView* m_view;
    CNOLGridAdapter* m_adapter;
    NOLCTRL::CNOLController* m_controller;
    CNOLGridCtrl* m_grid;
    // The shared project-data record (its integer takes part in no rule); it carries the HDL manager too.
    CProjectDataInfo m_projectData;
    CHdlManager* m_hdlManager;
};

} // namespace NOL::GRIDCTRL
