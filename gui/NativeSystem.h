#pragma once

#include "gui/GuiExport.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <string>

// The system half of the layer's boundary with the native window system: bitmaps on memory device contexts with
// their pixels and blits, cursors and the pointer, module file names, system metrics and the start of the common
// controls and OLE. The Windows build calls Win32; the headless build keeps bitmaps as pixels in memory, cursors as
// entries of a table, the pointer where it was last put, and resources in a table the program registers.
namespace lt::gui::native {

// Width and height of a bitmap.
struct NOL_GUI_API SBitmapSize {
    int width = 0;
    int height = 0;
};

// A memory device context compatible with the screen; null when the system refuses.
NOL_GUI_API HDC createMemoryDC();
// Deletes a memory device context; a null one is left alone.
NOL_GUI_API void deleteDC(HDC dc);
// A bitmap compatible with the screen, or with one bit a pixel; null when the system refuses (a size that is not
// positive included). Its pixels are not set.
NOL_GUI_API HBITMAP createBitmap(int width, int height, bool monochrome);
// The bitmap resource of that id in the module; null when there is none.
NOL_GUI_API HBITMAP loadBitmap(HINSTANCE module, int id);
NOL_GUI_API SBitmapSize bitmapSize(HBITMAP bitmap);
// Selects the bitmap into the memory context; answers the bitmap selected before.
NOL_GUI_API HBITMAP selectBitmap(HDC dc, HBITMAP bitmap);

// Pixels in device units; a point outside the bitmap reads CLR_INVALID and is not set. One-bit bitmaps hold black
// and white: a colour is set as the nearer of the two.
NOL_GUI_API COLORREF getPixel(HDC dc, int x, int y);
NOL_GUI_API void setPixel(HDC dc, int x, int y, COLORREF color);
// The colours a blit between one-bit and colour bitmaps maps by: from colour to one bit, source pixels of the
// source's background colour become white, all others black; from one bit to colour, white becomes the
// destination's background colour and black its text colour. Each answers the colour it replaces.
NOL_GUI_API COLORREF setBkColor(HDC dc, COLORREF color);
NOL_GUI_API COLORREF setTextColor(HDC dc, COLORREF color);
// A blit by a ternary raster code in device units.
NOL_GUI_API bool bitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                        DWORD code);
// A pattern fill with a solid colour by a ternary raster code in device units.
NOL_GUI_API bool fillSolid(HDC dc, int x, int y, int width, int height, COLORREF color, DWORD code);

// The shared system cursor of an IDC_ number; such cursors are never destroyed.
NOL_GUI_API HCURSOR loadSystemCursor(int id);
// The cursor resource of that id in the module; null when there is none.
NOL_GUI_API HCURSOR loadCursor(HINSTANCE module, int id);
// Shows the cursor (null hides the pointer); answers the cursor shown before.
NOL_GUI_API HCURSOR setCursor(HCURSOR cursor);
NOL_GUI_API HCURSOR currentCursor();
// The pointer in screen coordinates.
NOL_GUI_API bool cursorPos(int& x, int& y);
NOL_GUI_API void setCursorPos(int x, int y);

// The file of the module; empty when it cannot be found.
NOL_GUI_API std::string moduleFileName(HINSTANCE module);
NOL_GUI_API int systemMetric(int index);

// Starts the common controls and OLE on this thread; true when OLE was started here and must be stopped by
// stopOle.
NOL_GUI_API bool startControlsAndOle();
NOL_GUI_API void stopOle();

} // namespace lt::gui::native
