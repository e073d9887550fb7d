#include "history/NOLDataFunc.h"

#include "datastore/NOLData.h"

namespace NOL::NOLDATALAYER {

namespace {

// One per thread, true on each: a controller's dry run on one thread turned off a process-wide switch for another
// controller on another thread, whose operation then ran without its transaction and wrote nothing through.
thread_local bool srcUpdateAllowed = true;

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
