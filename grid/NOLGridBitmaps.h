#pragma once

#include <array>

namespace NOL::GRIDCTRL {

// A bitmap resource of the grid and the size its picture has.
struct SNOLGridBitmap {
    int id;
    int width;
    int height;
};

inline constexpr std::array gridBitmaps = {
#define NOL_GRID_BITMAP(id, width, height) SNOLGridBitmap{id, width, height},
#include "grid/NOLGridBitmapList.h"
#undef NOL_GRID_BITMAP
};

// Makes the grid's bitmaps loadable from the module the GUI layer loads resources from. The Windows build compiles
// them into the engine library, so there it does nothing; the headless system gets them from the copies embedded
// at configure time. Returns how many bitmaps are loadable from this function's work (0 on Windows).
int registerGridBitmaps();

} // namespace NOL::GRIDCTRL
