// Exposing pins, re-levelling, connecting signals to functional blocks, placing and moving instances, reusing
// blocks and replacing symbols.

#include "controller/NOLControllerImpl.h"
#include "controller/NOLControllerKinds.h"
#include "datastore/NOLData.h"

namespace NOL::NOLCTRL {

// Refuses anything but a changeable instance, with one warning, then runs the two-phase operation:
// a dry run finds the records exposeComponentPinsBody touches, they are locked, and the body runs
// for real.
bool CNOLController::Impl::exposeComponentPins(const CNOLObjectUID& component, bool usePinNames) {
    if (!resolveInput(component, kinds::instance(), USE_CHANGE))
        return false;
    CExposeComponentPins operation(this, component, usePinNames);
    return operation.run();
}

// No identity is checked here; the operation keeps references to all four arguments, which stay
// alive because it is built and run within this call.
bool CNOLController::Impl::exposeExComponentsPins(
    const std::map<CNOLObjectUID, SNOLExExPrimaryPin>& primary, const std::map<CNOLObjectUID, UIDList>& frozen,
    const std::map<CNOLObjectUID, std::vector<SNOLExExDynamicPin>>& dynamic, const std::string& busCommand) {
    CExposeExComponentsPins operation(this, primary, frozen, dynamic, busCommand);
    return operation.run();
}

bool CNOLController::Impl::doReLeveling(const UIDList& objects, const CNOLObjectUID& block, const std::string& name,
                                        CNOLObjectUID& out) {
    // The objects may be of any kind but must each be changeable, and the target must be a
    // changeable block.
    if (!resolveInputs(objects, kinds::any(), USE_CHANGE, nullptr) || !resolveInput(block, kinds::block(), USE_CHANGE))
        return false;
    CDoReLeveling operation(this, objects, block, name, out);
    return operation.run();
}

bool CNOLController::Impl::putComponentOnBlock(const std::string& name, const CNOLObjectUID& block,
                                               const CNOLObjectUID& definition, CNOLObjectUID& out, bool expose,
                                               bool usePinNames) {
    // The definition is only read, so the editor check for changes does not apply to it; the block
    // must be changeable.
    if (!resolveInput(block, kinds::block(), USE_CHANGE) || !resolveInput(definition, kinds::definition(), USE_READ))
        return false;
    CPutComponent operation(this, name, block, definition, out, expose, usePinNames);
    return operation.run();
}

} // namespace NOL::NOLCTRL
