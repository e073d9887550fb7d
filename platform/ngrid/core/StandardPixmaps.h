#pragma once

// The engine's standard pictures, its answer to 92 when no source gives one: 9 by 9, black shapes (boxes white
// inside) each with a mask, so that only the shape is drawn.
//   0 a solid triangle pointing down, 1 the same pointing right, 2 a minus, 3 a plus, 4 a box with a plus, 5 a box
//   with a minus, 6 an empty check box, 7 a ticked check box.

#include "platform/ngrid/core/NGridExport.h"
#include "platform/ngrid/core/Variant.h"

namespace NGrid {

constexpr int kStandardPixmapSize = 9;

// Made once per process; null for a value outside the enumeration.
NOL_NGRID_API TPixmapPtr standardPixmap(int which);

} // namespace NGrid
