#pragma once

#include "gui/GuiExport.h"
#include "platform/WinTypes.h"

#include <cstddef>

// The clipboard half of the layer's boundary with the native system, and the movable global memory that the
// clipboard and OLE pass around. The Windows build calls Win32 (the clipboard is opened without an owner window);
// the headless build keeps the clipboard in memory: its formats with their blocks, whether it is open, and whether
// it was told to refuse opening or taking data, so that the failure paths run natively too.
namespace lt::gui::native {

using MemoryHandle = void*;

constexpr UINT clipboardText = 1;         // CF_TEXT
constexpr UINT clipboardBitmap = 2;       // CF_BITMAP
constexpr UINT clipboardUnicodeText = 13; // CF_UNICODETEXT
constexpr UINT memoryMoveable = 0x0002;   // GMEM_MOVEABLE
constexpr UINT memoryZeroInit = 0x0040;   // GMEM_ZEROINIT
constexpr UINT memoryShare = 0x2000;      // GMEM_SHARE

// Null when the memory cannot be had.
NOL_GUI_API MemoryHandle globalAlloc(UINT flags, std::size_t size);
NOL_GUI_API void* globalLock(MemoryHandle block);
NOL_GUI_API void globalUnlock(MemoryHandle block);
// The block's size in bytes; 0 for no block.
NOL_GUI_API std::size_t globalSize(MemoryHandle block);
NOL_GUI_API void globalFree(MemoryHandle block);

NOL_GUI_API bool openClipboard();
NOL_GUI_API bool closeClipboard();
// Needs the clipboard open; frees the blocks it held.
NOL_GUI_API bool emptyClipboard();
// Needs the clipboard open; on success the clipboard owns the block, on failure the caller still does.
NOL_GUI_API bool setClipboardData(UINT format, MemoryHandle block);
// Needs the clipboard open; the block stays the clipboard's.
NOL_GUI_API MemoryHandle getClipboardData(UINT format);
NOL_GUI_API bool isClipboardFormatAvailable(UINT format);
// The format after the given one (0: the first); 0 at the end.
NOL_GUI_API UINT enumClipboardFormats(UINT format);

} // namespace lt::gui::native

#ifndef _WIN32
namespace lt::gui::native::headless {

// While set, opening the clipboard (or putting data on it) fails as when another program holds it.
NOL_GUI_API void refuseClipboardOpen(bool refuse);
NOL_GUI_API void refuseClipboardData(bool refuse);
// Whether the clipboard is open now, whoever opened it.
NOL_GUI_API bool isClipboardOpen();
// Empties the clipboard and clears the refusals.
NOL_GUI_API void resetClipboard();
// How many global blocks are allocated and not freed.
NOL_GUI_API int liveBlocks();

} // namespace lt::gui::native::headless
#endif
