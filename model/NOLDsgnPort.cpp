#include "model/NOLDsgnPort.h"

namespace NOL::NOLDATALAYER {

CNOLDsgnPort::CNOLDsgnPort(CNOLData* data) : CNOLDsgnSlot(isType, data) {}

void CNOLDsgnPort::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnPort::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

} // namespace NOL::NOLDATALAYER
