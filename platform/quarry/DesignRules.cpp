/*
 * Checks the structural rules of a snapshot and supplies helpers for them. checkRelations walks
 * every record once and returns the text of the first broken rule, or an empty string: unique
 * names among blocks and, per partition, among definitions; one default configuration per block;
 * instance pins that mirror their definition's pins one for one; and pins, ports, nets, buses and
 * groups that link only within one block. uniqueNameKey and nameHolder give the name key and find
 * its holder, and widthOfRange reads the width of a bit-range name.
 */
#include "platform/quarry/DesignRules.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Quarry::detail {

// Atomic so it can be set and read from different threads; it starts on.
std::atomic<bool> relationChecks{true};

// A port belongs directly to its block; a pin belongs to the block that owns its instance, and a
// pin whose owner is not an instance gives 0.
std::uint64_t blockOfSlot(const Snap& s, const Rec& slot) {
    if (slot.type() == eObjectPort)
        return slot.owner;
    const Rec* owner = s.find(slot.owner);
    return owner && owner->type() == eObjectComp ? owner->owner : 0;
}

namespace {

// Reads the digits of name[from, to) as one non-negative int; false when there are none, another character or
// the value does not fit.
bool readNumber(const std::string& name, std::size_t from, std::size_t to, std::int64_t& out) {
    // out stays at most the int32 maximum before each step, so out * 10 + 9 cannot overflow the
    // int64: "2147483648" fails on its last digit.
    if (from >= to)
        return false;
    out = 0;
    for (std::size_t i = from; i < to; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return false;
        out = out * 10 + (name[i] - '0');
        if (out > std::numeric_limits<std::int32_t>::max())
            return false;
    }
    return true;
}

bool isBaseNameChar(char c) {
    static constexpr std::string_view extra = "$_/~!@#^&|-+%.*";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           extra.find(c) != std::string_view::npos;
}

} // namespace

// "d[7:0]" gives |7 - 0| + 1 = 8 and "a[0:3]" gives 4; anything else gives 0, including an empty
// base name, a signed bound, a missing colon or a base character outside isBaseNameChar. Six
// characters is the shortest possible range name.
std::int32_t widthOfRange(const std::string& name) {
    if (name.size() < 6 || name.back() != ']')
        return 0;
    const std::size_t open = name.rfind('[');
    if (open == std::string::npos || open == 0)
        return 0;
    const std::size_t colon = name.find(':', open);
    std::int64_t first = 0;
    std::int64_t second = 0;
    if (colon == std::string::npos || !readNumber(name, open + 1, colon, first) ||
        !readNumber(name, colon + 1, name.size() - 1, second))
        return 0;
    if (!std::all_of(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(open), isBaseNameChar))
        return 0;
    const std::int64_t width = (first > second ? first - second : second - first) + 1;
    // The width can reach 2^31, as in "[2147483647:0]", so it is clamped to the int32 maximum.
    return static_cast<std::int32_t>(std::min<std::int64_t>(width, std::numeric_limits<std::int32_t>::max()));
}

// Only definitions are keyed by partition as well as name; other types are keyed by name alone.
std::string uniqueNameKey(EObjectType type, const std::string& partition, const std::string& name) {
    // Names and partitions hold no NUL character, so the key is unambiguous.
    return type == eObjectCompDefinition ? partition + '\0' + name : name;
}

std::string uniqueNameKey(const Rec& r) {
    return uniqueNameKey(r.type(), r.extOrNull() ? r.extOrNull()->partition : std::string(), r.name);
}

// Scans top-level children only, skipping except, and returns the first holder of the key or 0.
std::uint64_t nameHolder(const Snap& s, EObjectType type, const std::string& key, std::uint64_t except) {
    for (std::uint64_t c : s.childrenOf(0))
        if (c != except && typeOf(c) == type && uniqueNameKey(*s.find(c)) == key)
            return c;
    return 0;
}

