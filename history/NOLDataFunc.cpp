#include "history/NOLDataFunc.h"

#include "datastore/NOLData.h"

#include <atomic>

namespace NOL::NOLDATALAYER {

namespace {

std::atomic<bool> srcUpdateAllowed{true};

} // namespace

CNOLDataFunc::~CNOLDataFunc() = default;

bool CNOLDataFunc::isValid() {
    return getObject() != nullptr;
}

bool CNOLDataFunc::setUID(const CNOLObjectUID& uid) {
    m_uid = uid;
    return true;
}

bool CNOLDataFunc::writesThrough() const {
    return m_srcUpdate && isSrcUpdateAllowed();
}

void CNOLDataFunc::setSrcUpdateAllowed(bool allowed) {
    srcUpdateAllowed = allowed;
}

bool CNOLDataFunc::isSrcUpdateAllowed() {
    return srcUpdateAllowed;
}

CNOLDsgnObj* CNOLDataFunc::resolve(const CNOLObjectUID& uid) const {
    if (!m_data || uid.isNull())
        return nullptr;
    return m_data->getObject(uid);
}

} // namespace NOL::NOLDATALAYER
