// The grid command executor's drag and drop of heads: a reorder among siblings, a move of instances to another block
// or group, a move of signals into or out of a group, and whether a part dragged in from the host may drop on a head.
// The ordering of heads is shared with entry rows and new objects: heads take a target's order and their axis is
// sorted by order.

// The view (and with it the data layer) before the window system's headers, whose SEVERITY_ERROR macro its error
// header would meet.
#include "views/NOLGView.h"

#include "gridcmd/NOLGridExecutorImpl.h"

#include "grid/NOLGridAdapter.h"
#include "grid/NOLSelectionHandler.h"
#include "gui/DataObject.h"
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLTypePredicates.h"
#include "views/NOLCellSortType.h"
#include "views/NOLGViewCell.h"

#include <vector>

namespace NOL::GRIDCTRL {

namespace DL = NOLDATALAYER;
using DL::CNOLObjectUID;
using NGrid::SCellId;
using NOLVIEWS::CNOLGViewCell;

namespace {

using Selection = CNOLSelectionHandler;

// The grid's header handle: a cell whose row or column equals it is a head rather than a body
// cell.
constexpr int H = NGrid::kHeaderHandle;

// The data store's busy reasons of a structural move and of collecting the dropped instances.
constexpr int kBusyStructuralMove = 50;
constexpr int kBusyCollectDropped = 51;

bool isPinOrPort(const CNOLObjectUID& uid) {
    return DL::CNOLDsgnPin::isType.isUIDOfType(uid) || DL::CNOLDsgnPort::isType.isUIDOfType(uid);
}

// An object edited by another editor than the table (drawn, read-only).
bool isForeign(const DL::CNOLData* data, const CNOLObjectUID& uid) {
    // Missing data or an unknown object counts as not foreign.
    const DL::CNOLDsgnObj* object = data ? data->getObject(uid) : nullptr;
    return object && object->isAlterableBy() != DL::CNOLDsgnObj::EDITOR_TABLE;
}

bool isGroupOrNull(const CNOLObjectUID& uid) {
    // A null UID stands for no parent, which is accepted like a group parent.
    return uid == CNOLObjectUID() || DL::CNOLDsgnGroup::isType.isUIDOfType(uid);
}

// The grid engine's code that fits a column to its contents.
constexpr int kFitColumn = 133;

CNOLGViewCell* mutableHead(const NOLVIEWS::CNOLGView* view, int headId) {
    return view ? const_cast<CNOLGViewCell*>(view->getHeadId(headId)) : nullptr;
}

} // namespace

// Every moved head takes the target head's order, or 0 when there is no target, and then the axis
// is sorted by order, so the moved heads land among the heads of that order.
void CNOLGridExecutor::Impl::reorderHeads(int targetHead, const std::vector<int>& heads, int axis, bool autofit) {
    if (!view || !adapter)
        return;
    const CNOLGViewCell* target = targetHead != 0 ? view->getHeadId(targetHead) : nullptr;
    const int order = target ? target->getOrder() : 0;
    for (const int id : heads) {
        CNOLGViewCell* head = mutableHead(view, id);
        if (!head)
            continue;
        if (autofit && gridCtrl) {
            // The instances view fits its columns through the engine property; other views fit by
            // name.
            if (adapter->isInstancesView())
                gridCtrl->getEngine().setProperty(kFitColumn, NGrid::TVariant(), id);
            else
                gridCtrl->fitColumnToName(id);
        }
        head->setOrder(order);
    }
    const NOLVIEWS::CCellSortByOrder byOrder;
    // Any axis other than SEL_INSTANCES sorts the signals.
    axis == CNOLSelectionHandler::SEL_INSTANCES ? view->sortInstances(byOrder) : view->sortSignals(byOrder);
}

// The head's own axis is sorted: a new signal group takes its place among the signals as a new functional block
// does among the instances.
void CNOLGridExecutor::Impl::setHeadOrder(int order, int headId) {
    CNOLGViewCell* head = mutableHead(view, headId);
    if (!head)
        return;
    head->setOrder(order);
    NOLVIEWS::CNOLGView::enumHeadType type = NOLVIEWS::CNOLGView::HEAD_NONE;
    view->getTypeHead(head->getDsgnObjUID(), type);
    const NOLVIEWS::CCellSortByOrder byOrder;
    // An object whose head type is not found keeps HEAD_NONE and sorts the instances.
    type == NOLVIEWS::CNOLGView::HEAD_SIGNAL ? view->sortSignals(byOrder) : view->sortInstances(byOrder);
}

// ---- Dragging ----

bool CNOLGridExecutor::Impl::startDrag() {
    Selection* handler = selection();
    int kind = 0;
    // A drag starts only from a selection on one axis, and kind receives that axis.
    if (!handler || !adapter || !gridCtrl || !handler->isSelectionType(Selection::SEL_ONE_AXIS, kind))
        return false;
    std::vector<int> heads;
    handler->getSelectedHeads(kind, heads);
    CNOLGridAdapter::UIDList uids;
    adapter->getHeadUIDs(uids, heads);
    dragState = SNOLGridDragState{};
    dragState.kind = kind;
    bool pins = false;
    bool ports = false;
    bool others = false;
    for (const CNOLObjectUID& uid : uids) {
        // A selected block refuses the whole drag.
        if (DL::CNOLDsgnBlock::isType.isUIDOfType(uid))
            return false;
        if (DL::CNOLDsgnPin::isType.isUIDOfType(uid)) {
            pins = true;
        } else if (DL::CNOLDsgnPort::isType.isUIDOfType(uid)) {
            ports = true;
        } else {
            others = true;
            CNOLObjectUID parent;
            adapter->getParentUID(parent, uid);
            // If a dragged object's parent belongs to another editor, the drag is marked
            // foreignEditor, and canDropAt then refuses structural moves.
            if (isForeign(data(), parent))
                dragState.foreignEditor = true;
        }
    }
    // Pins and ports may not be mixed with each other or with any other objects.
    if (((pins || ports) && others) || (pins && ports))
        return false;
    if (pins || ports) {
        dragState.pinsOrPorts = true;
        CNOLObjectUID first;
        adapter->getParentUID(first, uids.front());
        // Every pin or port must share the first one's parent; the check is skipped when the first
        // has no parent. uids is not empty here, because pins or ports were found in it.
        if (first != CNOLObjectUID())
            for (const CNOLObjectUID& uid : uids) {
                CNOLObjectUID parent;
                adapter->getParentUID(parent, uid);
                if (parent != first)
                    return false;
            }
    }
    lt::gui::CDataObject dragged;
    dragged.createOleObject();
    // The data object is empty and serves only to start the grid's drag.
    gridCtrl->startDrag(dragged);
    return true;
}

// A drag coming in from the host: canDropAt only checks that the target is writable, and dropAt
// refuses it.
void CNOLGridExecutor::Impl::beginDrag(int kind) {
    dragState = SNOLGridDragState{};
    dragState.kind = kind;
    dragState.external = true;
}

int CNOLGridExecutor::Impl::getDropCellKind(const SCellId& cell) const {
    // A cell with neither handle is a body cell, and the corner cell, which has both, yields 0.
    if (cell.row != H && cell.col != H)
        return Selection::SEL_CELLS;
    if (cell.row == H && cell.col == H)
        return 0;
    const bool rowHead = cell.col == H;
    const bool instancesInColumns = adapter && adapter->isInstancesView();
    // In the instances view, instances are columns, so a row head (col == H) gives rowHead == true
    // == instancesInColumns, which is SEL_SIGNALS; a column head there gives SEL_INSTANCES.
    return rowHead == instancesInColumns ? Selection::SEL_SIGNALS : Selection::SEL_INSTANCES;
}

bool CNOLGridExecutor::Impl::resolveDropTarget(int headId, SNOLGridDropTarget& out) {
    if (headId == 0 || !adapter)
        return false;
    out = SNOLGridDropTarget{};
    adapter->getBlockUID(out.block, headId);
    adapter->getGroupUID(out.group, headId);
    adapter->getHeadObjectUID(out.target, headId);
    out.isBlock = DL::CNOLDsgnBlock::isType.isUIDOfType(out.target);
    out.isGroup = DL::CNOLDsgnGroup::isType.isUIDOfType(out.target);
    out.isPinOrPort = isPinOrPort(out.target);
    // A target without a block is accepted only if it is a group or an attributes object.
    if (out.block == CNOLObjectUID() && !out.isGroup && !DL::CNOLDsgnAttrs::isType.isUIDOfType(out.target))
        return false;
    if (out.isGroup) {
        const CNOLGViewCell* head = adapter->getHead(headId);
        // Only an expanded group takes drops inside it; a collapsed group is treated as an
        // ordinary sibling target.
        if (head && head->isExpanded())
            out.group = out.target;
        else
            out.isGroup = false;
    }
    return true;
}

bool CNOLGridExecutor::Impl::isStructuralMove(const std::vector<int>& heads, int targetHead, bool intoContainer) {
    int common = 0;
    // The move is not structural when the dragged heads share a parent and the target is a sibling
    // or that parent itself; a sibling drop becomes structural only when it goes into a container.
    // Different parents or any other target make it structural.
    if (adapter->getCommonParent(heads, common)) {
        const int targetParent = adapter->getParentId(targetHead);
        if (common == targetParent || common == targetHead)
            return intoContainer && targetParent == common;
    }
    return true;
}

std::vector<int> CNOLGridExecutor::Impl::draggedHeads() {
    std::vector<int> heads;
    if (Selection* handler = selection())
        handler->getSelectedHeads(dragState.kind, heads);
    return heads;
}

bool CNOLGridExecutor::Impl::canDropAt(const SCellId& cell) {
    if (!adapter || getDropCellKind(cell) != dragState.kind)
        return false;
    const int targetHead = adapter->getHeadIdAt(cell);
    const CNOLGViewCell* item = adapter->getHead(targetHead);
    if (!item)
        return false;
    // External drops check only that the target head is not read-only.
    if (dragState.external)
        return !item->isReadOnly();
    SNOLGridDropTarget target;
    if (!resolveDropTarget(targetHead, target))
        return false;
    CNOLObjectUID targetParent;
    adapter->getParentHeadUID(targetParent, target.target);
    // A pin or port target accepts only a drag of pins or ports.
    if (target.isPinOrPort && !dragState.pinsOrPorts)
        return false;
    const std::vector<int> heads = draggedHeads();
    const bool structural = isStructuralMove(heads, targetHead, target.dropsIntoContainer());
    if (structural && (isReadOnly() || dragState.foreignEditor || isForeign(data(), target.block)))
        return false;
    for (const int id : heads) {
        CNOLObjectUID uid;
        adapter->getHeadObjectUID(uid, id);
        if (dragState.pinsOrPorts) {
            CNOLObjectUID parent;
            adapter->getParentUID(parent, uid);
            // Dragged pins or ports must belong to the target itself or to the target's parent.
            if (parent != target.target && parent != targetParent)
                return false;
        }
        const DL::CNOLDsgnObj* object = data() ? data()->getObject(uid) : nullptr;
        if (!object)
            return false;
        // Signals and groups moved structurally must sit at top level or in a group, and the
        // target's parent must be one of those as well.
        if (structural && (DL::CNOLIsSignal(object) || DL::CNOLDsgnGroup::isType.isUIDOfType(uid))) {
            CNOLObjectUID ownParent;
            adapter->getParentHeadUID(ownParent, uid);
            if (!isGroupOrNull(ownParent) || !isGroupOrNull(targetParent))
                return false;
        }
        // Dropping a head on itself is refused, and the final check also refuses a target inside
        // any dragged head.
        if (id == targetHead)
            return false;
    }
    return !adapter->isInsideAny(heads, targetHead);
}

bool CNOLGridExecutor::Impl::dropAt(const SCellId& cell) {
    if (dragState.external || !adapter || !view)
        return false;
    const int targetHead = adapter->getHeadIdAt(cell);
    SNOLGridDropTarget target;
    if (!resolveDropTarget(targetHead, target))
        return false;
    view->setActivityPlace(targetHead);
    std::vector<int> heads = draggedHeads();
    if (isStructuralMove(heads, targetHead, target.dropsIntoContainer())) {
        NOLCTRL::CNOLController* ctrl = controller();
        if (isReadOnly() || !ctrl)
            return false;
        // The data store stays busy for the whole move and RefreshData, until the scope ends.
        const DL::CNOLDataBusyRequest busy(data(), kBusyStructuralMove);
        CNOLGridAdapter::UIDList uids;
        adapter->getHeadUIDs(uids, heads);
        if (dragState.kind == Selection::SEL_INSTANCES) {
            if (ctrl->moveInstancesAcrossHierarchy(uids, target.block, true, target.group)) {
                ctrl->RefreshData();
                // After a move across the hierarchy, the view may hold newly created heads, and
                // those are the ones reordered and selected.
                if (!view->getRecentlyCreatedItems().empty())
                    heads = view->getRecentlyCreatedItems();
            }
        } else {
            // A target group receives the signals; with no group, the signals are taken out of
            // their group.
            target.group != CNOLObjectUID() ? ctrl->addToGroup(target.group, uids) : ctrl->removeFromGroup(uids);
            ctrl->RefreshData();
        }
    }
    // Pins or ports dropped on a head that is not a pin or port go into it, so the reorder below
    // gets no target and order 0.
    if (dragState.pinsOrPorts && !target.isPinOrPort)
        target.intoContainer = true;
    reorderHeads(target.dropsIntoContainer() ? 0 : targetHead, heads, dragState.kind, false);
    std::vector<int> instances;
    {
        const DL::CNOLDataBusyRequest busy(data(), kBusyCollectDropped);
        for (const int id : heads) {
            CNOLObjectUID uid;
            adapter->getHeadObjectUID(uid, id);
            const DL::CNOLDsgnObj* object = data() ? data()->getObject(uid) : nullptr;
            // Only instances are selected again after the drop.
            if (object && DL::CNOLIsInstance(object))
                instances.push_back(id);
        }
    }
    if (!instances.empty() && gridCtrl)
        gridCtrl->selectHeads(instances, dragState.kind == Selection::SEL_INSTANCES, true);
    // Runs after the selection so the grid shows the moved heads and their new order.
    refreshData();
    return true;
}

} // namespace NOL::GRIDCTRL
