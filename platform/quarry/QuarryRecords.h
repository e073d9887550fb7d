#pragma once

// The record interfaces of the design database. Records are reached through containers (QuarryContainers.h):
// read calls work on any container, write calls need a write container, which holds this session's lock. Every
// call returns a Result; a failure says what went wrong and changes nothing.
//
// A write made outside a transaction is stored at once, in one storage transaction; a write made while this
// session has a transaction open on the snapshot is stored when the transaction commits, and undone by a
// rollback. A record changed inside an open transaction counts as held by that session until the transaction
// ends, so no other session can lock it meanwhile.

#include "platform/quarry/QuarryContainers.h"
#include "platform/quarry/QuarryExport.h"
#include "platform/quarry/QuarryValues.h"

#include <memory>

namespace Quarry {

class IUIDManager;
class IMultiLocker;
class EventObserver;

namespace detail {
class UIDSource;
class MultiLockState;
class Handle;
const Handle* handleOf(const IObject* object);
} // namespace detail

// Base of every record.
class IObject {
public:
    virtual ~IObject() = default;

    virtual Result GetIndex(Index& out) const = 0;
    // False once the record is gone: removed, its snapshot removed, the design closed or the session detached.
    virtual bool IsValid() const = 0;
    // The record's own name: the name of blocks, definitions, pins, ports, groups, configurations and
    // snapshots; the label of nets and buses; the definition's name for an instance.
    virtual Result GetName(String& out) const = 0;
    // Whether a session holds the record; fails with ErrorCode::NotLocked when none does.
    virtual Result IsLocked(bool& locked, LockInfo& info) const = 0;

protected:
    IObject() = default;
    IObject(const IObject&) = default;
    IObject& operator=(const IObject&) = default;

private:
    friend const detail::Handle* detail::handleOf(const IObject* object);
    // The record handle behind the interface, null for any other object. Every call taking a record as an
    // argument asks for it: a virtual call, where a cast across the bases walked the type's hierarchy.
    virtual const detail::Handle* recordHandle() const noexcept { return nullptr; }
};

// Attribute calls, common to every record that carries attributes. A kind argument is an EAttributeType:
// 1 on definitions, 2 on objects in their blocks (and on definitions), 3 on occurrences (see IPath). Reads
// accept 0 for any kind. Calls without a kind read any kind, write kind 2 (3 on an occurrence) and remove every
// kind. A record holds one attribute per (name, kind); names are stored and compared exactly as given.
class IAttributed : public IObject {
public:
    // Fails with ErrorCode::NoSuchAttribute when the record has no such attribute.
    virtual Result GetAttribute(const String& name, String& value) const = 0;
    virtual Result GetAttribute(const String& name, String& value, int kind) const = 0;
    virtual Result GetAttribute(const String& name, int kind, String& value) const = 0;
    // Every attribute, ordered by kind and name. On an occurrence: the instance's or pin's own, then the
    // occurrence's.
    virtual Result GetAttributes(ListAttribute& out) const = 0;

    virtual Result SetAttribute(const String& name, const String& value) = 0;
    virtual Result SetAttribute(const String& name, const String& value, int kind) = 0;
    // Writes each element with its own kind, all or none.
    virtual Result SetAttributes(const ListAttribute& list) = 0;
    // Removing an attribute that is not there succeeds.
    virtual Result RemoveAttribute(const String& name) = 0;
    virtual Result RemoveAttribute(const String& name, int kind) = 0;
    virtual Result RemoveAttributes() = 0;
    virtual Result RemoveAttributes(int kind) = 0;
};

// A block: one level of connectivity, holding nets, buses, ports and placed instances.
class IBlock : public IAttributed {
public:
    virtual Result SetName(const String& name) = 0;
    virtual Result GetType(BitContainerT<EBlockType>& out) const = 0;
    virtual Result SetType(const BitContainerT<EBlockType>& types) = 0;
    virtual Result IsTopLevel(bool& out) const = 0;
    virtual Result SetAsTopLevel(bool topLevel) = 0;

    // Contents, each in index order.
    virtual Result GetIterNets(IteratorT<const INet>& out) const = 0;
    virtual Result GetIterBuses(IteratorT<const IBus>& out) const = 0;
    virtual Result GetIterPorts(IteratorT<const IPort>& out) const = 0;
    // Placed instances whose type set meets the filter; a filter holding eCompAll (or empty) takes every one.
    virtual Result GetIterComps(IteratorT<const IComp>& out, const BitContainerT<ECompType>& filter) const = 0;

