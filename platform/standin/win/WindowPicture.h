#pragma once

// Windows only. A picture of a window's client area and its visible descendants, drawn by the windows themselves:
// WM_PRINTCLIENT to the window and to each visible descendant, parents before children, each into a memory context
// of its own client area and copied in at its offset, clipped to its ancestors' client areas. (The system's WM_PRINT
// draws no child windows here, and a window's pixels on the screen need not be kept.)

#include "platform/standin/Bitmap.h"

#include <string>
#include <windows.h>

namespace Standin {

// False with the reason when the window has no client area or the picture cannot be made.
bool pictureOfWindow(HWND window, SBitmap& picture, std::string& error);

} // namespace Standin
