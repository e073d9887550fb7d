// The view (and with it the data layer) before the window system's headers, whose SEVERITY_ERROR macro its error
// header would meet.
#include "views/NOLGView.h"

#include "gridcmd/NOLStatusVoyager.h"

#include "app/CmdDispatcher.h"
#include "app/NOLCommands.h"
#include "app/NOLHdlManager.h"
#include "controller/NOLController.h"
#include "datastore/NOLData.h"
#include "grid/NOLGridAdapter.h"
#include "grid/NOLGridCtrl.h"
#include "grid/NOLSelectionHandler.h"
#include "gridcmd/ClipboardStream.h"
#include "gridcmd/NOLGridExecutor.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "platform/host/PropertyMangler.h"
#include "views/NOLGViewCell.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <type_traits>

namespace NOL::GRIDCTRL {

namespace DL = NOLDATALAYER;
using DL::CNOLObjectUID;
using NOLAPP::CNOLCommand;
using NOLVIEWS::CNOLGViewCell;
using Sel = CNOLSelectionHandler;

namespace {

// Each type test looks only at the UID it is given. These helpers are plain functions so they can
// be passed straight to std algorithms, as isBlock is in canUnGroup, canImport and the
// AddMissingPorts rule.
bool isBlock(const CNOLObjectUID& uid) {
    return DL::CNOLDsgnBlock::isType.isUIDOfType(uid);
}

bool isPin(const CNOLObjectUID& uid) {
    return DL::CNOLDsgnPin::isType.isUIDOfType(uid);
}

bool isGroup(const CNOLObjectUID& uid) {
    return DL::CNOLDsgnGroup::isType.isUIDOfType(uid);
}

bool isFub(const CNOLObjectUID& uid) {
    return DL::CNOLDsgnFub::isType.isUIDOfType(uid);
}

// The attribute that marks a component as a reuse block, in its stored form.
const std::string& reuseBlockAttribute() {
    // The static is built on the first call only, and C++ makes that one-time start-up
    // thread-safe. Every later call returns a reference to the same string, so callers may hold on
    // to it.
    static const std::string stored = [] {
        std::string name;
        SkR::Utils::CPropertyMangler::Mangle("ReuseBlock", 4, name);
        return name;
    }();
    return stored;
}

} // namespace

// Any of the stored pointers may be null. The predicates below test the member they use, or check
// the selection first, before they call through it.
CStatusVoyager::CStatusVoyager(CNOLGridCtrl* gridCtrl, CNOLGridExecutor* owner, NOLVIEWS::CNOLGView* view,
                               CNOLGridAdapter* adapter, NOLCTRL::CNOLController* controller, CHdlManager* hdlManager)
    : m_owner(owner), m_view(view), m_adapter(adapter), m_controller(controller), m_grid(gridCtrl),
      m_hdlManager(hdlManager) {
    // canPushToHdl reads the manager back through m_projectData rather than through m_hdlManager,
    // so the project data must get it here.
    m_projectData.setHdlManager(hdlManager);
}

CStatusVoyager::~CStatusVoyager() = default;

// ---- The answered-operation frame ----

bool CStatusVoyager::requestBusy(int reason) {
    // With no view or no data provider the lock is not taken. answerChecked then shows the command
    // disabled and unchecked.
    const DL::CNOLData* data = m_view ? m_view->getDataProvider() : nullptr;
    return data && data->dataBusyRequest(reason);
}

// The provider is fetched again here, not cached. This is called only after requestBusy succeeded,
// so each release matches one successful request.
void CStatusVoyager::releaseBusy() {
    if (const DL::CNOLData* data = m_view ? m_view->getDataProvider() : nullptr)
        data->dataBusyRelease();
}

template <class Rule>
bool CStatusVoyager::answer(CNOLCommand& command, Rule rule) {
    // Passing nullptr as the check makes answerChecked's `checked` false at compile time. A plain
    // rule therefore takes the rule lock reason and never touches the check mark.
    return answerChecked(command, rule, nullptr);
}

template <class Rule, class Check>
bool CStatusVoyager::answerChecked(CNOLCommand& command, Rule rule, Check check) {
    // `checked` is fixed per instantiation: kReasonChecked when a check lambda is given,
    // kReasonRule when the check is nullptr.
    constexpr bool checked = !std::is_same_v<Check, std::nullptr_t>;
    const bool busy = requestBusy(checked ? kReasonChecked : kReasonRule);
    // Without the lock nothing may be read: the command shows disabled and unchecked.
    const bool enabled = busy && rule();
    // A null target leaves the enable state and check mark unset, yet the command is still marked
    // handled below.
    if (m_target)
        m_target->enable(enabled);
    if constexpr (checked) {
        if (m_target)
            m_target->setCheck(busy && check());
    }
    // The lock is released only if it was taken, so a refused request never leads to a release
    // without a matching request.
    if (busy)
        releaseBusy();
    // Every answered command is marked handled and true is returned, whether it ended enabled or
    // not, so the answer given here is final.
    command.setHandled();
    return true;
}

// ---- Shared predicates ----

CNOLSelectionHandler* CStatusVoyager::selection() const {
    // With no grid there is no handler. Every predicate then sees an empty selection and answers
    // false or gives back empty lists.
    return m_grid ? m_grid->getSelectionHandler() : nullptr;
}

bool CStatusVoyager::isSelectionType(int type) const {
    const CNOLSelectionHandler* handler = selection();
    return handler && handler->isSelectionType(type);
}

// The result is empty when there is no selection handler.
std::vector<int> CStatusVoyager::heads(int type) const {
    std::vector<int> out;
    if (const CNOLSelectionHandler* handler = selection())
        handler->getSelectedHeads(type, out);
    return out;
}

std::vector<CNOLObjectUID> CStatusVoyager::headObjects(int type) const {
    std::vector<CNOLObjectUID> out;
    // The result is empty without an adapter. Heads whose objects the adapter cannot resolve are
    // left to getHeadUIDs.
    if (m_adapter)
        m_adapter->getHeadUIDs(out, heads(type));
    return out;
}

std::vector<CNOLObjectUID> CStatusVoyager::uniqueHeadObjects(int type) const {
    std::vector<CNOLObjectUID> out;
    // This unique variant is used where each object must count once: grouping, ungrouping, and the
    // single-object HDL test.
    if (m_adapter)
        m_adapter->getUniqueHeadUIDs(out, heads(type));
    return out;
}

std::vector<int> CStatusVoyager::oneAxisHeads() const {
    // This overload of isSelectionType writes the selected axis into `axis`, and the heads of that
    // axis are returned. If the selection is not one-axis, the result is empty.
    int axis = 0;
    const CNOLSelectionHandler* handler = selection();
    if (!handler || !handler->isSelectionType(Sel::SEL_ONE_AXIS, axis))
        return {};
    return heads(axis);
}

// A missing view counts as read-only, so isBlocked is true without a view.
bool CStatusVoyager::isReadOnlyView() const {
    return !m_view || m_view->isReadOnly();
}

template <class Test>
bool CStatusVoyager::allObjects(int type, Test test) const {
    const std::vector<CNOLObjectUID> objects = headObjects(type);
    // The empty check matters because std::all_of is true on an empty range. Without it, every
    // allObjects rule would enable on an empty selection.
    return !objects.empty() && std::all_of(objects.begin(), objects.end(), test);
}

bool CStatusVoyager::isEditing() const {
    return m_owner && m_owner->isEditing();
}

// There are three cases. An empty selection takes the editability of the top block's head. A
// one-axis selection is editable when no selected head is read-only. Any other selection is
// editable only if it is a cell selection, and the cells' own read-only flags are checked later in
// canDelete.
bool CStatusVoyager::isSelectionEditable() const {
    const CNOLSelectionHandler* handler = selection();
    if (!handler || !m_view)
        return false;
    if (handler->isEmpty()) {
        // The top block's cell is looked up by UID, then its head is looked up again by that
        // cell's ID. The result is false if either lookup fails.
        const CNOLGViewCell* top = m_view->getHeadByUID(m_view->getTopBlockUID());
        const CNOLGViewCell* head = top ? m_view->getHeadId(top->getID()) : nullptr;
        return head && !head->isReadOnly();
    }
    if (handler->isSelectionType(Sel::SEL_ONE_AXIS)) {
        const std::vector<int> selected = oneAxisHeads();
        // Heads that cannot be found do not count as read-only, and an empty head list yields
        // true.
        return std::none_of(selected.begin(), selected.end(), [this](int id) {
            const CNOLGViewCell* head = m_view->getHeadId(id);
            return head && head->isReadOnly();
        });
    }
    return handler->isSelectionType(Sel::SEL_CELLS);
}

bool CStatusVoyager::isBlocked() const {
    return isReadOnlyView() || !isSelectionEditable();
}

bool CStatusVoyager::isTopBlockHeadSelected() const {
    // Without a view, or without a head for the top block, the answer is false. Hide, delete and
    // cut use this to keep the top block in place.
    const CNOLGViewCell* top = m_view ? m_view->getHeadByUID(m_view->getTopBlockUID()) : nullptr;
    if (!top)
        return false;
    const std::vector<int> instances = heads(Sel::SEL_INSTANCES);
    return std::find(instances.begin(), instances.end(), top->getID()) != instances.end();
}

// A viewer adapter allows copying whatever is selected. Instance copies are refused when any
// instance is a block or a pin, or when there are no instance objects.
bool CStatusVoyager::canCopy() const {
    if (m_adapter && m_adapter->isViewer())
        return true;
    if (isSelectionType(Sel::SEL_CELLS) || isSelectionType(Sel::SEL_SIGNALS))
        return true;
    if (isSelectionType(Sel::SEL_INSTANCES))
        return allObjects(Sel::SEL_INSTANCES, [](const CNOLObjectUID& uid) { return !isBlock(uid) && !isPin(uid); });
    return false;
}

bool CStatusVoyager::canDelete() const {
    if (isBlocked())
        return false;
    if (isSelectionType(Sel::SEL_ONE_AXIS)) {
        const std::vector<int> selected = oneAxisHeads();
        // Every head on the selected axis must be removable by the controller. An empty list, a
        // missing controller or a missing adapter refuses the delete.
        return m_controller && m_adapter && !selected.empty() &&
               std::all_of(selected.begin(), selected.end(), [this](int id) {
                   CNOLObjectUID uid;
                   m_adapter->getHeadObjectUID(uid, id);
                   return m_controller->canRemoveObject(uid, false);
               });
    }
    if (!isSelectionType(Sel::SEL_CELLS) || !m_adapter)
        return false;
    // selection() cannot be null here, because isSelectionType(SEL_CELLS) above returned true only
    // with a handler.
    Sel::CellList cells;
    selection()->getBodyCells(cells);
    return !cells.empty() && std::all_of(cells.begin(), cells.end(), [this](const Sel::CellID& id) {
        const NGrid::SCellId cell = Sel::toCellId(id);
        const CNOLGViewCell* item = m_adapter->getCellAt(cell);
        // A cell the adapter cannot find counts as not deletable, so one missing cell refuses the
        // whole delete.
        if (!item || item->isReadOnly())
            return false;
        CNOLObjectUID signal;
        m_adapter->getSignalUIDAt(signal, cell);
        // Cells whose signal is a port are never deleted through the grid.
        return !DL::CNOLDsgnPort::isType.isUIDOfType(signal);
    });
}

bool CStatusVoyager::canCut() const {
    if (isBlocked())
        return false;
    // Only instance selections and pure cell selections can be cut. Cells mixed with signals are
    // refused even when they could be deleted. Cut then follows the delete rules.
    if (isSelectionType(Sel::SEL_INSTANCES) || (isSelectionType(Sel::SEL_CELLS) && !isSelectionType(Sel::SEL_SIGNALS)))
        return canDelete();
    return false;
}

bool CStatusVoyager::canPaste() const {
    if (isSelectionType(Sel::SEL_INSTANCES)) {
        // Instance paste needs the clipboard to open for reading in the "nol/uid" format. Also,
        // none of the selected instances may be a pin, and the instance list must not be empty.
        NOLClipboard::CClipboardStream stream("nol/uid");
        return stream.beginRead() &&
               allObjects(Sel::SEL_INSTANCES, [](const CNOLObjectUID& uid) { return !isPin(uid); });
    }
    // Cell paste only needs some text on the clipboard.
    if (isSelectionType(Sel::SEL_CELLS))
        return NOLClipboard::isClipboardTextAvailable();
    return false;
}

bool CStatusVoyager::canGroup() const {
    int axis = 0;
    const CNOLSelectionHandler* handler = selection();
    if (!handler || !m_adapter || !m_controller || !handler->isSelectionType(Sel::SEL_ONE_AXIS, axis))
        return false;
    // Duplicates are removed so that a member reached through several heads is offered to
    // canCreateGroup once.
    const std::vector<CNOLObjectUID> members = uniqueHeadObjects(axis);
    if (members.empty())
        return false;
    CNOLObjectUID parent;
    // The group's parent comes from the first member only. Instances ask for their parent object,
    // while the other axis asks for the parent head, so mixed parents are for canCreateGroup to
    // judge.
    if (axis == Sel::SEL_INSTANCES)
        m_adapter->getParentUID(parent, members.front());
    else
        m_adapter->getParentHeadUID(parent, members.front());
    return m_controller->canCreateGroup(parent, members);
}

bool CStatusVoyager::canUnGroup() const {
    int axis = 0;
    const CNOLSelectionHandler* handler = selection();
    if (!handler || !m_controller || !handler->isSelectionType(Sel::SEL_ONE_AXIS, axis))
        return false;
    const std::vector<CNOLObjectUID> objects = uniqueHeadObjects(axis);
    // isBlock is passed as the predicate here, so a selection holding any block cannot be
    // ungrouped, whatever the controller says.
    return !objects.empty() && std::none_of(objects.begin(), objects.end(), isBlock) &&
           m_controller->canUnGroup(objects);
}

bool CStatusVoyager::canSmashReuseBlock() const {
    if (isBlocked() || !isSelectionType(Sel::SEL_INSTANCES) || !m_adapter)
        return false;
    CNOLObjectUID block;
    // The instances must share one block. A null common block, for example from instances in
    // different blocks, refuses the smash.
    m_adapter->getCommonBlockUID(block, heads(Sel::SEL_INSTANCES));
    const DL::CNOLData* data = m_view ? m_view->getDataProvider() : nullptr;
    if (block.isNull() || !data)
        return false;
    return allObjects(Sel::SEL_INSTANCES, [data](const CNOLObjectUID& uid) {
        // A UID that is not a component, or a component without a definition, fails the test and
        // so disables the command.
        const DL::CNOLDsgnComp* component = DL::CNOLDsgnComp::isType.cast(data->getObject(uid));
        DL::CNOLDsgnSymbol* definition = nullptr;
        if (component)
            component->getDefinition(definition);
        if (!definition)
            return false;
        std::map<std::string, std::string> attributes;
        data->getAttrsOnDef(definition->getUID(), reuseBlockAttribute(), attributes, false);
        if (attributes.empty())
            return false;
        // Only the first attribute the map returns is read, which is the one with the smallest
        // key.
        const std::string& value = attributes.begin()->second;
        // Only exact "TRUE" or "true" counts. For example, "True" or "1" leaves the command
        // disabled.
        return value == "TRUE" || value == "true";
    });
}

// The HDL test is given as a member pointer so that the three HDL commands share one rule. Exactly
// one unique, non-null instance object is required, together with a manager.
bool CStatusVoyager::canPushToHdl(bool (CHdlManager::*test)(const CNOLObjectUID&) const) const {
    const std::vector<CNOLObjectUID> objects = uniqueHeadObjects(Sel::SEL_INSTANCES);
    CHdlManager* manager = m_projectData.getHdlManager();
    return objects.size() == 1 && !objects.front().isNull() && manager && (manager->*test)(objects.front());
}

bool CStatusVoyager::anyInstanceIsBlockPinOrGroup(bool fubToo) const {
    const std::vector<CNOLObjectUID> objects = headObjects(Sel::SEL_INSTANCES);
    // Blocks, pins and groups always count. Fubs count only when fubToo is set, as it is for
    // ExposePins.
    return std::any_of(objects.begin(), objects.end(), [fubToo](const CNOLObjectUID& uid) {
        return isBlock(uid) || isPin(uid) || isGroup(uid) || (fubToo && isFub(uid));
    });
}

// The answer has three states. It is -1 when the selection is not one-axis or there is no view, 1
// when any head has the bit, and 0 otherwise. EditUnhide needs 1 and EditHide needs 0, so a
// selection that is not one-axis disables both.
int CStatusVoyager::oneAxisHeadStatus(int bit) const {
    if (!isSelectionType(Sel::SEL_ONE_AXIS) || !m_view)
        return -1;
    const std::vector<int> selected = oneAxisHeads();
    return std::any_of(selected.begin(), selected.end(),
                       [this, bit](int id) {
                           const CNOLGViewCell* head = m_view->getHeadId(id);
                           return head && (head->getSpecialStatus() & bit) != 0;
                       })
               ? 1
               : 0;
}

bool CStatusVoyager::anyInstanceHeadStatus(int bit) const {
    if (!m_view)
        return false;
    const std::vector<int> instances = heads(Sel::SEL_INSTANCES);
    // Heads that cannot be found are skipped, and an empty instance list gives false.
    return std::any_of(instances.begin(), instances.end(), [this, bit](int id) {
        const CNOLGViewCell* head = m_view->getHeadId(id);
        return head && (head->getSpecialStatus() & bit) != 0;
    });
}

bool CStatusVoyager::isHeadSelection() const {
    const CNOLSelectionHandler* handler = selection();
    return handler && (handler->isInstanceSelection() || handler->isSignalSelection());
}

bool CStatusVoyager::canExport() const {
    const CNOLSelectionHandler* handler = selection();
    return handler && handler->isInOneBlock() && handler->isSelectionType(Sel::SEL_INSTANCES);
}

// The same test serves ExpandPins and CollapsePins. One head that allows slot expansion is enough.
bool CStatusVoyager::canExpandPins() const {
    if (!isSelectionType(Sel::SEL_ONE_AXIS) || !m_view)
        return false;
    const std::vector<int> selected = oneAxisHeads();
    return std::any_of(selected.begin(), selected.end(), [this](int id) {
        const CNOLGViewCell* head = m_view->getHeadId(id);
        return head && (head->getAllowedExpandType() & CNOLGViewCell::EXPAND_SLOTS) != 0;
    });
}

bool CStatusVoyager::isFocusOnFilterRow() const {
    SFocusCell focus;
    // This is true only when a focus cell exists and its row sits at position 1 in the grid.
    return m_grid && m_grid->getFocusCell(focus) && m_grid->getRowPosition(focus.cell.row) == 1;
}

bool CStatusVoyager::isFocusOnListCell() const {
    SFocusCell focus;
    if (!m_grid || !m_adapter || !m_grid->getFocusCell(focus))
        return false;
    const CNOLGViewCell* item = m_adapter->getCellAt(focus.cell);
    if (!item)
        return false;
    NOLVIEWS::SNOLGGraphCell graph;
    item->getGraphAttr(graph);
    // The focused cell counts as a list cell only when its graph attributes mark it as a
    // connection cell.
    return graph.m_cellKind == NOLVIEWS::SNOLGGraphCell::CELL_CONNECTION;
}

// Only a read-only view stops this, not isBlocked, so a push can be enabled over a read-only
// selection.
bool CStatusVoyager::canPushBlock(bool schematic) const {
    if (isReadOnlyView() || !isSelectionType(Sel::SEL_INSTANCES) || !m_adapter)
        return false;
    // selection() is non-null here because the instance test above passed. A single head of 0
    // means there is not exactly one head.
    const int head = selection()->getSingleHead();
    if (head == 0)
        return false;
    const int type = m_adapter->getHeadGraphType(head);
    // A block head always qualifies. Otherwise the schematic flag chooses whether a schematic or a
    // zel graph type is accepted.
    return type == kGraphBlock || type == (schematic ? kGraphSchematic : kGraphZel);
}

bool CStatusVoyager::canPushDownToFub() const {
    if (isBlocked() || !isSelectionType(Sel::SEL_INSTANCES) || !m_adapter)
        return false;
    CNOLObjectUID block;
    m_adapter->getCommonBlockUID(block, heads(Sel::SEL_INSTANCES));
    // The instances must share one block, and none of them may itself be a block.
    return !block.isNull() && allObjects(Sel::SEL_INSTANCES, [](const CNOLObjectUID& uid) { return !isBlock(uid); });
}

bool CStatusVoyager::canAddTap() const {
    const CNOLSelectionHandler* handler = selection();
    return !isBlocked() && handler && handler->isInOneBlock() && handler->isInstanceSelection();
}

bool CStatusVoyager::canImport(bool clipboard) const {
    // The clipboard variant also needs text on the clipboard, and the file variant does not.
    if (isBlocked() || (clipboard && !NOLClipboard::isClipboardTextAvailable()))
        return false;
    const CNOLSelectionHandler* handler = selection();
    if (!handler || !handler->isInOneBlock())
        return false;
    return allObjects(Sel::SEL_INSTANCES, isBlock) || handler->isSelectionType(Sel::SEL_INSTANCES);
}

bool CStatusVoyager::canAdd(bool needsTopBlock) const {
    const CNOLSelectionHandler* handler = selection();
    // getTopBlockUID(nullptr) is used only as a test that a top block exists. Ports, buses and
    // nets pass true and need one, while fubs pass false.
    return !isBlocked() && handler && (!needsTopBlock || (m_adapter && m_adapter->getTopBlockUID(nullptr))) &&
           handler->hasHeads() && handler->isInOneBlock();
}

// ---- The rules ----

// One answered rule per command class; CHECKED rules also set the check mark.
#define NOL_STATUS_RULE(Class, rule)                                                                                   \
    bool CStatusVoyager::visit(NOLAPP::Class& command) {                                                               \
        return answer(command, [&] { return rule; });                                                                  \
    }
// Both lambdas capture by reference, so a rule can read fields of the visited command such as
// command.clipboard or command.schematic. Each rule runs only while the data lock is held.
#define NOL_STATUS_CHECKED(Class, rule, check)                                                                         \
    bool CStatusVoyager::visit(NOLAPP::Class& command) {                                                               \
        return answerChecked(                                                                                          \
            command, [&] { return rule; }, [&] { return check; });                                                     \
    }

// Even rules that are always true show the command disabled when the data lock cannot be taken.
NOL_STATUS_RULE(CNOLCmdLoadIntoCatalogix, true)
NOL_STATUS_RULE(CNOLCmdExportConnectionsBackplaneClip, canExport())
NOL_STATUS_RULE(CNOLCmdExportConnectionsBackplaneFile, canExport())
NOL_STATUS_RULE(CNOLCmdExportConnectionsClip, canExport())
NOL_STATUS_RULE(CNOLCmdExportConnectionsFile, canExport())
NOL_STATUS_RULE(CNOLCmdImportConnectionsBackplaneClip, canImport(command.clipboard))
NOL_STATUS_RULE(CNOLCmdImportConnectionsBackplaneFile, canImport(command.clipboard))
NOL_STATUS_RULE(CNOLCmdImportConnectionsClip, canImport(command.clipboard))
NOL_STATUS_RULE(CNOLCmdImportConnectionsFile, canImport(command.clipboard))
NOL_STATUS_RULE(CNOLCmdExpandPins, canExpandPins())
NOL_STATUS_RULE(CNOLCmdCollapsePins, canExpandPins())
NOL_STATUS_RULE(CNOLCmdAutofitSelection, selection() && (selection()->hasOnlyColumns() || selection()->hasOnlyRows()))
NOL_STATUS_RULE(CNOLCmdExpand, isHeadSelection())
NOL_STATUS_RULE(CNOLCmdCollapse, isHeadSelection())
NOL_STATUS_RULE(CNOLCmdSortByRow, true)
NOL_STATUS_RULE(CNOLCmdSortByColumn, isHeadSelection())
NOL_STATUS_RULE(CNOLCmdSortByTypeAll, isHeadSelection())
NOL_STATUS_RULE(CNOLCmdSortByNameAll, isHeadSelection())
NOL_STATUS_RULE(CNOLCmdSortByHierarchyAll, isHeadSelection())
NOL_STATUS_CHECKED(CNOLCmdHideIncomingItems, true, m_view && m_view->getTreatIncomingItemsAsHide())
NOL_STATUS_RULE(CNOLCmdSliceDice, true)
NOL_STATUS_RULE(CNOLCmdToggleView, true)
NOL_STATUS_RULE(CNOLCmdEditCopyEntireTable, true)
NOL_STATUS_RULE(CNOLCmdEditSelectAll, true)
NOL_STATUS_RULE(CNOLCmdUnhideAll, true)
NOL_STATUS_RULE(CNOLCmdRollback, true)
NOL_STATUS_RULE(CNOLCmdAfterUpdateSymbol, true)
NOL_STATUS_RULE(CNOLCmdAddHDLModel, true)
NOL_STATUS_RULE(CNOLCmdEditStartFilter, isFocusOnFilterRow() && !isEditing())
NOL_STATUS_RULE(CNOLCmdEditStartComboBox, !isBlocked() && !isEditing() && isFocusOnListCell())
NOL_STATUS_RULE(CNOLCmdEditStartEditLine, !isBlocked())
NOL_STATUS_RULE(CNOLCmdBackup, !isBlocked())
NOL_STATUS_RULE(CNOLCmdClearHighlights, !isBlocked())
NOL_STATUS_RULE(CNOLCmdUpdateSym, !isBlocked())
NOL_STATUS_RULE(CNOLCmdEditUnhide, oneAxisHeadStatus(CNOLGViewCell::STATUS_HIDDEN) == 1)
NOL_STATUS_RULE(CNOLCmdEditHide, oneAxisHeadStatus(CNOLGViewCell::STATUS_HIDDEN) == 0 && !isTopBlockHeadSelected())
NOL_STATUS_RULE(CNOLCmdEditDelete, isEditing() || (canDelete() && !isTopBlockHeadSelected()))
NOL_STATUS_RULE(CNOLCmdEditPaste, isEditing() || (!isBlocked() && canPaste()))
NOL_STATUS_RULE(CNOLCmdEditCopy, isEditing() || canCopy())
NOL_STATUS_RULE(CNOLCmdEditCut, isEditing() || (canCut() && !isTopBlockHeadSelected()))
NOL_STATUS_CHECKED(CNOLCmdShowHidden, m_view && m_view->isHiddenItems(), m_view && m_view->isShowHiddenItems())
NOL_STATUS_CHECKED(CNOLCmdFilters,
                   (m_view && m_view->isFiltersPrepared()) ||
                       (selection() && (selection()->hasOnlyRows() || selection()->hasCells())),
                   m_view && m_view->isFiltersPrepared())
NOL_STATUS_RULE(CNOLCmdSmashRB, canSmashReuseBlock())
NOL_STATUS_RULE(CNOLCmdReplaceSymDlgOpen,
                !isBlocked() && selection() && selection()->isInstanceSelection() && !isEditing())
NOL_STATUS_RULE(CNOLCmdConnectPin, !isBlocked() && selection() && selection()->hasCells())
NOL_STATUS_RULE(CNOLCmdUnGroup, !isBlocked() && canUnGroup())
NOL_STATUS_RULE(CNOLCmdGroup, !isBlocked() && canGroup())
NOL_STATUS_RULE(CNOLCmdRipNet, !isBlocked() && !isEditing() && m_controller &&
                                   allObjects(Sel::SEL_SIGNALS, [this](const CNOLObjectUID& uid) {
                                       // Only buses can be ripped, and each selected bus must pass
                                       // canRipNet.
                                       return DL::CNOLDsgnBus::isType.isUIDOfType(uid) && m_controller->canRipNet(uid);
                                   }))
NOL_STATUS_RULE(CNOLCmdAddMissingPorts, !isBlocked() && allObjects(Sel::SEL_INSTANCES, isBlock))
NOL_STATUS_RULE(CNOLCmdCreateFromDiffPair,
                !isBlocked() && m_controller && allObjects(Sel::SEL_SIGNALS, [this](const CNOLObjectUID& uid) {
                    // Every selected signal must be a differential pair that the controller can
                    // create from.
                    return DL::CNOLDsgnDiffPair::isType.isUIDOfType(uid) && m_controller->canCreateFromDiffPair(uid);
                }))
NOL_STATUS_RULE(CNOLCmdCreateDiffPair,
                !isBlocked() && m_controller && allObjects(Sel::SEL_SIGNALS, [this](const CNOLObjectUID& uid) {
                    // Nets and buses go to different controller tests. Any other signal type makes
                    // allObjects false.
                    if (DL::CNOLDsgnNet::isType.isUIDOfType(uid))
                        return m_controller->canCreateDiffPairFromNet(uid);
                    return DL::CNOLDsgnBus::isType.isUIDOfType(uid) && m_controller->canCreateDiffPairFromBus(uid);
                }))
NOL_STATUS_RULE(CNOLCmdPushBlock, canPushBlock(command.schematic != 0))
NOL_STATUS_RULE(CNOLCmdProperties, isHeadSelection() && selection()->hasSingleHead())
NOL_STATUS_RULE(CNOLCmdPushToVerilog, canPushToHdl(&CHdlManager::canPushToVerilog))
NOL_STATUS_RULE(CNOLCmdPushToVHDL, canPushToHdl(&CHdlManager::canPushToVHDL))
NOL_STATUS_RULE(CNOLCmdGotoHdlDesign, canPushToHdl(&CHdlManager::canGotoHdlDesign))
NOL_STATUS_RULE(CNOLCmdPushDownToFub, canPushDownToFub())
NOL_STATUS_RULE(CNOLCmdDisconnectAll, !isBlocked() && isSelectionType(Sel::SEL_INSTANCES) &&
                                          !anyInstanceIsBlockPinOrGroup(false) && !isEditing())
NOL_STATUS_RULE(CNOLCmdExtExposePins, !isBlocked() && selection() && selection()->isInstanceSelection() &&
                                          selection()->isInOneBlock() && isSelectionType(Sel::SEL_INSTANCES) &&
                                          !anyInstanceIsBlockPinOrGroup(false))
NOL_STATUS_RULE(CNOLCmdExposePins, !isBlocked() && selection() && selection()->isInstanceSelection() &&
                                       isSelectionType(Sel::SEL_INSTANCES) && !anyInstanceIsBlockPinOrGroup(true) &&
                                       anyInstanceHeadStatus(CNOLGViewCell::STATUS_WIDE_SLOT))
NOL_STATUS_CHECKED(CNOLCmdAddPower, canAddTap(), false)
NOL_STATUS_CHECKED(CNOLCmdAddGround, canAddTap(), false)
NOL_STATUS_CHECKED(CNOLCmdAddPort, canAdd(true), false)
NOL_STATUS_CHECKED(CNOLCmdAddBus, canAdd(true), false)
NOL_STATUS_CHECKED(CNOLCmdAddNet, canAdd(true), false)
NOL_STATUS_CHECKED(CNOLCmdAddFub, canAdd(false), false)

#undef NOL_STATUS_RULE
#undef NOL_STATUS_CHECKED

// While an in-cell edit is open the editor's own undo stands in: disabled here, left to travel on. Otherwise the
// head block's answer stands.
bool CStatusVoyager::visit(NOLAPP::CNOLCmdEditUndo&) {
    // Undo and redo share disableWhileEditing.
    return disableWhileEditing();
}

bool CStatusVoyager::visit(NOLAPP::CNOLCmdEditRedo&) {
    return disableWhileEditing();
}

// Outside an edit this returns false without touching the target, so the command goes on to the
// next handler. During an edit it disables the command and returns true, but unlike answer it does
// not call setHandled.
bool CStatusVoyager::disableWhileEditing() {
    if (!isEditing())
        return false;
    if (m_target)
        m_target->enable(false);
    return true;
}

} // namespace NOL::GRIDCTRL
