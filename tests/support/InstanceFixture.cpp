/*
 * Builds a small design in the host database, then opens the engine over it. The design has a
 * two-pin definition R with instance U1, a hierarchical definition F with instance FU1, and two
 * user groups. The top block gets a bus and three nets, and U1's pin B is widened to 4. Once the
 * data is open, the constructor creates a TOP block bound to the top record, as the loader would.
 * The plain host read helpers look records up afresh on each call and answer defaults when a
 * record is missing. The hostHold helpers return write-locked records and throw on failure.
 */
#include "tests/support/InstanceFixture.h"

#include "tests/support/FixtureSupport.h"

#include "datastore/NOLCreateOrReuse.h"
#include "model/NOLDsgnDesign.h"
#include "platform/host/ProjectData.h"

#include <stdexcept>

namespace NOL::TEST {

using namespace NOLDATALAYER;

// Registers a factory under the project-data interface name. The factory's project data names only
// the given flow.
ProjectFlow::ProjectFlow(const std::string& flowName)
    : m_registration(SkR::IProjectData::interfaceName, makeFlowOnlyProjectData(flowName)) {}

InstanceFixture::InstanceFixture() {
    {
        // This scope ends the snapshot's and the records' containers before the pin lookups and
        // the open below.
        Quarry::MutableContainerT<Quarry::ISnapshot> snapshot;
        must(Quarry::LockerT<Quarry::ISnapshot>::Lock(hostSnapshot(), snapshot), "lock snapshot");
        Quarry::MutableContainerT<Quarry::IComp> definition;
        // R gets input pin A and output pin B. One pin container is reused for both.
        must(snapshot->AddCompDefinition(definition, "lib", "R", Quarry::eCompSymbol), "add definition R");
        defR = indexOf(definition);
        Quarry::MutableContainerT<Quarry::IPin> pin;
        must(definition->AddPin(pin, "A", Quarry::ePinInput), "add pin A");
        must(definition->AddPin(pin, "B", Quarry::ePinOutput), "add pin B");
        Quarry::MutableContainerT<Quarry::IComp> fubDefinition;
        // F is both a symbol and hierarchical, unlike R, which is a symbol only.
        must(snapshot->AddCompDefinition(fubDefinition, "lib", "F", {Quarry::eCompSymbol, Quarry::eCompHierarchical}),
             "add definition F");
        defF = indexOf(fubDefinition);
        // One group container serves both groups. Each index is read before the container is
        // reused.
        Quarry::MutableContainerT<Quarry::IGroup> hostGroup;
        must(snapshot->AddGroup(hostGroup, "G", Quarry::eGroupUser), "add group");
        group = indexOf(hostGroup);
        must(snapshot->AddGroup(hostGroup, "G2", Quarry::eGroupUser), "add group");
        group2 = indexOf(hostGroup);

        Quarry::MutableContainerT<Quarry::IBlock> topBlock = hostBlock(top);
        Quarry::MutableContainerT<Quarry::IComp> instance;
        must(topBlock->AddComp(instance, definition.AsConst(), "U1"), "place U1");
        u1 = indexOf(instance);
        must(topBlock->AddComp(instance, fubDefinition.AsConst(), "FU1"), "place FU1");
        fu1 = indexOf(instance);
        Quarry::MutableContainerT<Quarry::IBus> bus;
        must(topBlock->AddBus(bus, "BUS1"), "add bus");
        bus1 = indexOf(bus);
        Quarry::MutableContainerT<Quarry::INet> net;
        // Each pair ties a member to its label, so the loop fills netA, netB and netC in that
        // order.
        for (auto [index, label] : {std::pair{&netA, "A"}, {&netB, "B"}, {&netC, "C"}}) {
            must(topBlock->AddNet(net, label, Quarry::eNetSignal), "add net");
            *index = indexOf(net);
        }
    }
    // Both pins are looked up by name on U1's record. An empty index results when U1 or the pin
    // cannot be read.
    u1PinA = hostPinIndex(u1, "A");
    u1PinB = hostPinIndex(u1, "B");
    {
        Quarry::ContainerT<const Quarry::IPin> pin;
        must(hostManager().GetPin(pin, u1PinB), "read pin B");
        Quarry::MutableContainerT<Quarry::IPin> locked;
        must(Quarry::LockerT<Quarry::IPin>::Lock(pin, locked), "lock pin B");
        // The width is set on the host record before open, so the engine loads pin B at width 4.
        must(locked->SetWidth(4), "widen pin B");
    }

    // When open leaves the data closed, the constructor returns with the host records built and
    // block left as it was.
    open();
    if (!data.isOpen())
        return;
    // As the loader leaves it: bound to the record, connected to the design, settled.
    const CNOLSrcUpdateGuard loading(false);
    // Creates the block or reuses one, with no source record yet. setUIDSrc then binds it to the
    // top record.
    createOrReuseBlock(block, &data, nullObjectUID);
    block->setName("TOP");
    block->setUIDSrc(top);
    // The block gets its parent and is connected to the design before the refresh.
    block->setParent(data.getDesign());
    data.getDesign()->connectObj(block);
    data.Refresh(false);
}

void InstanceFixture::setHostGroupContents(const Quarry::Index& index,
                                           const Quarry::BitContainerT<Quarry::EObjectType>& types) {
    // Throws if the group cannot be read or locked, or if the type set is refused. The locked
    // container is a temporary that goes at the end of this statement.
    must(hostHoldGroup(index)->SetContentsType(types), "set contents type");
}

InstanceFixture::~InstanceFixture() {
    // Clears every fault set through Quarry::Faults when the fixture goes.
    Quarry::Faults::ClearAll();
}

Quarry::IUIDManager InstanceFixture::hostManager() const {
    Quarry::IUIDManager manager;
    // Throws when the snapshot gives no record getter. The read helpers below rely on this, so it
    // can throw out of them too.
    must(hostSnapshot()->GetUIDManager(manager), "record getter");
    return manager;
}

// Answers an empty list when the component or its pin iterator cannot be read. Otherwise the names
// come in the iterator's order.
std::vector<std::string> InstanceFixture::hostPinNames(const Quarry::Index& component) const {
    std::vector<std::string> names;
    Quarry::ContainerT<const Quarry::IComp> record;
    if (!hostManager().GetComp(record, component))
        return names;
    Quarry::IteratorT<const Quarry::IPin> pins;
    if (!record->GetIterPins(pins))
        return names;
    for (const Quarry::ContainerT<const Quarry::IPin> pin : pins) {
        Quarry::String name;
        pin->GetName(name);
        names.push_back(name.str());
    }
    return names;
}

// Returns the first pin whose name matches exactly. A default index is returned when none does or
// when the record cannot be read.
Quarry::Index InstanceFixture::hostPinIndex(const Quarry::Index& component, const std::string& wanted) const {
    Quarry::ContainerT<const Quarry::IComp> record;
    if (!hostManager().GetComp(record, component))
        return {};
    Quarry::IteratorT<const Quarry::IPin> pins;
    if (!record->GetIterPins(pins))
        return {};
    for (const Quarry::ContainerT<const Quarry::IPin> pin : pins) {
        Quarry::String name;
        pin->GetName(name);
        if (name.str() == wanted)
            return indexOf(pin);
    }
    return {};
}

// The label is empty when the component cannot be read. hostName below works the same way for the
// name.
std::string InstanceFixture::hostLabel(const Quarry::Index& component) const {
    Quarry::ContainerT<const Quarry::IComp> record;
    Quarry::String label;
    if (hostManager().GetComp(record, component))
        record->GetLabel(label);
    return label.str();
}

std::string InstanceFixture::hostName(const Quarry::Index& component) const {
    Quarry::ContainerT<const Quarry::IComp> record;
    Quarry::String name;
    if (hostManager().GetComp(record, component))
        record->GetName(name);
    return name.str();
}

// Answers eForwardDefault when the component cannot be read.
Quarry::EForwardPCBFlag InstanceFixture::hostForwardFlag(const Quarry::Index& component) const {
    Quarry::ContainerT<const Quarry::IComp> record;
    Quarry::EForwardPCBFlag flag = Quarry::eForwardDefault;
    if (hostManager().GetComp(record, component))
        record->GetInstanceForwardPCBFlag(flag);
    return flag;
}

// Answers ePinNone when the pin cannot be read.
Quarry::EPinType InstanceFixture::hostPinType(const Quarry::Index& pin) const {
    Quarry::ContainerT<const Quarry::IPin> record;
    Quarry::EPinType type = Quarry::ePinNone;
    if (hostManager().GetPin(record, pin))
        record->GetType(type);
    return type;
}

// The group's listed members are copied into a vector. The vector is empty when the group cannot
// be read.
std::vector<Quarry::Index> InstanceFixture::hostGroupMembers(const Quarry::Index& index) const {
    Quarry::ContainerT<const Quarry::IGroup> record;
    Quarry::ListT<Quarry::Index> members;
    if (hostManager().GetGroup(record, index))
        record->GetListObjects(members);
    return {members.begin(), members.end()};
}

// Answers an empty type set when the group cannot be read.
Quarry::BitContainerT<Quarry::EObjectType> InstanceFixture::hostGroupContents(const Quarry::Index& index) const {
    Quarry::ContainerT<const Quarry::IGroup> record;
    Quarry::BitContainerT<Quarry::EObjectType> types;
    if (hostManager().GetGroup(record, index))
        record->GetContentsType(types);
    return types;
}

// Answers a default Index when the group cannot be read.
Quarry::Index InstanceFixture::hostGroupOwner(const Quarry::Index& index) const {
    Quarry::ContainerT<const Quarry::IGroup> record;
    Quarry::Index owner;
    if (hostManager().GetGroup(record, index))
        record->GetOwner(owner);
    return owner;
}

std::string InstanceFixture::hostGroupName(const Quarry::Index& index) const {
    Quarry::ContainerT<const Quarry::IGroup> record;
    Quarry::String name;
    if (hostManager().GetGroup(record, index))
        record->GetName(name);
    return name.str();
}

// Sets the attribute at object scope. Throws at the first step that fails, either the read, the
// lock or the set.
void InstanceFixture::setHostNetAttribute(const Quarry::Index& net, const std::string& name, const std::string& value) {
    Quarry::ContainerT<const Quarry::INet> record;
    must(hostManager().GetNet(record, net), "read net");
    Quarry::MutableContainerT<Quarry::INet> locked;
    must(Quarry::LockerT<Quarry::INet>::Lock(record, locked), "lock net");
    must(locked->SetAttribute(name, value, Quarry::eAttrObject), "set net attribute");
}

// Unlike the read helpers, this throws when the component cannot be read or locked. The caller
// keeps the locked container.
Quarry::MutableContainerT<Quarry::IComp> InstanceFixture::hostHoldComp(const Quarry::Index& index) const {
    Quarry::ContainerT<const Quarry::IComp> record;
    must(hostManager().GetComp(record, index), "read component");
    Quarry::MutableContainerT<Quarry::IComp> locked;
    must(Quarry::LockerT<Quarry::IComp>::Lock(record, locked), "lock component");
    return locked;
}

Quarry::MutableContainerT<Quarry::IGroup> InstanceFixture::hostHoldGroup(const Quarry::Index& index) const {
    Quarry::ContainerT<const Quarry::IGroup> record;
    must(hostManager().GetGroup(record, index), "read group");
    Quarry::MutableContainerT<Quarry::IGroup> locked;
    must(Quarry::LockerT<Quarry::IGroup>::Lock(record, locked), "lock group");
    return locked;
}

// Answers false instead of throwing when the component cannot be read or locked. The locked
// container is dropped on return.
bool InstanceFixture::hostCanLockComp(const Quarry::Index& index) const {
    Quarry::ContainerT<const Quarry::IComp> record;
    Quarry::MutableContainerT<Quarry::IComp> locked;
    return hostManager().GetComp(record, index) && Quarry::LockerT<Quarry::IComp>::Lock(record, locked);
}

// Probes the same way for groups. Answers false when the group cannot be read or locked.
bool InstanceFixture::hostCanLockGroup(const Quarry::Index& index) const {
    Quarry::ContainerT<const Quarry::IGroup> record;
    Quarry::MutableContainerT<Quarry::IGroup> locked;
    return hostManager().GetGroup(record, index) && Quarry::LockerT<Quarry::IGroup>::Lock(record, locked);
}

} // namespace NOL::TEST
