/*
 * Builds a two-level design in the host database for query tests, then opens the model over it.
 * The constructor takes one snapshot lock and adds component definitions, a child block CHILD with
 * default configurations, and instances, a bus and a net on TOP and CHILD. It stores each record's
 * index in a fixture field. Pins are read and the model is opened only after that inner scope's
 * handles are gone, and then a single model block is bound to TOP. The host* helpers read and
 * write records straight through the snapshot's record getter, past the model, and must turns
 * every failed host call into an exception naming the step.
 */
#include "tests/support/QueryFixture.h"

#include "datastore/NOLCreateOrReuse.h"
#include "model/NOLDsgnDesign.h"

#include <stdexcept>

namespace NOL::TEST {

using namespace NOLDATALAYER;

namespace {

// Throws only when the result tests false, prefixing the step label, so a failure reads for
// example "add pin A: " followed by the host's message, and the fixture stops at that step.
void must(const Quarry::Result& result, const std::string& what) {
    if (!result)
        throw std::runtime_error(what + ": " + result.GetMessage());
}

// Works for any handle that has GetIndex: mutable, const or an iterator element. A failed read
// throws instead of returning an empty index.
template <class I>
Quarry::Index indexOf(const I& container) {
    Quarry::Index index;
    must(container->GetIndex(index), "read index");
    return index;
}

// Turns a read-only record into a writable handle by locking it. setHostAttribute writes through
// the temporary this returns.
template <class I>
Quarry::MutableContainerT<I> locked(const Quarry::ContainerT<const I>& record) {
    Quarry::MutableContainerT<I> out;
    must(Quarry::LockerT<I>::Lock(record, out), "lock record");
    return out;
}

// Each entry is the numeric type from to_string, a space, then name=value, for example "<type>
// Global Signal Name=VCC". The entries keep the order GetAttributes gives.
template <class I>
std::vector<std::string> attributesOf(const Quarry::ContainerT<const I>& record) {
    Quarry::ListAttribute list;
    must(record->GetAttributes(list), "read attributes");
    std::vector<std::string> out;
    for (const Quarry::Attribute& attribute : list)
        out.push_back(std::to_string(attribute.GetType()) + " " + attribute.GetName().str() + "=" +
                      attribute.GetValue().str());
    return out;
}

} // namespace

QueryFixture::QueryFixture() {
    const Quarry::IUIDManager manager = hostManager();
    {
        Quarry::MutableContainerT<Quarry::ISnapshot> snapshot;
        must(Quarry::LockerT<Quarry::ISnapshot>::Lock(hostSnapshot(), snapshot), "lock snapshot");
        // These definition handles are passed to place later as the definitions that instances are
        // made from.
        Quarry::MutableContainerT<Quarry::IComp> r, sub, gs, portSymbol;
        must(snapshot->AddCompDefinition(r, "lib", "R", Quarry::eCompSymbol), "add R");
        // One pin handle is reused for A and B; the definition record keeps both pins.
        Quarry::MutableContainerT<Quarry::IPin> pin;
        must(r->AddPin(pin, "A", Quarry::ePinInput), "add pin A");
        must(r->AddPin(pin, "B", Quarry::ePinOutput), "add pin B");
        must(snapshot->AddCompDefinition(sub, "lib", "SUB", Quarry::eCompHierarchical), "add SUB");
        // GS is given two kinds at once, symbol and global signal.
        must(snapshot->AddCompDefinition(gs, "power", "GS", {Quarry::eCompSymbol, Quarry::eCompGlobalSignal}),
             "add GS");
        must(snapshot->AddCompDefinition(portSymbol, "lib", "PORTSYM", Quarry::eCompPort), "add PORTSYM");
        defPort = indexOf(portSymbol);
        defR = indexOf(r);
        defSub = indexOf(sub);
        defGs = indexOf(gs);

        Quarry::MutableContainerT<Quarry::IBlock> childBlock;
        must(snapshot->AddBlock(childBlock, "CHILD", false), "add CHILD");
        child = indexOf(childBlock);
        // SUB's child block is CHILD, so H1 and H2 lead into CHILD; hostCompOnPath and
        // hostPinOnPath resolve paths through this.
        must(sub->SetChildBlock(childBlock.AsConst()), "child block of SUB");
        Quarry::MutableContainerT<Quarry::IConfig> config;
        // The same config handle is reused. TOP's default configuration is the one both path
        // helpers open.
        must(snapshot->AddDefaultConfig(config, "TOP"), "configuration of TOP");
        must(snapshot->AddDefaultConfig(config, "CHILD"), "configuration of CHILD");

        Quarry::MutableContainerT<Quarry::IBlock> topBlock = hostBlock(top);
        Quarry::MutableContainerT<Quarry::IComp> instance;
        // The lambda adds the instance to the given block, returns its index, and leaves instance
        // holding the new component. A SetAttribute or SetArray call on instance must therefore
        // come before the next place call.
        const auto place = [&](Quarry::MutableContainerT<Quarry::IBlock>& on,
                               const Quarry::MutableContainerT<Quarry::IComp>& definition, const char* label) {
            must(on->AddComp(instance, definition.AsConst(), label), std::string("place ") + label);
            return indexOf(instance);
        };
        u1 = place(topBlock, r, "U1");
        h1 = place(topBlock, sub, "H1");
        h2 = place(topBlock, sub, "H2");
        gs1 = place(topBlock, gs, "GS1");
        // This goes to GS1, because instance still holds the last component placed.
        must(instance->SetAttribute("Global Signal Name", "VCC", Quarry::eAttrObject), "GS1 signal");
        gs3 = place(topBlock, gs, "GS3");
        must(instance->SetAttribute("Global Signal Name", "GND", Quarry::eAttrObject), "GS3 signal");
        portComp = place(topBlock, portSymbol, "IN");
        Quarry::MutableContainerT<Quarry::IBus> bus;
        must(topBlock->AddBus(bus, "BUS1"), "add bus");
        bus1 = indexOf(bus);

        u2 = place(childBlock, r, "U2");
        ra0 = place(childBlock, r, "RA0");
        // The array is set on RA0 before RA1 exists, listing both names; RA1 gets no array call of
        // its own.
        must(instance->SetArray({"RA0", "RA1"}), "array RA0");
        ra1 = place(childBlock, r, "RA1");
        gs2 = place(childBlock, gs, "GS2");
        must(instance->SetAttribute("Global Signal Name", "VCC", Quarry::eAttrObject), "GS2 signal");
        Quarry::MutableContainerT<Quarry::INet> net;
        must(childBlock->AddNet(net, "CN", Quarry::eNetSignal), "add CN");
        cn = indexOf(net);
    }
    // Pins are looked up by name through the record getter once the snapshot scope has closed.
    u1PinA = hostPin(u1, "A");
    u2PinA = hostPin(u2, "A");

    open();
    // When opening fails, the constructor returns early and block stays null.
    if (!data.isOpen())
        return;
    // As the loader leaves it: bound to the record, connected to the design, settled.
    createOrReuseBlock(block, &data, nullObjectUID);
    block->setName("TOP");
    block->setUIDSrc(top);
    block->setParent(data.getDesign());
    data.getDesign()->connectObj(block);
    data.Refresh(false);
}

QueryFixture::~QueryFixture() {
    // Clears the host's fault state as the fixture goes, so faults from one test do not carry into
    // the next.
    Quarry::Faults::ClearAll();
}

Quarry::IUIDManager QueryFixture::hostManager() const {
    Quarry::IUIDManager manager;
    must(hostSnapshot()->GetUIDManager(manager), "record getter");
    return manager;
}

// Searches the component's pins in order and returns the first whose name matches; it throws "no
// pin <name>" when none does.
Quarry::Index QueryFixture::hostPin(const Quarry::Index& component, const std::string& name) const {
    Quarry::ContainerT<const Quarry::IComp> record;
    must(hostManager().GetComp(record, component), "read component");
    Quarry::IteratorT<const Quarry::IPin> pins;
    must(record->GetIterPins(pins), "read pins");
    for (std::size_t i = 0; i < pins.GetCount(); ++i) {
        Quarry::String pinName;
        pins.GetAt(i)->GetName(pinName);
        if (pinName.str() == name)
            return indexOf(pins.GetAt(i));
    }
    throw std::runtime_error("no pin " + name);
}

// Chooses the getter by the index's type. Every type not listed, such as instances, definitions
// and component occurrences, goes through GetComp, which throws "read component" when it refuses
// the index.
std::vector<std::string> QueryFixture::hostAttributes(const Quarry::Index& record) const {
    const Quarry::IUIDManager manager = hostManager();
    switch (record.GetType()) {
    case Quarry::eObjectNet: {
        Quarry::ContainerT<const Quarry::INet> net;
        must(manager.GetNet(net, record), "read net");
        return attributesOf(net);
    }
    case Quarry::eObjectBus: {
        Quarry::ContainerT<const Quarry::IBus> bus;
        must(manager.GetBus(bus, record), "read bus");
        return attributesOf(bus);
    }
    case Quarry::eObjectPort: {
        Quarry::ContainerT<const Quarry::IPort> port;
        must(manager.GetPort(port, record), "read port");
        return attributesOf(port);
    }
    case Quarry::eObjectBlock: {
        Quarry::ContainerT<const Quarry::IBlock> block;
        must(manager.GetBlock(block, record), "read block");
        return attributesOf(block);
    }
    case Quarry::eObjectGroup: {
        Quarry::ContainerT<const Quarry::IGroup> group;
        must(manager.GetGroup(group, record), "read group");
        return attributesOf(group);
    }
    // A pin and a pin occurrence are both read through GetPin.
    case Quarry::eObjectPin:
    case Quarry::eObjectPinOccurrence: {
        Quarry::ContainerT<const Quarry::IPin> pin;
        must(manager.GetPin(pin, record), "read pin");
        return attributesOf(pin);
    }
    default: {
        Quarry::ContainerT<const Quarry::IComp> comp;
        must(manager.GetComp(comp, record), "read component");
        return attributesOf(comp);
    }
    }
}

// Only nets, buses and pins get their own branches; every other type, ports, blocks and groups
// included, goes to the component branch.
void QueryFixture::setHostAttribute(const Quarry::Index& record, const std::string& name, const std::string& value,
                                    int kind) {
    const Quarry::IUIDManager manager = hostManager();
    switch (record.GetType()) {
    case Quarry::eObjectNet: {
        Quarry::ContainerT<const Quarry::INet> net;
        must(manager.GetNet(net, record), "read net");
        must(locked(net)->SetAttribute(name, value, kind), "write net attribute");
        return;
    }
    case Quarry::eObjectBus: {
        Quarry::ContainerT<const Quarry::IBus> bus;
        must(manager.GetBus(bus, record), "read bus");
        // A bus is written through SetAttributes with a one-element list, and the kind is cast to
        // EAttributeType.
        must(locked(bus)->SetAttributes({Quarry::Attribute(name, value, Quarry::EAttributeType(kind))}),
             "write bus attribute");
        return;
    }
    case Quarry::eObjectPin:
    case Quarry::eObjectPinOccurrence: {
        Quarry::ContainerT<const Quarry::IPin> pin;
        must(manager.GetPin(pin, record), "read pin");
        must(locked(pin)->SetAttribute(name, value, kind), "write pin attribute");
        return;
    }
    default: {
        Quarry::ContainerT<const Quarry::IComp> comp;
        must(manager.GetComp(comp, record), "read component");
        must(locked(comp)->SetAttribute(name, value, kind), "write component attribute");
        return;
    }
    }
}

// Resolves a list of hierarchy instance indexes in TOP's default configuration, then finds comp's
// occurrence on that path. For example, path {h1} with u2 asks for U2 as it occurs under H1, which
// is a different record from the one under {h2}.
Quarry::Index QueryFixture::hostCompOnPath(const Quarry::ListT<Quarry::Index>& path, const Quarry::Index& comp) const {
    Quarry::ContainerT<const Quarry::IConfig> config;
    must(hostSnapshot()->GetDefaultConfig(config, "TOP"), "configuration of TOP");
    Quarry::ContainerT<const Quarry::IPath> resolved;
    must(config->GetPathByHierarchyIndexes(resolved, path), "resolve path");
    Quarry::ContainerT<const Quarry::IComp> occurrence;
    must(resolved->GetCompInPath(occurrence, comp), "occurrence");
    return indexOf(occurrence);
}

// Works like hostCompOnPath but for a pin, for example u2PinA on the path {h1} or {h2}.
Quarry::Index QueryFixture::hostPinOnPath(const Quarry::ListT<Quarry::Index>& path, const Quarry::Index& pin) const {
    Quarry::ContainerT<const Quarry::IConfig> config;
    must(hostSnapshot()->GetDefaultConfig(config, "TOP"), "configuration of TOP");
    Quarry::ContainerT<const Quarry::IPath> resolved;
    must(config->GetPathByHierarchyIndexes(resolved, path), "resolve path");
    Quarry::ContainerT<const Quarry::IPin> occurrence;
    must(resolved->GetPinInPath(occurrence, pin), "pin occurrence");
    return indexOf(occurrence);
}

} // namespace NOL::TEST
