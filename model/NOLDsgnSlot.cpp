#include "model/NOLDsgnSlot.h"

#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnSignalSupport.h"

namespace NOL::NOLDATALAYER {

using namespace SIGNALS;

// Constant-initialised, so that code running during other units' static initialisation may already use them.
constinit const CNOLSlotDirection2QuarryDirection CNOLDsgnSlot::dirNOL2Quarry{};
constinit const CNOLQuarryDirection2SlotDirection CNOLDsgnSlot::dirQuarry2NOL{};

CNOLDsgnSlot::enumSlotType operator++(CNOLDsgnSlot::enumSlotType& type, int) {
    const int next = static_cast<int>(type) + 1;
    type = next > CNOLDsgnSlot::SLOT_MAX ? CNOLDsgnSlot::SLOT_INPUT : static_cast<CNOLDsgnSlot::enumSlotType>(next);
    return type;
}

class CNOLDsgnSlot::Impl : public CNOLSmallObject {
public:
    Impl() : m_sets({CNOLDsgnNet::isType, CNOLDsgnBus::isType}) {}

    void assignFrom(const Impl& other, CNOLObjListMap& map) {
        m_type = other.m_type;
        m_width = other.m_width;
        m_currentWidth = other.m_currentWidth;
        m_slotBitNum = other.m_slotBitNum;
        m_sets.assignFrom(other.m_sets, map);
    }

