/*
 * Implements fixtures that write nets, a bus, a port and an instance into the host database, then
 * make model objects bound to those records, plus readers that check host records. SignalFixture's
 * constructor writes its records under one snapshot lock, opens the project, then makes the model
 * block and component U1. makeNet, makeBus, makePort and makePair put new objects under that
 * block, and makePin under the component, so both must already exist. The host* readers go
 * straight through the snapshot's record getter, so tests can compare what the model wrote with
 * what the host holds. OtherClient attaches as a separate sub-client and keeps locked record
 * handles in one list per type until release.
 */
#include "tests/support/SignalFixture.h"

#include "tests/support/FixtureSupport.h"

#include "datastore/NOLCreateOrReuse.h"
#include "platform/host/ProjectData.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace NOL::TEST {

using namespace NOLDATALAYER;

namespace {

// Copies a host list into a std::vector so results compare directly with vectors in test
// assertions.
std::vector<Quarry::Index> indexes(const Quarry::ListT<Quarry::Index>& list) {
    return {list.begin(), list.end()};
}

} // namespace

// As the first base of SignalFixture, this runs before FlowProject and ProjectFixture are built,
// so write-through is already off while the project is set up.
WriteThroughOff::WriteThroughOff() {
    CNOLDsgnSrcObj::setSrcNoUpdate();
}

// Base destructors run in reverse order, so this runs after ProjectFixture and FlowProject are
// gone and turns write-through off once more at the very end.
WriteThroughOff::~WriteThroughOff() {
    CNOLDsgnSrcObj::setSrcNoUpdate();
}

// The registration member holds the flow-only project data under the IProjectData interface name
// for this object's lifetime. Because FlowProject comes before ProjectFixture among
// SignalFixture's bases, it is in place before the project is built.
FlowProject::FlowProject(const std::string& flowName)
    : m_registration(SkR::IProjectData::interfaceName, makeFlowOnlyProjectData(flowName)) {}

// Registers m_nets as the list for objects that pass CNOLDsgnNet::isType, so nets added to this
// collection are held as its members.
MemberNets::MemberNets(CNOLData* data) : CNOLDsgnNets(data) {
    getObjectsMap().addList(CNOLDsgnNet::isType, &m_nets);
}

SignalFixture::SignalFixture(const std::string& flowName) : FlowProject(flowName) {
    {
        Quarry::MutableContainerT<Quarry::ISnapshot> snapshot;
        must(Quarry::LockerT<Quarry::ISnapshot>::Lock(hostSnapshot(), snapshot), "lock snapshot");
        Quarry::MutableContainerT<Quarry::IComp> definition;
        must(snapshot->AddCompDefinition(definition, "lib", "R", Quarry::eCompSymbol), "add definition");
        Quarry::MutableContainerT<Quarry::IPin> pin;
        must(definition->AddPin(pin, "A", Quarry::ePinInput), "add pin");
        must(definition->AddPin(pin, "B", Quarry::ePinOutput), "add pin");

        Quarry::MutableContainerT<Quarry::IBlock> topBlock = hostBlock(top);
        Quarry::MutableContainerT<Quarry::INet> net;
        // Each new net's index is written through a pointer to its field, in the order N3, D3, D2,
        // D1, D0; one net handle is reused for all five.
        for (auto [index, label] : {std::pair{&n3, "N3"}, {&d3, "D3"}, {&d2, "D2"}, {&d1, "D1"}, {&d0, "D0"}}) {
            must(topBlock->AddNet(net, label, Quarry::eNetSignal), "add net");
            *index = indexOf(net);
        }
        Quarry::MutableContainerT<Quarry::IBus> bus;
        // The bus starts with no nets; setHostBusNets fills its list when a test needs it.
        must(topBlock->AddBus(bus, "D[3:0]"), "add bus");
        busD = indexOf(bus);
        Quarry::MutableContainerT<Quarry::IPort> port;
        must(topBlock->AddPort(port, "OUT", Quarry::ePinOutput), "add port");
        out = indexOf(port);
        Quarry::MutableContainerT<Quarry::IComp> instance;
        // The definition is passed as a const container, so U1 is made from R and carries R's
        // pins.
        must(topBlock->AddComp(instance, Quarry::ContainerT<const Quarry::IComp>(definition), "U1"), "add instance");
        u1 = indexOf(instance);
        Quarry::IteratorT<const Quarry::IPin> pins;
        must(instance->GetIterPins(pins), "list pins");
        // pinA and pinB are taken by position 0 and 1; any other pin count throws here instead of
        // reading outside the list.
        if (pins.GetCount() != 2)
            throw std::runtime_error("the instance has no two pins");
        pinA = indexOf(pins.GetAt(0));
        pinB = indexOf(pins.GetAt(1));
    }
    // The project is opened only after the host records are written.
    open();
    // The block is made first, with an empty name (make then skips setName) and no parent. Every
    // other make call uses block or comp as a parent, so this order is needed.
    block = make<CNOLDsgnBlock>(top, "", nullptr);
    comp = make<CNOLDsgnComp>(u1, "U1", nullptr);
}

