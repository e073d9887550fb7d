#include "model/NOLDsgnAttr.h"

namespace NOL::NOLDATALAYER {

CNOLDsgnAttr::CNOLDsgnAttr(CNOLData* data) : CNOLDsgnSrcObj(isType, data) {}

void CNOLDsgnAttr::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnAttr::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

} // namespace NOL::NOLDATALAYER
