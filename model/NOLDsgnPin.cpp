/*
 * Implements a component object's pin as a slot that writes to its pin record. Impl holds the
 * pin's own state: the attribute set registered in the object map, the pin number and the held
 * record lock. connectObj and disconnectObj hand nets and buses to the slot's signal steps first,
 * then update the object map and the connected-UID list together. Record reads and writes go
 * through the SIGNALS helpers, which use the provider's cache and raise data layer errors. A
 * record lock is taken only for this client's lock with write-through on, and dropped by the
 * matching Unlock.
 */
#include "model/NOLDsgnPin.h"

#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnSignalSupport.h"
#include "model/NOLTypePredicates.h"

#include <optional>

namespace NOL::NOLDATALAYER {

using namespace SIGNALS;

class CNOLDsgnPin::Impl : public CNOLSmallObject {
public:
    // The pin's only set of its own holds attributes; connectObj takes another kind only when the
    // object map already has a list for it.
    Impl() : m_sets({CNOLDsgnAttr::isType}) {}

    // Held between a Lock(1) with write-through on and the matching Unlock with write-through on.
    CNOLLockHolder<Quarry::IPin> m_lockHolder;
    CNOLKindSets<1> m_sets;
    std::string m_pinNumber;
};

// The map keeps pointers into Impl's sets, so they are registered once here, after m_impl exists,
// and stay valid for the pin's life.
CNOLDsgnPin::CNOLDsgnPin(CNOLData* data) : CNOLDsgnSlot(isType, data), m_impl(std::make_unique<Impl>()) {
    m_impl->m_sets.registerWith(getObjectsMap());
}

// Sets are registered before assignFrom so the copied attributes land in this pin's map;
// m_lockHolder starts empty, so the copy holds no lock.
CNOLDsgnPin::CNOLDsgnPin(const CNOLDsgnPin& other) : CNOLDsgnSlot(other), m_impl(std::make_unique<Impl>()) {
    m_impl->m_sets.registerWith(getObjectsMap());
    m_impl->m_pinNumber = other.m_impl->m_pinNumber;
    m_impl->m_sets.assignFrom(other.m_impl->m_sets, getObjectsMap());
}

// The base part is assigned even on self-assignment; the pin number and attributes are copied only
// between distinct pins, and the held lock is left as it was.
CNOLDsgnPin& CNOLDsgnPin::operator=(const CNOLDsgnPin& other) {
    CNOLDsgnSlot::operator=(other);
    if (this != &other) {
        m_impl->m_pinNumber = other.m_impl->m_pinNumber;
        m_impl->m_sets.assignFrom(other.m_impl->m_sets, getObjectsMap());
    }
    return *this;
}

CNOLDsgnPin::~CNOLDsgnPin() = default;

void CNOLDsgnPin::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnPin::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

void CNOLDsgnPin::setParent(CNOLDsgnObj* parent) {
    // Null is allowed and detaches; the edit state turns modified even when the parent does not
    // change.
    if (parent && !CNOLIsComponentObject(parent))
        throwRefused(ERR_REFUSED, MSG_CANNOT_SET_OWNER_FOR_OBJECT, LBL_PIN);
    setPropParent(parent);
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnPin::connectObj(CNOLDsgnObj* object) {
    if (!object)
        return;
    if (CNOLDsgnNet* net = CNOLDsgnNet::isType.cast(object))
        connectToSignal(net);
    else if (CNOLDsgnBus* bus = CNOLDsgnBus::isType.cast(object))
        connectToSignal(bus);
    // A net or bus already connected has still passed through the signal step above; only the map
    // and UID list are spared a duplicate.
    if (isConnect(object->getUID()))
        return;
    const CNOLObjectType kind = object->getUID().getType();
    if (!getObjectsMap().getList(kind))
        throwRefused(ERR_REFUSED, MSG_CANNOT_CONNECT, LBL_PIN);
    // A pin hands its editor type to everything connected to it.
    object->setAsAlterableBy(isAlterableBy());
    // Map entry and UID are added together; disconnectObj removes both, so isConnect and the map
    // agree.
    getObjectsMap().addObject(kind, object);
    addConnectObjUID(object->getUID());
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnPin::disconnectObj(CNOLDsgnObj* object) {
    if (!object)
        return;
    if (CNOLDsgnNet* net = CNOLDsgnNet::isType.cast(object))
        disconnectFromSignal(net);
    else if (CNOLDsgnBus* bus = CNOLDsgnBus::isType.cast(object))
        disconnectFromSignal(bus);
    // Disconnecting an object that is not connected still runs the signal step for a net or bus,
    // then stops here.
    if (!isConnect(object->getUID()))
        return;
    const CNOLObjectType kind = object->getUID().getType();
    if (!getObjectsMap().getList(kind))
        throwRefused(ERR_REFUSED, MSG_CANNOT_DISCONNECT, LBL_PIN);
    getObjectsMap().removeObject(kind, object);
    removeConnectObjUID(object->getUID());
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnPin::setName(const std::string& name) {
    // The detail text is built from the old name. A refused SetName throws 205 before setPropName,
    // so memory keeps the old name too.
    if (getSrcUpdate()) {
        const std::string detail = LBL_PIN + getName();
        const Quarry::Index index = getUIDSrc();
        const Quarry::MutableContainerT<Quarry::IPin> self = lockedRecord<Quarry::IPin>(
            getDataProvider(), &CNOLSrcUIDManagerCache::getMutablePin, index, MSG_CANNOT_RENAME_OBJECT, detail, index);
        checkStep(self->SetName(name), true, ERR_RENAME, MSG_CANNOT_RENAME_OBJECT, detail, index);
    }
    setPropName(name);
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnPin::Lock(enumLockType type) {
    // Read before the base Lock, which may change what isLocked reports.
    const bool held = m_impl->m_lockHolder && m_impl->m_lockHolder->IsValid();
    CNOLDsgnSlot::Lock(type);
    if (!needsRecordLock(*this, type, held))
        return;
    try {
        m_impl->m_lockHolder = takeRecordLock<Quarry::IPin>(*this, &Quarry::IUIDManager::GetPin);
    } catch (...) {
        // Undoes the base lock so that a failed record lock leaves the pin unlocked; the error is
        // then passed on.
        Unlock(type);
        throw;
    }
}

void CNOLDsgnPin::Unlock(enumLockType type) {
    // An Unlock of another type than the current one is ignored.
    if (isLocked() != type)
        return;
    CNOLDsgnSlot::Unlock(type);
    if (getSrcUpdate())
        m_impl->m_lockHolder.reset();
}

Quarry::Index CNOLDsgnPin::readDefinitionPin() const {
    const Quarry::Index index = getUIDSrc();
    // A pin with no record answers the empty index without touching the database.
    if (index.IsEmpty())
        return index;
    const std::string text = getName() + " " + getDsgnObjTypeName(this);
    const Quarry::ContainerT<const Quarry::IPin> self =
        readRecord<Quarry::IPin>(getDataProvider(), &CNOLSrcUIDManagerCache::getPin, index,
                                 MSG_CANNOT_READ_OBJECTS_FROM_QUARRY_UID_MANAGER + text, "", index);
    Quarry::Index definitionPin;
    // A record that is readable but has no definition index still fails with 202.
    checkStep(self->GetDefinitionIndex(definitionPin), true, ERR_NOT_FOUND,
              MSG_CANNOT_READ_OBJECTS_FROM_QUARRY_UID_MANAGER + text, "", index);
    return definitionPin;
}

void CNOLDsgnPin::setPinNumber(const std::string& number) {
    // No database write and no edit state change.
    m_impl->m_pinNumber = number;
}

void CNOLDsgnPin::getPinNumber(std::string& out) const {
    out = m_impl->m_pinNumber;
}

void CNOLDsgnPin::setTypeSlotInSrc(const enumSlotType& type) {
    writeSlotType(getDataProvider(), this, SlotRecord<Quarry::IPin>{&CNOLSrcUIDManagerCache::getMutablePin, LBL_PIN},
                  type);
}

// Nets go in at the slot's bit number; writeSlotSignal ignores the bit for buses.
void CNOLDsgnPin::writeSignal(CNOLDsgnSrcObj* signal, bool connect) {
    writeSlotSignal(getDataProvider(), this, SlotRecord<Quarry::IPin>{&CNOLSrcUIDManagerCache::getMutablePin, LBL_PIN},
                    signal, connect, getSlotBitNum());
}

void CNOLDsgnPin::connectToSignalInSrc(CNOLDsgnSrcObj* signal) {
    writeSignal(signal, true);
}

void CNOLDsgnPin::disconnectFromSignalInSrc(CNOLDsgnSrcObj* signal) {
    writeSignal(signal, false);
}

void CNOLDsgnPin::getBit4SignalFromSrc(const CNOLDsgnSrcObj& net, int& bit) const {
    // The database's list holds only nets, each once, in bit order: a one-bit pin whose only net is this one holds
    // it first. Asked for each disconnection's undo, this spares the read of the record and of its list.
    if (getWidth() == 1 && getConnectCount(net.getUID()) == 1) {
        CNOLDsgnObjIters nets;
        getConnect(nets, CNOLDsgnNet::isType);
        if (!nets.atEnd() && *nets.current == &net && getCountConnect(CNOLDsgnNet::isType) == 1) {
            bit = 0;
            return;
        }
    }
    const std::string detail = LBL_PIN + getName();
    const Quarry::Index index = getUIDSrc();
    // Through the provider's cache: the disconnection this bit is read for locks the same record next.
    const Quarry::ContainerT<const Quarry::IPin> self = readRecord<Quarry::IPin>(
        getDataProvider(), &CNOLSrcUIDManagerCache::getPin, index, MSG_CANNOT_SET_OBJECT_TYPE, detail, index);
    // A list that cannot be read would answer "not connected" and misplace the net on a later reconnection.
    Quarry::ListT<Quarry::Index> nets;
    checkStep(self->GetListNetsConnected(nets), true, ERR_NOT_FOUND, MSG_CANNOT_SET_OBJECT_TYPE, detail, index);
    // Stays -2 when no entry matches, an empty list included; for a list A, B, C and wanted C the
    // loop stops at 2.
    bit = -2;
    const Quarry::Index wanted = net.getUIDSrc();
    for (std::size_t position = 0; position < nets.GetCount(); ++position)
        if (nets[position] == wanted) {
            bit = static_cast<int>(position);
            return;
        }
}

} // namespace NOL::NOLDATALAYER
