#pragma once

// The bare form of a table's display name: a display name may end in a qualifier after " / ", which a rename typed
// into a cell does not carry.

#include <string>

namespace NOL::NOLHELPER {

// The part before the last " / ", or the whole name when it holds none.
inline std::string stripNameSuffix(const std::string& name) {
    const std::string::size_type at = name.rfind(" / ");
    return at == std::string::npos ? name : name.substr(0, at);
}

} // namespace NOL::NOLHELPER
