/*
 * Holds the clipboard helpers that both builds share, together with the data source's block cache.
 * copyBlock duplicates a block for readers. The source keeps one block per format until
 * SetClipboard hands the blocks over or the destructor frees those left.
 */
#include "platform/mfc/OleClipboard.h"

#include "gui/NativeClipboard.h"
#include "platform/mfc/Failure.h"
#include "platform/mfc/OleClipboardShared.h"

#include <algorithm>
#include <cstring>

namespace native = lt::gui::native;

namespace Mfc::clipboard {

HGLOBAL copyBlock(HGLOBAL block) noexcept {
    const auto* bytes = static_cast<const unsigned char*>(native::globalLock(block));
    if (bytes == nullptr)
        return nullptr;
    const std::size_t size = native::globalSize(block);
    // The new block is zero-initialised and at least one byte long, so a zero-size block copies as
    // a single NUL.
    const HGLOBAL copy = native::globalAlloc(native::memoryMoveable | native::memoryZeroInit | native::memoryShare,
                                             std::max<std::size_t>(size, 1));
    void* target = copy != nullptr ? native::globalLock(copy) : nullptr;
    if (target != nullptr) {
        if (size > 0)
            std::memcpy(target, bytes, size);
        native::globalUnlock(copy);
    }
    native::globalUnlock(block);
    // The source block is unlocked on every path. When the copy cannot be allocated or locked, the
    // new block is freed and null is answered.
    if (target == nullptr) {
        native::globalFree(copy);
        return nullptr;
    }
    return copy;
}

void report(std::string_view what) noexcept {
    reportFailure("clipboard", what);
}

} // namespace Mfc::clipboard

COleDataSource::~COleDataSource() {
    freeCache();
}

BOOL COleDataSource::CacheGlobalData(CLIPFORMAT format, HGLOBAL block) noexcept {
    if (block == nullptr)
        return FALSE;
    try {
        const auto held =
            std::find_if(m_cache.begin(), m_cache.end(), [&](const auto& entry) { return entry.first == format; });
        if (held != m_cache.end()) {
            // Replacing a format frees the old block, unless the caller offers the same block
            // again; freeing it then would free the very block being kept.
            if (held->second != block)
                native::globalFree(held->second);
            held->second = block;
        } else {
            // Only this growth can throw. The block is then not recorded and stays the caller's.
            m_cache.emplace_back(format, block);
        }
        return TRUE;
    } catch (...) {
        Mfc::clipboard::report("no memory to offer a block");
        return FALSE;
    }
}

void COleDataSource::freeCache() noexcept {
    for (const auto& entry : m_cache)
        native::globalFree(entry.second);
    m_cache.clear();
}

COleDataObject::~COleDataObject() {
    Release();
}
