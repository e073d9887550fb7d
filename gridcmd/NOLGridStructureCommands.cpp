// The grid command executor's creation and structure commands: new nets, buses, ports and functional blocks typed
// into an entry row, a bus ripped into nets, groups, differential pairs, missing block ports, exposed pins, the
// disconnection of instances, deletion and the push-down of components into a new functional block. The controller
// decides what is allowed and writes the design; a refusal leaves the selection as it was.

// The view (and with it the data layer) before the window system's headers, whose SEVERITY_ERROR macro its error
// header would meet.
#include "views/NOLExExposeView.h"
#include "views/NOLGView.h"

#include "gridcmd/NOLGridExecutorImpl.h"

#include "app/CmdDispatcher.h"
#include "app/NOLExposeDialog.h"
#include "controller/NOLControllerImpl.h"
#include "controller/NOLCtrlConfig.h"
#include "datastore/NOLDataConfig.h"
#include "grid/NOLExtExposeData.h"
#include "grid/NOLGridAdapter.h"
#include "grid/NOLSelectionHandler.h"
#include "model/NOLBusContents.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLQueryVisitors.h"
#include "model/NOLTypePredicates.h"
#include "views/NOLGViewCell.h"
#include "views/NOLObjType2IconType.h"
#include "views/NOLViewItem.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace NOL::GRIDCTRL {

namespace DL = NOLDATALAYER;
using DL::CNOLObjectUID;
using NGrid::SCellId;
using NOLVIEWS::CNOLGView;
using NOLVIEWS::CNOLGViewCell;

namespace {

using Selection = CNOLSelectionHandler;

// The first id of the port, power and ground command ranges, and the size of each family's range.
constexpr int kVariantBase = 2500;
// getCommandVariant maps each command id into a family by this modulus, counting from
// kVariantBase.
constexpr int kVariantRange = 50;
// Data-busy reason of the refresh after the extended pin exposure.
constexpr int kBusyExposeRefresh = 53;

// The selection's publication is off while objects go and cells clear, and always comes back on.
class CSyncOff {
public:
    // A null handler makes the guard do nothing.
    explicit CSyncOff(Selection* handler) : m_handler(handler) {
        if (m_handler)
            m_handler->setSyncEnabled(false);
    }
    // Publication comes back on when the scope ends, also when the guarded work returned early.
    ~CSyncOff() {
        if (m_handler)
            m_handler->setSyncEnabled(true);
    }
    CSyncOff(const CSyncOff&) = delete;
    CSyncOff& operator=(const CSyncOff&) = delete;

private:
    Selection* m_handler;
};

// The port variant the controller's configuration gives the port creation while a port is made; 0 again on every
// way out.
class CPortVariant {
public:
    // The controller must not be null; the index is read by the port creation that runs while the
    // guard lives.
    CPortVariant(NOLCTRL::CNOLController* controller, int variant) : m_controller(controller) {
        m_controller->getConfig().setValueIndex(variant);
    }
    // Setting 0 on destruction keeps the variant from reaching any later port creation.
    ~CPortVariant() { m_controller->getConfig().setValueIndex(0); }
    CPortVariant(const CPortVariant&) = delete;
    CPortVariant& operator=(const CPortVariant&) = delete;

private:
    NOLCTRL::CNOLController* m_controller;
};

// The blocks the object belongs to, in set order; none for a missing object.
DL::CNOLDsgnBlockSet blocksOf(const DL::CNOLData* data, const CNOLObjectUID& uid) {
    // The visitor gathers the blocks while the object accepts it; a missing object or data gives
    // an empty set.
    DL::CNOLBlockForObject blocks;
    if (const DL::CNOLDsgnObj* object = data ? data->getObject(uid) : nullptr)
        object->acceptVoyager(&blocks);
    return blocks.getBlocks();
}

CNOLObjectUID firstBlockOf(const DL::CNOLData* data, const CNOLObjectUID& uid) {
    const DL::CNOLDsgnBlockSet blocks = blocksOf(data, uid);
    // The first block in set order, or the empty UID when there is none.
    return blocks.empty() ? CNOLObjectUID() : (*blocks.begin())->getUID();
}

// A fresh name of the kind; false when the database gave none (the controller said why).
bool newName(NOLCTRL::CNOLController* controller, const DL::CNOLObjectType& type, std::string& name) {
    // A null controller gives false without asking for a name.
    return controller && controller->getImpl()->newName(name, type);
}

} // namespace

