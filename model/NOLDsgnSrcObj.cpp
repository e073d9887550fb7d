#include "model/NOLDsgnSrcObj.h"

namespace NOL::NOLDATALAYER {

CNOLDsgnSrcObj::CNOLDsgnSrcObj(const CNOLObjectType& type, CNOLData* data) : CNOLDsgnObj(data, type) {}

void CNOLDsgnSrcObj::setParent(CNOLDsgnObj* parent) {
    reparentInMemory(parent);
}

void CNOLDsgnSrcObj::connectObj(CNOLDsgnObj* object) {
    connectByKind(object);
}

void CNOLDsgnSrcObj::disconnectObj(CNOLDsgnObj* object) {
    disconnectByKind(object);
}

void CNOLDsgnSrcObj::setName(const std::string& name) {
    renameInMemory(name);
}

} // namespace NOL::NOLDATALAYER
