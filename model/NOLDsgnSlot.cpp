#include "model/NOLDsgnSlot.h"

namespace NOL::NOLDATALAYER {

CNOLDsgnSlot::CNOLDsgnSlot(const CNOLObjectType& type, CNOLData* data) : CNOLDsgnSrcObj(type, data) {}

} // namespace NOL::NOLDATALAYER