// ---- Shared ----

int CNOLGridExecutor::Impl::getCommandVariant(int commandId) {
    // For example id 2553 gives (53 % 50) - 1 = 2, id 2501 gives 0, and id 2500 gives -1.
    return (commandId - kVariantBase) % kVariantRange - 1;
}

bool CNOLGridExecutor::Impl::getNewSignalTarget(CNOLObjectUID& target, CNOLObjectUID& block, int& orderHead,
                                                int& blockHead) {
    // The target is found first, then the block it belongs to; orderHead places the entry row and
    // blockHead names the block's head.
    Selection* handler = selection();
    if (!handler || !view || !adapter)
        return false;
    orderHead = 0;
    blockHead = 0;
    int kind = 0;
    // With one axis selected, the first selected head sets the order and gives the target object.
    if (handler->isSelectionType(Selection::SEL_ONE_AXIS, kind)) {
        if (!handler->getFirstSelectedHead(kind, orderHead))
            return false;
        adapter->getHeadObjectUID(target, orderHead);
    } else if (handler->isEmpty()) {
        // With nothing selected, the new signal goes into the top block, placed at order 0.
        target = view->getTopBlockUID();
    } else {
        return false;
    }
    // A head without an object, or no top block, ends the search.
    if (target == CNOLObjectUID())
        return false;
    // A block target is its own block, and its head is the selected head.
    if (DL::CNOLDsgnBlock::isType.isUIDOfType(target)) {
        block = target;
        blockHead = orderHead;
        return true;
    }
    // Any other target goes into its first block in set order.
    block = firstBlockOf(data(), target);
    if (block == CNOLObjectUID())
        return false;
    NOLVIEWS::CNOLViewBase::ItemIters items;
    view->findItemsForObject(block, items);
    // The first visible view item showing the block gives blockHead; it stays 0 when none is
    // visible.
    for (auto it = items.first; it != items.last; ++it)
        if (it->second->isVisible()) {
            blockHead = it->second->getID();
            break;
        }
    return true;
}

// ---- New nets, buses and ports ----

bool CNOLGridExecutor::Impl::addSignal(int editKind, const DL::CNOLObjectType& type) {
    CNOLObjectUID target;
    CNOLObjectUID block;
    int orderHead = 0;
    int blockHead = 0;
    std::string name;
    // The name is asked for only after a target is found, so a refused command does not use up a
    // name.
    if (isReadOnly() || !getNewSignalTarget(target, block, orderHead, blockHead) || !newName(controller(), type, name))
        return false;
    // The entry row sits at the selected head's order; the edit session creates the signal when it
    // commits.
    return addEntryRow(name, orderHead, editKind, block);
}

bool CNOLGridExecutor::Impl::addNet() {
    return addSignal(CNOLGridEditSession::kindAddNet, DL::CNOLDsgnNet::isType);
}

bool CNOLGridExecutor::Impl::addBus() {
    return addSignal(CNOLGridEditSession::kindAddBus, DL::CNOLDsgnBus::isType);
}

