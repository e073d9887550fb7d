/*
 * Implements the net of a block. A fixed set of seven kinds, registered with the base object's
 * kind map, decides what connectObj and disconnectObj accept. With write-through on
 * (getSrcUpdate), each change first takes the database records it needs through lockedRecord and
 * checks each write with checkStep; only after those steps does it change the in-memory state, so
 * a write that raises leaves memory untouched. Differential pairs are written as the data
 * configuration's design flow stores them: the SK and board flows use the record's own pairing,
 * and the netlist flow also writes an attribute naming both nets. The record lock taken by Lock
 * lives in the Impl until an Unlock with write-through on.
 */
#include "model/NOLDsgnNet.h"

#include "datastore/NOLDataConfig.h"
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSignalSupport.h"
#include "model/NOLQueryVisitors.h"

#include <optional>

namespace NOL::NOLDATALAYER {

using namespace SIGNALS;

namespace {

// How the project stores differential pairs: its design flow (1 "SK", 2 netlist, 3 board; 0 any other, which
// stores none) and, in the netlist flow, the net attribute that names the partner.
struct SPairStorage {
    // Stays 0 when there is no provider, so writePair and writeUnpair raise ERR_FLOW and setName
    // writes no pair attribute.
    int flow = 0;
    std::string attribute;
};

constexpr int flowSK = CNOLDataConfig::FLOW_SK;
constexpr int flowNetlist = CNOLDataConfig::FLOW_NETLIST;
constexpr int flowBoard = CNOLDataConfig::FLOW_BOARD;
// The database's attribute kind of an object in its block.
constexpr int attributeOnObject = Quarry::eAttrObject;

// The one place the net reads the project's pair storage: the provider's data configuration.
SPairStorage pairStorageOf(const CNOLData* data) {
    SPairStorage storage;
    // Without a provider the result is flow 0 with an empty attribute name.
    if (!data)
        return storage;
    const CNOLDataConfig& config = data->getDataConfig();
    // getFlowType fills its argument, leaving the default 0 in place if it sets nothing.
    config.getFlowType(storage.flow);
    storage.attribute = config.getDiffPairAttrName();
    return storage;
}

// The first net of the pair that is not this one; null for a pair holding no other net.
CNOLDsgnNet* partnerIn(const CNOLDsgnDiffPair& pair, const CNOLDsgnNet& net) {
    // Takes the first member in connectedOf's order whose identity differs; a pair holding only
    // this net yields null.
    for (CNOLDsgnNet* member : connectedOf<CNOLDsgnNet>(pair))
        if (member->getUID() != net.getUID())
            return member;
    return nullptr;
}

} // namespace

class CNOLDsgnNet::Impl : public CNOLSmallObject {
public:
    // Only these seven kinds get a set in the map. Any other kind, instances included, finds no
    // list and is refused by connectObj and disconnectObj.
    Impl()
        : m_sets({CNOLDsgnPin::isType, CNOLDsgnPort::isType, CNOLDsgnAttr::isType, CNOLDsgnAttrs::isType,
                  CNOLDsgnDiffPair::isType, CNOLDsgnBus::isType, CNOLDsgnGroup::isType}) {}

