#include "model/NOLDsgnBus.h"

#include "interpreter/NOLInterpreter.h"
#include "interpreter/NOLInterpreterContexts.h"
#include "model/NOLBusContents.h"
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSignalSupport.h"
#include "model/NOLTypePredicates.h"
#include "model/NOLUIDMap.h"

#include <atomic>
#include <optional>
#include <set>

namespace NOL::NOLDATALAYER {

using namespace SIGNALS;

namespace {

// Takes the bus's net set out of its object map for a scope and registers it again on every way out. A pin or
// port that connects to the bus meanwhile sees none of the member nets, so it does not connect them once more.
class CNOLNetSetWithdrawal {
public:
    explicit CNOLNetSetWithdrawal(CNOLObjListMap& map) : m_map(map), m_set(map.getList(CNOLDsgnNet::isType)) {
        m_map.removeList(CNOLDsgnNet::isType);
    }
    ~CNOLNetSetWithdrawal() { m_map.addList(CNOLDsgnNet::isType, m_set); }
    CNOLNetSetWithdrawal(const CNOLNetSetWithdrawal&) = delete;
    CNOLNetSetWithdrawal& operator=(const CNOLNetSetWithdrawal&) = delete;

private:
    CNOLObjListMap& m_map;
    CNOLDsgnObjSet* m_set;
};

// The pins, then the ports, of a net.
std::vector<CNOLDsgnSlot*> slotsOf(const CNOLDsgnObj& net) {
    std::vector<CNOLDsgnSlot*> slots;
    for (CNOLDsgnPin* pin : connectedOf<CNOLDsgnPin>(net))
        slots.push_back(pin);
    for (CNOLDsgnPort* port : connectedOf<CNOLDsgnPort>(net))
        slots.push_back(port);
    return slots;
}

// The object as a pin or port; null for any other kind.
CNOLDsgnSlot* slotOf(CNOLDsgnObj* object) {
    if (CNOLDsgnPin* pin = CNOLDsgnPin::isType.cast(object))
        return pin;
    return CNOLDsgnPort::isType.cast(object);
}

// Member-list versions, taken from one counter so that a new bus, or a bus made again at the address of one
// destroyed, never shows a version seen before.
std::uint64_t nextNetsVersion() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

} // namespace

class CNOLDsgnBus::Impl : public CNOLSmallObject {
public:
    Impl()
        : m_sets({CNOLDsgnNet::isType, CNOLDsgnPin::isType, CNOLDsgnPort::isType, CNOLDsgnAttr::isType,
                  CNOLDsgnAttrs::isType, CNOLDsgnGroup::isType, CNOLDsgnDiffPair::isType}) {}

    void assignFrom(const Impl& other, CNOLObjListMap& map) {
        m_sets.assignFrom(other.m_sets, map);
        m_width = other.m_width;
        m_refCounts = other.m_refCounts;
        m_owner = other.m_owner;
        m_names = other.m_names;
        m_netsVersion = nextNetsVersion();
    }

