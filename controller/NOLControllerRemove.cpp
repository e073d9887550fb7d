// Taking objects out of the design: the removal primitives (instances, pins, blocks, buses, differential pairs,
// nets, functional-block pins and ports), the copy of block-level properties, and the removal of one object by its
// kind. Every primitive records what undo needs to rebuild the object before the object is erased, and leaves no
// live object holding an erased one: what still hangs on an object when it goes is let go first.

#include "controller/NOLControllerImpl.h"
#include "controller/NOLControllerKinds.h"
#include "datastore/NOLData.h"
#include "datastore/NOLDataHelpers.h"
#include "history/NOLDataFuncRun.h"
#include "model/NOLAttrsAccess.h"
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnObjVoyager.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLFindConnected.h"
#include "model/NOLQueryVisitors.h"
#include "model/NOLTypePredicates.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace NOL::NOLCTRL {

using DL::CNOLDataLayerError;
using DL::CNOLDsgnObj;
using Impl = CNOLController::Impl;

namespace {

// The live objects of that kind connected to the object, by identity: a snapshot that the removals may not change
// under the walk.
std::vector<CNOLObjectUID> liveConnected(const CNOLDsgnObj* object, const DL::CNOLObjectType& kind) {
    std::vector<CNOLObjectUID> uids;
    // Read in place: nothing changes the connections during this walk, so it needs no copy of the set.
    DL::CNOLDsgnObjIters range;
    for (object->getConnect(range, kind); !range.atEnd(); ++range.current)
        if ((*range.current)->getStateEdit() != CNOLDsgnObj::EDIT_DELETED)
            uids.push_back((*range.current)->getUID());
    return uids;
}

// Whether a live object of that kind is connected to the object, without a snapshot.
bool anyLive(const CNOLDsgnObj* object, const DL::CNOLObjectType& kind) {
    DL::CNOLDsgnObjIters range;
    for (object->getConnect(range, kind); !range.atEnd(); ++range.current)
        if ((*range.current)->getStateEdit() != CNOLDsgnObj::EDIT_DELETED)
            return true;
    return false;
}

bool inGroup(const CNOLDsgnObj* object) {
    return object->getCountConnect(DL::CNOLDsgnGroup::isType) > 0;
}

bool inDiffPair(const CNOLDsgnObj* object) {
    return anyLive(object, DL::CNOLDsgnDiffPair::isType);
}

std::string typeAndName(const CNOLDsgnObj* object) {
    return DL::getDsgnObjTypeName(object) + object->getName();
}

DL::CNOLDsgnSymbol* asSymbolObject(CNOLDsgnObj* object) {
    if (!object)
        return nullptr;
    const DL::CNOLAsComponentObject as(object);
    return as.get();
}

DL::CNOLDsgnSymbol* definitionOf(CNOLDsgnObj* instance) {
    DL::CNOLDsgnSymbol* definition = nullptr;
    if (DL::CNOLDsgnSymbol* symbol = asSymbolObject(instance))
        symbol->getDefinition(definition);
    return definition;
}

int slotWidth(const CNOLDsgnObj* slot) {
    if (const auto* pin = DL::CNOLDsgnPin::isType.cast(slot))
        return pin->getWidth();
    if (const auto* port = DL::CNOLDsgnPort::isType.cast(slot))
        return port->getWidth();
    return 1;
}

// The data functions of the removals, run through the controller's dispatcher; a function that does not run ends
// the removal with error 210 naming the object, so that the whole of it is undone.
class CSteps {
public:
    explicit CSteps(Impl& impl) : m_impl(impl), m_data(impl.getData()), m_f(impl.getDispatcher()) {}

    // Records the object's properties on its block (and on the location path) so that undo writes them back. The
    // dry run's undo writes nothing back, so there they are not read: each read is a database call per pin.
    //
    // A record of no property writes nothing back and is not made, but for one use: in the dry run it names the
    // object to the lock set, and a removal that fails before its own steps name the object would otherwise leave
    // the object's record out of the locks. A pin's own steps follow its record at once (namedNext), so its dry
    // run makes none; one record names any other object, whatever the location path.
    void recordAttrs(const CNOLObjectUID& uid, bool onPath, bool namedNext = false) const {
        const bool read = !m_impl.inDryRun();
        DL::CNOLAttrMap attrs;
        if (read)
            m_data->getAttrsOnBlock(uid, std::string(), attrs, false);
        if (!attrs.empty() || (!read && !namedNext))
            check(DL::runCollectAttrsFunc(m_data, m_f, true, uid, attrs, m_impl.getLocationPath().first,
                                          DL::CNOLAttrsAccess::TARGET_BLOCK),
                  uid);
        if (!onPath || !read)
            return;
        DL::CNOLAttrMap onPathAttrs;
        m_data->getAttrsOnPath(uid, std::string(), m_impl.getLocationPath().first, onPathAttrs, false);
        if (!onPathAttrs.empty())
            check(DL::runCollectAttrsFunc(m_data, m_f, true, uid, onPathAttrs, m_impl.getLocationPath().first,
                                          DL::CNOLAttrsAccess::TARGET_PATH),
                  uid);
    }
    void disconnect(bool db, const CNOLObjectUID& uid, const CNOLObjectUID& target) const {
        check(DL::runDisconnectFunc(m_data, m_f, db, uid, target), uid);
    }
    // Both sides of a connection: the first written through, the second in memory.
    void letGo(const CNOLObjectUID& written, const CNOLObjectUID& other) const {
        disconnect(true, written, other);
        disconnect(false, other, written);
    }
    void pinFromNet(const CNOLObjectUID& pin, const CNOLObjectUID& net) const {
        check(DL::runDisconnectPinFromNetFunc(m_data, m_f, true, pin, net), pin);
        check(DL::runDisconnectNetFromPinFunc(m_data, m_f, false, net, pin), pin);
    }
    void setParent(bool db, const CNOLObjectUID& uid, const CNOLObjectUID& parent) const {
        check(DL::runSetParentFunc(m_data, m_f, db, uid, parent), uid);
    }
    void setName(bool db, const CNOLObjectUID& uid, const std::string& name) const {
        check(DL::runSetNameFunc(m_data, m_f, db, uid, name), uid);
    }
    void erase(const CNOLObjectUID& uid) const { check(DL::runEraseFunc(m_data, m_f, true, uid), uid); }
    DL::CNOLData* data() const { return m_data; }
    DL::FunctionCollector* collector() const { return m_f; }

