#include "model/NOLDsgnNet.h"

namespace NOL::NOLDATALAYER {

CNOLDsgnNet::CNOLDsgnNet(CNOLData* data) : CNOLDsgnSrcObj(isType, data) {}

void CNOLDsgnNet::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnNet::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

} // namespace NOL::NOLDATALAYER
