#pragma once

// Label inversion: an object name marked as inverted (active low) carries a leading "~" ("~RESET"). A name is
// marked when it begins with "~" and has more after it, so "~" alone is a plain name. Setting the mark on a marked
// name, or clearing it from a plain one, gives the name unchanged; an empty name stays empty.

#include "platform/host/HostExport.h"

#include <string>

namespace SkR {

class NOL_HOST_API LabelInversionUtils {
public:
    // The name with the mark set (inverted true) or cleared.
    static std::string Set(const std::string& name, bool inverted);
    static bool IsInverted(const std::string& name);
};

} // namespace SkR