    // Held between a Lock(1) with write-through on and the matching Unlock with write-through on.
    CNOLLockHolder<Quarry::INet> m_lockHolder;
    // m_global mirrors the record's global flag written by writeGlobal; m_supply exists only in
    // memory.
    bool m_global = false;
    bool m_supply = false;
    CNOLKindSets<7> m_sets;
};

CNOLDsgnNet::CNOLDsgnNet(CNOLData* data) : CNOLDsgnSrcObj(isType, data), m_impl(std::make_unique<Impl>()) {
    // Until the sets are registered the map has no list for these kinds, so every connection would
    // be refused.
    m_impl->m_sets.registerWith(getObjectsMap());
}

CNOLDsgnNet::CNOLDsgnNet(const CNOLDsgnNet& other) : CNOLDsgnSrcObj(other), m_impl(std::make_unique<Impl>()) {
    // Registers before assignFrom so the copied members land in this net's own sets and map; the
    // base copy does not carry the kind map over.
    m_impl->m_sets.registerWith(getObjectsMap());
    m_impl->m_global = other.m_impl->m_global;
    m_impl->m_supply = other.m_impl->m_supply;
    m_impl->m_sets.assignFrom(other.m_impl->m_sets, getObjectsMap());
}

CNOLDsgnNet& CNOLDsgnNet::operator=(const CNOLDsgnNet& other) {
    // The base assignment leaves the kind map and its registrations alone, so only the flags and
    // set contents are refilled; the lock holder is not assigned, so the target keeps its own
    // record lock.
    CNOLDsgnSrcObj::operator=(other);
    if (this != &other) {
        m_impl->m_global = other.m_impl->m_global;
        m_impl->m_supply = other.m_impl->m_supply;
        m_impl->m_sets.assignFrom(other.m_impl->m_sets, getObjectsMap());
    }
    return *this;
}

CNOLDsgnNet::~CNOLDsgnNet() = default;

void CNOLDsgnNet::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnNet::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

void CNOLDsgnNet::setParent(CNOLDsgnObj* parent) {
    // Null detaches the net and any non-block is ignored silently; unlike the name, the parent is
    // never written to the record.
    if (parent && !CNOLDsgnBlock::isType(parent))
        return;
    setPropParent(parent);
    setPropEditState(EDIT_MODIFIED);
}

namespace {

// Writes the connection or disconnection of a pin or port with the net, through the two write containers.
template <class I>
void writeSlotConnection(CNOLData* data, const CNOLDsgnNet& net, const CNOLDsgnSrcObj& slot,
                         Quarry::Result (CNOLSrcUIDManagerCache::*getSlot)(Quarry::MutableContainerT<I>&,
                                                                           const Quarry::Index&),
                         bool connect, int bit) {
    // The text joins the verb with the slot's type name and name, and is used for every refusal
    // raised below.
    const std::string message =
        (connect ? MSG_CANNOT_CONNECT : MSG_CANNOT_DISCONNECT) + getDsgnObjTypeName(&slot) + slot.getName();
    const std::string detail = LBL_NET + net.getName();
    const Quarry::Index index = net.getUIDSrc();
    // Locks the slot's record before the net's; lockedRecord raises with this message if a record
    // cannot be had.
    const Quarry::MutableContainerT<I> slotRecord =
        lockedRecord<I>(data, getSlot, slot.getUIDSrc(), message, detail, index);
    const Quarry::MutableContainerT<Quarry::INet> netRecord =
        lockedRecord<Quarry::INet>(data, &CNOLSrcUIDManagerCache::getMutableNet, index, message, detail, index);
    // The bit matters only for a connection: a pin passes its slot bit, while a port and every
    // disconnection pass a fixed value.
    if (connect)
        checkStep(netRecord->Connect(*slotRecord, bit), true, ERR_CONNECT, message, detail, index);
    else
        checkStep(netRecord->Disconnect(*slotRecord), true, ERR_DISCONNECT, message, detail, index);
}

// Writes net and partner as a differential pair, as the project's flow stores pairs.
void writePair(CNOLData* data, const CNOLDsgnNet& net, const CNOLDsgnDiffPair& pair) {
    const CNOLDsgnNet* partner = partnerIn(pair, net);
    const std::string detail = LBL_NET + net.getName();
    const Quarry::Index index = net.getUIDSrc();
    // A pair that holds no other net is malformed: refuse it rather than write half a pair.
    if (!partner)
        throwFailed(ERR_REFUSED, MSG_CANNOT_SET_NETS_IN_DIFFPAIR, detail, index);
    // Both records are locked before the flow is checked, so in a flow that stores no pairs the
    // locks are taken and then ERR_FLOW is raised.
    const Quarry::MutableContainerT<Quarry::INet> self = lockedRecord<Quarry::INet>(
        data, &CNOLSrcUIDManagerCache::getMutableNet, index, MSG_CANNOT_SET_OBJECT_TYPE, detail, index);
    const Quarry::MutableContainerT<Quarry::INet> mate =
        lockedRecord<Quarry::INet>(data, &CNOLSrcUIDManagerCache::getMutableNet, partner->getUIDSrc(),
                                   MSG_CANNOT_SET_OBJECT_TYPE, LBL_NET + partner->getName(), partner->getUIDSrc());
    const SPairStorage storage = pairStorageOf(data);
    if (storage.flow == flowSK || storage.flow == flowBoard) {
        checkStep(self->SetDiffPairNet(*mate), true, ERR_SET_PAIR, MSG_CANNOT_SET_NETS_IN_DIFFPAIR, detail, index);
        return;
    }
    if (storage.flow != flowNetlist)
        throwFailed(ERR_FLOW, MSG_CANNOT_SET_NETS_IN_DIFFPAIR, detail, index);
    // The netlist flow records the pair in an attribute; the database's own pairing is kept where it takes it.
    (void)self->SetDiffPairNet(*mate);
    Quarry::String selfLabel, mateLabel;
    checkStep(self->GetLabel(selfLabel), true, ERR_SET_PAIR, MSG_CANNOT_SET_NETS_IN_DIFFPAIR, detail, index);
    checkStep(mate->GetLabel(mateLabel), true, ERR_SET_PAIR, MSG_CANNOT_SET_NETS_IN_DIFFPAIR, detail, index);
    // With record labels A (this net) and B (partner), both nets get "A,B": the same value on
    // both, in the calling net's order.
    const std::string value = selfLabel.str() + "," + mateLabel.str();
    checkStep(self->SetAttribute(storage.attribute, value, attributeOnObject), true, ERR_SET_PAIR,
              MSG_CANNOT_SET_NETS_IN_DIFFPAIR, detail, index);
    checkStep(mate->SetAttribute(storage.attribute, value, attributeOnObject), true, ERR_SET_PAIR,
              MSG_CANNOT_SET_NETS_IN_DIFFPAIR, detail, index);
}

// Dissolves the pair of the net in the database; only this net's record is written.
void writeUnpair(CNOLData* data, const CNOLDsgnNet& net) {
    const std::string detail = LBL_NET + net.getName();
    const Quarry::Index index = net.getUIDSrc();
    const Quarry::MutableContainerT<Quarry::INet> self = lockedRecord<Quarry::INet>(
        data, &CNOLSrcUIDManagerCache::getMutableNet, index, MSG_CANNOT_SET_OBJECT_TYPE, detail, index);
    const SPairStorage storage = pairStorageOf(data);
    if (storage.flow == flowSK || storage.flow == flowBoard) {
        // Only this net's record is dissolved; the partner's record is neither locked nor written.
        checkStep(self->UnDiffPair(), true, ERR_UNDO_PAIR, MSG_CANNOT_UNDIFFPAIR_NETS, detail, index);
        return;
    }
    if (storage.flow != flowNetlist)
        throwFailed(ERR_FLOW, MSG_CANNOT_UNDIFFPAIR_NETS, detail, index);
    (void)self->UnDiffPair();
    checkStep(self->RemoveAttribute(storage.attribute, attributeOnObject), true, ERR_UNDO_PAIR,
              MSG_CANNOT_UNDIFFPAIR_NETS, detail, index);
}

} // namespace

void CNOLDsgnNet::connectObj(CNOLDsgnObj* object) {
    // A duplicate connection changes nothing and raises nothing.
    if (!object || isConnect(object->getUID()))
        return;
    // Refusals come before any change, the other object's editor type included.
    const CNOLObjectType kind = object->getUID().getType();
    // Refused before the pair check and any write.
    if (!getObjectsMap().getList(kind))
        throwRefused(ERR_REFUSED, MSG_CANNOT_CONNECT, LBL_NET);
    CNOLDsgnPin* pin = CNOLDsgnPin::isType.cast(object);
    CNOLDsgnPort* port = CNOLDsgnPort::isType.cast(object);
    CNOLDsgnDiffPair* pair = CNOLDsgnDiffPair::isType.cast(object);
    // A net holds at most one pair; a second raises even when write-through is off.
    if (pair && getCountConnect(CNOLDsgnDiffPair::isType) != 0)
        throwRefused(ERR_ALREADY_CONNECTED, MSG_OBJECT_IS_ALREADY_CONNECTED, LBL_NET);

    // Writes come before any memory change, so a raise here leaves the net and the object as they
    // were.
    if (getSrcUpdate()) {
        if (pin)
            writeSlotConnection<Quarry::IPin>(getDataProvider(), *this, *pin, &CNOLSrcUIDManagerCache::getMutablePin,
                                              true, pin->getSlotBitNum());
        else if (port)
            writeSlotConnection<Quarry::IPort>(getDataProvider(), *this, *port, &CNOLSrcUIDManagerCache::getMutablePort,
                                               true, -2);
        else if (pair && pair->getCountConnect(CNOLDsgnNet::isType) == 2 && pair->isConnect(getUID()))
            writePair(getDataProvider(), *this, *pair);
    }

    // The connected object takes the net's editor type, after all refusals have passed.
    object->setAsAlterableBy(isAlterableBy());
    // The instance is counted once per pin: two pins of one instance give it count 2, and
    // disconnecting one leaves it connected.
    if (pin && pin->getParent())
        addConnectObjUID(pin->getParent()->getUID());
    getObjectsMap().addObject(kind, object);
    addConnectObjUID(object->getUID());
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnNet::disconnectObj(CNOLDsgnObj* object) {
    if (!object || !isConnect(object->getUID()))
        return;
    // An instance counts as connected through its pins only: it has no set, and is refused here.
    const CNOLObjectType kind = object->getUID().getType();
    // Refused before any write, so an instance can only leave with its pins.
    if (!getObjectsMap().getList(kind))
        throwRefused(ERR_REFUSED, MSG_CANNOT_DISCONNECT, LBL_NET);
    CNOLDsgnPin* pin = CNOLDsgnPin::isType.cast(object);
    CNOLDsgnPort* port = CNOLDsgnPort::isType.cast(object);

    if (getSrcUpdate()) {
        if (pin)
            writeSlotConnection<Quarry::IPin>(getDataProvider(), *this, *pin, &CNOLSrcUIDManagerCache::getMutablePin,
                                              false, -2);
        else if (port)
            writeSlotConnection<Quarry::IPort>(getDataProvider(), *this, *port, &CNOLSrcUIDManagerCache::getMutablePort,
                                               false, -2);
        else if (CNOLDsgnDiffPair::isType(object))
            writeUnpair(getDataProvider(), *this);
    }

    if (pin && pin->getParent())
        removeConnectObjUID(pin->getParent()->getUID());
    getObjectsMap().removeObject(kind, object);
    removeConnectObjUID(object->getUID());
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnNet::setName(const std::string& name) {
    if (getSrcUpdate()) {
        CNOLData* data = getDataProvider();
        // Built from the old name, since the label has not been changed yet.
        const std::string detail = LBL_NET + getName();
        const Quarry::Index index = getUIDSrc();
        const Quarry::MutableContainerT<Quarry::INet> self = lockedRecord<Quarry::INet>(
            data, &CNOLSrcUIDManagerCache::getMutableNet, index, MSG_CANNOT_RENAME_OBJECT, detail, index);
        checkStep(self->SetLabel(name), true, ERR_RENAME, MSG_CANNOT_RENAME_OBJECT, detail, index);

        // The netlist flow names the pair in an attribute of both nets: it follows the new name.
        const std::vector<CNOLDsgnDiffPair*> pairs = connectedOf<CNOLDsgnDiffPair>(*this);
        // Only the first pair is considered; connectObj allows no second.
        const CNOLDsgnNet* partner = pairs.empty() ? nullptr : partnerIn(*pairs.front(), *this);
        if (partner) {
            const SPairStorage storage = pairStorageOf(data);
            if (storage.flow == flowNetlist) {
                // Uses the new name and the partner's in-memory name: renaming to C with partner B
                // writes "C,B" to both nets.
                const std::string value = name + "," + partner->getName();
                const Quarry::MutableContainerT<Quarry::INet> mate = lockedRecord<Quarry::INet>(
                    data, &CNOLSrcUIDManagerCache::getMutableNet, partner->getUIDSrc(), MSG_CANNOT_SET_OBJECT_TYPE,
                    LBL_NET + partner->getName(), partner->getUIDSrc());
                // If either attribute write raises, the label is already written while memory
                // keeps the old name.
                checkStep(self->SetAttribute(storage.attribute, value, attributeOnObject), true, ERR_SET_PAIR,
                          MSG_CANNOT_SET_NETS_IN_DIFFPAIR, detail, index);
                checkStep(mate->SetAttribute(storage.attribute, value, attributeOnObject), true, ERR_SET_PAIR,
                          MSG_CANNOT_SET_NETS_IN_DIFFPAIR, detail, index);
            }
        }
    }
    // setPropName re-keys the provider's connection cache under the new name.
    setPropName(name);
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnNet::Lock(enumLockType type) {
    // Taken before the base Lock so it reflects whether a record lock was already held.
    const bool held = m_impl->m_lockHolder && m_impl->m_lockHolder->IsValid();
    CNOLDsgnSrcObj::Lock(type);
    if (!needsRecordLock(*this, type, held))
        return;
    try {
        // The holder keeps the record locked until it is reset in Unlock.
        m_impl->m_lockHolder = takeRecordLock<Quarry::INet>(*this, &Quarry::IUIDManager::GetNet);
    } catch (...) {
        // A refused lock leaves no lock mark: the caller would otherwise write without holding the record.
        Unlock(type);
        throw;
    }
}

void CNOLDsgnNet::Unlock(enumLockType type) {
    // A mismatched type does nothing, so another party's unlock never drops this client's record
    // lock.
    if (isLocked() != type)
        return;
    CNOLDsgnSrcObj::Unlock(type);
    // With write-through off the holder stays, so a later Unlock with it on still finds the lock
    // to release.
    if (getSrcUpdate())
        m_impl->m_lockHolder.reset();
}

bool CNOLDsgnNet::isGlobal() const {
    return m_impl->m_global;
}

void CNOLDsgnNet::writeGlobal(bool global) {
    // The record is written before m_global, so a raise keeps the old flag in memory.
    if (getSrcUpdate()) {
        const std::string detail = LBL_NET + getName();
        const Quarry::Index index = getUIDSrc();
        const Quarry::MutableContainerT<Quarry::INet> self =
            lockedRecord<Quarry::INet>(getDataProvider(), &CNOLSrcUIDManagerCache::getMutableNet, index,
                                       MSG_CANNOT_SET_OBJECT_TYPE, detail, index);
        checkStep(self->SetGlobal(global), true, ERR_TYPE, MSG_CANNOT_SET_OBJECT_TYPE, detail, index);
    }
    m_impl->m_global = global;
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnNet::setGlobal() {
    writeGlobal(true);
}

void CNOLDsgnNet::setLocal() {
    writeGlobal(false);
}

bool CNOLDsgnNet::isSupply() const {
    return m_impl->m_supply;
}

void CNOLDsgnNet::setSupply() {
    // No record is written; the flag lives only in memory.
    m_impl->m_supply = true;
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnNet::setNotSupply() {
    m_impl->m_supply = false;
    setPropEditState(EDIT_MODIFIED);
}

} // namespace NOL::NOLDATALAYER