    // New records: the out container is a write container of the new record.
    virtual Result AddNet(MutableContainerT<INet>& out, const String& label, const BitContainerT<ENetType>& types) = 0;
    virtual Result AddBus(MutableContainerT<IBus>& out, const String& label) = 0;
    virtual Result AddPort(MutableContainerT<IPort>& out, const String& name, EPinType type) = 0;
    // Places an instance of the definition, with one pin per pin of the definition.
    virtual Result AddComp(MutableContainerT<IComp>& out, const ContainerT<const IComp>& definition,
                           const String& label) = 0;
    virtual Result AddComp(MutableContainerT<IComp>& out, const IComp& definition, const String& label) = 0;
    // Removing a record removes what it contains (an instance's pins), its connections, its attributes, its
    // group memberships and its occurrences. Fails while another session holds any of those records.
    virtual Result RemoveNet(const Index& net) = 0;
    virtual Result RemoveBus(const Index& bus) = 0;
    virtual Result RemovePort(const Index& port) = 0;
    virtual Result RemoveComp(const Index& comp) = 0;

    // Exact-name searches; eSearchIgnoreCase compares without case.
    virtual Result FindNet(const String& label, ListT<NetInfo>& out) const = 0;
    virtual Result FindNet(const String& label, const BitContainerT<ESearchParams>& params,
                           ListT<NetInfo>& out) const = 0;
    virtual Result FindPort(const String& name, ListT<PortInfo>& out) const = 0;
    virtual Result FindPort(const String& name, const BitContainerT<ESearchParams>& params,
                            ListT<PortInfo>& out) const = 0;
    virtual Result GetPort(ContainerT<const IPort>& out, const Index& port) const = 0;
    NOL_QUARRY_API ContainerT<const IPort> GetPort(const Index& port) const;

    // Groups owned by this block with that group type (sheets are eGroupSheet).
    virtual Result GetListOwnedGroups(EGroupType type, ListT<Index>& out) const = 0;
    // The first definition whose child block this block is; the empty index when there is none.
    virtual Result GetParentCompIndex(Index& out) const = 0;
};

// A component record: a definition, a placed instance, or an instance's occurrence on a hierarchy path.
class IComp : public IAttributed {
public:
    // An instance's label; a definition's label is its name.
    virtual Result GetLabel(String& out) const = 0;
    virtual Result SetLabel(const String& label) = 0; // on a definition: renames it (SetName)
    virtual Result SetName(const String& name) = 0;   // definitions only
    virtual Result GetType(BitContainerT<ECompType>& out) const = 0;
    virtual Result GetPartitionName(String& out) const = 0;

    virtual Result GetInstanceForwardPCBFlag(EForwardPCBFlag& out) const = 0;
    virtual Result SetInstanceForwardPCBFlag(EForwardPCBFlag flag) = 0;
    // Array names of an instance; a non-empty list makes it an array.
    virtual Result GetArray(ListT<String>& out) const = 0;
    virtual Result SetArray(const ListT<String>& names) = 0;
    // The array's members: the instances of the same block labelled with the array names, in that order; on an
    // occurrence, the members' occurrences on the same path.
    virtual Result GetListArrayedComps(ListT<Index>& out) const = 0;

    // Pins in index order.
    virtual Result GetIterPins(IteratorT<const IPin>& out) const = 0;
    virtual Result GetPin(ContainerT<const IPin>& out, const Index& pin) const = 0;
    NOL_QUARRY_API ContainerT<const IPin> GetPin(const Index& pin) const;
    // Definitions only: adds a pin to the definition and a matching pin (GetDefinitionIndex = the new pin) to
    // every instance; RemovePin removes them all.
    virtual Result AddPin(MutableContainerT<IPin>& out, const String& name, EPinType type) = 0;
    virtual Result RemovePin(const Index& pin) = 0;

