#include "model/NOLDsgnGroup.h"

namespace NOL::NOLDATALAYER {

CNOLDsgnGroup::CNOLDsgnGroup(CNOLData* data) : CNOLDsgnSrcObj(isType, data) {}

void CNOLDsgnGroup::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnGroup::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

} // namespace NOL::NOLDATALAYER
