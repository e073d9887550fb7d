#include "model/NOLDsgnCollObj.h"

namespace NOL::NOLDATALAYER {

CNOLDsgnCollObj::CNOLDsgnCollObj(CNOLData* data, const CNOLObjectType& ownType, const CNOLObjectType& itemType)
    : CNOLDsgnObj(data, ownType), m_itemType(itemType) {}

void CNOLDsgnCollObj::setParent(CNOLDsgnObj* parent) {
    reparentInMemory(parent);
}

void CNOLDsgnCollObj::connectObj(CNOLDsgnObj* object) {
    connectByKind(object);
}

void CNOLDsgnCollObj::disconnectObj(CNOLDsgnObj* object) {
    disconnectByKind(object);
}

void CNOLDsgnCollObj::setName(const std::string& name) {
    renameInMemory(name);
}

CNOLDsgnAttrs::CNOLDsgnAttrs(CNOLData* data) : CNOLDsgnCollObj(data, isType) {}

void CNOLDsgnAttrs::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnAttrs::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

CNOLDsgnNets::CNOLDsgnNets(CNOLData* data) : CNOLDsgnCollObj(data, isType) {}

void CNOLDsgnNets::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnNets::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

} // namespace NOL::NOLDATALAYER
