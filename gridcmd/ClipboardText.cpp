#include "gridcmd/ClipboardStream.h"

#include "gui/NativeClipboard.h"
#include "platform/mfc/OleClipboard.h"

#include <cstring>

// The system clipboard's plain text, through the framework's OLE data source and data object; the blocks are the
// GUI layer's global memory. No Win32 call here: the framework and the GUI layer translate.
namespace NOL::NOLClipboard {

namespace native = lt::gui::native;

bool putClipboardText(const std::string& text) {
    if (text.empty())
        return false;
    native::MemoryHandle block = native::globalAlloc(native::memoryMoveable | native::memoryShare, text.size() + 1);
    if (!block)
        return false;
    auto* bytes = static_cast<char*>(native::globalLock(block));
    if (!bytes) {
        native::globalFree(block);
        return false;
    }
    std::memcpy(bytes, text.c_str(), text.size() + 1);
    native::globalUnlock(block);
    COleDataSource source;
    // From here on the source owns the block and frees it when the clipboard refuses it.
    if (!source.CacheGlobalData(CF_TEXT, block)) {
        native::globalFree(block);
        return false;
    }
    return source.SetClipboard() != FALSE;
}

bool getClipboardText(std::string& text) {
    COleDataObject data;
    if (!data.AttachClipboard() || !data.IsDataAvailable(CF_TEXT))
        return false;
    native::MemoryHandle block = data.GetGlobalData(CF_TEXT);
    if (!block)
        return false;
    const std::size_t size = native::globalSize(block);
    const auto* bytes = static_cast<const char*>(native::globalLock(block));
    if (!bytes) {
        native::globalFree(block);
        return false;
    }
    // Another program may leave the block without its NUL: the text then ends with the block.
    const void* nul = std::memchr(bytes, 0, size);
    text.assign(bytes, nul ? static_cast<const char*>(nul) : bytes + size);
    native::globalUnlock(block);
    native::globalFree(block);
    return true;
}

bool isClipboardTextAvailable() {
    COleDataObject data;
    return data.AttachClipboard() && data.IsDataAvailable(CF_TEXT);
}

} // namespace NOL::NOLClipboard
