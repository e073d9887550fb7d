#pragma once

// Change events of the design database and the observers that receive them.
//
// Who hears what. An event observer is registered on a snapshot (ISnapshot::AddEventObserver) and hears every
// change that any session of the design, its own included, stores in that snapshot, and every lock and unlock
// taken there. A broadcast observer is registered with a client for one source number
// (QRYPI::AddBroadcastObserver) and hears what any client of the design broadcasts on that source.
//
// When and where. Observers are called on the design's own event thread, never on the thread that made the
// change, and never while the design is locked: a callback may read the design, change it, or register and
// remove observers. A transaction's events are delivered after it committed, between OnBeforeTransaction and
// OnAfterTransaction, in the order the changes were made; a rolled-back transaction reports nothing. A change
// made outside a transaction is a bracket of its own. Locks, unlocks and broadcasts are reported when they
// happen, outside any bracket.
//
// Order. The design keeps one queue of what happened, in the order it happened (a transaction counts at its
// commit). Every observer receives what concerns it in that order. Each bracket, lock or broadcast is handed to
// the observers one after the other, in the order they were registered, each receiving it whole; within a
// bracket every change comes as its before-callback immediately followed by its after-callback (both after the
// change was stored: the design already shows its outcome). An observer hears only what happened after it was
// registered.
//
// Removal. Remove*Observer waits for a callback in progress on that observer to return (unless it is called
// from that very callback); once it returns the observer is never called again and may be destroyed. Detaching
// a session removes the observers it registered; closing the design removes them all and drops what was still
// queued; both wait the same way, except for a callback that closes or detaches its own client, which nobody
// waits for. A callback must therefore never wait for a thread that may be removing observers.
//
// Failures. An exception thrown by a callback is caught on the event thread and reported on the standard error
// stream; the observer goes on receiving the events that follow.

#include "platform/quarry/QuarryExport.h"
#include "platform/quarry/QuarryValues.h"

#include <cstdint>

namespace Quarry {

// Kinds of OnAfterAdd: index is the new record (or the group member), parentIndex its owner.
namespace AddKind {
inline constexpr std::int32_t Block = 1;        // parentIndex empty
inline constexpr std::int32_t Bus = 2;          // parentIndex the block
inline constexpr std::int32_t Other = 45;       // a configuration; parentIndex the block
inline constexpr std::int32_t Instance = 53;    // parentIndex the block
inline constexpr std::int32_t Definition = 54;  // parentIndex empty
inline constexpr std::int32_t Group = 55;       // parentIndex the group's owner, empty for none
inline constexpr std::int32_t GroupMember = 56; // an existing record joined the group parentIndex
inline constexpr std::int32_t Net = 57;         // parentIndex the block
inline constexpr std::int32_t Pin = 58;         // parentIndex the instance or definition
inline constexpr std::int32_t Port = 59;        // parentIndex the block
} // namespace AddKind

// Kinds of OnAfterDelete: index is the removed record (or group member), parentIndex its owner. Removing a
// record removes what it contains and cuts the links other records keep to it; each of those is reported too,
// before or after the record itself, in the order it was done.
namespace DeleteKind {
inline constexpr std::int32_t Attribute = 1;      // one attribute removed: index empty, parentIndex the record
inline constexpr std::int32_t Attributes = 2;     // several attributes removed: index empty, parentIndex the record
inline constexpr std::int32_t Block = 3;          // parentIndex empty
inline constexpr std::int32_t Net = 4;            // parentIndex the block
inline constexpr std::int32_t Instance = 41;      // parentIndex the block
inline constexpr std::int32_t Definition = 42;    // parentIndex empty
inline constexpr std::int32_t WithOwner = 43;     // an instance's pin or a configuration gone with its owner
inline constexpr std::int32_t Group = 45;         // parentIndex the group's owner, empty for none
inline constexpr std::int32_t GroupMember = 46;   // index left the group parentIndex
inline constexpr std::int32_t Bus = 47;           // parentIndex the block
inline constexpr std::int32_t DefinitionPin = 48; // parentIndex the definition; its instances' pins follow
inline constexpr std::int32_t Port = 49;          // parentIndex the block
} // namespace DeleteKind

// Kinds of OnAfterChange: index is the changed record.
namespace ChangeKind {
inline constexpr std::int32_t BusNets = 3;         // a bus's member list
inline constexpr std::int32_t TopLevel = 4;        // a block's top-level flag
inline constexpr std::int32_t AttributeAdded = 5;  // one attribute added
inline constexpr std::int32_t AttributeValue = 6;  // one attribute's value changed
inline constexpr std::int32_t Attributes = 7;      // several attributes written at once
inline constexpr std::int32_t ChildBlock = 10;     // a definition's child block
inline constexpr std::int32_t DrawnView = 13;      // a definition's drawn-view flag
inline constexpr std::int32_t DiffPairJoined = 15; // a net has a (new) differential-pair partner
inline constexpr std::int32_t Global = 21;         // a net's global flag
inline constexpr std::int32_t Name = 23;           // the name of a block, definition, pin, port or group
inline constexpr std::int32_t Label = 27;          // the label of a net, bus or instance
inline constexpr std::int32_t GroupOwner = 33;     // a group's owner
inline constexpr std::int32_t ParentBus = 34;      // a bus's parent bus
inline constexpr std::int32_t GroupContents = 35;  // a group's contents type
inline constexpr std::int32_t Type = 45;           // a block's or definition's type set, a pin's or port's direction
inline constexpr std::int32_t Width = 46;          // a pin's or port's width
inline constexpr std::int32_t DiffPairLeft = 49;   // a net lost its differential-pair partner
inline constexpr std::int32_t ForwardPCB = 62;     // an instance's forward-to-PCB flag
inline constexpr std::int32_t Array = 63;          // an instance's array names
} // namespace ChangeKind

// Kinds of OnAfterConnectivityChange: index is the pin or port, otherIndex the net or bus.
namespace ConnectivityKind {
inline constexpr std::int32_t PinConnected = 5;
inline constexpr std::int32_t PortConnected = 6;
inline constexpr std::int32_t PinDisconnected = 7;
inline constexpr std::int32_t PortDisconnected = 8;
} // namespace ConnectivityKind

// Kinds of OnAfterImport: index is the definition (ISnapshot::ImportCompDefinition). The records the import
// made or changed are reported first, as additions, deletions and changes.
namespace ImportKind {
inline constexpr std::int32_t NewDefinition = 1;     // the snapshot had no definition of that partition and name
inline constexpr std::int32_t UpdatedDefinition = 3; // an existing definition was made to match the source
} // namespace ImportKind

// Receives the changes of one snapshot. Every callback does nothing unless overridden. In the change callbacks
// `byOther` is true when a session other than the one that registered the observer made the change.
class NOL_QUARRY_API EventObserver {
public:
    virtual ~EventObserver() = default;