    void check(bool ran, const CNOLObjectUID& uid) const {
        if (ran)
            return;
        const CNOLDsgnObj* object = m_data->getObject(uid);
        if (object)
            m_impl.addLocationObject(object);
        throw CNOLDataLayerError(210, DL::MSG_OBJECT_CANNOT_BE_DELETED, object ? typeAndName(object) : uid.toString(),
                                 m_impl.getLocationPath(), DL::SEVERITY_ERROR, false);
    }

private:
    Impl& m_impl;
    DL::CNOLData* m_data;
    DL::FunctionCollector* m_f;
};

// A pass over a snapshot that left something behind: the removal fails instead of walking again.
[[noreturn]] void leftBehind(Impl& impl, const CNOLDsgnObj* object) {
    impl.addLocationObject(object);
    throw CNOLDataLayerError(210, DL::MSG_OBJECT_CANNOT_BE_DELETED, typeAndName(object), impl.getLocationPath(),
                             DL::SEVERITY_ERROR, false);
}

// Whether the owner has more than one pin of that name: the routines by name then reach the first only.
bool pinNameShared(const CNOLDsgnObj* owner, const std::string& name) {
    int count = 0;
    DL::CNOLDsgnObjIters pins;
    for (owner->getConnect(pins, DL::CNOLDsgnPin::isType); !pins.atEnd() && count < 2; ++pins.current)
        count += (*pins.current)->getName() == name ? 1 : 0;
    return count > 1;
}

// A warning for a refusal the routine would otherwise make without a word.
void refuseQuietly(Impl& impl, const CNOLDsgnObj* object, const std::string& detail) {
    impl.addLocationObject(object);
    CNOLDataLayerError warning(210, DL::MSG_OBJECT_CANNOT_BE_DELETED, detail, impl.getLocationPath(),
                               DL::SEVERITY_WARNING, false);
    impl.reportError(warning);
    impl.clearLocationObjects();
}

// The block-level properties of an object by name.
std::vector<std::pair<std::string, DL::CNOLDsgnAttr*>> blockAttrsOf(const CNOLDsgnObj* object) {
    std::vector<std::pair<std::string, DL::CNOLDsgnAttr*>> attrs;
    for (CNOLDsgnObj* each : connectedOf(object, DL::CNOLDsgnAttr::isType)) {
        auto* attr = DL::CNOLDsgnAttr::isType.cast(each);
        if (attr && !isDeleted(attr) && attr->getHierPath().empty())
            attrs.emplace_back(attr->getName(), attr);
    }
    return attrs;
}

} // namespace

// ---- Removal primitives ---------------------------------------------------------------------------------------

