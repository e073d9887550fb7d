// The editor switch, component import and forward state, blocks and functional blocks, removal,
// renaming, deletion, copy and paste, properties, and the removal and check primitives.

#include "controller/NOLControllerImpl.h"
#include "controller/NOLControllerKinds.h"
#include "datastore/NOLData.h"

namespace NOL::NOLCTRL {

bool CNOLController::Impl::createBlock(const CNOLObjectUID& instance, CNOLObjectUID& /*out*/,
                                       DL::CNOLDsgnObj::enumEditorType /*type*/) {
    if (!resolveInput(instance, kinds::fub(), USE_CHANGE))
        return false;
    return runDirect([&]() -> bool { notAvailable("createBlock"); });
}

bool CNOLController::Impl::createFub(const std::string& /*name*/, const CNOLObjectUID& parent, bool /*withBlock*/,
                                     CNOLObjectUID& /*out*/) {
    if (!resolveInput(parent, kinds::block(), USE_CHANGE))
        return false;
    return runDirect([&]() -> bool { notAvailable("createFub"); });
}

bool CNOLController::Impl::addMissingPorts(const CNOLObjectUID& uid) {
    if (!resolveInput(uid, kinds::any(), USE_CHANGE))
        return false;
    return runDirect([&]() -> bool { notAvailable("addMissingPorts"); });
}

bool CNOLController::Impl::canCreateBlock(const CNOLObjectUID& uid) {
    if (!resolveInput(uid, kinds::any(), USE_READ, true))
        return false;
    notAvailable("canCreateBlock");
}

bool CNOLController::Impl::deleteObjects(const UIDList& objects) {
    if (!resolveInputs(objects, kinds::any(), USE_CHANGE, nullptr))
        return false;
    CDoDeleteObjects operation(this, objects);
    return operation.run();
}

} // namespace NOL::NOLCTRL
