/*
 * Implements a block's port as a slot that writes to its port record. It works as a pin does, with
 * these differences: it has two sets of its own, for attributes and groups, and no pin number.
 * Connected objects do not take its editor type, nets are written without a bit position, and the
 * rename locks the record by itself. Impl's sets are registered in the object map at construction.
 * The record lock in Impl is held from this client's Lock with write-through on until the matching
 * Unlock.
 */
#include "model/NOLDsgnPort.h"

#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnSignalSupport.h"

#include <optional>

namespace NOL::NOLDATALAYER {

using namespace SIGNALS;

class CNOLDsgnPort::Impl : public CNOLSmallObject {
public:
    // The order of kinds here fixes the order of the sets that registerWith hands to the map.
    Impl() : m_sets({CNOLDsgnAttr::isType, CNOLDsgnGroup::isType}) {}

    // Held between a Lock(1) with write-through on and the matching Unlock with write-through on.
    CNOLLockHolder<Quarry::IPort> m_lockHolder;
    CNOLKindSets<2> m_sets;
};

CNOLDsgnPort::CNOLDsgnPort(CNOLData* data) : CNOLDsgnSlot(isType, data), m_impl(std::make_unique<Impl>()) {
    m_impl->m_sets.registerWith(getObjectsMap());
}

// Registering first makes assignFrom update this port's own map; the copy starts without a record
// lock.
CNOLDsgnPort::CNOLDsgnPort(const CNOLDsgnPort& other) : CNOLDsgnSlot(other), m_impl(std::make_unique<Impl>()) {
    m_impl->m_sets.registerWith(getObjectsMap());
    m_impl->m_sets.assignFrom(other.m_impl->m_sets, getObjectsMap());
}

CNOLDsgnPort& CNOLDsgnPort::operator=(const CNOLDsgnPort& other) {
    CNOLDsgnSlot::operator=(other);
    // Only attributes and groups are copied here; everything else comes from the slot's
    // assignment, and the held lock stays.
    if (this != &other)
        m_impl->m_sets.assignFrom(other.m_impl->m_sets, getObjectsMap());
    return *this;
}

CNOLDsgnPort::~CNOLDsgnPort() = default;

void CNOLDsgnPort::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnPort::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

void CNOLDsgnPort::setParent(CNOLDsgnObj* parent) {
    // Only a block may own a port; null detaches.
    if (parent && !CNOLDsgnBlock::isType(parent))
        throwRefused(ERR_REFUSED, MSG_CANNOT_SET_OWNER_FOR_OBJECT, LBL_PORT);
    setPropParent(parent);
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnPort::connectObj(CNOLDsgnObj* object) {
    if (!object)
        return;
    if (CNOLDsgnNet* net = CNOLDsgnNet::isType.cast(object))
        connectToSignal(net);
    else if (CNOLDsgnBus* bus = CNOLDsgnBus::isType.cast(object))
        connectToSignal(bus);
    // As with a pin, a net or bus already connected has still passed through the signal step.
    if (isConnect(object->getUID()))
        return;
    const CNOLObjectType kind = object->getUID().getType();
    if (!getObjectsMap().getList(kind))
        throwRefused(ERR_REFUSED, MSG_CANNOT_CONNECT, LBL_PORT);
    // Attributes and groups keep their own editor type: a port hands its own to signals only.
    getObjectsMap().addObject(kind, object);
    addConnectObjUID(object->getUID());
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnPort::disconnectObj(CNOLDsgnObj* object) {
    if (!object)
        return;
    if (CNOLDsgnNet* net = CNOLDsgnNet::isType.cast(object))
        disconnectFromSignal(net);
    else if (CNOLDsgnBus* bus = CNOLDsgnBus::isType.cast(object))
        disconnectFromSignal(bus);
    if (!isConnect(object->getUID()))
        return;
    const CNOLObjectType kind = object->getUID().getType();
    if (!getObjectsMap().getList(kind))
        throwRefused(ERR_REFUSED, MSG_CANNOT_DISCONNECT, LBL_PORT);
    // Removed from the map and the UID list together, mirroring connectObj.
    getObjectsMap().removeObject(kind, object);
    removeConnectObjUID(object->getUID());
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnPort::setName(const std::string& name) {
    if (getSrcUpdate()) {
        // The rename takes a lock of its own, held only for the rename, whether or not the port holds one.
        const std::string detail = LBL_PORT + getName();
        const Quarry::Index index = getUIDSrc();
        Quarry::ContainerT<const Quarry::IPort> record;
        // Read through the manager directly, not the provider's cache. Each result is stored
        // before its container is tested: 202 when unread, 203 when unlocked, 205 when the name is
        // refused.
        const Quarry::Result read = getSrcUIDManager()->GetPort(record, index);
        checkStep(read, record.IsValid(), ERR_NOT_FOUND, MSG_CANNOT_RENAME_OBJECT, detail, index);
        Quarry::MutableContainerT<Quarry::IPort> self;
        const Quarry::Result locked = Quarry::LockerT<Quarry::IPort>::Lock(record, self);
        checkStep(locked, self.IsValid(), ERR_NOT_LOCKED, MSG_CANNOT_RENAME_OBJECT, detail, index);
        checkStep(self->SetName(name), true, ERR_RENAME, MSG_CANNOT_RENAME_OBJECT, detail, index);
    }
    setPropName(name);
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnPort::Lock(enumLockType type) {
    // Taken before the base Lock changes the lock state that needsRecordLock compares.
    const bool held = m_impl->m_lockHolder && m_impl->m_lockHolder->IsValid();
    CNOLDsgnSlot::Lock(type);
    if (!needsRecordLock(*this, type, held))
        return;
    try {
        m_impl->m_lockHolder = takeRecordLock<Quarry::IPort>(*this, &Quarry::IUIDManager::GetPort);
    } catch (...) {
        // Drops the base lock again so a refused record lock leaves the port unlocked.
        Unlock(type);
        throw;
    }
}

void CNOLDsgnPort::Unlock(enumLockType type) {
    // Only the lock type currently held is released.
    if (isLocked() != type)
        return;
    CNOLDsgnSlot::Unlock(type);
    if (getSrcUpdate())
        m_impl->m_lockHolder.reset();
}

void CNOLDsgnPort::setTypeSlotInSrc(const enumSlotType& type) {
    // 202 when the record cannot be had, 208 when the direction has no database pin type or is
    // refused.
    writeSlotType(getDataProvider(), this, SlotRecord<Quarry::IPort>{&CNOLSrcUIDManagerCache::getMutablePort, LBL_PORT},
                  type);
}

void CNOLDsgnPort::writeSignal(CNOLDsgnSrcObj* signal, bool connect) {
    // A port's nets have no bit position: always appended.
    writeSlotSignal(getDataProvider(), this,
                    SlotRecord<Quarry::IPort>{&CNOLSrcUIDManagerCache::getMutablePort, LBL_PORT}, signal, connect, -2);
}

void CNOLDsgnPort::connectToSignalInSrc(CNOLDsgnSrcObj* signal) {
    writeSignal(signal, true);
}

void CNOLDsgnPort::disconnectFromSignalInSrc(CNOLDsgnSrcObj* signal) {
    writeSignal(signal, false);
}

void CNOLDsgnPort::getBit4SignalFromSrc(const CNOLDsgnSrcObj& /*net*/, int& bit) const {
    // Matches the -2 that writeSignal passes, so no record read is needed.
    bit = -2;
}

} // namespace NOL::NOLDATALAYER