bool Impl::removeInstance(const CNOLObjectUID& instance, bool keepBlock, bool keepDefinition) {
    CNOLDsgnObj* object = m_data->getObject(instance);
    if (!object || !DL::CNOLIsInstance(object).getResult())
        return false;
    // Gone already: a hierarchy that holds itself comes back here through its block.
    if (isDeleted(object))
        return true;
    return runDirect([&]() -> bool {
        const CSteps steps(*this);
        // The instance and each of its pins read their properties on one location path: it is resolved once. The
        // removal renames no block and changes no configuration, and the scope ends before the commit.
        const DL::CNOLResolvedPathsScope paths(m_data);
        DL::CNOLDsgnSymbol* definition = definitionOf(object);
        const bool fub = DL::CNOLDsgnFub::isType(object);
        bool keep = keepDefinition;
        // Only a FUB's definition may go with its last instance: the other kinds need no walk of every instance.
        if (!keep && definition && fub) {
            DL::CNOLInstancesForDef users(m_data);
            definition->acceptVoyager(&users);
            const auto live = std::count_if(users.getInstances().begin(), users.getInstances().end(),
                                            [](const CNOLDsgnObj* each) { return !isDeleted(each); });
            keep = definition->isAlterableBy() == CNOLDsgnObj::EDITOR_DRAWN || live > 1;
        }
        steps.recordAttrs(instance, true);
        if (const std::vector<CNOLObjectUID> blocks = liveConnected(object, DL::CNOLDsgnBlock::isType); !blocks.empty())
            steps.check(DL::runBlockDisconnectInstanceFunc(m_data, getDispatcher(), true, blocks.front(), instance),
                        instance);
        // The pins taken so far, in order: a sorted list, not a set, as a node per pin cost more than the search.
        std::vector<CNOLObjectUID> seen;
        const auto taken = [&seen](const CNOLObjectUID& uid) {
            return std::binary_search(seen.begin(), seen.end(), uid);
        };
        for (;;) {
            CNOLDsgnObj* pin = nullptr;
            DL::CNOLDsgnObjIters pins;
            for (object->getConnect(pins, DL::CNOLDsgnPin::isType); !pins.atEnd(); ++pins.current)
                if (!isDeleted(*pins.current) && !taken((*pins.current)->getUID())) {
                    pin = *pins.current;
                    break;
                }
            if (!pin)
                break;
            const CNOLObjectUID pinUID = pin->getUID();
            const std::string name = pin->getName();
            seen.insert(std::lower_bound(seen.begin(), seen.end(), pinUID), pinUID);
            const bool shared = pinNameShared(object, name);
            // A pin without a bus is as it was: it needs no second look.
            if (const std::vector<CNOLObjectUID> buses = liveConnected(pin, DL::CNOLDsgnBus::isType); !buses.empty()) {
                for (const CNOLObjectUID& bus : buses) {
                    if (shared)
                        steps.letGo(pinUID, bus);
                    else if (!disconnectBusFromPinByName(bus, instance, name, keep))
                        return false;
                }
                pin = m_data->getObject(pinUID);
                if (isDeleted(pin))
                    continue;
                if (anyLive(pin, DL::CNOLDsgnBus::isType))
                    leftBehind(*this, pin);
            }
            for (const CNOLObjectUID& net : liveConnected(pin, DL::CNOLDsgnNet::isType)) {
                if (shared)
                    steps.pinFromNet(pinUID, net);
                else if (!disconnectNetFromPin(net, instance, name, keep))
                    return false;
            }
            pin = m_data->getObject(pinUID);
            if (isDeleted(pin))
                continue;
            if (anyLive(pin, DL::CNOLDsgnNet::isType))
                leftBehind(*this, pin);
            if (!removePin(pinUID, instance))
                return false;
        }
        removeAllAttributes(instance);
        if (inGroup(object) && !removeFromGroup({instance}, false, false))
            return false;
        const CNOLDsgnObj* innerBlock = nullptr;
        if (definition)
            if (const std::vector<CNOLObjectUID> blocks = liveConnected(definition, DL::CNOLDsgnBlock::isType);
                !blocks.empty()) {
                innerBlock = m_data->getObject(blocks.front());
                steps.check(DL::runBlockDisconnectInstanceFunc(m_data, getDispatcher(), true, blocks.front(), instance),
                            instance);
            }
        if (fub && !keep && innerBlock) {
            if (keepBlock) {
                steps.disconnect(false, definition->getUID(), innerBlock->getUID());
            } else {
                // The definition lets go of its block in the history, before the block goes: the block has no user
                // left to let go of it, and the database's echo would otherwise drop the link where undo cannot
                // bring it back.
                if (definition->isConnect(innerBlock->getUID()))
                    steps.disconnect(true, definition->getUID(), innerBlock->getUID());
                if (!deleteBlock(innerBlock->getUID()))
                    return false;
            }
        }
        const CNOLDsgnObj* parent = object->getParent();
        const CNOLObjectUID parentUID = parent ? parent->getUID() : CNOLObjectUID();
        const DL::CNOLDsgnSymbol* symbol = asSymbolObject(object);
        if (parent)
            steps.disconnect(true, parentUID, instance);
        steps.setParent(true, instance, parentUID);
        steps.setName(false, instance, object->getName());
        if (definition) {
            steps.check(DL::runSetSymbolNameFunc(m_data, getDispatcher(), false, instance, definition->getName()),
                        instance);
            steps.check(DL::runSetDefinitionFunc(m_data, getDispatcher(), true, instance, definition->getUID()),
                        instance);
        }
        steps.check(DL::runSetIsArrayFunc(m_data, getDispatcher(), false, instance, symbol->isArray()), instance);
        steps.erase(instance);
        if (fub && !keep && definition && !isDeleted(definition)) {
            const CNOLObjectUID defUID = definition->getUID();
            // The definition's own pins and properties go with it: none may keep an erased parent.
            for (const CNOLObjectUID& pin : liveConnected(definition, DL::CNOLDsgnPin::isType))
                if (!removePin(pin, defUID))
                    return false;
            if (!removeAllAttributes(defUID))
                return false;
            const CNOLDsgnObj* design = m_data->getDesign();
            const CNOLObjectUID designUID = design ? design->getUID() : CNOLObjectUID();
            if (design)
                steps.disconnect(true, designUID, defUID);
            steps.setParent(true, defUID, designUID);
            steps.setName(false, defUID, definition->getName());
            steps.erase(defUID);
        }
        return true;
    });
}

bool Impl::removePin(const CNOLObjectUID& pin, const CNOLObjectUID& owner) {
    const CNOLDsgnObj* slot = DL::CNOLDsgnPin::isType.cast(m_data->getObject(pin));
    const CNOLDsgnObj* holder = m_data->getObject(owner);
    if (!slot || !holder)
        return false;
    return runDirect([&]() -> bool {
        const CSteps steps(*this);
        const DL::CNOLIsInstance instance(holder);
        // The steps below name the pin before anything can fail.
        steps.recordAttrs(pin, instance.getResult(), true);
        // A pin without attribute objects has none to let go: the removal would open and close an empty group.
        if (slot->getCountConnect(DL::CNOLDsgnAttr::isType) > 0 && !removeAllAttributes(pin))
            return false;
        steps.disconnect(true, owner, pin);
        steps.setParent(false, pin, CNOLObjectUID());
        steps.setName(false, pin, slot->getName());
        steps.check(DL::runSetSlotTypeFunc(m_data, getDispatcher(), false, pin, DL::CNOLDsgnSlot::SLOT_ANY), pin);
        steps.check(DL::runSetSlotWidthFunc(m_data, getDispatcher(), false, pin, slotWidth(slot)), pin);
        steps.erase(pin);
        return true;
    });
}

bool Impl::removePinFromInstances(const CNOLObjectUID& definition, const std::string& pin) {
    CNOLDsgnObj* object = m_data->getObject(definition);
    if (!object)
        return false;
    return runDirect([&]() -> bool {
        const CSteps steps(*this);
        DL::CNOLInstancesForDef users(m_data);
        object->acceptVoyager(&users);
        for (DL::CNOLDsgnSymbol* instance : users.getInstances()) {
            if (isDeleted(instance))
                continue;
            const CNOLDsgnObj* slot = nullptr;
            for (const CNOLDsgnObj* each : connectedOf(instance, DL::CNOLDsgnPin::isType))
                if (!isDeleted(each) && each->getName() == pin) {
                    slot = each;
                    break;
                }
            if (!slot)
                continue;
            const CNOLObjectUID uid = slot->getUID();
            for (const CNOLObjectUID& net : liveConnected(slot, DL::CNOLDsgnNet::isType))
                steps.pinFromNet(uid, net);
            for (const CNOLObjectUID& bus : liveConnected(slot, DL::CNOLDsgnBus::isType))
                steps.letGo(uid, bus);
            if (anyLive(slot, DL::CNOLDsgnNet::isType) || anyLive(slot, DL::CNOLDsgnBus::isType))
                leftBehind(*this, slot);
            if (!removePin(uid, instance->getUID()))
                return false;
        }
        return true;
    });
}