bool CNOLGridExecutor::Impl::addPort(const NOLAPP::CNOLCmdAddPort& command) {
    Selection* handler = selection();
    NOLCTRL::CNOLController* ctrl = controller();
    if (isReadOnly() || !handler || !ctrl)
        return false;
    const NOLVIEWS::SlotTypeName2SlotType names;
    DL::CNOLDsgnSlot::enumSlotType type = DL::CNOLDsgnSlot::SLOT_MAX;
    const auto named = names.find(command.direction);
    // A direction with no known name leaves SLOT_MAX as the slot type.
    if (named != names.end())
        type = named->second;
    // "IN" is the short name when the slot type has none.
    std::string shortName = "IN";
    const NOLVIEWS::SlotType2ShortName shortNames;
    if (const auto found = shortNames.find(type); found != shortNames.end())
        shortName = found->second;
    const int variant = getCommandVariant(command.getId());

    std::vector<int> signals;
    handler->getSelectedHeads(Selection::SEL_SIGNALS, signals);
    // Without selected signals the port is typed into an entry row, with the short name as prefix.
    if (signals.empty()) {
        CNOLObjectUID target;
        CNOLObjectUID block;
        int orderHead = 0;
        int blockHead = 0;
        std::string name;
        if (!getNewSignalTarget(target, block, orderHead, blockHead) ||
            !newName(controller(), DL::CNOLDsgnPort::isType, name))
            return false;
        editSession->setPrefix(shortName + ": ");
        // The port's entry row is anchored at the block's head, where the net and bus rows use the
        // selected head.
        addEntryRow(name, blockHead, CNOLGridEditSession::kindAddPort, block);
        // Read by the commit that follows; the end of the edit sets it back to 0.
        if (editSession->isActive())
            ctrl->getConfig().setValueIndex(variant);
        // Answers true once the entry row was asked for, whatever addEntryRow answered.
        return true;
    }
    CNOLGridAdapter::UIDList uids;
    adapter->getHeadUIDs(uids, signals);
    // One port per selected signal, in the signal's first block and with the signal's name, all as
    // one step; non-signals and signals without a block are skipped, and a failed creation stops
    // the loop with false.
    ctrl->runAsOne([&] {
        for (const CNOLObjectUID& uid : uids) {
            const DL::CNOLDsgnObj* object = data()->getObject(uid);
            if (!object || !DL::CNOLIsSignal(object))
                continue;
            const CNOLObjectUID block = firstBlockOf(data(), uid);
            if (block == CNOLObjectUID())
                continue;
            // A guard per port sets the variant for this creation and puts it back to 0 after it,
            // also on the early return.
            const CPortVariant portVariant(ctrl, variant);
            CNOLObjectUID port;
            if (!ctrl->createPort(block, type, object->getName(), port))
                return false;
        }
        return true;
    });
    // Refreshes and answers true whatever runAsOne answered.
    ctrl->RefreshData();
    return true;
}

bool CNOLGridExecutor::Impl::ripBusIntoNets() {
    Selection* handler = selection();
    std::vector<int> heads;
    if (isReadOnly() || !handler || !handler->isSelectionType(Selection::SEL_SIGNALS) ||
        !handler->getSelectedHeads(Selection::SEL_SIGNALS, heads) || heads.size() != 1)
        return false;
    const CNOLGViewCell* head = adapter->getHead(heads.front());
    if (!head)
        return false;
    std::string text = head->getPureName();
    std::vector<std::string> members;
    // A known bus becomes its member names, each followed by a space, for example "A[0] A[1] ";
    // otherwise the entry row starts with the head's own name.
    if (const DL::CNOLData* provider = data(); provider && provider->getBusContents().getContents(text, members)) {
        text.clear();
        for (const std::string& member : members)
            text += member + " ";
    }
    const CNOLObjectUID block = firstBlockOf(data(), head->getDsgnObjUID());
    if (block == CNOLObjectUID())
        return false;
    // The entry row sits at the bus's head, and the nets go into the bus's first block.
    return addEntryRow(text, heads.front(), CNOLGridEditSession::kindRipNets, block);
}

// ---- Functional blocks ----

bool CNOLGridExecutor::Impl::addFub() {
    Selection* handler = selection();
    NOLCTRL::CNOLController* ctrl = controller();
    if (isReadOnly() || !handler || !ctrl)
        return false;
    CNOLObjectUID anchor;
    int anchorHead = 0;
    std::vector<int> heads;
    // Selected instances anchor the new block at the first UID of the set and at the first
    // selected head.
    if (handler->isSelectionType(Selection::SEL_INSTANCES)) {
        handler->getSelectedHeads(Selection::SEL_INSTANCES, heads);
        CNOLGridAdapter::UIDSet uids;
        adapter->getHeadUIDSet(uids, heads);
        if (uids.empty())
            return false;
        anchor = *uids.begin();
        anchorHead = heads.front();
    } else if (handler->isSelectionType(Selection::SEL_SIGNALS)) {
        handler->getSelectedHeads(Selection::SEL_SIGNALS, heads);
        adapter->getCommonBlockUID(anchor, heads);
        if (anchor == CNOLObjectUID())
            return false;
        if (const CNOLGViewCell* blockHead = view->getHeadByUID(anchor))
            anchorHead = blockHead->getID();
    } else if (handler->isEmpty()) {
        // With nothing selected, the top block is the anchor.
        anchor = view->getTopBlockUID();
    } else {
        return false;
    }
    CNOLObjectUID parent;
    // A block anchor becomes the parent and the anchor is cleared, so the new block goes to order
    // 0.
    if (DL::CNOLDsgnBlock::isType.isUIDOfType(anchor)) {
        parent = anchor;
        anchor = CNOLObjectUID();
    } else {
        // Any other anchor gives its enclosing block as the parent.
        adapter->getEnclosingBlockUID(parent, anchor);
    }
    CNOLObjectUID fub;
    std::string name;
    if (!newName(controller(), DL::CNOLDsgnFub::isType, name) || !ctrl->createFub(name, parent, false, fub))
        return false;
    // The parent is expanded, so that the new block has a head in the view after the refresh.
    if (CNOLGViewCell* parentHead = const_cast<CNOLGViewCell*>(view->getHeadByUID(parent));
        parentHead && !parentHead->isExpanded())
        parentHead->Expand(false);
    ctrl->RefreshData();
    // The new block's head takes the anchor head's order, or 0 when there is no anchor or head.
    const CNOLGViewCell* fubHead = view->getHeadByUID(fub);
    if (fubHead) {
        const CNOLGViewCell* orderHead = anchor != CNOLObjectUID() ? adapter->getHead(anchorHead) : nullptr;
        setHeadOrder(orderHead ? orderHead->getOrder() : 0, fubHead->getID());
    }
    refreshData();
    // The name edit starts only when the new block has a head.
    if (fubHead)
        editHeadName(fubHead->getID(), true);
    return true;
}