    virtual Result GetDefinitionIndex(Index& out) const = 0;      // instances and occurrences
    virtual Result GetInstanceIndex(Index& out) const = 0;        // instances (their own index) and occurrences
    virtual Result GetListInstances(ListT<Index>& out) const = 0; // definitions
    virtual Result GetParentBlock(ContainerT<const IBlock>& out) const = 0;
    // The child block of a definition, or of an instance's definition; fails (ErrorCode::NoChildBlock) when
    // there is none.
    virtual Result GetChildBlock(ContainerT<const IBlock>& out) const = 0;
    // Definitions only; an empty container clears it. Fails when the block would come to contain itself.
    virtual Result SetChildBlock(const ContainerT<const IBlock>& block) = 0;
    virtual Result SetChildBlock(const IBlock& block) = 0;
    // The block port that a port instance (type eCompPort) stands for: the port of its block with its label.
    virtual Result GetAssociatedPort(ContainerT<const IPort>& out) const = 0;
    // Whether a definition has a drawn (schematic) view.
    virtual Result HasDrawnView(bool& out) const = 0;
    virtual Result SetDrawnView(bool drawn) = 0;
};

// A net of a block.
class INet : public IAttributed {
public:
    virtual Result GetLabel(String& out) const = 0;
    virtual Result SetLabel(const String& label) = 0;
    virtual Result IsGlobal(bool& out) const = 0;
    virtual Result SetGlobal(bool global) = 0;
    virtual Result GetType(BitContainerT<ENetType>& out) const = 0;

    // A connection is one fact written from either side: connecting what is connected already, or
    // disconnecting what is not, succeeds and changes nothing. Both records must be write containers of this
    // session and lie in the same block (an instance's pin lies in the instance's block). The bit is the
    // position of the net among the pin's nets; -2 appends.
    virtual Result Connect(IPin& pin, int bit) = 0;
    virtual Result Connect(IPort& port, int bit = -2) = 0;
    virtual Result Disconnect(IPin& pin) = 0;
    virtual Result Disconnect(IPort& port) = 0;
    // Pins and ports connected to the net, in index order.
    virtual Result GetListConnected(ListT<Index>& out) const = 0;

    // A differential pair is two nets naming each other; setting or dissolving it writes both.
    virtual Result SetDiffPairNet(INet& partner) = 0;
    // Fails with ErrorCode::NoDiffPairPartner when the net has no partner.
    virtual Result GetDiffPairNet(ContainerT<const INet>& out) const = 0;
    // Dissolving a pair that is not there succeeds.
    virtual Result UnDiffPair() = 0;

    virtual Result GetParentBlock(ContainerT<const IBlock>& out) const = 0;
};

// A net as the host's schematic shows it: its index (type 55) is the host's name for a net of the snapshot, made by
// IUIDManager::CreateSkRNet; it stands for that net and keeps nothing of its own. Its name and locks are the net's.
class INetSkR : public IObject {
public:
    // The database net it stands for.
    virtual Result GetNet(ContainerT<const INet>& out) const = 0;
};

// A bus of a block: an ordered list of member nets of the same block, possibly a sub-bus of another bus.
class IBus : public IAttributed {
public:
    virtual Result GetLabel(String& out) const = 0;
    virtual Result SetLabel(const String& label) = 0;
    virtual Result GetListNets(ListT<NetInfo>& out) const = 0;
    virtual Result GetIterNetsConnected(IteratorT<const INet>& out) const = 0;
    // Replaces the member list; every net must exist, lie in the bus's block and appear once.
    virtual Result ReplaceNets(const ListT<ContainerT<const INet>>& nets) = 0;
    virtual Result GetListSubBuses(ListT<BusInfo>& out) const = 0;
    virtual Result SetParentBus(IBus& owner) = 0;
    virtual Result DetachParentBus() = 0;
    virtual Result GetParentBus(Index& out) const = 0; // the empty index when there is none
    virtual Result GetParentBlock(ContainerT<const IBlock>& out) const = 0;
};

// A pin of a definition or of a placed instance.
class IPin : public IAttributed {
public:
    virtual Result SetName(const String& name) = 0;
    virtual Result GetType(EPinType& out) const = 0;
    virtual Result SetType(EPinType type) = 0; // 1 to 13
    virtual Result GetWidth(int& out) const = 0;
    virtual Result SetWidth(int width) = 0; // 1 and up

    // See INet::Connect. Pins of definitions connect to nothing.
    virtual Result Connect(INet& net, int bit = -2) = 0;
    virtual Result Connect(IBus& bus) = 0;
    virtual Result Disconnect(INet& net) = 0;
    virtual Result Disconnect(IBus& bus) = 0;
    // Connected nets in bit order: a net's position is its bit.
    virtual Result GetListNetsConnected(ListT<Index>& out) const = 0;
    virtual Result IsConnected(bool& out) const = 0;
    virtual Result GetIterNetsConnected(IteratorT<const INet>& out) const = 0;
    virtual Result GetIterBusesConnected(IteratorT<const IBus>& out) const = 0;

