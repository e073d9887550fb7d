#include "model/NOLDsgnBus.h"

namespace NOL::NOLDATALAYER {

CNOLDsgnBus::CNOLDsgnBus(CNOLData* data) : CNOLDsgnSrcObj(isType, data) {}

void CNOLDsgnBus::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnBus::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

} // namespace NOL::NOLDATALAYER
