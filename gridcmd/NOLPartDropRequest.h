#pragma once

// The host's record of a part dropped on a block's grid, sent with the grid's drop message (lParam points at it).
// The host and the engine are built from one tree: the record is defined here once and both include it. A record
// whose size field is not sizeof(SNOLPartDropRequest) comes from another build or a foreign caller and is refused.
// Header only: the host includes it without linking the engine.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace ReuseBlock {
struct MergeData;
}

namespace NOL::GRIDCTRL {

struct SNOLPartDropRequest {
    std::uint32_t size = sizeof(SNOLPartDropRequest);
    // "partition:symbol"; a name without ":" has an empty partition.
    const char* partName = nullptr;
    // May be null.
    const char* partNumber = nullptr;
    std::uint32_t unread12 = 0;
    // Present when the part is a reuse block; read by its fields' names only.
    ReuseBlock::MergeData* mergeData = nullptr;
    // The placement flags: the first of putComponentOnBlock's two flags is A or B, the second B.
    std::uint8_t flagA = 0;
    std::uint8_t flagB = 0;
    std::uint16_t unread22 = 0;
    std::uint32_t unread24 = 0;
    // Lines ending with CR, "<token> <token> NAME=VALUE"; may be null.
    const char* propertyText = nullptr;
    // The part's slot whose pin numbers the instance takes; -1 numbers the pins from the instance's place.
    std::int32_t slot = -1;
    std::uint64_t unread36 = 0;
    // The host's own text; not read.
    std::string text;
    // Properties the instance gets when it has none of that name.
    std::vector<std::pair<std::string, std::string>> propertyPairs;
    std::uint64_t unread96 = 0;
    std::uint8_t unread104 = 0;
    std::uint8_t unread105 = 1;
    std::uint32_t unread108 = 0;
};

// The layout both sides rely on: the fields in this order at their natural 64-bit places.
static_assert(std::is_standard_layout_v<SNOLPartDropRequest>);
static_assert(sizeof(void*) != 8 ||
              (offsetof(SNOLPartDropRequest, partName) == 8 && offsetof(SNOLPartDropRequest, partNumber) == 16 &&
               offsetof(SNOLPartDropRequest, mergeData) == 32 && offsetof(SNOLPartDropRequest, flagA) == 40 &&
               offsetof(SNOLPartDropRequest, flagB) == 41 && offsetof(SNOLPartDropRequest, propertyText) == 48 &&
               offsetof(SNOLPartDropRequest, slot) == 56 && offsetof(SNOLPartDropRequest, text) == 72 &&
               offsetof(SNOLPartDropRequest, propertyPairs) == 72 + sizeof(std::string)));

} // namespace NOL::GRIDCTRL