    // The definition pin that an instance pin stands for; the empty index for a definition's pin.
    virtual Result GetDefinitionIndex(Index& out) const = 0;
    virtual Result GetParentComp(ContainerT<const IComp>& out) const = 0;
};

// A port of a block.
class IPort : public IAttributed {
public:
    virtual Result SetName(const String& name) = 0;
    virtual Result GetType(EPinType& out) const = 0;
    virtual Result SetType(EPinType type) = 0;
    virtual Result GetWidth(int& out) const = 0;
    virtual Result SetWidth(int width) = 0;

    virtual Result Connect(INet& net, int bit = -2) = 0;
    virtual Result Connect(IBus& bus) = 0;
    virtual Result Disconnect(INet& net) = 0;
    virtual Result Disconnect(IBus& bus) = 0;
    virtual Result GetListNetsConnected(ListT<Index>& out) const = 0;
    virtual Result IsConnected(bool& out) const = 0;
    virtual Result GetIterNetsConnected(IteratorT<const INet>& out) const = 0;
    virtual Result GetIterBusesConnected(IteratorT<const IBus>& out) const = 0;

    // The port instance (type eCompPort) on the port's block labelled with the port's name.
    virtual Result GetAssociatedComp(ContainerT<const IComp>& out) const = 0;
    virtual Result GetParentBlock(ContainerT<const IBlock>& out) const = 0;
};

// A named group of records (nets, buses, instances, groups ...), with an optional owner.
class IGroup : public IAttributed {
public:
    virtual Result SetName(const String& name) = 0;
    virtual Result GetType(EGroupType& out) const = 0;
    // The owner: a block, a group or a bus; the empty index for none.
    virtual Result GetOwner(Index& out) const = 0;
    virtual Result SetOwner(const Index& owner) = 0;
    // Members in the order they were added; adding a member twice or removing a non-member succeeds.
    virtual Result GetListObjects(ListT<Index>& out) const = 0;
    virtual Result AddObject(const Index& member) = 0;
    virtual Result RemoveObject(const Index& member) = 0;
    virtual Result GetContentsType(BitContainerT<EObjectType>& out) const = 0;
    virtual Result SetContentsType(const BitContainerT<EObjectType>& types) = 0;
};

// The default configuration of a block: the block's hierarchy as paths. A path is a list of instance indices,
// from an instance placed on the configuration's block down through child blocks; the empty list is the block
// itself. Every instance of a path but the configuration's own block must have a child block.
class IConfig : public IObject {
public:
    virtual Result GetBlockIndex(Index& out) const = 0;
    // Every path of the hierarchy, depth first, the empty path first.
    virtual Result GetIterPaths(IteratorT<const IPath>& out) const = 0;
    // Fails with ErrorCode::PathUnresolved when the indexes do not form a path of this configuration.
    virtual Result GetPathByHierarchyIndexes(ContainerT<const IPath>& out, const ListT<Index>& indexes) const = 0;
};

// One path of a configuration, leading to the block at its end.
class IPath : public IObject {
public:
    // The occurrence of an instance placed on the block at the path's end (or of the definition whose child
    // block that is); fails with ErrorCode::NotOnPath otherwise. Occurrences carry their own attributes of
    // kind 3 and are locked like any record.
    virtual Result GetCompInPath(ContainerT<const IComp>& out, const Index& comp) const = 0;
    // The occurrence of a pin of such an instance.
    virtual Result GetPinInPath(ContainerT<const IPin>& out, const Index& pin) const = 0;
    virtual Result GetListHierarchyIndexes(ListT<Index>& out) const = 0;
    // The top block's name and the instances' labels, joined by the separator.
    virtual Result GetHierarchicalName(String& out, const String& separator) const = 0;
    virtual Result GetBlock(ContainerT<const IBlock>& out) const = 0;
};

// A named, independent copy of a whole design inside the design file.
class ISnapshot : public IObject {
public:
    virtual Result GetUIDManager(IUIDManager& out) const = 0;

    virtual Result GetCompDefinition(ContainerT<const IComp>& out, const Index& definition) const = 0;
    NOL_QUARRY_API ContainerT<const IComp> GetCompDefinition(const Index& definition) const;
    virtual Result GetBlock(ContainerT<const IBlock>& out, const Index& block) const = 0;
    NOL_QUARRY_API ContainerT<const IBlock> GetBlock(const Index& block) const;
    virtual Result GetGroup(ContainerT<const IGroup>& out, const Index& group) const = 0;
    NOL_QUARRY_API ContainerT<const IGroup> GetGroup(const Index& group) const;

