#include "grid/NOLGridDataCmdHandler.h"

namespace NOL::GRIDCTRL {

bool CNOLGridDataCmdHandler::provides(NGrid::KController&, int) {
    return false;
}

} // namespace NOL::GRIDCTRL
