#include "grid/NOLGridMarkersHandler.h"

namespace NOL::GRIDCTRL {

bool CNOLGridMarkersHandler::provides(NGrid::KController&, int) {
    return false;
}

} // namespace NOL::GRIDCTRL
