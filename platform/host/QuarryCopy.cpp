/*
 * Copies a block of a Quarry design from a source snapshot into a destination snapshot, together
 * with its nets, buses, ports, instances, groups and the component definitions its instances use.
 * CQuarryReuse opens both snapshots by name, runs the work inside a detail::CTransactionScope on
 * the destination and commits only after every step succeeded. CCpyBlock does the copy: copyBlock
 * makes the block and calls copyContents, which copies nets, then buses, ports and instances, then
 * groups, mapping each source index to the record already made. definitionFor reuses or builds
 * each definition and, for a hierarchical one, goes back into copyBlock through childBlockFor.
 * Attribute names set as ignored, kept per copier type in one process-wide store, are skipped by
 * every attribute copy, and a failure travels up as a Result prefixed with what was being done.
 */
#include "platform/host/QuarryCopy.h"

#include "platform/quarry/QuarryErrors.h"

#include <mutex>
#include <utility>
#include <vector>

namespace SKQUARRYCOPY {

using Quarry::ContainerT;
using Quarry::Index;
using Quarry::ListT;
using Quarry::LockerT;
using Quarry::MutableContainerT;
using Quarry::Result;
using Quarry::String;

namespace {

// Adds what the copy was doing to a refused call, so that a failure names the record it met.
Result context(const Result& r, const std::string& what) {
    // The category and code are kept, so a caller can still test a wrapped failure with Is. Only
    // the message grows, as "reading the block TOP: <message>", with one prefix per level it
    // passes.
    return Result::Failure(r.GetCategory(), r.GetCode(), what + ": " + r.GetMessage());
}

// Failures raised here, rather than passed on, all use the design category with a
// Quarry::ErrorCode.
Result failure(std::int32_t code, const std::string& message) {
    return Result::Failure(Quarry::eErrorDesign, code, message);
}

// Evaluates the call once and, on failure, returns it from the enclosing function wrapped by
// context. The do-while makes it a single statement, so it can follow an unbraced if as in
// copyAttributes.
#define NOL_COPY_CHECK(call, what)                                                                                     \
    do {                                                                                                               \
        if (const Quarry::Result checked_ = (call); !checked_)                                                         \
            return context(checked_, what);                                                                            \
    } while (0)

// One storage per instantiation, in this library, so that every module of the process shares it.
struct SIgnoredSets {
    // Guards sets, which holds one ignored-name set per copier type, keyed by ignoredKey.
    std::mutex mutex;
    std::map<int, std::set<std::string>> sets;
};

SIgnoredSets& ignoredSets() {
    // A function-local static is built once, on first use, even when two threads get here
    // together.
    static SIgnoredSets sets;
    return sets;
}

// Only declared, so naming a type that has no specialization below fails to compile; the three
// keys keep the types' sets apart.
template <class T>
constexpr int ignoredKey();
template <>
constexpr int ignoredKey<Quarry::IBlock>() {
    return 0;
}
template <>
constexpr int ignoredKey<Quarry::ISnapshot>() {
    return 1;
}
template <>
constexpr int ignoredKey<CCpyBlock>() {
    return 2;
}

template <class I>
Index indexOf(const I& record) {
    Index index;
    record.GetIndex(index);
    return index;
}

template <class I>
Result lockFor(const ContainerT<const I>& in, MutableContainerT<I>& out, const std::string& what) {
    NOL_COPY_CHECK(LockerT<I>::Lock(in, out), "locking " + what);
    return {};
}

} // namespace

template <class T>
void CCpyObjT<T>::setIgnoredAttrs(const std::set<std::string>& names) {
    SIgnoredSets& store = ignoredSets();
    const std::lock_guard<std::mutex> guard(store.mutex);
    store.sets[ignoredKey<T>()] = names;
}

template <class T>
std::set<std::string> CCpyObjT<T>::getIgnoredAttrs() {
    SIgnoredSets& store = ignoredSets();
    const std::lock_guard<std::mutex> guard(store.mutex);
    return store.sets[ignoredKey<T>()];
}

// The members are defined in this file, so only these three instantiations exist for other files
// to link against.
template class CCpyObjT<Quarry::IBlock>;
template class CCpyObjT<Quarry::ISnapshot>;
template class CCpyObjT<CCpyBlock>;

std::set<std::string> getAllIgnoredAttrs() {
    // merge moves only the nodes not yet present. A name in two sets stays once, and its other
    // copy is left in the discarded temporary.
    std::set<std::string> all = CCpyObjT<Quarry::IBlock>::getIgnoredAttrs();
    all.merge(CCpyObjT<Quarry::ISnapshot>::getIgnoredAttrs());
    all.merge(CCpyObjT<CCpyBlock>::getIgnoredAttrs());
    return all;
}

// ---- transaction scope and lookups ------------------------------------------------------------------------------

namespace detail {

// An active transaction is joined but not owned, and m_started is the result of asking. Only when
// none is active does the scope begin one and own it. A failing IsTransactionActive leaves
// m_started failed and nothing begun.
CTransactionScope::CTransactionScope(ContainerT<const Quarry::ISnapshot> snapshot) : m_snapshot(std::move(snapshot)) {
    bool active = false;
    m_started = m_snapshot->IsTransactionActive(active);
    if (m_started && !active) {
        m_started = m_snapshot->BeginTransaction();
        m_own = m_started.IsOk();
    }
}

CTransactionScope::~CTransactionScope() {
    // An owned transaction that was not committed is rolled back, so an early return from a method
    // that began it undoes what it wrote.
    if (m_own)
        m_snapshot->RollbackTransaction();
}

Result CTransactionScope::commit() {
    // A joined transaction is left to whoever began it: nothing is committed and success is
    // returned.
    if (!m_own)
        return {};
    // Cleared before committing, so the destructor never rolls back a second time; a failed commit
    // is rolled back here instead.
    m_own = false;
    Result committed = m_snapshot->CommitTransaction();
    if (!committed)
        m_snapshot->RollbackTransaction();
    return committed;
}

Result findBlock(const Quarry::ISnapshot& snapshot, const String& name, ContainerT<const Quarry::IBlock>& out) {
    ListT<Quarry::BlockInfo> found;
    // Only the head of the found list is read, so with several matches the first one listed is
    // taken.
    NOL_COPY_CHECK(snapshot.FindBlock(name, {}, found), "finding the block " + name.str());
    if (found.IsEmpty())
        return failure(Quarry::ErrorCode::NoSuchRecord, "There is no block named " + name.str());
    NOL_COPY_CHECK(snapshot.GetBlock(out, found.GetHead().GetIndex()), "reading the block " + name.str());
    return {};
}

} // namespace detail

// ---- the copier -------------------------------------------------------------------------------------------------

CCpyBlock::CCpyBlock(ContainerT<const Quarry::ISnapshot> source, MutableContainerT<Quarry::ISnapshot> target,
                     int constraintAction, std::set<std::string> ignored)
    : m_source(std::move(source)), m_target(std::move(target)), m_action(constraintAction),
      m_ignored(std::move(ignored)) {}

// Copies the attributes of one record that are not ignored onto another in a single SetAttributes
// call, and makes no call when nothing is left. Each attribute's type is remapped through kindMap
// when listed there. Without overwrite, an attribute whose name and type the target already has is
// skipped: source A:1 and B:2 onto a target with A:1 writes only B:2, while A:2 would still be
// written.
Result CCpyBlock::copyAttributes(const Quarry::IAttributed& from, Quarry::IAttributed& to, bool overwrite,
                                 const std::map<int, int>& kindMap) const {
    Quarry::ListAttribute source;
    NOL_COPY_CHECK(from.GetAttributes(source), "reading attributes");
    Quarry::ListAttribute present;
    if (!overwrite)
        NOL_COPY_CHECK(to.GetAttributes(present), "reading attributes");
    Quarry::ListAttribute written;
    for (const Quarry::Attribute& attribute : source) {
        if (m_ignored.count(attribute.name.str()))
            continue;
        Quarry::Attribute copy = attribute;
        if (const auto mapped = kindMap.find(attribute.type); mapped != kindMap.end())
            copy.type = static_cast<Quarry::EAttributeType>(mapped->second);
        if (!overwrite) {
            bool there = false;
            // A linear scan of the target's attributes for each source attribute.
            for (const Quarry::Attribute& other : present)
                there = there || (other.name == copy.name && other.type == copy.type);
            if (there)
                continue;
        }
        written.Add(std::move(copy));
    }
    if (written.IsEmpty())
        return {};
    NOL_COPY_CHECK(to.SetAttributes(written), "writing attributes");
    return {};
}

// A destination block of the same name is reused as it stands. Only when the look-up fails with
// NoSuchRecord is the source block copied under that name with its attributes; any other failure
// is returned unchanged.
Result CCpyBlock::childBlockFor(const ContainerT<const Quarry::IBlock>& source, ContainerT<const Quarry::IBlock>& out) {
    String name;
    NOL_COPY_CHECK(source->GetName(name), "reading a child block's name");
    ContainerT<const Quarry::IBlock> existing;
    const Result found = detail::findBlock(*m_target, name, existing);
    if (found) {
        out = existing;
        return {};
    }
    if (!found.Is(Quarry::eErrorDesign, Quarry::ErrorCode::NoSuchRecord))
        return found;
    MutableContainerT<Quarry::IBlock> made;
    // Recursion back into copyBlock, whose m_copying set stops a block that would contain itself.
    NOL_COPY_CHECK(copyBlock(source, name, true, made), "copying the child block " + name.str());
    out = made.AsConst();
    return {};
}

Result CCpyBlock::definitionFor(const ContainerT<const Quarry::IComp>& source, ContainerT<const Quarry::IComp>& out) {
    // Each source definition is resolved once per copier: later instances of it take the cached
    // destination definition.
    const Index sourceIndex = indexOf(*source);
    if (const auto known = m_definitions.find(sourceIndex); known != m_definitions.end()) {
        out = known->second;
        return {};
    }
    String partition, name;
    NOL_COPY_CHECK(source->GetPartitionName(partition), "reading a definition's partition");
    NOL_COPY_CHECK(source->GetName(name), "reading a definition's name");
    const std::string what = "the definition " + partition.str() + ":" + name.str();

    // An empty partition in a search matches every partition: compare the partition exactly.
    ListT<Quarry::CompInfo> matches;
    NOL_COPY_CHECK(m_target->FindCompDefinition(matches, partition, name, String(), {}), "finding " + what);
    for (const Quarry::CompInfo& match : matches) {
        // Entries of another partition, or with no views, are skipped, since the definition is
        // read through the index of its first view.
        if (match.partition != partition || match.views.IsEmpty())
            continue;
        ContainerT<const Quarry::IComp> existing;
        NOL_COPY_CHECK(m_target->GetCompDefinition(existing, match.views.GetHead().GetIndex()), "reading " + what);
        MutableContainerT<Quarry::IComp> writable;
        NOL_COPY_CHECK(lockFor(existing, writable, what), "constraints of " + what);
        // A reused definition gets the source's attributes merged in. With constraintsOverwrite
        // every source attribute is written; with any other action only those it lacks by name and
        // type are added.
        NOL_COPY_CHECK(copyAttributes(*source, *writable, m_action == constraintsOverwrite), "constraints of " + what);
        m_definitions.emplace(sourceIndex, existing);
        out = existing;
        return {};
    }

    // With no match, the definition is built anew with the source's type, drawn-view flag,
    // attributes and pins, and then its child block.
    Quarry::BitContainerT<Quarry::ECompType> types;
    NOL_COPY_CHECK(source->GetType(types), "reading the type of " + what);
    MutableContainerT<Quarry::IComp> made;
    NOL_COPY_CHECK(m_target->AddCompDefinition(made, partition, name, types), "making " + what);
    bool drawn = false;
    NOL_COPY_CHECK(source->HasDrawnView(drawn), "reading the views of " + what);
    if (drawn)
        NOL_COPY_CHECK(made->SetDrawnView(true), "writing the views of " + what);
    NOL_COPY_CHECK(copyAttributes(*source, *made, true), what);

    Quarry::IteratorT<const Quarry::IPin> pins;
    NOL_COPY_CHECK(source->GetIterPins(pins), "reading the pins of " + what);
    for (const ContainerT<const Quarry::IPin>& pin : pins) {
        String pinName;
        Quarry::EPinType type = Quarry::ePinNone;
        int width = 1;
        NOL_COPY_CHECK(pin->GetName(pinName), "reading a pin of " + what);
        NOL_COPY_CHECK(pin->GetType(type), "reading the pin " + pinName.str());
        NOL_COPY_CHECK(pin->GetWidth(width), "reading the pin " + pinName.str());
        MutableContainerT<Quarry::IPin> madePin;
        NOL_COPY_CHECK(made->AddPin(madePin, pinName, type), "making the pin " + pinName.str() + " of " + what);
        if (width != 1)
            NOL_COPY_CHECK(madePin->SetWidth(width), "writing the pin " + pinName.str());
        NOL_COPY_CHECK(copyAttributes(*pin, *madePin, true), "the pin " + pinName.str());
    }

    ContainerT<const Quarry::IBlock> child;
    const Result hasChild = source->GetChildBlock(child);
    // A definition without a child block reports NoChildBlock, which is not an error. For one with
    // a child block, the destination gets the same-named block, copied if missing.
    if (hasChild) {
        ContainerT<const Quarry::IBlock> targetChild;
        NOL_COPY_CHECK(childBlockFor(child, targetChild), what);
        NOL_COPY_CHECK(made->SetChildBlock(targetChild), "setting the child block of " + what);
    } else if (!hasChild.Is(Quarry::eErrorDesign, Quarry::ErrorCode::NoChildBlock)) {
        return context(hasChild, "reading the child block of " + what);
    }
    out = made.AsConst();
    // Cached only once fully built, so a failure part way leaves no entry.
    m_definitions.emplace(sourceIndex, out);
    return {};
}

Result CCpyBlock::copyBlock(const ContainerT<const Quarry::IBlock>& block, const String& name, bool withBlockAttributes,
                            MutableContainerT<Quarry::IBlock>& out) {
    // A source container that is no longer valid fails with RecordGone before anything is made.
    if (!block.IsValid())
        return failure(Quarry::ErrorCode::RecordGone, "The block to copy is gone");
    // m_copying holds the names being copied down the current recursion. A block met again inside
    // its own copy, say TOP holding a definition whose child block is TOP, fails with Cycle.
    if (!m_copying.insert(name.str()).second)
        return failure(Quarry::ErrorCode::Cycle, "The block " + name.str() + " would contain itself");
    struct SUnmark {
        std::set<std::string>& names;
        std::string name;
        // Erases the name on every return, good or failed, so a block used twice side by side is
        // not taken for a cycle.
        ~SUnmark() { names.erase(name); }
    } unmark{m_copying, name.str()};

    const std::string what = "the block " + name.str();
    bool topLevel = false;
    Quarry::BitContainerT<Quarry::EBlockType> types;
    NOL_COPY_CHECK(block->IsTopLevel(topLevel), "reading " + what);
    NOL_COPY_CHECK(block->GetType(types), "reading the type of " + what);
    MutableContainerT<Quarry::IBlock> made;
    NOL_COPY_CHECK(m_target->AddBlock(made, name, topLevel), "making " + what);
    NOL_COPY_CHECK(made->SetType(types), "writing the type of " + what);
    if (withBlockAttributes)
        NOL_COPY_CHECK(copyAttributes(*block, *made, true), what);
    // A default configuration is made for every copied block; the container is not used further.
    MutableContainerT<Quarry::IConfig> config;
    NOL_COPY_CHECK(m_target->AddDefaultConfig(config, name), "making the configuration of " + what);
    // The new block's index is passed so that groups copied inside are owned by it.
    NOL_COPY_CHECK(copyContents(*block, *made, indexOf(*made)), what);
    out = made;
    return {};
}

Result CCpyBlock::copyContents(const Quarry::IBlock& from, Quarry::IBlock& to, const Index& toIndex) {
    // Source index -> destination record, for connections, pairs, bus members and group members.
    std::map<Index, MutableContainerT<Quarry::INet>> nets;
    std::map<Index, MutableContainerT<Quarry::IBus>> buses;
    // Source index to destination index for every net, bus, port, pin and instance made, so group
    // members can be carried over at the end.
    std::map<Index, Index> members;

    Quarry::IteratorT<const Quarry::INet> sourceNets;
    NOL_COPY_CHECK(from.GetIterNets(sourceNets), "reading nets");
    for (const ContainerT<const Quarry::INet>& net : sourceNets) {
        String label;
        Quarry::BitContainerT<Quarry::ENetType> types;
        bool global = false;
        NOL_COPY_CHECK(net->GetLabel(label), "reading a net");
        NOL_COPY_CHECK(net->GetType(types), "reading the net " + label.str());
        NOL_COPY_CHECK(net->IsGlobal(global), "reading the net " + label.str());
        MutableContainerT<Quarry::INet> made;
        NOL_COPY_CHECK(to.AddNet(made, label, types), "making the net " + label.str());
        if (global)
            NOL_COPY_CHECK(made->SetGlobal(true), "writing the net " + label.str());
        NOL_COPY_CHECK(copyAttributes(*net, *made, true), "the net " + label.str());
        members[indexOf(*net)] = indexOf(*made);
        nets.emplace(indexOf(*net), made);
    }
    // Pairs are set in a second pass, once every net exists. Each pair is written once, from the
    // side of the lower index: nets 3 and 7 are paired while visiting 3. A partner outside this
    // block is left unpaired.
    for (const ContainerT<const Quarry::INet>& net : sourceNets) {
        ContainerT<const Quarry::INet> partner;
        const Result paired = net->GetDiffPairNet(partner);
        if (!paired) {
            if (paired.Is(Quarry::eErrorDesign, Quarry::ErrorCode::NoDiffPairPartner))
                continue;
            return context(paired, "reading a differential pair");
        }
        const Index self = indexOf(*net);
        const Index other = indexOf(*partner);
        const auto mine = nets.find(self);
        const auto theirs = nets.find(other);
        if (self < other && mine != nets.end() && theirs != nets.end())
            NOL_COPY_CHECK(mine->second->SetDiffPairNet(*theirs->second), "writing a differential pair");
    }

    Quarry::IteratorT<const Quarry::IBus> sourceBuses;
    NOL_COPY_CHECK(from.GetIterBuses(sourceBuses), "reading buses");
    for (const ContainerT<const Quarry::IBus>& bus : sourceBuses) {
        String label;
        NOL_COPY_CHECK(bus->GetLabel(label), "reading a bus");
        MutableContainerT<Quarry::IBus> made;
        NOL_COPY_CHECK(to.AddBus(made, label), "making the bus " + label.str());
        NOL_COPY_CHECK(copyAttributes(*bus, *made, true), "the bus " + label.str());
        ListT<Quarry::NetInfo> memberNets;
        NOL_COPY_CHECK(bus->GetListNets(memberNets), "reading the bus " + label.str());
        ListT<ContainerT<const Quarry::INet>> list;
        for (const Quarry::NetInfo& info : memberNets) {
            const auto mapped = nets.find(info.GetIndex());
            // Every member net must have been copied in the pass above; a net of another block
            // fails the copy with OtherBlock.
            if (mapped == nets.end())
                return failure(Quarry::ErrorCode::OtherBlock,
                               "The bus " + label.str() + " holds a net of another block");
            list.Add(mapped->second.AsConst());
        }
        if (!list.IsEmpty())
            NOL_COPY_CHECK(made->ReplaceNets(list), "writing the bus " + label.str());
        members[indexOf(*bus)] = indexOf(*made);
        buses.emplace(indexOf(*bus), made);
    }
    // Owners are set once all buses exist. Each bus of the first loop is in buses, and an owner
    // that is not is skipped.
    for (const ContainerT<const Quarry::IBus>& bus : sourceBuses) {
        Index parent;
        NOL_COPY_CHECK(bus->GetParentBus(parent), "reading a bus owner");
        if (parent.IsEmpty())
            continue;
        const auto child = buses.find(indexOf(*bus));
        const auto owner = buses.find(parent);
        if (owner != buses.end())
            NOL_COPY_CHECK(child->second->SetParentBus(*owner->second), "writing a bus owner");
    }

    // Pins and ports share how their connections are carried over.
    auto connectLike = [&](const auto& source, auto& target, const std::string& what) -> Result {
        // The width is matched first, then the attributes, then each connected net and bus through
        // its mapped destination record. A net or bus that was not copied fails with OtherBlock.
        int width = 1, targetWidth = 1;
        NOL_COPY_CHECK(source.GetWidth(width), "reading " + what);
        NOL_COPY_CHECK(target.GetWidth(targetWidth), "reading " + what);
        if (width != targetWidth)
            NOL_COPY_CHECK(target.SetWidth(width), "writing the width of " + what);
        NOL_COPY_CHECK(copyAttributes(source, target, true), what);
        ListT<Index> connected;
        NOL_COPY_CHECK(source.GetListNetsConnected(connected), "reading the nets of " + what);
        for (const Index& net : connected) {
            const auto mapped = nets.find(net);
            if (mapped == nets.end())
                return failure(Quarry::ErrorCode::OtherBlock, what + " is connected to a net of another block");
            NOL_COPY_CHECK(target.Connect(*mapped->second, -2), "connecting " + what);
        }
        Quarry::IteratorT<const Quarry::IBus> connectedBuses;
        NOL_COPY_CHECK(source.GetIterBusesConnected(connectedBuses), "reading the buses of " + what);
        for (const ContainerT<const Quarry::IBus>& bus : connectedBuses) {
            const auto mapped = buses.find(indexOf(*bus));
            if (mapped == buses.end())
                return failure(Quarry::ErrorCode::OtherBlock, what + " is connected to a bus of another block");
            NOL_COPY_CHECK(target.Connect(*mapped->second), "connecting " + what);
        }
        return {};
    };

    Quarry::IteratorT<const Quarry::IPort> sourcePorts;
    NOL_COPY_CHECK(from.GetIterPorts(sourcePorts), "reading ports");
    // Ports come after nets and buses so that their connections find mapped records.
    for (const ContainerT<const Quarry::IPort>& port : sourcePorts) {
        String name;
        Quarry::EPinType type = Quarry::ePinNone;
        NOL_COPY_CHECK(port->GetName(name), "reading a port");
        NOL_COPY_CHECK(port->GetType(type), "reading the port " + name.str());
        MutableContainerT<Quarry::IPort> made;
        NOL_COPY_CHECK(to.AddPort(made, name, type), "making the port " + name.str());
        NOL_COPY_CHECK(connectLike(*port, *made, "the port " + name.str()), "copying ports");
        members[indexOf(*port)] = indexOf(*made);
    }

    Quarry::IteratorT<const Quarry::IComp> sourceComps;
    NOL_COPY_CHECK(from.GetIterComps(sourceComps, Quarry::eCompAll), "reading instances");
    std::vector<std::pair<ListT<String>, MutableContainerT<Quarry::IComp>>> arrays;
    for (const ContainerT<const Quarry::IComp>& comp : sourceComps) {
        String label;
        NOL_COPY_CHECK(comp->GetLabel(label), "reading an instance");
        const std::string what = "the instance " + label.str();
        Index definitionIndex;
        NOL_COPY_CHECK(comp->GetDefinitionIndex(definitionIndex), "reading " + what);
        ContainerT<const Quarry::IComp> sourceDefinition, definition;
        // The definition is read from the source snapshot by the instance's definition index, then
        // resolved to a destination definition, reused or built.
        NOL_COPY_CHECK(m_source->GetCompDefinition(sourceDefinition, definitionIndex), "reading " + what);
        NOL_COPY_CHECK(definitionFor(sourceDefinition, definition), what);
        MutableContainerT<Quarry::IComp> made;
        NOL_COPY_CHECK(to.AddComp(made, definition, label), "placing " + what);
        Quarry::EForwardPCBFlag forward = Quarry::eForwardDefault;
        NOL_COPY_CHECK(comp->GetInstanceForwardPCBFlag(forward), "reading " + what);
        if (forward != Quarry::eForwardDefault)
            NOL_COPY_CHECK(made->SetInstanceForwardPCBFlag(forward), "writing " + what);
        NOL_COPY_CHECK(copyAttributes(*comp, *made, true), what);
        ListT<String> arrayNames;
        NOL_COPY_CHECK(comp->GetArray(arrayNames), "reading " + what);
        // Array names are gathered here and written in one pass after every instance is placed.
        if (!arrayNames.IsEmpty())
            arrays.emplace_back(arrayNames, made);

        // The placed pins follow the destination definition; they are matched by name.
        std::map<std::string, ContainerT<const Quarry::IPin>> targetPins;
        Quarry::IteratorT<const Quarry::IPin> madePins;
        NOL_COPY_CHECK(made->GetIterPins(madePins), "reading the pins of " + what);
        for (const ContainerT<const Quarry::IPin>& pin : madePins) {
            String pinName;
            NOL_COPY_CHECK(pin->GetName(pinName), "reading the pins of " + what);
            targetPins.emplace(pinName.str(), pin);
        }
        Quarry::IteratorT<const Quarry::IPin> pins;
        NOL_COPY_CHECK(comp->GetIterPins(pins), "reading the pins of " + what);
        for (const ContainerT<const Quarry::IPin>& pin : pins) {
            String pinName;
            NOL_COPY_CHECK(pin->GetName(pinName), "reading the pins of " + what);
            const auto target = targetPins.find(pinName.str());
            // A destination definition that lacks a pin the source instance has fails with
            // NoSuchRecord.
            if (target == targetPins.end())
                return failure(Quarry::ErrorCode::NoSuchRecord,
                               "The definition of " + what + " has no pin " + pinName.str() + " in the destination");
            MutableContainerT<Quarry::IPin> writable;
            // The iterator yields read-only pins, so each is locked to a writable container before
            // its connections are written.
            NOL_COPY_CHECK(lockFor(target->second, writable, "the pin " + pinName.str()), what);
            NOL_COPY_CHECK(connectLike(*pin, *writable, "the pin " + pinName.str() + " of " + what), "copying pins");
            members[indexOf(*pin)] = indexOf(*writable);
        }
        members[indexOf(*comp)] = indexOf(*made);
    }
    for (auto& [names, made] : arrays)
        NOL_COPY_CHECK(made->SetArray(names), "writing array names");

    // Groups of the three types owned by the source block are read from the source snapshot, made
    // in the destination and given the new block as owner. They come last so that members maps all
    // the block's objects.
    for (const Quarry::EGroupType type : {Quarry::eGroupGeneral, Quarry::eGroupSheet, Quarry::eGroupUser}) {
        ListT<Index> owned;
        NOL_COPY_CHECK(from.GetListOwnedGroups(type, owned), "reading groups");
        for (const Index& index : owned) {
            ContainerT<const Quarry::IGroup> group;
            NOL_COPY_CHECK(m_source->GetGroup(group, index), "reading a group");
            String name;
            Quarry::BitContainerT<Quarry::EObjectType> contents;
            ListT<Index> objects;
            NOL_COPY_CHECK(group->GetName(name), "reading a group");
            NOL_COPY_CHECK(group->GetContentsType(contents), "reading the group " + name.str());
            NOL_COPY_CHECK(group->GetListObjects(objects), "reading the group " + name.str());
            MutableContainerT<Quarry::IGroup> made;
            NOL_COPY_CHECK(m_target->AddGroup(made, name, type), "making the group " + name.str());
            NOL_COPY_CHECK(made->SetOwner(toIndex), "writing the owner of the group " + name.str());
            NOL_COPY_CHECK(made->SetContentsType(contents), "writing the group " + name.str());
            NOL_COPY_CHECK(copyAttributes(*group, *made, true), "the group " + name.str());
            // Members that do not lie on the block stay behind with the source.
            for (const Index& member : objects)
                if (const auto mapped = members.find(member); mapped != members.end())
                    NOL_COPY_CHECK(made->AddObject(mapped->second), "writing the group " + name.str());
        }
    }
    return {};
}

#undef NOL_COPY_CHECK

// ---- copies between two open designs ----------------------------------------------------------------------------

CQuarryReuse::CQuarryReuse(Quarry::QRYPI& target, Quarry::QRYPI& source, const std::string& targetSnapshot,
                           const std::string& sourceSnapshot)
    : m_target(target), m_source(source), m_targetSnapshot(targetSnapshot), m_sourceSnapshot(sourceSnapshot) {}

CQuarryReuse::~CQuarryReuse() = default;

// Records the step and the message and returns false, so each failing step is a single return.
bool CQuarryReuse::fail(const Result& result, const std::string& what) {
    m_lastError = what + ": " + result.GetMessage();
    return false;
}

// Copies sourceName from the source snapshot as targetName into the destination; out receives the
// new block's index only on success.
bool CQuarryReuse::copyBlock(const std::string& sourceName, const std::string& targetName, int constraintAction,
                             Index& out) {
    m_lastError.clear();
    ContainerT<const Quarry::ISnapshot> source, target;
    if (Result r = m_source.GetSnapshotByName(source, m_sourceSnapshot); !r)
        return fail(r, "source snapshot");
    if (Result r = m_target.GetSnapshotByName(target, m_targetSnapshot); !r)
        return fail(r, "destination snapshot");
    ContainerT<const Quarry::IBlock> block;
    if (Result r = detail::findBlock(*source, sourceName, block); !r)
        return fail(r, "source block");
    // Begun before the lock and the copy, so any return below rolls back what was written, unless
    // a transaction was already active.
    detail::CTransactionScope transaction(target);
    if (!transaction.started())
        return fail(transaction.started(), "destination transaction");
    MutableContainerT<Quarry::ISnapshot> writable;
    if (Result r = LockerT<Quarry::ISnapshot>::Lock(target, writable); !r)
        return fail(r, "destination snapshot");
    MutableContainerT<Quarry::IBlock> made;
    {
        // The copier holds a copy of writable and the definitions it made; its scope ends before
        // the commit.
        CCpyBlock copier(source, writable, constraintAction, getAllIgnoredAttrs());
        if (Result r = copier.copyBlock(block, targetName, true, made); !r)
            return fail(r, "copy");
    }
    // The caller finds the restored block by this index: without it nothing is replaced.
    Index index;
    if (Result r = made->GetIndex(index); !r)
        return fail(r, "copy");
    // Both mutable containers are released before the commit.
    made.Release();
    writable.Release();
    if (Result r = transaction.commit(); !r)
        return fail(r, "commit");
    out = index;
    return true;
}

// Replaces currentName in the destination with a copy of savedName from the source, all in one
// transaction. The current block is removed, the saved one is copied under its own name, and each
// definition that had the current block as child block is pointed at the copy.
bool CQuarryReuse::replaceBlock(const std::string& currentName, const std::string& savedName, int constraintAction,
                                Index& out) {
    m_lastError.clear();
    ContainerT<const Quarry::ISnapshot> source, target;
    if (Result r = m_source.GetSnapshotByName(source, m_sourceSnapshot); !r)
        return fail(r, "source snapshot");
    if (Result r = m_target.GetSnapshotByName(target, m_targetSnapshot); !r)
        return fail(r, "destination snapshot");
    ContainerT<const Quarry::IBlock> saved, current;
    if (Result r = detail::findBlock(*source, savedName, saved); !r)
        return fail(r, "saved block");
    if (Result r = detail::findBlock(*target, currentName, current); !r)
        return fail(r, "current block");
    const Index currentIndex = indexOf(*current);

    detail::CTransactionScope transaction(target);
    if (!transaction.started())
        return fail(transaction.started(), "destination transaction");
    MutableContainerT<Quarry::ISnapshot> writable;
    if (Result r = LockerT<Quarry::ISnapshot>::Lock(target, writable); !r)
        return fail(r, "destination snapshot");

    // The definitions that use the block as child block take the copy instead.
    std::vector<ContainerT<const Quarry::IComp>> parents;
    // Definitions are collected before RemoveBlock, while their child block is still the current
    // one; a definition whose GetChildBlock fails is skipped.
    Quarry::IteratorT<const Quarry::IComp> definitions;
    if (Result r = target->GetIterComps(definitions, Quarry::eCompAll); !r)
        return fail(r, "definitions");
    for (const ContainerT<const Quarry::IComp>& definition : definitions) {
        ContainerT<const Quarry::IBlock> child;
        if (definition->GetChildBlock(child) && indexOf(*child) == currentIndex)
            parents.push_back(definition);
    }
    if (Result r = writable->RemoveBlock(currentIndex); !r)
        return fail(r, "removing the block " + currentName);

    MutableContainerT<Quarry::IBlock> made;
    {
        CCpyBlock copier(source, writable, constraintAction, getAllIgnoredAttrs());
        // The copy keeps savedName, not currentName.
        if (Result r = copier.copyBlock(saved, savedName, true, made); !r)
            return fail(r, "copy");
    }
    for (const ContainerT<const Quarry::IComp>& definition : parents) {
        MutableContainerT<Quarry::IComp> parent;
        if (Result r = LockerT<Quarry::IComp>::Lock(definition, parent); !r)
            return fail(r, "locking a definition of the block");
        // Each collected definition is locked and relinked to the copy; any failure rolls back the
        // removal as well.
        if (Result r = parent->SetChildBlock(made.AsConst()); !r)
            return fail(r, "setting the child block of a definition");
    }
    // The caller finds the restored block by this index: without it nothing is replaced.
    Index index;
    if (Result r = made->GetIndex(index); !r)
        return fail(r, "copy");
    made.Release();
    writable.Release();
    if (Result r = transaction.commit(); !r)
        return fail(r, "commit");
    out = index;
    return true;
}

} // namespace SKQUARRYCOPY
