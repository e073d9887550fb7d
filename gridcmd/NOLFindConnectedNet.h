#pragma once

// The net of a name connected to an object, as the connectivity import looks nets up in its target block.

#include "app/NOLExport.h"
#include "model/NOLObjectUID.h"

#include <string>

namespace NOL::NOLDATALAYER {
class CNOLData;
class CNOLDsgnNet;
class CNOLDsgnObj;
} // namespace NOL::NOLDATALAYER

namespace NOL::GRIDCTRL {

// The connection cache's object of that name and of the net kind connected to the object; null when there is none,
// when what the cache names is not a net (a bus of that name), or without a provider or an object.
NOL_ENGINE_API NOLDATALAYER::CNOLDsgnNet*
findConnectedNetByName(NOLDATALAYER::CNOLData* data, const NOLDATALAYER::CNOLDsgnObj* object, const std::string& name);

} // namespace NOL::GRIDCTRL