bool Impl::deleteBlock(const CNOLObjectUID& block, bool ownCopy) {
    CNOLDsgnObj* object = DL::CNOLDsgnBlock::isType.cast(m_data->getObject(block));
    if (!object)
        return false;
    // A hierarchy that holds itself comes back to the block it is deleting: that call has nothing left to do.
    if (isDeleted(object) || m_blocksGoing.count(block))
        return true;
    if (object->isAlterableBy() != CNOLDsgnObj::EDITOR_TABLE && !ownCopy) {
        refuseQuietly(*this, object, DL::LBL_BLOCK + object->getName());
        return false;
    }
    m_blocksGoing.insert(block);
    struct SGoing {
        std::set<CNOLObjectUID>& going;
        CNOLObjectUID block;
        ~SGoing() { going.erase(block); }
    } const going{m_blocksGoing, block};
    return runDirect([&]() -> bool {
        const CSteps steps(*this);
        steps.recordAttrs(block, false);
        // Pairs first: none may keep a member erased below.
        for (const CNOLObjectUID& pair : liveConnected(object, DL::CNOLDsgnDiffPair::isType))
            if (!isDeleted(m_data->getObject(pair)) && !deleteDiffPair(pair))
                return false;
        // The block's own ports go whatever the block's users may take: the block goes with them.
        for (const CNOLObjectUID& port : liveConnected(object, DL::CNOLDsgnPort::isType))
            if (!isDeleted(m_data->getObject(port)) && !removePortItself(port, true))
                return false;
        for (const DL::CNOLObjectType* kind :
             std::vector<const DL::CNOLObjectType*>{&DL::CNOLDsgnComp::isType, &DL::CNOLDsgnFPGA::isType,
                                                    &DL::CNOLDsgnSymbol::isType, &DL::CNOLDsgnFub::isType})
            for (const CNOLObjectUID& instance : liveConnected(object, *kind))
                if (!isDeleted(m_data->getObject(instance)) && !removeInstance(instance, false, false))
                    return false;
        for (const CNOLObjectUID& bus : liveConnected(object, DL::CNOLDsgnBus::isType))
            if (!isDeleted(m_data->getObject(bus)) && !deleteBus(bus))
                return false;
        for (const CNOLObjectUID& net : liveConnected(object, DL::CNOLDsgnNet::isType))
            if (!isDeleted(m_data->getObject(net)) && !deleteNet(net))
                return false;
        for (const CNOLObjectUID& group : liveConnected(object, DL::CNOLDsgnGroup::isType))
            if (!isDeleted(m_data->getObject(group)) && !removeGroup(group, false))
                return false;
        if (!removeAllAttributes(block))
            return false;
        DL::CNOLDsgnObjIters users;
        DL::CNOLDsgnBlock::isType.cast(object)->getInstanceObj(users);
        for (const CNOLObjectUID& user : [&] {
                 std::vector<CNOLObjectUID> uids;
                 for (auto it = users.first; it != users.last; ++it)
                     uids.push_back((*it)->getUID());
                 return uids;
             }()) {
            steps.check(DL::runBlockDisconnectInstanceFunc(m_data, getDispatcher(), true, block, user), block);
            if (const DL::CNOLDsgnSymbol* definition = definitionOf(m_data->getObject(user));
                definition && definition->isConnect(block))
                steps.disconnect(true, definition->getUID(), block);
        }
        const CNOLDsgnObj* parent = object->getParent();
        if (parent)
            steps.disconnect(true, parent->getUID(), block);
        steps.setName(false, block, object->getName());
        steps.setParent(false, block, CNOLObjectUID());
        steps.erase(block);
        return true;
    });
}

