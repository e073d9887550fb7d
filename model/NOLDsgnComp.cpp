#include "model/NOLDsgnComp.h"

namespace NOL::NOLDATALAYER {

CNOLDsgnComp::CNOLDsgnComp(CNOLData* data, const CNOLObjectType& type) : CNOLDsgnSymbol(data, type) {}

void CNOLDsgnComp::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnComp::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

CNOLDsgnCompDef::CNOLDsgnCompDef(CNOLData* data) : CNOLDsgnComp(data, isType) {}

void CNOLDsgnCompDef::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnCompDef::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

CNOLDsgnFPGA::CNOLDsgnFPGA(CNOLData* data, const CNOLObjectType& type) : CNOLDsgnComp(data, type) {}

void CNOLDsgnFPGA::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnFPGA::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

CNOLDsgnFPGADef::CNOLDsgnFPGADef(CNOLData* data) : CNOLDsgnFPGA(data, isType) {}

void CNOLDsgnFPGADef::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnFPGADef::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

} // namespace NOL::NOLDATALAYER
