#include "model/NOLDsgnFub.h"

namespace NOL::NOLDATALAYER {

CNOLDsgnFub::CNOLDsgnFub(CNOLData* data, const CNOLObjectType& type) : CNOLDsgnComp(data, type) {}

void CNOLDsgnFub::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnFub::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

CNOLDsgnFubDef::CNOLDsgnFubDef(CNOLData* data) : CNOLDsgnFub(data, isType) {}

void CNOLDsgnFubDef::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnFubDef::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

} // namespace NOL::NOLDATALAYER
