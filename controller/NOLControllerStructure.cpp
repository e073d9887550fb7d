// Deleting a selection.

#include "controller/NOLControllerImpl.h"
#include "controller/NOLControllerKinds.h"
#include "datastore/NOLData.h"

namespace NOL::NOLCTRL {

// Every UID must resolve, of any kind, as a change target; if one does not, the call returns false
// before CDoDeleteObjects deletes anything.
bool CNOLController::Impl::deleteObjects(const UIDList& objects) {
    if (!resolveInputs(objects, kinds::any(), USE_CHANGE, nullptr))
        return false;
    CDoDeleteObjects operation(this, objects);
    return operation.run();
}

} // namespace NOL::NOLCTRL