    // Held between a Lock(1) with write-through on and the matching Unlock with write-through on.
    CNOLLockHolder<Quarry::IBus> m_lockHolder;
    CNOLKindSets<7> m_sets;
    int m_width = 0;
    // Per slot, how many of the member nets hold it; one entry per serial, as an ordered map of identities.
    CNOLUIDMap<int> m_refCounts;
    CNOLDsgnBus* m_owner = nullptr;
    std::vector<std::string> m_names;
    std::uint64_t m_netsVersion = nextNetsVersion();
};

CNOLDsgnBus::CNOLDsgnBus(CNOLData* data) : CNOLDsgnSrcObj(isType, data), m_impl(std::make_unique<Impl>()) {
    m_impl->m_sets.registerWith(getObjectsMap());
}

CNOLDsgnBus::CNOLDsgnBus(const CNOLDsgnBus& other) : CNOLDsgnSrcObj(other), m_impl(std::make_unique<Impl>()) {
    m_impl->m_sets.registerWith(getObjectsMap());
    m_impl->assignFrom(*other.m_impl, getObjectsMap());
}

CNOLDsgnBus& CNOLDsgnBus::operator=(const CNOLDsgnBus& other) {
    CNOLDsgnSrcObj::operator=(other);
    if (this != &other)
        m_impl->assignFrom(*other.m_impl, getObjectsMap());
    return *this;
}

CNOLDsgnBus::~CNOLDsgnBus() = default;

void CNOLDsgnBus::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnBus::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

void CNOLDsgnBus::setParent(CNOLDsgnObj* parent) {
    if (parent && !CNOLDsgnBlock::isType(parent))
        throwRefused(ERR_REFUSED, MSG_CANNOT_SET_OWNER_FOR_OBJECT, LBL_BUS);
    setPropParent(parent);
    setPropEditState(EDIT_MODIFIED);
}

// ---- the record's net list ---------------------------------------------------------------------------------------

namespace {

// Every rewrite of a bus record's net list ends in one ReplaceNets with read containers of the nets.
class CNOLBusNetList {
public:
    CNOLBusNetList(CNOLData* data, const CNOLDsgnBus& bus, std::string message, std::string detail)
        : m_data(data), m_index(bus.getUIDSrc()), m_message(std::move(message)), m_detail(std::move(detail)),
          m_record(lockedRecord<Quarry::IBus>(data, &CNOLSrcUIDManagerCache::getMutableBus, m_index, m_message,
                                              m_detail, m_index)) {}

