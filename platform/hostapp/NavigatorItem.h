#pragma once

// What the navigator add-in hands to its sinks by reference: the item the user points at, and the status record a
// sink fills for it. A sink receives a pointer to the record's first word and reads the record behind it.

#include "platform/hostapp/NavigatorRecord.h"

#include <array>
#include <cstdint>
#include <string>

namespace Kestrel {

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
