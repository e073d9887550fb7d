#pragma once

// Blocks for the clipboard tests: made from bytes through the GUI layer's boundary, and read back as text the way a
// paste reads them (up to the first NUL, never past the block's size).

#include "gui/NativeClipboard.h"
#include "platform/WinTypes.h"

#include <cstring>
#include <string>
#include <string_view>

namespace NOL::TEST {

inline HGLOBAL shareBlock(std::string_view bytes) {
    namespace native = lt::gui::native;
    const HGLOBAL block = native::globalAlloc(native::memoryMoveable | native::memoryShare, bytes.size());
    if (void* target = native::globalLock(block)) {
        std::memcpy(target, bytes.data(), bytes.size());
        native::globalUnlock(block);
    }
    return block;
}

// The block's text, and the block freed.
inline std::string takeBlockText(HGLOBAL block) {
    namespace native = lt::gui::native;
    std::string text;
    if (const auto* bytes = static_cast<const char*>(native::globalLock(block))) {
        const std::size_t size = native::globalSize(block);
        const void* end = std::memchr(bytes, '\0', size);
        text.assign(bytes, end != nullptr ? static_cast<const char*>(end) - bytes : size);
        native::globalUnlock(block);
    }
    native::globalFree(block);
    return text;
}

} // namespace NOL::TEST