namespace {

// Pins and ports: links to the signals of their own block only; an instance's pin stands for a pin of the
// instance's definition, a definition's pin for none.
std::string checkSlot(const Snap& s, const Rec& r) {
    for (std::uint64_t l : r.links)
        if (!mayConnect(s, r, *s.find(l)))
            return describe(r.idx) + " is connected to the " + describe(l) + ", which lies in another block";
    if (r.type() != eObjectPin)
        return {};
    // A definition's pin must have ref 0; an instance's pin must refer to a pin owned by the
    // instance's definition, which is owner->ref.
    const Rec* owner = s.find(r.owner);
    if (owner->type() == eObjectCompDefinition)
        return r.ref ? describe(r.idx) + " of a definition stands for another pin" : std::string();
    const Rec* meant = r.ref ? s.find(r.ref) : nullptr;
    if (!meant || meant->owner != owner->ref)
        return describe(r.idx) + " stands for no pin of its instance's definition";
    return {};
}

// An instance has one pin for each pin of its definition.
std::string checkInstancePins(const Snap& s, const Rec& r, std::vector<std::uint64_t>& refs) {
    // refs is the caller's buffer, reused across instances. Definition pins {20, 21} and instance
    // refs {20, 21, 30}: no duplicate, both found, but 3 differs from 2, so the instance has a pin
    // its definition lacks.
    refs.clear();
    for (std::uint64_t c : s.childrenOf(r.idx))
        if (typeOf(c) == eObjectPin)
            refs.push_back(s.find(c)->ref);
    std::sort(refs.begin(), refs.end());
    if (std::adjacent_find(refs.begin(), refs.end()) != refs.end())
        return describe(r.idx) + " has two pins for one pin of its definition";
    std::size_t defined = 0;
    for (std::uint64_t c : s.childrenOf(r.ref))
        if (typeOf(c) == eObjectPin) {
            ++defined;
            if (!std::binary_search(refs.begin(), refs.end(), c))
                return describe(r.idx) + " lacks the pin " + s.find(c)->name + " of its definition";
        }
    if (refs.size() != defined)
        return describe(r.idx) + " has a pin its definition lacks";
    return {};
}

} // namespace

std::string checkRelations(const Snap& s) {
    std::unordered_set<std::string> blocks, definitions;
    std::unordered_set<std::uint64_t> configured;
    std::vector<std::uint64_t> refs;
    // One pass in s.recs order; that order decides which problem is reported when there are
    // several.
    for (const auto& [idx, r] : s.recs) {
        std::string problem;
        switch (r.type()) {
        case eObjectBlock:
            if (!blocks.insert(uniqueNameKey(r)).second)
                problem = describe(r.idx) + " has the name " + r.name + " of another block";
            break;
        case eObjectCompDefinition:
            if (!definitions.insert(uniqueNameKey(r)).second)
                problem = describe(r.idx) + " has the name " + r.name + " of another definition in its partition";
            break;
        case eObjectConfig:
            // Keyed by owner, so a second configuration of the same block is the one reported.
            if (!configured.insert(r.owner).second)
                problem = describe(r.idx) + " is a second default configuration of its block";
            break;
        case eObjectComp:
            problem = checkInstancePins(s, r, refs);
            break;
        case eObjectPin:
        case eObjectPort:
            problem = checkSlot(s, r);
            break;
        case eObjectNet:
            if (r.ref) {
                const Rec& mate = *s.find(r.ref);
                // Net 5 paired with net 7 needs net 7 paired back with 5, the two in one block,
                // and no net paired with itself.
                if (!inOneBlock(r, mate) || mate.ref != idx || r.ref == idx)
                    problem =
                        describe(r.idx) + " is paired with the " + describe(r.ref) + ", which is no partner of it";
            }
            break;
        case eObjectBus: {
            if (r.ref && !inOneBlock(r, *s.find(r.ref)))
                problem = describe(r.idx) + " has a parent bus in another block";
            for (std::uint64_t l : r.links)
                if (!inOneBlock(r, *s.find(l))) {
                    problem = describe(idx) + " holds the " + describe(l) + ", which lies in another block";
                    break;
                }
            // Duplicate members are looked for only when no other problem was found and there are
            // at least two links; refs is reused as scratch.
            if (problem.empty() && r.links.size() > 1) {
                refs.assign(r.links.begin(), r.links.end());
                std::sort(refs.begin(), refs.end());
                if (auto twice = std::adjacent_find(refs.begin(), refs.end()); twice != refs.end())
                    problem = describe(idx) + " holds the " + describe(*twice) + " twice";
            }
            break;
        }
        case eObjectGroup:
            for (std::uint64_t m : r.links)
                if (!mayBeGroupMember(r, *s.find(m))) {
                    problem = describe(r.idx) + " holds the " + describe(m) + ", which no group holds";
                    break;
                }
            break;
        default:
            break;
        }
        if (!problem.empty())
            return problem;
    }
    return {};
}

} // namespace Quarry::detail