bool CNOLGridExecutor::Impl::pushDownToFub() {
    Selection* handler = selection();
    NOLCTRL::CNOLController* ctrl = controller();
    std::vector<int> heads;
    if (isReadOnly() || !handler || !ctrl || !handler->isSelectionType(Selection::SEL_INSTANCES) ||
        !handler->getSelectedHeads(Selection::SEL_INSTANCES, heads) || heads.empty())
        return false;
    // The block the components leave is the parent of the current head's object.
    const DL::CNOLDsgnObj* current = data()->getObject(currentHeadUID());
    const DL::CNOLDsgnObj* block = current ? current->getParent() : nullptr;
    if (!block)
        return false;
    CNOLGridAdapter::UIDSet uids;
    adapter->getHeadUIDSet(uids, heads);
    NOLCTRL::UIDList components;
    // Only components that lie directly in that block move; other selected objects are dropped.
    for (const CNOLObjectUID& uid : uids) {
        const DL::CNOLDsgnObj* object = data()->getObject(uid);
        if (object && object->getParent() == block && DL::CNOLIsComponentObject(object))
            components.push_back(uid);
    }
    CNOLObjectUID fub;
    std::string name;
    if (!newName(controller(), DL::CNOLDsgnFub::isType, name) ||
        !ctrl->doReLeveling(components, block->getUID(), name, fub))
        return false;
    // The old block is expanded, so that the new block's head exists after the refresh.
    if (CNOLGViewCell* blockHead = const_cast<CNOLGViewCell*>(view->getHeadByUID(block->getUID()));
        blockHead && !blockHead->isExpanded())
        blockHead->Expand(false);
    ctrl->RefreshData();
    refreshData();
    const CNOLGViewCell* fubHead = view->getHeadByUID(fub);
    // A missing head answers false although the design change was made.
    if (!fubHead)
        return false;
    SCellId cell;
    // The new block's head cell is selected before its name edit starts.
    adapter->headToCellId(cell, fubHead->getID(), true);
    gridCtrl->selectCell(cell);
    editHeadName(fubHead->getID(), true);
    return true;
}

// ---- Groups ----

bool CNOLGridExecutor::Impl::getUniqueSelectedObjects(int& kind, CNOLGridAdapter::UIDList& out) {
    Selection* handler = selection();
    // Only a one-axis selection qualifies; kind tells whether it is instances or signals.
    if (isReadOnly() || !handler || !controller() || !handler->isSelectionType(Selection::SEL_ONE_AXIS, kind))
        return false;
    std::vector<int> heads;
    handler->getSelectedHeads(kind, heads);
    // Objects shown by several heads appear once in the list.
    adapter->getUniqueHeadUIDs(out, heads);
    return true;
}

