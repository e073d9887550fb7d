// The editor switch, component import and forward state, removal,
// renaming, deletion, copy and paste, properties, and the removal and check primitives.

#include "controller/NOLControllerImpl.h"
#include "controller/NOLControllerKinds.h"
#include "datastore/NOLData.h"

namespace NOL::NOLCTRL {

bool CNOLController::Impl::setEditor(const CNOLObjectUID& block, DL::CNOLDsgnObj::enumEditorType type) {
    if (!resolveInput(block, kinds::block(), USE_CHANGE_ANY_EDITOR))
        return false;
    CSetEditor operation(this, block, type);
    return operation.run();
}

bool CNOLController::Impl::setEditorBody(const CNOLObjectUID& /*block*/, DL::CNOLDsgnObj::enumEditorType /*type*/) {
    notAvailable("setEditorBody");
}

bool CNOLController::Impl::expandArraySymbol(const CNOLObjectUID& /*symbol*/) {
    notAvailable("expandArraySymbol");
}

bool CNOLController::Impl::pasteObjectsBody(const CNOLObjectUID& /*target*/, bool /*expose*/, bool /*exposeFlag*/,
                                            UIDList& /*out*/) {
    notAvailable("pasteObjectsBody");
}

bool CNOLController::Impl::pasteInstance(const CNOLObjectUID& /*target*/, const CNOLObjectUID& /*definition*/,
                                         std::size_t /*record*/, CNOLObjectUID& /*out*/, bool /*expose*/,
                                         bool /*exposeFlag*/) {
    notAvailable("pasteInstance");
}

bool CNOLController::Impl::pasteDefinitionPins(const CNOLObjectUID& /*fubDefinition*/, std::size_t /*record*/) {
    notAvailable("pasteDefinitionPins");
}

bool CNOLController::Impl::applyBlockAttributes(const CNOLObjectUID& /*object*/,
                                                const std::map<std::string, std::string>& /*attributes*/,
                                                bool /*writeThrough*/) {
    notAvailable("applyBlockAttributes");
}

bool CNOLController::Impl::setInstanceForwardPCBState(const UIDList& instances, int /*state*/) {
    if (!resolveInputs(instances, kinds::instance(), USE_INSTANCE_PROPERTY, nullptr))
        return false;
    return runDirect([&]() -> bool { notAvailable("setInstanceForwardPCBState"); });
}

bool CNOLController::Impl::deleteObjects(const UIDList& objects) {
    if (!resolveInputs(objects, kinds::any(), USE_CHANGE, nullptr))
        return false;
    CDoDeleteObjects operation(this, objects);
    return operation.run();
}

bool CNOLController::Impl::copyObjects(const UIDList& objects) {
    if (!resolveInputs(objects, kinds::any(), USE_READ, nullptr))
        return false;
    return runDirect([&]() -> bool { notAvailable("copyObjects"); });
}

bool CNOLController::Impl::pasteObjects(const CNOLObjectUID& target, bool expose, bool exposeFlag, UIDList& out) {
    if (!resolveInput(target, kinds::block(), USE_CHANGE))
        return false;
    CDoPasteObjects operation(this, target, expose, exposeFlag, out);
    return operation.run();
}

bool CNOLController::Impl::canBeCopied(const CNOLObjectUID& uid) {
    if (!resolveInput(uid, kinds::any(), USE_READ, true))
        return false;
    notAvailable("canBeCopied");
}

bool CNOLController::Impl::importComponent(const std::string& library, const std::string& name,
                                           const std::string& unused, CNOLObjectUID& definition) {
    static_cast<void>(library);
    static_cast<void>(name);
    static_cast<void>(unused);
    static_cast<void>(definition);
    notAvailable("importComponent");
}

bool CNOLController::Impl::cutObjects(const UIDList& objects) {
    // What cannot be copied is still deleted: the whole selection goes.
    copyObjects(objects);
    return deleteObjects(objects);
}

} // namespace NOL::NOLCTRL