    // Definitions of that partition and name; an empty partition or view name matches any. Each match lists
    // its views; the first view's index is the definition's.
    virtual Result FindCompDefinition(ListT<CompInfo>& out, const String& partition, const String& name,
                                      const String& view, const BitContainerT<ESearchParams>& params) const = 0;
    virtual Result FindBlock(const String& name, const BitContainerT<ESearchParams>& params,
                             ListT<BlockInfo>& out) const = 0;
    virtual Result GetListBlocks(ListT<BlockInfo>& out) const = 0;
    virtual Result GetListTopLevelBlocks(ListT<BlockInfo>& out) const = 0;
    virtual Result GetIterBlocks(IteratorT<const IBlock>& out) const = 0;
    NOL_QUARRY_API IteratorT<const IBlock> GetIterBlocks() const;
    // Definitions whose type set meets the filter (eCompAll or empty: all).
    virtual Result GetIterComps(IteratorT<const IComp>& out, const BitContainerT<ECompType>& filter) const = 0;
    virtual Result GetIterGroups(IteratorT<const IGroup>& out) const = 0;
    // The default configuration of the block of that name.
    virtual Result GetDefaultConfig(ContainerT<const IConfig>& out, const String& blockName) const = 0;
    // Every lock on the snapshot's records, by any session: held write containers and records changed in an
    // open transaction.
    virtual Result GetListLocks(ListT<LockInfo>& out) const = 0;

    // Transactions of this session on this snapshot, one level deep. Commit stores every change since begin at
    // once; a failed commit leaves the transaction open and the snapshot unchanged, so that it can be rolled
    // back. Rollback restores every record and invalidates the handles of records whose creation it undoes.
    virtual Result IsTransactionActive(bool& active) const = 0;
    virtual Result BeginTransaction() const = 0;
    virtual Result CommitTransaction() const = 0;
    virtual Result RollbackTransaction() const = 0;

    // Changes of the snapshot's own contents: they need a write container of the snapshot.
    virtual Result AddBlock(MutableContainerT<IBlock>& out, const String& name, bool topLevel) = 0;
    // Removes the block with everything on it and its configuration.
    virtual Result RemoveBlock(const Index& block) = 0;
    // A definition with its partition (library) name, its name and its type set.
    virtual Result AddCompDefinition(MutableContainerT<IComp>& out, const String& partition, const String& name,
                                     const BitContainerT<ECompType>& types) = 0;
    // Fails with ErrorCode::HasInstances while instances of the definition are placed.
    virtual Result RemoveCompDefinition(const Index& definition) = 0;
    virtual Result AddGroup(MutableContainerT<IGroup>& out, const String& name, EGroupType type) = 0;
    virtual Result RemoveGroup(const Index& group) = 0;
    virtual Result AddDefaultConfig(MutableContainerT<IConfig>& out, const String& blockName) = 0;
    // Copies the definition `source` (of any snapshot of any open design) with its type set, drawn-view flag,
    // attributes and pins into this snapshot; its child block is not copied. When the snapshot has a definition
    // of that partition and name already, that one is made to match the source instead: pins are matched by
    // name, the pins of its instances follow (pins the source lacks are removed with their connections). The
    // out container holds this session's lock on the definition. Reported as ImportKind::NewDefinition or
    // ImportKind::UpdatedDefinition.
    virtual Result ImportCompDefinition(MutableContainerT<IComp>& out, const ContainerT<const IComp>& source) = 0;

    // Change events (QuarryEvents.h): the observer hears every change stored in this snapshot by any session,
    // on the design's event thread, until it is removed or this session detaches. The observer stays owned by
    // the caller. Registering it twice through one session fails with ErrorCode::ObserverRegistered. A snapshot
    // that is removed, or replaced by QRYPI::CopySnapshot, reports nothing more.
    virtual Result AddEventObserver(EventObserver* observer) const = 0;
    // Waits for a callback in progress on the observer to return; afterwards it is never called again. Fails
    // with ErrorCode::ObserverNotRegistered when this session has not registered it on this snapshot.
    virtual Result RemoveEventObserver(EventObserver* observer) const = 0;
    // Binds the multi-locker to this snapshot and this session; it gives up what it held before.
    virtual Result GetMultiLocker(IMultiLocker& out) const = 0;
};

// The record getter of a snapshot for one session. A value: copies share the snapshot.
class NOL_QUARRY_API IUIDManager {
public:
    IUIDManager() = default;
    explicit IUIDManager(std::shared_ptr<const detail::UIDSource> source) : m_source(std::move(source)) {}
    IUIDManager(const IUIDManager&) = default;
    IUIDManager& operator=(const IUIDManager&) = default;
    virtual ~IUIDManager() = default;

