#include "grid/NOLGridBitmaps.h"

namespace NOL::GRIDCTRL {

// The engine library carries the bitmaps as resources (its resource script lists them).
int registerGridBitmaps() {
    return 0;
}

} // namespace NOL::GRIDCTRL