bool Impl::deleteBus(const CNOLObjectUID& bus) {
    auto* object = DL::CNOLDsgnBus::isType.cast(m_data->getObject(bus));
    if (!object)
        return false;
    if (isDeleted(object))
        return true;
    return runDirect([&]() -> bool {
        const CSteps steps(*this);
        const CNOLDsgnObj* block = object->getParent();
        const auto busError = [&] {
            addLocationObject(object);
            return CNOLDataLayerError(514, block ? typeAndName(block) : std::string(),
                                      std::string(DL::MSG_OBJECT_CANNOT_BE_DELETED) + DL::LBL_BUS + object->getName(),
                                      m_location, DL::SEVERITY_ERROR, false);
        };
        for (const CNOLObjectUID& pair : liveConnected(object, DL::CNOLDsgnDiffPair::isType))
            if (!deleteDiffPair(pair))
                return false;
        for (const CNOLObjectUID& pinUID : liveConnected(object, DL::CNOLDsgnPin::isType)) {
            const CNOLDsgnObj* pin = m_data->getObject(pinUID);
            const CNOLDsgnObj* owner = pin ? pin->getParent() : nullptr;
            if (isDeleted(pin) || !object->isConnect(pinUID))
                continue;
            if (!owner || pinNameShared(owner, pin->getName()))
                steps.letGo(pinUID, bus);
            else if (!disconnectBusFromPinByName(bus, owner->getUID(), pin->getName(), false))
                throw busError();
        }
        if (anyLive(object, DL::CNOLDsgnPin::isType))
            throw busError();
        for (const CNOLObjectUID& portUID : liveConnected(object, DL::CNOLDsgnPort::isType))
            if (const CNOLDsgnObj* port = m_data->getObject(portUID);
                !disconnectSignalFromPortByName(bus, port->getName()))
                throw busError();
        if (anyLive(object, DL::CNOLDsgnPort::isType))
            throw busError();
        steps.recordAttrs(bus, false);
        if (!removeAllAttributes(bus))
            return false;
        if (inGroup(object) && !removeFromGroup({bus}, false, false))
            return false;
        if (const DL::CNOLDsgnBus* owner = object->getBusOwner()) {
            // A sub-bus is no member connection of its owner as loaded: a disconnection that finds none would
            // record a connection for undo, which a bus refuses, and the undo would roll itself back.
            if (owner->isConnect(bus))
                steps.disconnect(true, owner->getUID(), bus);
            steps.check(DL::runSetBusOwnerFunc(m_data, getDispatcher(), true, bus, CNOLObjectUID()), bus);
        }
        if (block) {
            std::vector<std::string> names;
            for (const CNOLDsgnObj* net : connectedOf(object, DL::CNOLDsgnNet::isType))
                if (!isDeleted(net))
                    names.push_back(net->getName());
            if (!names.empty() && !removeNetsFromBus(block->getUID(), object, names))
                throw busError();
        }
        // Sub-buses: connected to the bus, or naming it as their owner.
        std::vector<CNOLObjectUID> subs = liveConnected(object, DL::CNOLDsgnBus::isType);
        if (block)
            for (CNOLDsgnObj* other : connectedOf(block, DL::CNOLDsgnBus::isType))
                if (!isDeleted(other) && DL::CNOLDsgnBus::isType.cast(other)->getBusOwner() == object)
                    subs.push_back(other->getUID());
        for (const CNOLObjectUID& sub : subs)
            if (!isDeleted(m_data->getObject(sub)) && !deleteBus(sub))
                return false;
        if (anyLive(object, DL::CNOLDsgnBus::isType) || anyLive(object, DL::CNOLDsgnNet::isType))
            throw busError();
        if (block)
            steps.disconnect(true, block->getUID(), bus);
        steps.setParent(false, bus, CNOLObjectUID());
        steps.check(DL::runSetBusNetsFunc(m_data, getDispatcher(), false, bus, object->getNets()), bus);
        steps.setName(false, bus, std::string());
        steps.erase(bus);
        return true;
    });
}

bool Impl::deleteDiffPair(const CNOLObjectUID& pair) {
    CNOLDsgnObj* object = DL::CNOLDsgnDiffPair::isType.cast(m_data->getObject(pair));
    if (!object)
        return false;
    if (isDeleted(object))
        return true;
    return runDirect([&]() -> bool {
        const CSteps steps(*this);
        if (inGroup(object) && !removeFromGroup({pair}, false, false))
            return false;
        for (const DL::CNOLObjectType* kind :
             std::vector<const DL::CNOLObjectType*>{&DL::CNOLDsgnNet::isType, &DL::CNOLDsgnBus::isType})
            for (const CNOLObjectUID& memberUID : liveConnected(object, *kind)) {
                const CNOLDsgnObj* member = m_data->getObject(memberUID);
                // The member nets of a member bus may make a pair of their own: it goes first.
                for (const CNOLDsgnObj* net : connectedOf(member, DL::CNOLDsgnNet::isType))
                    for (const CNOLObjectUID& other : liveConnected(net, DL::CNOLDsgnDiffPair::isType))
                        if (other != pair)
                            deleteDiffPair(other);
                steps.disconnect(true, memberUID, pair);
                steps.disconnect(true, pair, memberUID);
            }
        if (anyLive(object, DL::CNOLDsgnNet::isType) || anyLive(object, DL::CNOLDsgnBus::isType))
            leftBehind(*this, object);
        if (!removeAllAttributes(pair))
            return false;
        steps.setName(true, pair, std::string());
        const CNOLDsgnObj* parent = object->getParent();
        if (parent)
            steps.disconnect(true, parent->getUID(), pair);
        steps.setParent(true, pair, CNOLObjectUID());
        steps.erase(pair);
        return true;
    });
}

// ---- Net removal and attribute copy ---------------------------------------------------------------------------

bool Impl::deleteNet(const CNOLObjectUID& net) {
    auto* object = DL::CNOLDsgnNet::isType.cast(m_data->getObject(net));
    if (!object)
        return false;
    if (isDeleted(object))
        return true;
    return runDirect(
        [&]() -> bool {
            const CSteps steps(*this);
            const CNOLDsgnObj* block = object->getParent();
            steps.recordAttrs(net, false);
            if (!removeAllAttributes(net))
                return false;
            for (const CNOLObjectUID& pair : liveConnected(object, DL::CNOLDsgnDiffPair::isType))
                if (!deleteDiffPair(pair))
                    return false;
            if (inGroup(object) && !removeFromGroup({net}, false, false))
                return false;
            for (const CNOLObjectUID& bus : liveConnected(object, DL::CNOLDsgnBus::isType)) {
                steps.disconnect(true, bus, net);
                steps.disconnect(true, net, bus);
            }
            for (const CNOLObjectUID& pinUID : liveConnected(object, DL::CNOLDsgnPin::isType)) {
                const CNOLDsgnObj* pin = m_data->getObject(pinUID);
                if (isDeleted(pin) || !pin->isConnect(net))
                    continue;
                steps.pinFromNet(pinUID, net);
                // A functional-block pin that held nothing but this net goes with it, everywhere.
                if (DL::CNOLDsgnFub::isType(pin->getParent()) && pin->getCountConnect(DL::CNOLDsgnNet::isType) == 0 &&
                    pin->getCountConnect(DL::CNOLDsgnBus::isType) == 0 && !removeFubPinByName(pinUID, pin->getName()))
                    return false;
            }
            if (anyLive(object, DL::CNOLDsgnPin::isType))
                leftBehind(*this, object);
            for (const CNOLObjectUID& port : liveConnected(object, DL::CNOLDsgnPort::isType))
                if (!isDeleted(m_data->getObject(port)) && isOnPortCapableBlock(port) &&
                    !removePort(port, false, false))
                    return false;
            // A port whose block may not take port changes stays, without the net.
            for (const CNOLObjectUID& port : liveConnected(object, DL::CNOLDsgnPort::isType)) {
                steps.disconnect(false, net, port);
                steps.disconnect(true, port, net);
            }
            if (block)
                steps.disconnect(true, block->getUID(), net);
            steps.setParent(false, net, CNOLObjectUID());
            steps.setName(false, net, std::string());
            steps.check(DL::runSetGlobalFunc(m_data, getDispatcher(), false, net, object->isGlobal()), net);
            steps.erase(net);
            return true;
        },
        true);
}