bool CNOLGridExecutor::Impl::groupSelection() {
    NOLCTRL::CNOLController* ctrl = controller();
    int kind = 0;
    CNOLGridAdapter::UIDList uids;
    if (!getUniqueSelectedObjects(kind, uids) || uids.empty())
        return false;
    const bool instances = kind == Selection::SEL_INSTANCES;
    CNOLObjectUID parent;
    // Instances take their parent object; signals take the object of their parent head.
    instances ? adapter->getParentUID(parent, uids.front()) : adapter->getParentHeadUID(parent, uids.front());
    // Signals shown at the top of their axis have no parent head; their group still lies in their block, as the
    // controller takes no group without a parent.
    if (parent == CNOLObjectUID())
        adapter->getEnclosingBlockUID(parent, uids.front());
    bool rows = false;
    // The first selected head's order is read before the group exists, so the group's head can
    // take its place.
    const CNOLGViewCell* first = adapter->getHead(getFirstSelectedHeadHandle(rows));
    const int order = first ? first->getOrder() : 0;
    CNOLObjectUID group;
    std::string name;
    if (!newName(controller(), DL::CNOLDsgnGroup::isType, name) || !ctrl->createGroup(parent, uids, name, group))
        return false;
    refreshData();
    const CNOLGViewCell* groupHead = view->getHeadByUID(group);
    if (!groupHead)
        return false;
    // The group's head goes to that order before the grid is refreshed.
    setHeadOrder(order, groupHead->getID());
    gridCtrl->refresh();
    // The name edit starts on the group's head; the second argument tells whether instances were
    // grouped.
    editHeadName(groupHead->getID(), instances);
    return true;
}

bool CNOLGridExecutor::Impl::ungroupSelection() {
    int kind = 0;
    CNOLGridAdapter::UIDList uids;
    if (!getUniqueSelectedObjects(kind, uids))
        return false;
    // The data is refreshed whether or not the removal succeeded; the answer is the controller's.
    const bool done = controller()->removeFromGroup(uids);
    refreshData();
    return done;
}

// ---- Differential pairs ----

bool CNOLGridExecutor::Impl::getSelectedObjects(int kind, CNOLGridAdapter::UIDSet& out) {
    Selection* handler = selection();
    std::vector<int> heads;
    // The selection must be of the given kind and yield its heads.
    if (isReadOnly() || !handler || !controller() || !handler->isSelectionType(kind) ||
        !handler->getSelectedHeads(kind, heads))
        return false;
    adapter->getHeadUIDSet(out, heads);
    return true;
}

bool CNOLGridExecutor::Impl::createDiffPairs() {
    NOLCTRL::CNOLController* ctrl = controller();
    CNOLGridAdapter::UIDSet uids;
    if (!getSelectedObjects(Selection::SEL_SIGNALS, uids))
        return false;
    std::vector<CNOLObjectUID> made;
    // Nets and buses each become a pair, all as one step; other signals are skipped, and a failure
    // stops the loop with false.
    const bool done = ctrl->runAsOne([&] {
        for (const CNOLObjectUID& uid : uids) {
            CNOLObjectUID pair;
            const bool net = DL::CNOLDsgnNet::isType.isUIDOfType(uid);
            if (!net && !DL::CNOLDsgnBus::isType.isUIDOfType(uid))
                continue;
            if (!(net ? ctrl->createDiffPairFromNet(uid, pair) : ctrl->createDiffPairFromBus(uid, pair)))
                return false;
            made.push_back(pair);
        }
        return true;
    });
    // A failure or nothing made answers false without a refresh.
    if (!done || made.empty())
        return false;
    refreshData();
    // The selection is cleared so that only the new pairs end up selected.
    selection()->changeSelection(Selection::CHANGE_CLEAR, {});
    // The heads of the pairs made: the grid's refresh after the controller's may already have cleared the view's
    // list of recently created items.
    std::vector<int> pairs;
    // Diff pairs among the view's recently created items come first; then the pairs made whose
    // heads are not yet listed, so that no head appears twice.
    for (const int id : view->getRecentlyCreatedItems())
        if (const CNOLGViewCell* head = view->getHeadId(id);
            head && DL::CNOLDsgnDiffPair::isType.isUIDOfType(head->getDsgnObjUID()))
            pairs.push_back(id);
    for (const CNOLObjectUID& pair : made)
        if (const CNOLGViewCell* head = view->getHeadByUID(pair);
            head && std::find(pairs.begin(), pairs.end(), head->getID()) == pairs.end())
            pairs.push_back(head->getID());
    if (!pairs.empty())
        gridCtrl->selectHeads(pairs, false, true);
    return true;
}

