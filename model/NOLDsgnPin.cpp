#include "model/NOLDsgnPin.h"

namespace NOL::NOLDATALAYER {

CNOLDsgnPin::CNOLDsgnPin(CNOLData* data) : CNOLDsgnSlot(isType, data) {}

void CNOLDsgnPin::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnPin::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

} // namespace NOL::NOLDATALAYER
