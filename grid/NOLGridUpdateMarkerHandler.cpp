#include "grid/NOLGridUpdateMarkerHandler.h"

namespace NOL::GRIDCTRL {

bool CNOLGridUpdateMarkerHandler::provides(NGrid::KController&, int) {
    return false;
}

} // namespace NOL::GRIDCTRL