bool CNOLGridExecutor::Impl::splitDiffPairs() {
    NOLCTRL::CNOLController* ctrl = controller();
    CNOLGridAdapter::UIDSet uids;
    if (!getSelectedObjects(Selection::SEL_SIGNALS, uids))
        return false;
    // An empty selection answers false without running anything; each signal is split in turn, and
    // a failure stops the loop.
    const bool any = !uids.empty() && ctrl->runAsOne([&] {
        for (const CNOLObjectUID& uid : uids) {
            CNOLObjectUID made;
            if (!ctrl->createFromDiffPair(uid, made))
                return false;
        }
        return true;
    });
    if (any)
        refreshData();
    return any;
}

// ---- Ports and pins of instances ----

bool CNOLGridExecutor::Impl::addMissingBlockPorts() {
    NOLCTRL::CNOLController* ctrl = controller();
    CNOLGridAdapter::UIDSet uids;
    if (!getSelectedObjects(Selection::SEL_INSTANCES, uids))
        return false;
    // Set only when some selected block got its ports, so that the refresh runs only after a
    // change.
    bool any = false;
    const bool done = ctrl->runAsOne([&] {
        for (const CNOLObjectUID& uid : uids) {
            // Only blocks take missing ports; other instances are skipped.
            if (!DL::CNOLDsgnBlock::isType.isUIDOfType(uid))
                continue;
            if (!ctrl->addMissingPorts(uid))
                return false;
            any = true;
        }
        return true;
    });
    if (done && any)
        refreshData();
    // Once the selection passed, the answer is true even when nothing was added.
    return true;
}

bool CNOLGridExecutor::Impl::exposePins() {
    NOLCTRL::CNOLController* ctrl = controller();
    CNOLGridAdapter::UIDSet uids;
    if (!getSelectedObjects(Selection::SEL_INSTANCES, uids))
        return false;
    // An empty selection answers false; each instance's pins are exposed, and a failure stops the
    // loop.
    const bool any = !uids.empty() && ctrl->runAsOne([&] {
        for (const CNOLObjectUID& uid : uids)
            if (!ctrl->exposeComponentPins(uid, true))
                return false;
        return true;
    });
    // Refreshes whether or not the exposure succeeded.
    refreshData();
    return any;
}

CNOLGridExecutor::ExposeDialogRunner& CNOLGridExecutor::Impl::exposeDialogRunner() {
    // One runner is shared by every executor; it starts as the application's dialog.
    static CNOLGridExecutor::ExposeDialogRunner runner = NOLAPP::runExposeDialog;
    return runner;
}

void CNOLGridExecutor::setExposeDialogRunner(ExposeDialogRunner runner) {
    // A null runner puts the application's dialog back.
    Impl::exposeDialogRunner() = runner ? std::move(runner) : ExposeDialogRunner(NOLAPP::runExposeDialog);
}

bool CNOLGridExecutor::Impl::exposePinsExtended() {
    Selection* handler = selection();
    NOLCTRL::CNOLController* ctrl = controller();
    DL::CNOLData* provider = data();
    std::vector<int> heads;
    if (isReadOnly() || !handler || !ctrl || !provider || !handler->isSelectionType(Selection::SEL_INSTANCES) ||
        !handler->getSelectedHeads(Selection::SEL_INSTANCES, heads))
        return false;
    CNOLGridAdapter::UIDList objects;
    adapter->getHeadUIDs(objects, heads);
    // Objects without a parent add the empty UID, so they count as one more parent.
    std::set<CNOLObjectUID> parents;
    for (const CNOLObjectUID& uid : objects) {
        const DL::CNOLDsgnObj* object = provider->getObject(uid);
        parents.insert(object && object->getParent() ? object->getParent()->getUID() : CNOLObjectUID());
    }
    // Every selected instance must share one parent.
    if (objects.empty() || parents.size() != 1)
        return false;
    // The current head's object is primary; every other selected object is auxiliary.
    const CNOLObjectUID primary = currentHeadUID();
    std::vector<CNOLObjectUID> auxiliary;
    for (const CNOLObjectUID& uid : objects)
        if (uid != primary)
            auxiliary.push_back(uid);
    NOLVIEWS::CNOLExExposeView exposeView(provider, primary, auxiliary);
    if (!exposeView.createView())
        return false;
    const ExposeDialogRunner& runDialog = exposeDialogRunner();
    // A missing runner or a dialog not accepted answers false with nothing applied.
    if (!runDialog || !runDialog(exposeView))
        return false;
    CExtExposeData run(&exposeView);
    // The chosen exposure is applied only when its view was prepared.
    if (run.prepareView())
        run.apply(ctrl, provider);
    {
        // The busy request lasts exactly over the refresh and ends at the closing brace.
        const DL::CNOLDataBusyRequest busy(provider, kBusyExposeRefresh);
        refreshData();
    }
    return false;
}