SignalFixture::~SignalFixture() {
    // The body runs before the base parts are destroyed, and WriteThroughOff turns write-through
    // off again after they are.
    CNOLDsgnSrcObj::setSrcNoUpdate();
}

// Under the guard, the object is made from a null identity, bound to the record, given a name only
// when one is passed, and given a parent only when one is passed. After the refresh its edit state
// is cleared last.
template <class T>
T* SignalFixture::make(const Quarry::Index& index, const std::string& name, CNOLDsgnObj* parent) {
    const CNOLSrcUpdateGuard loading(false);
    T* object = nullptr;
    createOrReuse(object, &data, nullObjectUID);
    object->setUIDSrc(index);
    if (!name.empty())
        object->setName(name);
    if (parent)
        object->setParent(parent);
    // As the loader leaves it: unchanged, found by its record's index.
    data.Refresh(true);
    object->setStateEditNone();
    return object;
}

CNOLDsgnNet* SignalFixture::makeNet(const Quarry::Index& index, const std::string& name) {
    return make<CNOLDsgnNet>(index, name, block);
}

CNOLDsgnBus* SignalFixture::makeBus(const Quarry::Index& index, const std::string& name) {
    return make<CNOLDsgnBus>(index, name, block);
}

// The width is set after make returns, so it is outside make's guard and after the edit state has
// been cleared.
CNOLDsgnPin* SignalFixture::makePin(const Quarry::Index& index, const std::string& name, int width) {
    CNOLDsgnPin* pin = make<CNOLDsgnPin>(index, name, comp);
    pin->setWidth(width);
    return pin;
}

CNOLDsgnPort* SignalFixture::makePort(const Quarry::Index& index, const std::string& name, int width) {
    CNOLDsgnPort* port = make<CNOLDsgnPort>(index, name, block);
    port->setWidth(width);
    return port;
}

// Unlike make, a pair is bound to no host record, and there is no refresh or edit-state reset.
CNOLDsgnDiffPair* SignalFixture::makePair(const std::string& name) {
    const CNOLSrcUpdateGuard loading(false);
    CNOLDsgnDiffPair* pair = nullptr;
    createOrReuseDiffPair(pair, &data, nullObjectUID);
    pair->setName(name);
    pair->setParent(block);
    return pair;
}

// The order follows D[3:0], so element 0 is D3 and element 3 is D0.
std::vector<CNOLDsgnNet*> SignalFixture::makeMembers() {
    return {makeNet(d3, "D3"), makeNet(d2, "D2"), makeNet(d1, "D1"), makeNet(d0, "D0")};
}

// Connects first to second, then second to first; unlink undoes the two sides in the same order.
void SignalFixture::link(CNOLDsgnObj* first, CNOLDsgnObj* second) {
    first->connectObj(second);
    second->connectObj(first);
}

void SignalFixture::unlink(CNOLDsgnObj* first, CNOLDsgnObj* second) {
    first->disconnectObj(second);
    second->disconnectObj(first);
}