    enumSlotType m_type = SLOT_ANY;
    int m_width = 1;
    int m_currentWidth = 1;
    int m_slotBitNum = -2;
    CNOLKindSets<2> m_sets;
    // The bus this slot is being disconnected from, while its member nets are taken off one by one.
    const CNOLDsgnBus* m_leavingBus = nullptr;
};

namespace {

// Names the bus a slot is leaving for a scope and puts back the one named before on every way out.
class CNOLLeavingBus {
public:
    CNOLLeavingBus(const CNOLDsgnBus*& slot, const CNOLDsgnBus* bus) : m_slot(slot), m_previous(slot) { m_slot = bus; }
    ~CNOLLeavingBus() { m_slot = m_previous; }
    CNOLLeavingBus(const CNOLLeavingBus&) = delete;
    CNOLLeavingBus& operator=(const CNOLLeavingBus&) = delete;

private:
    const CNOLDsgnBus*& m_slot;
    const CNOLDsgnBus* m_previous;
};

} // namespace

CNOLDsgnSlot::CNOLDsgnSlot(const CNOLObjectType& type, CNOLData* data)
    : CNOLDsgnSrcObj(type, data), m_impl(std::make_unique<Impl>()) {
    m_impl->m_sets.registerWith(getObjectsMap());
}

CNOLDsgnSlot::CNOLDsgnSlot(const CNOLDsgnSlot& other) : CNOLDsgnSrcObj(other), m_impl(std::make_unique<Impl>()) {
    m_impl->m_sets.registerWith(getObjectsMap());
    m_impl->assignFrom(*other.m_impl, getObjectsMap());
}

CNOLDsgnSlot& CNOLDsgnSlot::operator=(const CNOLDsgnSlot& other) {
    CNOLDsgnSrcObj::operator=(other);
    if (this != &other)
        m_impl->assignFrom(*other.m_impl, getObjectsMap());
    return *this;
}

CNOLDsgnSlot::~CNOLDsgnSlot() = default;

void CNOLDsgnSlot::connectToSignal(CNOLDsgnSrcObj* signal) {
    if (!signal || isConnect(signal->getUID()))
        return;
    // Refused before anything changes, the other object's editor type included.
    const CNOLObjectType kind = signal->getUID().getType();
    if (!getObjectsMap().getList(kind))
        throwRefused(ERR_REFUSED, MSG_CANNOT_CONNECT, LBL_SLOT_PIN_OR_PORT);

    if (CNOLDsgnNet* net = CNOLDsgnNet::isType.cast(signal)) {
        // The database first: a refused write leaves the slot as it was.
        if (getSrcUpdate())
            connectToSignalInSrc(net);
        signal->setAsAlterableBy(isAlterableBy());
        --m_impl->m_currentWidth;
        // A bus all of whose member nets now hold the slot takes the slot, in memory only. Taking it changes the
        // slot's and the bus's sets, not the net's, so the net's buses are walked in place.
        CNOLDsgnObjIters buses;
        net->getConnect(buses, CNOLDsgnBus::isType);
        for (; !buses.atEnd(); ++buses.current) {
            CNOLDsgnBus* bus = CNOLDsgnBus::isType.cast(*buses.current);
            if (!bus || isConnect(bus->getUID()))
                continue;
            bus->incRefCount(getUID());
            if (bus->getWidth() != bus->getRefCount(getUID()))
                continue;
            const CNOLSrcUpdateGuard memoryOnly(false);
            getObjectsMap().addObject(CNOLDsgnBus::isType, bus);
            addConnectObjUID(bus->getUID());
            bus->connectObj(this);
        }
        m_impl->m_slotBitNum = -2;
    } else if (CNOLDsgnBus* bus = CNOLDsgnBus::isType.cast(signal)) {
        if (getSrcUpdate())
            connectToSignalInSrc(bus);
        signal->setAsAlterableBy(isAlterableBy());
        const CNOLSrcUpdateGuard memoryOnly(false);
        const std::vector<CNOLDsgnNet*> members = connectedOf<CNOLDsgnNet>(*bus);
        // Counted as connected first, so that its own member nets do not count towards it below.
        if (!members.empty())
            addConnectObjUID(bus->getUID());
        for (CNOLDsgnNet* member : members) {
            connectToSignal(member);
            member->connectObj(this);
        }
    } else {
        signal->setAsAlterableBy(isAlterableBy());
    }

    getObjectsMap().addObject(kind, signal);
    if (!isConnect(signal->getUID()))
        addConnectObjUID(signal->getUID());
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnSlot::disconnectFromSignal(CNOLDsgnSrcObj* signal) {
    if (!signal || !isConnect(signal->getUID()))
        return;
    const CNOLObjectType kind = signal->getUID().getType();
    if (!getObjectsMap().getList(kind))
        throwRefused(ERR_REFUSED, MSG_CANNOT_DISCONNECT, LBL_SLOT_PIN_OR_PORT);

    if (CNOLDsgnNet* net = CNOLDsgnNet::isType.cast(signal)) {
        if (getSrcUpdate())
            disconnectFromSignalInSrc(net);
        ++m_impl->m_currentWidth;
        // Every bus of the net loses this slot, in memory only: the slot is no longer on all its member nets. The
        // bus the slot is leaving anyway is left to that disconnection.
        for (CNOLDsgnBus* bus : connectedOf<CNOLDsgnBus>(*net)) {
            if (bus == m_impl->m_leavingBus)
                continue;
            bus->decRefCount(getUID());
            if (!isConnect(bus->getUID()))
                continue;
            // The bus forgets the slot's count as it lets it go; the slot is still on the other member nets, and
            // must rejoin once it is on all of them again.
            const int stillOn = bus->getRefCount(getUID());
            {
                const CNOLSrcUpdateGuard memoryOnly(false);
                bus->disconnectObj(this);
            }
            bus->setRefCount(getUID(), stillOn);
            getObjectsMap().removeObject(CNOLDsgnBus::isType, bus);
            removeConnectObjUID(bus->getUID());
        }
    } else if (CNOLDsgnBus* bus = CNOLDsgnBus::isType.cast(signal)) {
        if (getSrcUpdate())
            disconnectFromSignalInSrc(bus);
        const CNOLSrcUpdateGuard memoryOnly(false);
        const CNOLLeavingBus leaving(m_impl->m_leavingBus, bus);
        for (CNOLDsgnNet* member : connectedOf<CNOLDsgnNet>(*bus)) {
            disconnectFromSignal(member);
            member->disconnectObj(this);
        }
    }

    getObjectsMap().removeObject(kind, signal);
    if (isConnect(signal->getUID()))
        removeConnectObjUID(signal->getUID());
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnSlot::setTypeSlot(const enumSlotType& type) {
    Quarry::EPinType pinType = Quarry::ePinNone;
    if (!dirNOL2Quarry.lookup(type, pinType))
        throwFailed(ERR_TYPE, MSG_CANNOT_SET_OBJECT_TYPE, LBL_SLOT_PIN_OR_PORT, getUIDSrc());
    // The database first, so that a refused write leaves the old direction in memory too.
    if (getSrcUpdate())
        setTypeSlotInSrc(type);
    m_impl->m_type = type;
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnSlot::getTypeSlot(enumSlotType& out) const {
    out = m_impl->m_type;
}

void CNOLDsgnSlot::setWidth(int width) {
    if (m_impl->m_currentWidth == m_impl->m_width)
        m_impl->m_currentWidth = width;
    m_impl->m_width = width;
}

int CNOLDsgnSlot::getWidth() const {
    return m_impl->m_width;
}

int CNOLDsgnSlot::getCurrentWidth() const {
    return m_impl->m_currentWidth;
}

const int& CNOLDsgnSlot::getSlotBitNum() const {
    return m_impl->m_slotBitNum;
}

void CNOLDsgnSlot::setSlotBitNum(const int& bit) {
    m_impl->m_slotBitNum = bit;
}

void CNOLDsgnSlot::getBit4Signal(const CNOLDsgnSrcObj& net, int& bit) const {
    if (getSrcUpdate())
        getBit4SignalFromSrc(net, bit);
    else
        bit = -2;
}

} // namespace NOL::NOLDATALAYER
