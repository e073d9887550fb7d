#pragma once

// The navigator item as the navigator add-in hands it to its sinks by reference, defined once for the host and
// the engine: three words that form the block's database index, then the hierarchy path as an automation string
// (a BSTR on Windows): tokens separated by "/", each the hexadecimal text of one index of the path.

#include <array>
#include <cstdint>
#include <string>

namespace Kestrel {

struct SNavigatorItem {
    std::uint32_t index[3];
    wchar_t* path;
};

// The status record: word 0 the enabled state, word 2 the visible state; word 1 is not the sink's.
using NavigatorStatus = std::array<std::int32_t, 3>;

// The path of an item in the host's 8-bit text (the ANSI code page on Windows, "?" for what it cannot hold).
std::string navigatorItemPath(const SNavigatorItem& item);

} // namespace Kestrel
