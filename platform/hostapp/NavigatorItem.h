#pragma once

// What the navigator add-in hands to its sinks by reference: the item the user points at, and the status record a
// sink fills for it. A sink receives a pointer to the record's first word and reads the record behind it.

#include <array>
#include <cstdint>
#include <string>

namespace Kestrel {

// The navigator item: three words that form the block's database index, then the hierarchy path as an automation
// string (a BSTR on Windows): tokens separated by "/", each the hexadecimal text of one index of the path.
struct SNavigatorItem {
    std::uint32_t index[3];
    wchar_t* path;
};

// The status record: word 0 the enabled state, word 2 the visible state; word 1 is not the sink's.
using NavigatorStatus = std::array<std::int32_t, 3>;

// The path of an item in the host's 8-bit text.
std::string navigatorItemPath(const SNavigatorItem& item);

// An item the navigator owns while it fires: the record and its path's storage.
class CNavigatorItem {
public:
    CNavigatorItem(std::array<std::uint32_t, 3> index, const std::string& path);
    ~CNavigatorItem();
    CNavigatorItem(const CNavigatorItem&) = delete;
    CNavigatorItem& operator=(const CNavigatorItem&) = delete;

    SNavigatorItem& record() { return m_record; }
    // The word a sink is handed; the rest of the record follows it.
    std::int32_t* firstWord() { return reinterpret_cast<std::int32_t*>(&m_record.index[0]); }

private:
    SNavigatorItem m_record;
};

} // namespace Kestrel
