#pragma once

// How the records of a snapshot relate. A change that would break one of these rules is refused
// (DesignHandles.cpp asks them before it writes), and a file whose records break one is refused as damaged when it
// opens (checkRelations, after every record was checked on its own).

#include "platform/quarry/DesignCore.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace Quarry::detail {

// The block a pin or port connects in: a port's block, the block of a pin's instance; 0 for a definition's pin,
// which connects to nothing.
std::uint64_t blockOfSlot(const Snap& s, const Rec& slot);

// A pin or port connects only to nets and buses of its own block.
inline bool mayConnect(const Snap& s, const Rec& slot, const Rec& signal) {
    const std::uint64_t block = blockOfSlot(s, slot);
    return block != 0 && signal.owner == block;
}

// The width a pin or port name states: a name ending in a bus range, "DATA[7:0]" or "A[0:3]", is as wide as the
// range (either order); 0 for any other name, which states no width (a plain name may stand for a bus the project
// lists). Only the plain range counts: a list or a multiplied name is a bus the engine expands itself, and a number
// beyond the int range makes no range.
std::int32_t widthOfRange(const std::string& name);
// The width of a new pin or port: that of its range, else 1.
inline std::int32_t widthOfName(const std::string& name) {
    const std::int32_t width = widthOfRange(name);
    return width ? width : 1;
}

// Pair partners, a bus and its nets, a bus and its parent bus lie in one block.
inline bool inOneBlock(const Rec& a, const Rec& b) {
    return a.owner == b.owner;
}

// A group holds any record but itself, a configuration or an occurrence.
inline bool mayBeGroupMember(const Rec& group, const Rec& member) {
    const EObjectType t = member.type();
    return member.idx != group.idx && t != eObjectConfig && t != eObjectCompOccurrence && t != eObjectPinOccurrence;
}

// The name under which a block or definition must be alone: a block's name, a definition's name within its
// partition. Two records with the same key are refused as DuplicateName.
std::string uniqueNameKey(EObjectType type, const std::string& partition, const std::string& name);
std::string uniqueNameKey(const Rec& r);
// The block or definition (by type) other than `except` that holds the key; 0 when none does.
std::uint64_t nameHolder(const Snap& s, EObjectType type, const std::string& key, std::uint64_t except);

// The first rule the snapshot's records break, naming the record; empty when they keep every rule. The records
// are already checked one by one, and the snapshot's indexes built.
std::string checkRelations(const Snap& snap);

// Whether opening a file checks the rules above; only a benchmark turns it off, to weigh what the check costs.
extern std::atomic<bool> relationChecks;

} // namespace Quarry::detail
