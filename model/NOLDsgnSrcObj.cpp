#include "model/NOLDsgnSrcObj.h"

namespace NOL::NOLDATALAYER {
namespace {

// Off when the library is loaded and on every new thread.
thread_local bool writeThrough = false;

} // namespace

CNOLDsgnSrcObj::CNOLDsgnSrcObj(const CNOLObjectType& type, CNOLData* data) : CNOLDsgnObj(data, type) {}

Quarry::Index CNOLDsgnSrcObj::getUIDSrc() const {
    return m_index;
}

void CNOLDsgnSrcObj::setUIDSrc(const Quarry::Index& index) {
    m_index = index;
}

void CNOLDsgnSrcObj::setSrcUpdate() {
    writeThrough = true;
}

void CNOLDsgnSrcObj::setSrcNoUpdate() {
    writeThrough = false;
}

bool CNOLDsgnSrcObj::getSrcUpdate() {
    return writeThrough;
}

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

CNOLSrcUpdateGuard::CNOLSrcUpdateGuard(bool on) : m_previous(writeThrough) {
    writeThrough = on;
}

CNOLSrcUpdateGuard::~CNOLSrcUpdateGuard() {
    writeThrough = m_previous;
}

} // namespace NOL::NOLDATALAYER