    // Opens the bracket of one stored change: `sessionId` made it. Setting `skip` spares this observer the
    // bracket's changes; OnAfterTransaction still closes it.
    virtual void OnBeforeTransaction(int sessionId, bool& skip);
    virtual void OnAfterTransaction();

    virtual void OnBeforeAdd(const Index& index, const Index& parentIndex, int kind, bool byOther);
    virtual void OnAfterAdd(const Index& index, const Index& parentIndex, int kind, bool byOther);
    virtual void OnBeforeDelete(const Index& index, const Index& parentIndex, int kind, bool byOther);
    virtual void OnAfterDelete(const Index& index, const Index& parentIndex, int kind, bool byOther);
    virtual void OnBeforeChange(const Index& index, int kind, bool byOther);
    virtual void OnAfterChange(const Index& index, int kind, bool byOther);
    virtual void OnBeforeConnectivityChange(const Index& index, const Index& otherIndex, int kind, bool byOther);
    virtual void OnAfterConnectivityChange(const Index& index, const Index& otherIndex, int kind, bool byOther);
    virtual void OnBeforeImport(const Index& index, int kind, bool byOther);
    virtual void OnAfterImport(const Index& index, int kind, bool byOther);

    // A session took its first lock on the record, or released its last one. The texts are the holder's, as
    // LockInfo gives them: its client name, then its session text.
    virtual void OnLock(const Index& index, const String& text1, const String& text2);
    virtual void OnUnLock(const Index& index, const String& text1, const String& text2);

protected:
    EventObserver() = default;
    EventObserver(const EventObserver&) = default;
    EventObserver& operator=(const EventObserver&) = default;
};

// Receives the broadcasts of one source (QRYPI::SendBroadcast). Every callback does nothing unless overridden.
class NOL_QUARRY_API BroadcastObserver {
public:
    virtual ~BroadcastObserver() = default;

    // A broadcast of a text alone.
    virtual void OnBroadcastMessage(const String& text);
    // A broadcast of two values and a text.
    virtual void OnBroadcastValues(int value1, int value2, const String& text);

protected:
    BroadcastObserver() = default;
    BroadcastObserver(const BroadcastObserver&) = default;
    BroadcastObserver& operator=(const BroadcastObserver&) = default;
};

} // namespace Quarry
