#pragma once

// The work directories: the entries of the environment variable WDIR, separated by ";". The first one is the
// work directory the engine writes to.

#include "platform/host/HostExport.h"

#include <string>
#include <vector>

namespace SkR {

class NOL_HOST_API WdirUtils {
public:
    // The entries in order, empty ones skipped (";;a;" gives "a"); none when WDIR is unset or empty. Entries are
    // taken as written, blanks included.
    static std::vector<std::string> GetWDIRs();
};

} // namespace SkR