Quarry::IUIDManager SignalFixture::hostManager() const {
    Quarry::IUIDManager manager;
    must(hostSnapshot()->GetUIDManager(manager), "get record getter");
    return manager;
}

// Returns the indexes of the nets connected to the pin, in the order the host lists them.
std::vector<Quarry::Index> SignalFixture::hostNetsOfPin(const Quarry::Index& pin) const {
    Quarry::ContainerT<const Quarry::IPin> record;
    must(hostManager().GetPin(record, pin), "get pin");
    Quarry::ListT<Quarry::Index> nets;
    must(record->GetListNetsConnected(nets), "list nets");
    return indexes(nets);
}

std::vector<Quarry::Index> SignalFixture::hostNetsOfPort(const Quarry::Index& port) const {
    Quarry::ContainerT<const Quarry::IPort> record;
    must(hostManager().GetPort(record, port), "get port");
    Quarry::ListT<Quarry::Index> nets;
    must(record->GetListNetsConnected(nets), "list nets");
    return indexes(nets);
}

std::vector<Quarry::Index> SignalFixture::hostBusesOfPin(const Quarry::Index& pin) const {
    Quarry::ContainerT<const Quarry::IPin> record;
    must(hostManager().GetPin(record, pin), "get pin");
    Quarry::IteratorT<const Quarry::IBus> buses;
    must(record->GetIterBusesConnected(buses), "list buses");
    std::vector<Quarry::Index> out;
    for (std::size_t i = 0; i < buses.GetCount(); ++i)
        out.push_back(indexOf(buses.GetAt(i)));
    return out;
}

// Takes only the index from each NetInfo, keeping the bus's net order.
std::vector<Quarry::Index> SignalFixture::hostNetsOfBus(const Quarry::Index& bus) const {
    Quarry::ContainerT<const Quarry::IBus> record;
    must(hostManager().GetBus(record, bus), "get bus");
    Quarry::ListT<Quarry::NetInfo> nets;
    must(record->GetListNets(nets), "list nets");
    std::vector<Quarry::Index> out;
    for (const Quarry::NetInfo& info : nets)
        out.push_back(info.index);
    return out;
}

// A net with no partner gives an empty Index instead of an exception, so tests can compare the
// result with Index().
Quarry::Index SignalFixture::hostPartner(const Quarry::Index& net) const {
    Quarry::ContainerT<const Quarry::INet> record;
    must(hostManager().GetNet(record, net), "get net");
    Quarry::ContainerT<const Quarry::INet> partner;
    if (!record->GetDiffPairNet(partner))
        return Quarry::Index();
    return indexOf(partner);
}

// Reads the attribute as eAttrObject. A refused read gives "(none)" instead of throwing, so a
// missing attribute can be compared like any other value.
std::string SignalFixture::hostNetAttribute(const Quarry::Index& net, const std::string& name) const {
    Quarry::ContainerT<const Quarry::INet> record;
    must(hostManager().GetNet(record, net), "get net");
    Quarry::String value;
    if (!record->GetAttribute(name, value, Quarry::eAttrObject))
        return "(none)";
    return value.str();
}

std::string SignalFixture::hostNetLabel(const Quarry::Index& net) const {
    Quarry::ContainerT<const Quarry::INet> record;
    must(hostManager().GetNet(record, net), "get net");
    Quarry::String label;
    must(record->GetLabel(label), "read label");
    return label.str();
}

bool SignalFixture::hostNetGlobal(const Quarry::Index& net) const {
    Quarry::ContainerT<const Quarry::INet> record;
    must(hostManager().GetNet(record, net), "get net");
    bool global = false;
    must(record->IsGlobal(global), "read global flag");
    return global;
}

std::string SignalFixture::hostBusLabel(const Quarry::Index& bus) const {
    Quarry::ContainerT<const Quarry::IBus> record;
    must(hostManager().GetBus(record, bus), "get bus");
    Quarry::String label;
    must(record->GetLabel(label), "read label");
    return label.str();
}