    bool IsValid() const;
    // Each fails for an unknown index or a record of another kind. GetComp serves definitions, instances and
    // occurrences; GetPin serves pins and pin occurrences.
    virtual Result GetBlock(ContainerT<const IBlock>& out, const Index& index) const;
    virtual Result GetComp(ContainerT<const IComp>& out, const Index& index) const;
    virtual Result GetNet(ContainerT<const INet>& out, const Index& index) const;
    virtual Result GetBus(ContainerT<const IBus>& out, const Index& index) const;
    virtual Result GetPin(ContainerT<const IPin>& out, const Index& index) const;
    virtual Result GetPort(ContainerT<const IPort>& out, const Index& index) const;
    virtual Result GetGroup(ContainerT<const IGroup>& out, const Index& index) const;
    virtual Result GetConfig(ContainerT<const IConfig>& out, const Index& index) const;
    // The host's record of a net (type 55); fails unless the index is one and its net is in the snapshot.
    virtual Result GetSkRNet(ContainerT<const INetSkR>& out, const Index& index) const;
    // The index by which a host client names a net of the snapshot (type 55); the same net always gets the same.
    virtual Result CreateSkRNet(const Index& net, Index& out) const;
    // A fresh index of that object type from this session's serials, with no record behind it.
    virtual Result CreateUID(int type, Index& out) const;

    const std::shared_ptr<const detail::UIDSource>& GetSource() const { return m_source; }

private:
    std::shared_ptr<const detail::UIDSource> m_source;
};

// Locks many records at once, all or none (ISnapshot::GetMultiLocker binds it). The locks are this session's
// ordinary, counted locks; they last until the multi-locker lets them go (ReleaseLocks, a new binding, its
// destruction) or the session detaches. Not to be shared between threads.
class NOL_QUARRY_API IMultiLocker {
public:
    IMultiLocker();
    ~IMultiLocker();
    IMultiLocker(const IMultiLocker&) = delete;
    IMultiLocker& operator=(const IMultiLocker&) = delete;
    IMultiLocker(IMultiLocker&& other) noexcept;
    IMultiLocker& operator=(IMultiLocker&& other) noexcept;

    // Bound to a snapshot that the session can still reach.
    bool IsValid() const;
    // Adds a record to lock. With `erase` set, DoLock also locks what removing the record would touch: the
    // records it contains (an instance's pins, a block's contents ...) and every record that keeps a link to
    // one of them (connected pins and ports, buses, groups, partner nets, owners), so that the removal cannot
    // be refused for a lock held elsewhere. Adding a record twice is harmless.
    Result AddLock(const Index& record, bool erase);
    // Locks every record added and not yet locked by this multi-locker. When any of them is gone or held by
    // another session (a lock, or a change in its open transaction), nothing is locked: the result
    // (ErrorCode::LockedByOther or ErrorCode::RecordGone) names them, and GetListFailed lists them with their
    // holders. With nothing to lock it succeeds.
    Result DoLock();
    // The records the last DoLock was refused, with the sessions holding them (session 0 for a record gone).
    Result GetListFailed(ListT<LockInfo>& out) const;
    // Releases every lock this multi-locker holds; the records stay added, so DoLock can take them again.
    void ReleaseLocks();

private:
    friend class detail::MultiLockState;
    std::shared_ptr<detail::MultiLockState> m_state;
};

// One sheet of a drawn block as its editor sees it: locked while a session holds the sheet's group.
class NOL_QUARRY_API IBlockViewSkR {
public:
    Result Init(const ContainerT<const IBlock>& block, const ContainerT<const IGroup>& sheet);
    bool IsValid() const;
    // Fails with ErrorCode::NotLocked when no session holds the sheet.
    Result IsLocked(bool& locked, LockInfo& info) const;

private:
    ContainerT<const IBlock> m_block;
    ContainerT<const IGroup> m_sheet;
};

// The drawn view of a component definition: Init succeeds only for a definition that has one.
class NOL_QUARRY_API ICompViewSkR {
public:
    Result Init(const ContainerT<const IComp>& definition);
    bool IsValid() const;

private:
    ContainerT<const IComp> m_definition;
};

} // namespace Quarry
