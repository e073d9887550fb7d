/*
 * Forwards each clipboard and global-memory call of the native layer one to one to Win32, turning
 * BOOL results into bool, and opens the clipboard with no owner window. The memory wrappers take a
 * null block and then do nothing, answering null or 0.
 */
#include "gui/NativeClipboard.h"

namespace lt::gui::native {

MemoryHandle globalAlloc(UINT flags, std::size_t size) {
    return GlobalAlloc(flags, size);
}

void* globalLock(MemoryHandle block) {
    return block != nullptr ? GlobalLock(block) : nullptr;
}

void globalUnlock(MemoryHandle block) {
    if (block != nullptr)
        GlobalUnlock(block);
}

std::size_t globalSize(MemoryHandle block) {
    return block != nullptr ? GlobalSize(block) : 0;
}

void globalFree(MemoryHandle block) {
    if (block != nullptr)
        GlobalFree(block);
}

bool openClipboard() {
    return OpenClipboard(nullptr) != FALSE;
}

bool closeClipboard() {
    return CloseClipboard() != FALSE;
}

bool emptyClipboard() {
    return EmptyClipboard() != FALSE;
}

bool setClipboardData(UINT format, MemoryHandle block) {
    // Success is any non-null handle from SetClipboardData.
    return SetClipboardData(format, block) != nullptr;
}

MemoryHandle getClipboardData(UINT format) {
    return GetClipboardData(format);
}

bool isClipboardFormatAvailable(UINT format) {
    return IsClipboardFormatAvailable(format) != FALSE;
}

UINT enumClipboardFormats(UINT format) {
    // Win32 answers 0 both at the end of the list and on error.
    return EnumClipboardFormats(format);
}

} // namespace lt::gui::native