Quarry::Index SignalFixture::hostParentBus(const Quarry::Index& bus) const {
    Quarry::ContainerT<const Quarry::IBus> record;
    must(hostManager().GetBus(record, bus), "get bus");
    Quarry::Index parent;
    must(record->GetParentBus(parent), "read parent bus");
    return parent;
}

std::string SignalFixture::hostPinName(const Quarry::Index& pin) const {
    Quarry::ContainerT<const Quarry::IPin> record;
    must(hostManager().GetPin(record, pin), "get pin");
    Quarry::String name;
    must(record->GetName(name), "read name");
    return name.str();
}

Quarry::EPinType SignalFixture::hostPinType(const Quarry::Index& pin) const {
    Quarry::ContainerT<const Quarry::IPin> record;
    must(hostManager().GetPin(record, pin), "get pin");
    // The type starts as ePinNone; must throws before that value could be returned if the read
    // fails.
    Quarry::EPinType type = Quarry::ePinNone;
    must(record->GetType(type), "read type");
    return type;
}

std::string SignalFixture::hostPortName(const Quarry::Index& port) const {
    Quarry::ContainerT<const Quarry::IPort> record;
    must(hostManager().GetPort(record, port), "get port");
    Quarry::String name;
    must(record->GetName(name), "read name");
    return name.str();
}

Quarry::EPinType SignalFixture::hostPortType(const Quarry::Index& port) const {
    Quarry::ContainerT<const Quarry::IPort> record;
    must(hostManager().GetPort(record, port), "get port");
    Quarry::EPinType type = Quarry::ePinNone;
    must(record->GetType(type), "read type");
    return type;
}

// Adds the bus to TOP through hostBlock, outside the constructor's snapshot scope.
Quarry::Index SignalFixture::addHostBus(const std::string& label) {
    Quarry::MutableContainerT<Quarry::IBus> bus;
    must(hostBlock(top)->AddBus(bus, label), "add bus");
    return indexOf(bus);
}

// Replaces the whole net list, in the order given; an empty vector passes an empty list. Every
// index is resolved before ReplaceNets, so an unknown net throws before the list is replaced.
void SignalFixture::setHostBusNets(const Quarry::Index& bus, const std::vector<Quarry::Index>& nets) {
    const Quarry::IUIDManager manager = hostManager();
    Quarry::ContainerT<const Quarry::IBus> record;
    must(manager.GetBus(record, bus), "get bus");
    Quarry::MutableContainerT<Quarry::IBus> locked;
    must(Quarry::LockerT<Quarry::IBus>::Lock(record, locked), "lock bus");
    Quarry::ListT<Quarry::ContainerT<const Quarry::INet>> list;
    for (const Quarry::Index& net : nets) {
        Quarry::ContainerT<const Quarry::INet> container;
        must(manager.GetNet(container, net), "get net");
        list.Add(container);
    }
    must(locked->ReplaceNets(list), "replace nets");
}

// Any slot that is not a pin is read as a port, and any signal that is not a net is read as a bus.
// The generic lambda connects either a locked pin or a locked port, locking the signal's record
// first.
void SignalFixture::hostConnect(const Quarry::Index& slot, const Quarry::Index& signal) {
    const Quarry::IUIDManager manager = hostManager();
    auto connectTo = [&](auto& slotRecord) {
        if (signal.GetType() == Quarry::eObjectNet) {
            Quarry::ContainerT<const Quarry::INet> record;
            must(manager.GetNet(record, signal), "get net");
            Quarry::MutableContainerT<Quarry::INet> locked;
            must(Quarry::LockerT<Quarry::INet>::Lock(record, locked), "lock net");
            must(slotRecord->Connect(*locked, -2), "connect net");
        } else {
            Quarry::ContainerT<const Quarry::IBus> record;
            must(manager.GetBus(record, signal), "get bus");
            Quarry::MutableContainerT<Quarry::IBus> locked;
            must(Quarry::LockerT<Quarry::IBus>::Lock(record, locked), "lock bus");
            must(slotRecord->Connect(*locked), "connect bus");
        }
    };
    if (slot.GetType() == Quarry::eObjectPin) {
        Quarry::ContainerT<const Quarry::IPin> record;
        must(manager.GetPin(record, slot), "get pin");
        Quarry::MutableContainerT<Quarry::IPin> locked;
        must(Quarry::LockerT<Quarry::IPin>::Lock(record, locked), "lock pin");
        connectTo(locked);
    } else {
        Quarry::ContainerT<const Quarry::IPort> record;
        must(manager.GetPort(record, slot), "get port");
        Quarry::MutableContainerT<Quarry::IPort> locked;
        must(Quarry::LockerT<Quarry::IPort>::Lock(record, locked), "lock port");
        connectTo(locked);
    }
}