bool CNOLGridExecutor::Impl::disconnectAll() {
    NOLCTRL::CNOLController* ctrl = controller();
    CNOLGridAdapter::UIDSet uids;
    if (!getSelectedObjects(Selection::SEL_INSTANCES, uids))
        return false;
    // An empty selection answers false; each instance is disconnected in turn, and a failure stops
    // the loop; the data is refreshed either way.
    const bool any = !uids.empty() && ctrl->runAsOne([&] {
        for (const CNOLObjectUID& uid : uids)
            if (!ctrl->disconnectNetsFromInstance(uid))
                return false;
        return true;
    });
    refreshData();
    return any;
}

// ---- Deletion ----

bool CNOLGridExecutor::Impl::deleteSelection(NOLAPP::CNOLCommand* command) {
    Selection* handler = selection();
    NOLCTRL::CNOLController* ctrl = controller();
    if (isReadOnly() || !handler || !ctrl || !gridCtrl)
        return false;
    // With a command, its update state must be set and enabled, or nothing is deleted.
    if (command) {
        NOLAPP::CActionUpdate status;
        handleUpdate(*command, &status);
        if (!status.hasEnabled || !status.enabled)
            return false;
    }
    int kind = 0;
    // A one-axis selection deletes the objects of its heads.
    if (handler->isSelectionType(Selection::SEL_ONE_AXIS, kind))
        return deleteSelectedHeads(kind);
    // Otherwise only a selection of body cells is deleted.
    if (!handler->isSelectionType(Selection::SEL_CELLS))
        return false;
    Selection::CellList cells;
    handler->getBodyCells(cells);
    bool any = false;
    {
        // Publication stays off while the cells are cleared and comes back on before the refresh.
        const CSyncOff syncOff(handler);
        const bool done = ctrl->runAsOne([&] {
            for (const auto& cell : cells) {
                const SCellId at = Selection::toCellId(cell);
                // A cell the user cannot change stays as it is; it does not stop the others.
                if (adapter->isReadOnlyCell(at))
                    continue;
                // Deleting a connection cell sets its text to empty; a failure stops the loop.
                if (!changeConnectionCell(at, ""))
                    return false;
                any = true;
            }
            return true;
        });
        // Only a run that finished and changed some cell counts as done.
        any = done && any;
    }
    if (any)
        refreshData();
    return any;
}

bool CNOLGridExecutor::Impl::deleteSelectedHeads(int kind) {
    Selection* handler = selection();
    NOLCTRL::CNOLController* ctrl = controller();
    // The anchor is taken before the deletion, so that the selection can come back to the same
    // position.
    const SNOLSelectionAnchor anchor = getSelectionAnchor();
    std::vector<int> heads;
    handler->getSelectedHeads(kind, heads);
    CNOLGridAdapter::UIDSet uids;
    adapter->getHeadUIDSet(uids, heads);
    bool removed = false;
    {
        CSyncOff syncOff(handler);
        NOLCTRL::UIDList removable;
        // Only objects the controller may remove are deleted; when none is left, nothing is
        // deleted and the answer is false.
        for (const CNOLObjectUID& uid : uids)
            if (ctrl->canRemoveObject(uid, true))
                removable.push_back(uid);
        removed = !removable.empty() && ctrl->deleteObjects(removable);
    }
    if (!removed)
        return false;
    ctrl->RefreshData();
    // The order is recalculated before the anchor's position is turned back into a cell.
    gridCtrl->recalcOrder();
    const SCellId cell = getCellAtPosition(anchor.rowPosition, anchor.columnPosition);
    // A cell still at the old position is selected; otherwise the selection is cleared and the
    // mode updated.
    if (anchor.found && cell.isValid()) {
        gridCtrl->selectCell(cell);
    } else {
        handler->changeSelection(Selection::CHANGE_CLEAR, {});
        gridCtrl->updateSelectionMode();
    }
    gridCtrl->updateViews();
    return true;
}

} // namespace NOL::GRIDCTRL