bool Impl::copyBlockAttributes(const CNOLObjectUID& target, const CNOLObjectUID& source, bool writeThrough) {
    const CNOLDsgnObj* to = m_data->getObject(target);
    const CNOLDsgnObj* from = m_data->getObject(source);
    if (!to || !from)
        return false;
    return runDirect(
        [&]() -> bool {
            const CSteps steps(*this);
            for (const auto& [name, attr] : blockAttrsOf(from)) {
                std::string value;
                attr->getValue(value);
                DL::CNOLDsgnAttr* existing = nullptr;
                for (const auto& [ownName, own] : blockAttrsOf(to))
                    if (ownName == name) {
                        existing = own;
                        break;
                    }
                if (!existing) {
                    steps.check(
                        DL::runCreateAttrFunc(m_data, getDispatcher(), writeThrough, CNOLObjectUID(), name, existing) &&
                            existing,
                        target);
                    const CNOLObjectUID made = existing->getUID();
                    steps.setParent(writeThrough, made, target);
                    steps.check(DL::runConnectFunc(m_data, getDispatcher(), writeThrough, target, made), target);
                    steps.setName(writeThrough, made, name);
                }
                steps.check(DL::runAttrSetValueFunc(m_data, getDispatcher(), writeThrough, existing->getUID(), value),
                            target);
            }
            return true;
        },
        true);
}

// ---- Functional-block pins ------------------------------------------------------------------------------------

namespace {

// The database takes a definition's pin away with every instance's pin that stands for it, whatever the instance
// calls it, and a pin renamed on one instance leaves the other instances' pins of the same definition pin under
// the old name. Those pins take the definition pin's name here (written through), so that the removal by name
// takes them from the model as the database takes them, and its undo gives each pin its own name back. An
// instance with a pin of that name has nothing to rename, and is not read.
void nameInstancePinsAfter(Impl& impl, DL::CNOLDsgnSymbol* definition, const CNOLDsgnObj* definitionPin) {
    const std::string& name = definitionPin->getName();
    const Quarry::Index record = DL::CNOLDsgnPin::isType.cast(definitionPin)->getUIDSrc();
    if (record.IsEmpty())
        return;
    const CSteps steps(impl);
    DL::CNOLInstancesForDef users(impl.getData());
    definition->acceptVoyager(&users);
    for (DL::CNOLDsgnSymbol* instance : users.getInstances()) {
        if (isDeleted(instance))
            continue;
        const std::vector<CNOLDsgnObj*> pins = connectedOf(instance, DL::CNOLDsgnPin::isType);
        const auto named = [&name](const CNOLDsgnObj* pin) { return !isDeleted(pin) && pin->getName() == name; };
        if (std::any_of(pins.begin(), pins.end(), named))
            continue;
        for (const CNOLDsgnObj* pin : pins)
            if (!isDeleted(pin) && DL::CNOLDsgnPin::isType.cast(pin)->readDefinitionPin() == record) {
                steps.setName(true, pin->getUID(), name);
                break;
            }
    }
}

} // namespace

bool Impl::removeFubPinByName(const CNOLObjectUID& pin, const std::string& name) {
    const CNOLDsgnObj* slot = DL::CNOLDsgnPin::isType.cast(m_data->getObject(pin));
    CNOLDsgnObj* fub = slot ? slot->getParent() : nullptr;
    if (!slot || !DL::CNOLDsgnFub::isType(fub)) {
        if (slot)
            refuseQuietly(*this, slot, DL::LBL_PIN + name);
        return false;
    }
    DL::CNOLDsgnSymbol* definition = definitionOf(fub);
    if (!definition)
        return false;
    // A definition placed on a schematic keeps its interface: the pin stays on it and on every instance.
    if (definition->isAlterableBy() == CNOLDsgnObj::EDITOR_DRAWN) {
        addLocationObject(fub);
        CNOLDataLayerError warning(521, DL::MSG_SYMBOL_INTERFACE_ON_SCHEMATIC,
                                   std::string(DL::LBL_BLOCK) + " " + fub->getName(), m_location, DL::SEVERITY_WARNING,
                                   false);
        reportError(warning);
        clearLocationObjects();
        return true;
    }
    return runDirect(
        [&]() -> bool {
            const CNOLObjectUID defUID = definition->getUID();
            const CNOLDsgnObj* own = nullptr;
            for (const CNOLDsgnObj* each : connectedOf(definition, DL::CNOLDsgnPin::isType))
                if (!isDeleted(each) && each->getName() == name) {
                    own = each;
                    break;
                }
            if (own)
                nameInstancePinsAfter(*this, definition, own);
            if (!removePinFromInstances(defUID, name))
                return false;
            if (own && !removePin(own->getUID(), defUID))
                return false;
            const std::vector<CNOLObjectUID> blocks = liveConnected(definition, DL::CNOLDsgnBlock::isType);
            const CNOLDsgnObj* inner = blocks.empty() ? nullptr : m_data->getObject(blocks.front());
            if (inner && inner->isAlterableBy() == CNOLDsgnObj::EDITOR_TABLE)
                if (const CNOLDsgnObj* port = DL::findConnectedPort(m_data, inner, name); port && !isDeleted(port))
                    return removePort(port->getUID(), false, true);
            return true;
        },
        true);
}

