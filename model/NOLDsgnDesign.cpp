#include "model/NOLDsgnDesign.h"

namespace NOL::NOLDATALAYER {

CNOLDsgnDesign::CNOLDsgnDesign(CNOLData* data) : CNOLDsgnSrcObj(isType, data) {}

void CNOLDsgnDesign::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnDesign::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

} // namespace NOL::NOLDATALAYER
