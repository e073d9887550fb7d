#include "model/NOLDsgnDiffPair.h"

namespace NOL::NOLDATALAYER {

CNOLDsgnDiffPair::CNOLDsgnDiffPair(CNOLData* data) : CNOLDsgnObj(data, isType) {}

void CNOLDsgnDiffPair::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnDiffPair::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

void CNOLDsgnDiffPair::setParent(CNOLDsgnObj* parent) {
    reparentInMemory(parent);
}

void CNOLDsgnDiffPair::connectObj(CNOLDsgnObj* object) {
    connectByKind(object);
}

void CNOLDsgnDiffPair::disconnectObj(CNOLDsgnObj* object) {
    disconnectByKind(object);
}

void CNOLDsgnDiffPair::setName(const std::string& name) {
    renameInMemory(name);
}
} // namespace NOL::NOLDATALAYER
