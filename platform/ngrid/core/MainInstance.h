#pragma once

// The module the grid engine's user works in, handed over once at start-up (the engine DLL passes its own). One per
// process, since the core is a DLL of its own on Windows; the engine only keeps it and loads no resources from it.

#include "platform/WinTypes.h"
#include "platform/ngrid/core/NGridExport.h"

namespace NGrid {

NOL_NGRID_API void setMainInstance(HINSTANCE instance);
// Null until set.
NOL_NGRID_API HINSTANCE mainInstance();

} // namespace NGrid