    // The nets the record lists now, in record order.
    Quarry::ListT<Quarry::NetInfo> recordNets() const {
        Quarry::ListT<Quarry::NetInfo> nets;
        checkStep(m_record->GetListNets(nets), true, ERR_NET_LIST, m_message, m_detail, m_index);
        return nets;
    }
    // Adds the net once; detail names it when its container cannot be had.
    void add(const Quarry::Index& net, const std::string& label) {
        if (!m_listed.insert(net).second)
            return;
        m_nets.Add(readRecord<Quarry::INet>(m_data, &CNOLSrcUIDManagerCache::getNet, net, m_message, LBL_NET + label,
                                            m_index));
    }
    void write() const { checkStep(m_record->ReplaceNets(m_nets), true, ERR_NET_LIST, m_message, m_detail, m_index); }

private:
    CNOLData* m_data;
    Quarry::Index m_index;
    std::string m_message;
    std::string m_detail;
    Quarry::MutableContainerT<Quarry::IBus> m_record;
    Quarry::ListT<Quarry::ContainerT<const Quarry::INet>> m_nets;
    std::set<Quarry::Index> m_listed;
};

std::string addToText(const CNOLDsgnBus& bus) {
    return std::string(MSG_CANNOT_ADD_TO) + LBL_BUS + bus.getName();
}

std::string removeFromText(const CNOLDsgnBus& bus) {
    return std::string(MSG_CANNOT_REMOVE_FROM) + LBL_BUS + bus.getName();
}

// The new net first, then the record's nets in record order.
void writeNetAdded(CNOLData* data, const CNOLDsgnBus& bus, const CNOLDsgnNet& net) {
    CNOLBusNetList list(data, bus, addToText(bus), LBL_NET + net.getName());
    list.add(net.getUIDSrc(), net.getName());
    for (const Quarry::NetInfo& info : list.recordNets())
        list.add(info.index, info.label.str());
    list.write();
}

// For each member name in order, the net of that name from the collection, else from the bus's own nets; names
// with no such net are left out. A collection with no nets empties the list.
void writeCollectionAdded(CNOLData* data, const CNOLDsgnBus& bus, const CNOLDsgnObj& collection) {
    CNOLBusNetList list(data, bus, addToText(bus), LBL_NETS);
    const std::vector<CNOLDsgnNet*> offered = connectedOf<CNOLDsgnNet>(collection);
    if (!offered.empty()) {
        const std::vector<CNOLDsgnNet*> own = connectedOf<CNOLDsgnNet>(bus);
        for (const std::string& name : bus.getNets()) {
            const CNOLDsgnNet* found = nullptr;
            for (const std::vector<CNOLDsgnNet*>* nets : {&offered, &own}) {
                for (const CNOLDsgnNet* net : *nets)
                    if (net->getName() == name) {
                        found = net;
                        break;
                    }
                if (found)
                    break;
            }
            if (found)
                list.add(found->getUIDSrc(), found->getName());
        }
    }
    list.write();
}

// The record's nets but the one leaving, in record order.
void writeNetRemoved(CNOLData* data, const CNOLDsgnBus& bus, const CNOLDsgnNet& net) {
    CNOLBusNetList list(data, bus, removeFromText(bus), LBL_NET + net.getName());
    for (const Quarry::NetInfo& info : list.recordNets())
        if (info.index != net.getUIDSrc())
            list.add(info.index, info.label.str());
    list.write();
}

// The record's nets whose objects the collection does not hold, in record order.
void writeCollectionRemoved(CNOLData* data, const CNOLDsgnBus& bus, const CNOLDsgnObj& collection) {
    CNOLBusNetList list(data, bus, removeFromText(bus), LBL_NETS);
    for (const Quarry::NetInfo& info : list.recordNets()) {
        const CNOLObjectUID object = data ? data->getObjectBySourceUID(info.index) : nullObjectUID;
        if (object.isNull() || !collection.isConnect(object))
            list.add(info.index, info.label.str());
    }
    list.write();
}

} // namespace

// ---- connections -------------------------------------------------------------------------------------------------

void CNOLDsgnBus::connectObj(CNOLDsgnObj* object) {
    if (!object || CNOLDsgnBlock::isType(object) || CNOLIsInstance(object) || isConnect(object->getUID()))
        return;
    // Refusals come before any change, the other object's editor type included.
    const CNOLObjectType kind = object->getUID().getType();
    const bool collection = CNOLDsgnNets::isType(object);
    if (!collection && !getObjectsMap().getList(kind))
        throwRefused(ERR_REFUSED, MSG_CANNOT_CONNECT, LBL_BUS);
    if (CNOLDsgnDiffPair::isType(object) && getCountConnect(CNOLDsgnDiffPair::isType) != 0)
        throwRefused(ERR_ALREADY_CONNECTED, MSG_OBJECT_IS_ALREADY_CONNECTED, LBL_BUS);
    CNOLDsgnNet* net = CNOLDsgnNet::isType.cast(object);

    if (getSrcUpdate()) {
        if (net)
            writeNetAdded(getDataProvider(), *this, *net);
        else if (collection)
            writeCollectionAdded(getDataProvider(), *this, *object);
    }
    object->setAsAlterableBy(isAlterableBy());

    if (collection) {
        // The collection itself is neither listed nor counted: its nets are.
        connectCollection(*object);
        return;
    }
    if (net) {
        riseMemberCounts(*net);
    } else if (CNOLDsgnSlot* slot = slotOf(object)) {
        // A pin or port connected directly counts as on every member net. One that reached the bus through its
        // member nets keeps that count, so that losing one of them takes it off again.
        if (slot->getParent())
            addConnectObjUID(slot->getParent()->getUID());
        if (getRefCount(slot->getUID()) != getWidth())
            setRefCount(slot->getUID(), slot->getWidth());
    }
    getObjectsMap().addObject(kind, object);
    addConnectObjUID(object->getUID());
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnBus::disconnectObj(CNOLDsgnObj* object) {
    if (!object || CNOLDsgnBlock::isType(object) || CNOLIsInstance(object))
        return;
    const bool collection = CNOLDsgnNets::isType(object);
    if (!collection && !isConnect(object->getUID()))
        return;
    const CNOLObjectType kind = object->getUID().getType();
    if (!collection && !getObjectsMap().getList(kind))
        throwRefused(ERR_REFUSED, MSG_CANNOT_DISCONNECT, LBL_BUS);
    CNOLDsgnNet* net = CNOLDsgnNet::isType.cast(object);

    if (getSrcUpdate()) {
        if (net)
            writeNetRemoved(getDataProvider(), *this, *net);
        else if (collection)
            writeCollectionRemoved(getDataProvider(), *this, *object);
    }

    if (collection) {
        disconnectCollection(*object);
        return;
    }
    if (net) {
        fallMemberCounts(*net);
    } else if (CNOLDsgnSlot* slot = slotOf(object)) {
        if (slot->getParent())
            removeConnectObjUID(slot->getParent()->getUID());
        setRefCount(slot->getUID(), 0);
    }
    getObjectsMap().removeObject(kind, object);
    removeConnectObjUID(object->getUID());
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnBus::connectCollection(CNOLDsgnObj& collection) {
    const CNOLSrcUpdateGuard memoryOnly(false);
    for (CNOLDsgnNet* net : connectedOf<CNOLDsgnNet>(collection))
        connectObj(net);
}

void CNOLDsgnBus::disconnectCollection(CNOLDsgnObj& collection) {
    const CNOLSrcUpdateGuard memoryOnly(false);
    for (CNOLDsgnNet* net : connectedOf<CNOLDsgnNet>(collection))
        disconnectObj(net);
}

void CNOLDsgnBus::riseMemberCounts(CNOLDsgnObj& net) {
    const CNOLSrcUpdateGuard memoryOnly(false);
    for (CNOLDsgnSlot* slot : slotsOf(net)) {
        const CNOLObjectUID uid = slot->getUID();
        incRefCount(uid);
        if (getRefCount(uid) != getWidth() || isConnect(uid))
            continue;
        if (!getObjectsMap().getList(uid.getType()))
            throwRefused(ERR_REFUSED, MSG_CANNOT_CONNECT, LBL_BUS);
        // On every member net now: the slot joins the bus, in memory only.
        if (slot->getParent())
            addConnectObjUID(slot->getParent()->getUID());
        addConnectObjUID(uid);
        getObjectsMap().addObject(uid.getType(), slot);
        const CNOLNetSetWithdrawal hidden(getObjectsMap());
        slot->connectObj(this);
    }
}

void CNOLDsgnBus::fallMemberCounts(CNOLDsgnObj& net) {
    const CNOLSrcUpdateGuard memoryOnly(false);
    for (CNOLDsgnSlot* slot : slotsOf(net)) {
        const CNOLObjectUID uid = slot->getUID();
        const int before = getRefCount(uid);
        decRefCount(uid);
        if (before != getWidth() || !isConnect(uid))
            continue;
        if (!getObjectsMap().getList(uid.getType()))
            throwRefused(ERR_REFUSED, MSG_CANNOT_DISCONNECT, LBL_BUS);
        // No longer on every member net: the slot leaves the bus, in memory only.
        if (slot->getParent())
            removeConnectObjUID(slot->getParent()->getUID());
        removeConnectObjUID(uid);
        getObjectsMap().removeObject(uid.getType(), slot);
        const CNOLNetSetWithdrawal hidden(getObjectsMap());
        slot->disconnectObj(this);
    }
}

// ---- name, members, counts ---------------------------------------------------------------------------------------

void CNOLDsgnBus::setName(const std::string& name) {
    // The members as a load derives them: the project's bus contents first ("DATA[1],DATA[0]" for DATA[1:0]), so
    // that an undone rename or another client's rename leaves the bus as a fresh load would. A name that does not
    // parse gives no members; its label is written all the same.
    std::vector<std::string> members;
    const CNOLData* data = getDataProvider();
    busMemberSignals(data ? &data->getBusContents() : nullptr, name, members);
    if (getSrcUpdate()) {
        const std::string detail = LBL_BUS + getName();
        const Quarry::Index index = getUIDSrc();
        const Quarry::MutableContainerT<Quarry::IBus> self = lockedRecord<Quarry::IBus>(
            getDataProvider(), &CNOLSrcUIDManagerCache::getMutableBus, index, MSG_CANNOT_RENAME_OBJECT, detail, index);
        checkStep(self->SetLabel(name), true, ERR_RENAME, MSG_CANNOT_RENAME_OBJECT, detail, index);
    }
    setPropName(name);
    setPropEditState(EDIT_MODIFIED);
    setNets(members);
}

int CNOLDsgnBus::getWidth() const {
    return m_impl->m_width;
}

const std::vector<std::string>& CNOLDsgnBus::getNets() const {
    return m_impl->m_names;
}

void CNOLDsgnBus::setNets(const std::vector<std::string>& names) {
    m_impl->m_names = names;
    m_impl->m_width = static_cast<int>(names.size());
    m_impl->m_netsVersion = nextNetsVersion();
}

std::uint64_t CNOLDsgnBus::getNetsVersion() const {
    return m_impl->m_netsVersion;
}

void CNOLDsgnBus::getSignalsMap(std::map<int, std::string>& out) const {
    NOLINTERPRETER::CNOLInterpreter interpreter;
    for (const std::string& name : m_impl->m_names) {
        NOLINTERPRETER::CNOLInterpreterContextGetNumberFromBrackets indexed;
        interpreter.setContext(&indexed);
        if (interpreter.parse(name))
            out.emplace(indexed.getNumber(), name);
    }
}

int CNOLDsgnBus::getRefCount(const CNOLObjectUID& uid) const {
    const int* count = m_impl->m_refCounts.find(uid);
    return count ? *count : 0;
}

void CNOLDsgnBus::incRefCount(const CNOLObjectUID& uid) {
    if (int* count = m_impl->m_refCounts.find(uid))
        ++*count;
    else
        m_impl->m_refCounts.emplace(uid, 1);
}

void CNOLDsgnBus::decRefCount(const CNOLObjectUID& uid) {
    int* count = m_impl->m_refCounts.find(uid);
    if (count && --*count <= 0)
        m_impl->m_refCounts.erase(uid);
}

void CNOLDsgnBus::setRefCount(const CNOLObjectUID& uid, int count) {
    if (count == 0)
        m_impl->m_refCounts.erase(uid);
    else if (int* held = m_impl->m_refCounts.find(uid))
        *held = count;
    else
        m_impl->m_refCounts.emplace(uid, count);
}

// ---- owner and lock ----------------------------------------------------------------------------------------------

void CNOLDsgnBus::setBusOwner(CNOLDsgnBus* owner) {
    if (owner == this)
        return;
    const std::string message = std::string(MSG_CANNOT_SET_OWNER_FOR_OBJECT) + LBL_BUS + getName();
    // An owner chain that comes back to this bus would make it a member of itself: refused. A chain that loops
    // without this bus (a malformed state) is walked once only.
    std::set<const CNOLDsgnBus*> seen;
    for (const CNOLDsgnBus* up = owner; up && seen.insert(up).second; up = up->getBusOwner())
        if (up == this)
            throwRefused(ERR_REFUSED, message, LBL_BUS + getName());

    if (getSrcUpdate()) {
        CNOLData* data = getDataProvider();
        const Quarry::Index index = getUIDSrc();
        const Quarry::MutableContainerT<Quarry::IBus> self =
            lockedRecord<Quarry::IBus>(data, &CNOLSrcUIDManagerCache::getMutableBus, index, message, LBL_BUS, index);
        if (owner) {
            const std::string detail = LBL_BUS + owner->getName();
            const Quarry::MutableContainerT<Quarry::IBus> parent = lockedRecord<Quarry::IBus>(
                data, &CNOLSrcUIDManagerCache::getMutableBus, owner->getUIDSrc(), message, detail, owner->getUIDSrc());
            checkStep(self->SetParentBus(*parent), true, ERR_OWNER, message, detail, index);
        } else {
            checkStep(self->DetachParentBus(), true, ERR_OWNER, message, LBL_BUS, index);
        }
    }
    m_impl->m_owner = owner;
    setPropEditState(EDIT_MODIFIED);
}

CNOLDsgnBus* CNOLDsgnBus::getBusOwner() const {
    return m_impl->m_owner;
}

void CNOLDsgnBus::Lock(enumLockType type) {
    const bool held = m_impl->m_lockHolder && m_impl->m_lockHolder->IsValid();
    CNOLDsgnSrcObj::Lock(type);
    if (!needsRecordLock(*this, type, held))
        return;
    try {
        m_impl->m_lockHolder = takeRecordLock<Quarry::IBus>(*this, &Quarry::IUIDManager::GetBus);
    } catch (...) {
        // A refused lock leaves no lock mark: the caller would otherwise write without holding the record.
        Unlock(type);
        throw;
    }
}

void CNOLDsgnBus::Unlock(enumLockType type) {
    if (isLocked() != type)
        return;
    CNOLDsgnSrcObj::Unlock(type);
    if (getSrcUpdate())
        m_impl->m_lockHolder.reset();
}

} // namespace NOL::NOLDATALAYER
