/*
 * Provides the native clipboard and movable-memory calls entirely in process, so they work without
 * Windows. Each global block is a heap SBlock whose handle is its own address; locking hands out
 * its byte buffer and unlocking does nothing. One function-static SClipboard, guarded by its
 * mutex, holds the format-to-block map, the open flag, the two refusal flags and a count of blocks
 * not yet freed. Emptying, replacing and resetting delete the blocks the clipboard owns and lower
 * that count to match.
 */
#include "gui/NativeClipboard.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace lt::gui::native {
namespace {

// A global block: its handle is the SBlock's address, and its size is the vector's length.
struct SBlock {
    std::vector<unsigned char> bytes;
};

struct SClipboard {
    std::mutex lock;
    // The clipboard's blocks by format; std::map keeps formats in ascending order, which
    // enumClipboardFormats relies on.
    std::map<UINT, MemoryHandle> formats;
    bool open = false;
    bool refuseOpen = false;
    bool refuseData = false;
    // Counts blocks made by globalAlloc and not yet deleted, whether the caller or the clipboard
    // holds them.
    int liveBlocks = 0;
};

// Built on first use and shared by every function here, so all clipboard state is process-wide.
SClipboard& clipboard() {
    static SClipboard instance;
    return instance;
}

// The caller holds c.lock; each held block is deleted and the count lowered by one per block
// before the entries are dropped.
void freeAll(SClipboard& c) {
    for (const auto& entry : c.formats) {
        delete static_cast<SBlock*>(entry.second);
        --c.liveBlocks;
    }
    c.formats.clear();
}

} // namespace

MemoryHandle globalAlloc(UINT flags, std::size_t size) {
    auto block = std::make_unique<SBlock>();
    // Bytes are zero only when memoryZeroInit is set; otherwise every byte is 0xCD.
    block->bytes.assign(size, (flags & memoryZeroInit) != 0 ? 0 : 0xCD);
    // The block is built before the lock is taken; only the counter needs the mutex.
    std::lock_guard<std::mutex> guard(clipboard().lock);
    ++clipboard().liveBlocks;
    return block.release();
}

// Locking takes no mutex and counts nothing; the pointer stays valid until the block is freed.
void* globalLock(MemoryHandle block) {
    return block != nullptr ? static_cast<SBlock*>(block)->bytes.data() : nullptr;
}

void globalUnlock(MemoryHandle) {}

std::size_t globalSize(MemoryHandle block) {
    return block != nullptr ? static_cast<SBlock*>(block)->bytes.size() : 0;
}

void globalFree(MemoryHandle block) {
    if (block == nullptr)
        return;
    delete static_cast<SBlock*>(block);
    std::lock_guard<std::mutex> guard(clipboard().lock);
    --clipboard().liveBlocks;
}

// The clipboard has no owner window, so a second open of this program succeeds as on Windows.
bool openClipboard() {
    SClipboard& c = clipboard();
    std::lock_guard<std::mutex> guard(c.lock);
    if (c.refuseOpen)
        return false;
    c.open = true;
    return true;
}

bool closeClipboard() {
    SClipboard& c = clipboard();
    std::lock_guard<std::mutex> guard(c.lock);
    // Closing succeeds only if the clipboard was open, so a second close answers false.
    const bool was = c.open;
    c.open = false;
    return was;
}

bool emptyClipboard() {
    SClipboard& c = clipboard();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!c.open)
        return false;
    freeAll(c);
    return true;
}

bool setClipboardData(UINT format, MemoryHandle block) {
    SClipboard& c = clipboard();
    std::lock_guard<std::mutex> guard(c.lock);
    // A null block is refused here too, and on any failure the caller keeps its block.
    if (!c.open || c.refuseData || block == nullptr)
        return false;
    auto& slot = c.formats[format];
    // Setting a format again deletes the block held before, unless it is the very block being set;
    // e.g. setting format 1 to A and then to B deletes A and lowers the count by one.
    if (slot != nullptr && slot != block) {
        delete static_cast<SBlock*>(slot);
        --c.liveBlocks;
    }
    slot = block;
    return true;
}

MemoryHandle getClipboardData(UINT format) {
    SClipboard& c = clipboard();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!c.open)
        return nullptr;
    const auto it = c.formats.find(format);
    return it == c.formats.end() ? nullptr : it->second;
}

bool isClipboardFormatAvailable(UINT format) {
    SClipboard& c = clipboard();
    std::lock_guard<std::mutex> guard(c.lock);
    // Unlike the other queries, this one answers without the clipboard being open.
    return c.formats.count(format) != 0;
}

UINT enumClipboardFormats(UINT format) {
    SClipboard& c = clipboard();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!c.open)
        return 0;
    // upper_bound gives the next larger format: with formats 1 and 13 held, 0 gives 1, 1 gives 13
    // and 13 gives 0.
    const auto it = c.formats.upper_bound(format);
    return it == c.formats.end() ? 0 : it->first;
}

namespace headless {

void refuseClipboardOpen(bool refuse) {
    std::lock_guard<std::mutex> guard(clipboard().lock);
    clipboard().refuseOpen = refuse;
}

void refuseClipboardData(bool refuse) {
    std::lock_guard<std::mutex> guard(clipboard().lock);
    clipboard().refuseData = refuse;
}

bool isClipboardOpen() {
    std::lock_guard<std::mutex> guard(clipboard().lock);
    return clipboard().open;
}

void resetClipboard() {
    SClipboard& c = clipboard();
    std::lock_guard<std::mutex> guard(c.lock);
    // Frees the held blocks even if the clipboard was never opened; blocks a caller still holds
    // keep counting.
    freeAll(c);
    c.open = false;
    c.refuseOpen = false;
    c.refuseData = false;
}

int liveBlocks() {
    std::lock_guard<std::mutex> guard(clipboard().lock);
    return clipboard().liveBlocks;
}

} // namespace headless
} // namespace lt::gui::native