// ---- Ports ----------------------------------------------------------------------------------------------------

bool Impl::removePort(const CNOLObjectUID& port, bool carryToFubInstances, bool removeOrphanSignals) {
    const CNOLDsgnObj* slot = DL::CNOLDsgnPort::isType.cast(m_data->getObject(port));
    const auto* block = slot ? DL::CNOLDsgnBlock::isType.cast(slot->getParent()) : nullptr;
    if (!block || isDeleted(slot))
        return false;
    DL::CNOLDsgnObjIters users;
    block->getInstanceObj(users);
    std::vector<CNOLDsgnObj*> instances(users.first, users.last);
    if (!instances.empty() && !isOnPortCapableBlock(port)) {
        refuseQuietly(*this, slot, DL::LBL_PORT + slot->getName());
        return false;
    }
    const DL::CNOLDsgnDesign* design = m_data->getDesign();
    const bool top = block->isTopBlock() || (design && design->isTopBlock(block));
    if (top || instances.empty() || !DL::CNOLDsgnFub::isType(instances.front()) || !carryToFubInstances)
        return removePortItself(port, removeOrphanSignals);
    // The port of a functional block's inner block goes with the pins that carry its name: the emptied pins take
    // it with them.
    const std::string name = slot->getName();
    return runDirect([&]() -> bool {
        for (const CNOLDsgnObj* instance : instances) {
            if (isDeleted(instance))
                continue;
            const CNOLDsgnObj* holder = instance->getParent();
            const DL::CNOLDsgnPin* pin = holder ? DL::findPinByName(m_data, instance, name) : nullptr;
            if (!pin)
                continue;
            if (const CNOLDsgnObj* net = findConnectedByName(m_data, holder, name, DL::CNOLDsgnNet::isType);
                net && pin->isConnect(net->getUID()) &&
                !disconnectNetFromPin(net->getUID(), instance->getUID(), name, false))
                return false;
            if (const CNOLDsgnObj* bus = findConnectedByName(m_data, holder, name, DL::CNOLDsgnBus::isType);
                bus && !isDeleted(m_data->getObject(pin->getUID())) && pin->isConnect(bus->getUID()) &&
                !disconnectBusFromPinByName(bus->getUID(), instance->getUID(), name, false))
                return false;
        }
        return true;
    });
}

bool Impl::removePortItself(const CNOLObjectUID& port, bool removeOrphanSignals) {
    const CNOLDsgnObj* slot = DL::CNOLDsgnPort::isType.cast(m_data->getObject(port));
    const CNOLDsgnObj* block = slot ? slot->getParent() : nullptr;
    if (!slot)
        return false;
    return runDirect(
        [&]() -> bool {
            const CSteps steps(*this);
            steps.recordAttrs(port, false);
            if (!removeAllAttributes(port))
                return false;
            if (inGroup(slot) && !removeFromGroup({port}, false, false))
                return false;
            // The port's symbol goes with it: a signal only its pins still hold is an orphan too.
            const CNOLObjectUID symbol = portSymbolOf(slot);
            const auto orphan = [&](const CNOLObjectUID& signal) {
                const CNOLDsgnObj* object = m_data->getObject(signal);
                if (!removeOrphanSignals || isDeleted(object) || anyLive(object, DL::CNOLDsgnPort::isType))
                    return false;
                for (const CNOLObjectUID& pin : liveConnected(object, DL::CNOLDsgnPin::isType)) {
                    const CNOLDsgnObj* owner = m_data->getObject(pin)->getParent();
                    if (symbol.isNull() || !owner || owner->getUID() != symbol)
                        return false;
                }
                return true;
            };
            for (const CNOLObjectUID& bus : liveConnected(slot, DL::CNOLDsgnBus::isType)) {
                steps.disconnect(false, bus, port);
                steps.disconnect(true, port, bus);
                if (orphan(bus) && !deleteBus(bus))
                    return false;
            }
            for (const CNOLObjectUID& net : liveConnected(slot, DL::CNOLDsgnNet::isType)) {
                steps.disconnect(false, net, port);
                steps.disconnect(true, port, net);
                if (orphan(net) && !deleteNet(net))
                    return false;
            }
            if (block)
                steps.disconnect(true, block->getUID(), port);
            steps.setParent(false, port, CNOLObjectUID());
            steps.check(DL::runSetSlotWidthFunc(m_data, getDispatcher(), false, port, slotWidth(slot)), port);
            steps.check(DL::runSetSlotTypeFunc(m_data, getDispatcher(), false, port, DL::CNOLDsgnSlot::SLOT_ANY), port);
            steps.setName(false, port, std::string());
            steps.erase(port);
            if (!symbol.isNull() && !isDeleted(m_data->getObject(symbol)) && !removeInstance(symbol, false, false))
                return false;
            return true;
        },
        true);
}

bool Impl::removeGlobalNets(const CNOLObjectUID& collection) {
    const CNOLDsgnObj* nets = DL::CNOLDsgnNets::isType.cast(m_data->getObject(collection));
    if (!nets)
        return false;
    return runDirect(
        [&]() -> bool {
            for (const CNOLObjectUID& net : liveConnected(nets, DL::CNOLDsgnNet::isType)) {
                const CNOLDsgnObj* object = m_data->getObject(net);
                if (isDeleted(object) || object->isAlterableBy() != CNOLDsgnObj::EDITOR_TABLE || inDiffPair(object))
                    continue;
                if (deleteNet(net))
                    continue;
                addLocationObject(object);
                CNOLDataLayerError error(210, DL::MSG_OBJECT_CANNOT_BE_DELETED + typeAndName(object),
                                         DL::LBL_GLOBAL_NET + nets->getName(), m_location, DL::SEVERITY_WARNING, false);
                reportError(error);
            }
            return true;
        },
        true);
}

