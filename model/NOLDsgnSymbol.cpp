#include "model/NOLDsgnSymbol.h"

namespace NOL::NOLDATALAYER {

CNOLDsgnSymbol::CNOLDsgnSymbol(CNOLData* data, const CNOLObjectType& type) : CNOLDsgnSrcObj(type, data) {}

void CNOLDsgnSymbol::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnSymbol::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

CNOLDsgnSymbolDef::CNOLDsgnSymbolDef(CNOLData* data) : CNOLDsgnSymbol(data, isType) {}

void CNOLDsgnSymbolDef::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnSymbolDef::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

} // namespace NOL::NOLDATALAYER
