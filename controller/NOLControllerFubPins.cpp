// Pins of functional blocks: the pins a functional block gets from the signals connected to it.

#include "controller/NOLControllerImpl.h"
#include "controller/NOLControllerKinds.h"
#include "model/NOLDsgnFub.h"

namespace NOL::NOLCTRL {

// Only a functional block's pins are made from signals; every other instance has the pins of its symbol.
bool CNOLController::Impl::canCreatePin(const CNOLObjectUID& uid) {
    const DL::CNOLDsgnObj* object = resolveInput(uid, kinds::any(), USE_READ, true);
    return object && DL::CNOLDsgnFub::isType(object);
}

} // namespace NOL::NOLCTRL
