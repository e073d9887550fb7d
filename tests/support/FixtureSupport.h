#pragma once

#include "platform/host/InterfaceManager.h"
#include "platform/quarry/Quarry.h"

#include <memory>
#include <string>

namespace NOL::TEST {

// Throws std::runtime_error naming the step when a database call a fixture relies on fails.
void must(const Quarry::Result& result, const char* what);

// The database index of the record a container holds.
template <class I>
Quarry::Index indexOf(const I& container) {
    Quarry::Index index;
    must(container->GetIndex(index), "read index");
    return index;
}

// A factory of host project data that names a design flow and nothing else.
std::shared_ptr<SkR::IInterfaceFactory> makeFlowOnlyProjectData(const std::string& flow);

} // namespace NOL::TEST
