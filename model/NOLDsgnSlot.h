#pragma once

#include "model/NOLDsgnSrcObj.h"

namespace NOL::NOLDATALAYER {

// Base of pins and ports: a connection point of an instance or a block. Abstract; it has no type object.
class CNOLDsgnSlot : public CNOLDsgnSrcObj {
public:
    CNOLDsgnSlot(const CNOLObjectType& type, CNOLData* data);
};

} // namespace NOL::NOLDATALAYER
