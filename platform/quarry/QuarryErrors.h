#pragma once

#include <cstdint>

namespace Quarry {

// Codes of category 1 (eErrorDesign) failures. Codes 28 and 90 are fixed by the callers; category 2
// (eErrorStorage) failures carry SQLite's result code instead.
namespace ErrorCode {
inline constexpr std::int32_t EmptyContainer = 1;      // the call went through an empty container
inline constexpr std::int32_t RecordGone = 2;          // the record was removed (or its creation rolled back)
inline constexpr std::int32_t WrongKind = 3;           // the index or record is not of the kind the call needs
inline constexpr std::int32_t NoSuchRecord = 4;        // no record under that index
inline constexpr std::int32_t LockedByOther = 5;       // another session holds the record
inline constexpr std::int32_t LockNotHeld = 6;         // the write handle no longer holds its lock
inline constexpr std::int32_t BadName = 7;             // an empty name, or one holding a NUL byte
inline constexpr std::int32_t DuplicateName = 8;       // a block, definition or snapshot of that name exists
inline constexpr std::int32_t BadValue = 9;            // a value out of range (direction, kind, width, position)
inline constexpr std::int32_t OtherBlock = 10;         // the two records lie in different blocks
inline constexpr std::int32_t Cycle = 11;              // the change would make a block contain itself
inline constexpr std::int32_t HasInstances = 12;       // a definition still has placed instances
inline constexpr std::int32_t NotAttached = 13;        // the client has no session on a design
inline constexpr std::int32_t DesignClosed = 14;       // the design was closed
inline constexpr std::int32_t NoSuchDesign = 15;       // no design of that name is open in this process
inline constexpr std::int32_t DesignOpen = 16;         // a design of that name or file is open already
inline constexpr std::int32_t NoSuchSnapshot = 17;     // no snapshot of that name
inline constexpr std::int32_t SnapshotBusy = 18;       // a transaction or lock is open on the snapshot
inline constexpr std::int32_t TransactionOpen = 19;    // this session has a transaction open already
inline constexpr std::int32_t NoTransaction = 20;      // this session has no transaction open
inline constexpr std::int32_t ReadOnly = 21;           // the design was opened read-only
inline constexpr std::int32_t NotADesign = 22;         // the file is not a design database
inline constexpr std::int32_t Damaged = 23;            // the file is a design database but its contents are damaged
inline constexpr std::int32_t NewerFormat = 24;        // the file was written by a newer format version
inline constexpr std::int32_t FileExists = 25;         // creating a design over an existing file
inline constexpr std::int32_t FileMissing = 26;        // no design file at the location
inline constexpr std::int32_t FileInUse = 27;          // another process (or design) writes the design file
inline constexpr std::int32_t NotLocked = 28;          // IsLocked: the record is not locked
inline constexpr std::int32_t NoSuchAttribute = 29;    // GetAttribute: no attribute of that name and kind
inline constexpr std::int32_t AlreadyAttached = 30;    // the client is attached already
inline constexpr std::int32_t NotOnPath = 31;          // the instance or pin does not lie on the path
inline constexpr std::int32_t PathUnresolved = 32;     // the hierarchy indexes do not make a path of the configuration
inline constexpr std::int32_t SerialsExhausted = 33;   // the session made 16777215 records of one type
inline constexpr std::int32_t NoChildBlock = 34;       // the component has no child block
inline constexpr std::int32_t ObserverRegistered = 35; // the session registered that observer there already
inline constexpr std::int32_t ObserverNotRegistered = 36; // the session has no such observer registered there
inline constexpr std::int32_t NoDiffPairPartner = 90;     // GetDiffPairNet: the net has no partner
inline constexpr std::int32_t Injected = 99;              // a failure injected by a test
} // namespace ErrorCode

} // namespace Quarry