// ---- Removing one object by its kind --------------------------------------------------------------------------

class CNOLController::Impl::CObjectRemove final : public DL::CNOLDsgnObjVoyagerConst {
public:
    using DL::CNOLDsgnObjVoyagerConst::acceptObject;
    explicit CObjectRemove(Impl& impl) : m_impl(impl) {}
    bool result() const { return m_result; }

    void acceptObject(const DL::CNOLDsgnDiffPair* pair) override { m_result = m_impl.deleteDiffPair(pair->getUID()); }
    void acceptObject(const DL::CNOLDsgnPort* port) override {
        m_result = m_impl.removePort(port->getUID(), true, true);
    }
    void acceptObject(const DL::CNOLDsgnPin* pin) override {
        m_result = m_impl.removeFubPinByName(pin->getUID(), pin->getName());
    }
    void acceptObject(const DL::CNOLDsgnNets* nets) override { m_result = m_impl.removeGlobalNets(nets->getUID()); }
    // A member of a differential pair is refused: the pair is dissolved first, by the user.
    void acceptObject(const DL::CNOLDsgnNet* net) override {
        m_result = m_impl.canRemoveSignal(net, true) && m_impl.deleteNet(net->getUID());
    }
    void acceptObject(const DL::CNOLDsgnGroup* group) override {
        m_result = m_impl.removeGroup(group->getUID(), false);
    }
    void acceptObject(const DL::CNOLDsgnFub* fub) override {
        m_result = m_impl.removeInstance(fub->getUID(), true, false);
    }
    void acceptObject(const DL::CNOLDsgnSymbol* symbol) override { removeInstance(symbol); }
    void acceptObject(const DL::CNOLDsgnFPGA* fpga) override { removeInstance(fpga); }
    void acceptObject(const DL::CNOLDsgnComp* comp) override { removeInstance(comp); }
    void acceptObject(const DL::CNOLDsgnBus* bus) override {
        m_result = m_impl.canRemoveSignal(bus, true) && m_impl.deleteBus(bus->getUID());
    }
    void acceptObject(const DL::CNOLDsgnBlock* block) override { m_result = m_impl.deleteBlock(block->getUID()); }

private:
    void removeInstance(const CNOLDsgnObj* instance) {
        m_result = m_impl.removeInstance(instance->getUID(), false, false);
    }

    Impl& m_impl;
    bool m_result = false;
};

bool Impl::canRemoveSignal(const CNOLDsgnObj* signal, bool report) {
    const bool net = DL::CNOLDsgnNet::isType(signal);
    if (net && signal->isAlterableBy() != CNOLDsgnObj::EDITOR_TABLE)
        return false;
    if (!inDiffPair(signal))
        return true;
    if (!report)
        return false;
    SrcUIDPath path = m_location;
    const DL::CNOLIsSourceObject source(signal);
    if (source.getResult())
        path.second.Add(source.getObject()->getUIDSrc());
    CNOLDataLayerError warning(
        net ? 517 : 518, net ? DL::MSG_CANNOT_REMOVE_NET_IN_DIFFPAIR : DL::MSG_CANNOT_REMOVE_BUS_IN_DIFFPAIR,
        std::string(net ? DL::LBL_NET : DL::LBL_BUS) + " " + signal->getName(), path, DL::SEVERITY_WARNING, false);
    const SrcUIDPath kept = m_location;
    reportError(warning);
    m_location = kept;
    return false;
}

bool Impl::removeObject(const CNOLObjectUID& uid) {
    const CNOLDsgnObj* object = resolveInput(
        uid,
        {DL::CNOLDsgnDiffPair::isType, DL::CNOLDsgnPort::isType, DL::CNOLDsgnPin::isType, DL::CNOLDsgnNets::isType,
         DL::CNOLDsgnNet::isType, DL::CNOLDsgnGroup::isType, DL::CNOLDsgnFub::isType, DL::CNOLDsgnSymbol::isType,
         DL::CNOLDsgnFPGA::isType, DL::CNOLDsgnComp::isType, DL::CNOLDsgnBus::isType, DL::CNOLDsgnBlock::isType},
        USE_CHANGE);
    if (!object)
        return false;
    CObjectRemove visitor(*this);
    object->acceptVoyager(&visitor);
    return visitor.result();
}

bool Impl::canRemoveObject(const CNOLObjectUID& uid, bool report) {
    const CNOLDsgnObj* object = resolveInput(uid, kinds::any(), USE_READ, true);
    if (!object)
        return false;
    if (DL::CNOLDsgnNet::isType(object) || DL::CNOLDsgnBus::isType(object))
        return canRemoveSignal(object, report);
    if (DL::CNOLDsgnPort::isType(object))
        return isOnPortCapableBlock(uid);
    if (DL::CNOLDsgnPin::isType(object))
        return DL::CNOLDsgnFub::isType(object->getParent());
    return true;
}

// ---- Deleting a selection -------------------------------------------------------------------------------------

bool Impl::deleteObjectsBody(const UIDList& objects) {
    return runDirect([&]() -> bool {
        bool any = false;
        for (const CNOLObjectUID& uid : objects) {
            const CNOLDsgnObj* object = m_data->getObject(uid);
            // An object that went with one listed before it (a group's member, a block's contents) is passed over.
            if (isDeleted(object))
                continue;
            const std::size_t errorsBefore = getErrorsReported();
            CObjectRemove visitor(*this);
            object->acceptVoyager(&visitor);
            // A routine that refuses by rule (a member of a differential pair, a port its block keeps) is passed
            // over with its warning; one that failed with an error (a refused database call) ends the deletion,
            // so that no part of the selection goes without the rest.
            if (!visitor.result() && getErrorsReported() != errorsBefore)
                return false;
            any = visitor.result() || any;
        }
        return any;
    });
}

} // namespace NOL::NOLCTRL