// Delegates using the fixture's design name.
OtherClient::OtherClient(const ProjectFixture& fixture) : OtherClient(fixture.designName) {}

// Attaches as sub-client "OTHER", takes the snapshot "main", then that snapshot's record getter;
// each step throws on failure.
OtherClient::OtherClient(const std::string& designName) {
    must(m_qrypi.AttachSubClient(designName, "OTHER"), "attach");
    must(m_qrypi.GetSnapshotByName(m_snapshot, "main"), "get snapshot");
    must(m_snapshot->GetUIDManager(m_manager), "get record getter");
}

// Held handles are dropped before the sub-client detaches.
OtherClient::~OtherClient() {
    release();
    m_qrypi.DetachSubClient();
}

namespace {

// Reads the record through the getter and locks it into held; false when either is refused.
template <class I, class Getter>
bool holdRecord(const Quarry::IUIDManager& manager, Getter getter, const Quarry::Index& index,
                std::vector<Quarry::MutableContainerT<I>>& held) {
    Quarry::ContainerT<const I> record;
    Quarry::MutableContainerT<I> locked;
    // The lock is tried only when the read succeeded. When either step is refused, nothing is
    // added to held.
    if (!(manager.*getter)(record, index) || !Quarry::LockerT<I>::Lock(record, locked))
        return false;
    held.push_back(locked);
    return true;
}

} // namespace

// A refused read or lock gives false. A type outside the listed cases throws instead, so tests can
// tell an unsupported type apart from a record that is already taken.
bool OtherClient::hold(const Quarry::Index& index) {
    using M = Quarry::IUIDManager;
    switch (index.GetType()) {
    case Quarry::eObjectNet:
        return holdRecord<Quarry::INet>(m_manager, &M::GetNet, index, m_nets);
    case Quarry::eObjectBus:
        return holdRecord<Quarry::IBus>(m_manager, &M::GetBus, index, m_buses);
    case Quarry::eObjectPin:
        return holdRecord<Quarry::IPin>(m_manager, &M::GetPin, index, m_pins);
    case Quarry::eObjectPort:
        return holdRecord<Quarry::IPort>(m_manager, &M::GetPort, index, m_ports);
    case Quarry::eObjectComp:
    case Quarry::eObjectCompDefinition:
        // An instance or a definition, and with it the properties kept on its record.
        return holdRecord<Quarry::IComp>(m_manager, &M::GetComp, index, m_comps);
    case Quarry::eObjectGroup:
        return holdRecord<Quarry::IGroup>(m_manager, &M::GetGroup, index, m_groups);
    default:
        throw std::runtime_error("the other client holds nets, buses, pins, ports, instances and groups only");
    }
}

// Reads through this client's own record getter, not the fixture's.
std::string OtherClient::netLabel(const Quarry::Index& net) const {
    Quarry::ContainerT<const Quarry::INet> record;
    must(m_manager.GetNet(record, net), "get net");
    Quarry::String label;
    must(record->GetLabel(label), "read label");
    return label.str();
}

// Clears every per-type list and so drops every held handle. It may be called more than once, and
// the destructor calls it as well.
void OtherClient::release() {
    m_nets.clear();
    m_buses.clear();
    m_ports.clear();
    m_pins.clear();
    m_comps.clear();
    m_groups.clear();
}

} // namespace NOL::TEST
