#pragma once

// The host's standard attribute names.

#include "platform/host/HostExport.h"

#include <string>

namespace NSkRUtils::NAttributeNames {

// The attribute that gives an instance (a power or ground symbol, say) the name of the global signal it stands for.
NOL_HOST_API const std::string& globalSignalName();
// The attribute that holds an instance's reference designator.
NOL_HOST_API const std::string& refDesignator();

} // namespace NSkRUtils::NAttributeNames
