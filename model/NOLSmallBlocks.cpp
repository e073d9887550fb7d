#include "model/NOLSmallBlocks.h"

#include <atomic>
#include <cassert>
#include <cstdint>
#include <mutex>
#include <new>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

#ifdef NOL_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#define NOL_POISON(at, size) ASAN_POISON_MEMORY_REGION(at, size)
#define NOL_UNPOISON(at, size) ASAN_UNPOISON_MEMORY_REGION(at, size)
#else
#define NOL_POISON(at, size) ((void)(at), (void)(size))
#define NOL_UNPOISON(at, size) ((void)(at), (void)(size))
#endif

namespace NOL::NOLDATALAYER {

namespace {

constexpr std::size_t kClasses = CNOLBlockPool::kLargest / CNOLBlockPool::kGrain;

// A chunk aligned to its size, or null when the system has no more memory.
void* mapChunk() {
    constexpr std::size_t size = CNOLBlockPool::kChunkSize;
#ifdef _WIN32
    // The system aligns to 64 KB only: find an aligned start inside a reservation twice the size, give the
    // reservation back and take the chunk at that start. Another thread may take the range in between; then again.
    for (int attempt = 0; attempt < 16; ++attempt) {
        void* probe = ::VirtualAlloc(nullptr, 2 * size, MEM_RESERVE, PAGE_NOACCESS);
        if (!probe)
            return nullptr;
        const auto first = reinterpret_cast<std::uintptr_t>(probe);
        const std::uintptr_t start = (first + size - 1) & ~(std::uintptr_t{size} - 1);
        ::VirtualFree(probe, 0, MEM_RELEASE);
        if (void* chunk =
                ::VirtualAlloc(reinterpret_cast<void*>(start), size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE))
            return chunk;
    }
    return nullptr;
#else
    // Twice the size, then the ends outside the aligned chunk go back.
    void* raw = ::mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto first = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t start = (first + size - 1) & ~(std::uintptr_t{size} - 1);
    if (start > first)
        ::munmap(raw, start - first);
    if (const std::uintptr_t tail = first + 2 * size - (start + size))
        ::munmap(reinterpret_cast<void*>(start + size), tail);
    // No large-page advice: on a virtual machine whose memory the host backs lazily, the first touch of a large page
    // zeroes 2 MB at once and took 30 ms or more, against under 1 ms for the chunk's 512 small pages, and a chunk is
    // touched block by block, so small pages also fault only where blocks are handed out.
    return reinterpret_cast<void*>(start);
#endif
}

void unmapChunk(void* chunk) {
#ifdef _WIN32
    ::VirtualFree(chunk, 0, MEM_RELEASE);
#else
    ::munmap(chunk, CNOLBlockPool::kChunkSize);
#endif
}

// Room for size bytes that the system provides page by page as they are first touched; null when it has no more.
void* mapLazily(std::size_t size) {
#ifdef _WIN32
    return ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
#else
    void* at = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return at == MAP_FAILED ? nullptr : at;
#endif
}

void unmapLazily(void* at, std::size_t size) {
#ifdef _WIN32
    (void)size;
    ::VirtualFree(at, 0, MEM_RELEASE);
#else
    ::munmap(at, size);
#endif
}

} // namespace

struct CNOLBlockPool::Impl {
    struct Chunk {
        Chunk* prev = nullptr; // among its class's chunks with room
        Chunk* next = nullptr; // there, or among the empty chunks
        Chunk* allPrev = nullptr;
        Chunk* allNext = nullptr;
        // The blocks given back, as offsets from the chunk's start, the last one given back on top. They are kept
        // apart from the blocks: a block given back is cold by the time it is handed out again, and a free list
        // linked through the blocks made every allocation wait for one to learn the next.
        std::uint32_t* freeOffsets = nullptr;
        char* bump = nullptr; // the first block never handed out
        std::uint32_t freeCount = 0;
        std::uint32_t inUse = 0;
        std::uint32_t blockSize = 0;
        bool hasRoomListed = false;

        char* begin() { return reinterpret_cast<char*>(this) + kHeader; }
        const char* end() const { return reinterpret_cast<const char*>(this) + kChunkSize; }
        bool full() const { return freeCount == 0 && bump + blockSize > end(); }
    };
    // The header takes the first cache line of the chunk; blocks follow.
    static constexpr std::size_t kHeader = (sizeof(Chunk) + 63) / 64 * 64;
    static_assert(kHeader == 64 && kHeader % kGrain == 0);
    static_assert(kChunkSize <= std::size_t{1} << 31, "block offsets are 32-bit");
    // A chunk's free offsets, room for as many as the chunk holds blocks of the smallest size. Only the part a
    // chunk's frees ever reach takes memory.
    static constexpr std::size_t kFreeOffsetsSize = (kChunkSize - kHeader) / kGrain * sizeof(std::uint32_t);

    // A lock held for a few instructions, almost never contended: a design is loaded and changed by one thread
    // at a time, so one atomic exchange to take it and a plain store to leave it beat a mutex's two atomics.
    class SpinLock {
    public:
        void lock() noexcept {
            while (m_taken.exchange(true, std::memory_order_acquire))
                while (m_taken.load(std::memory_order_relaxed))
                    std::this_thread::yield();
        }
        void unlock() noexcept { m_taken.store(false, std::memory_order_release); }

    private:
        std::atomic<bool> m_taken{false};
    };

    struct SizeClass {
        SpinLock lock;
        Chunk* withRoom = nullptr;
        std::size_t blocksInUse = 0;
    };

    static Chunk* chunkOf(void* block) {
        return reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(block) & ~(std::uintptr_t{kChunkSize} - 1));
    }

    static void link(SizeClass& sizeClass, Chunk* chunk) {
        chunk->prev = nullptr;
        chunk->next = sizeClass.withRoom;
        if (sizeClass.withRoom)
            sizeClass.withRoom->prev = chunk;
        sizeClass.withRoom = chunk;
        chunk->hasRoomListed = true;
    }
    static void unlink(SizeClass& sizeClass, Chunk* chunk) {
        if (chunk->prev)
            chunk->prev->next = chunk->next;
        else
            sizeClass.withRoom = chunk->next;
        if (chunk->next)
            chunk->next->prev = chunk->prev;
        chunk->prev = chunk->next = nullptr;
        chunk->hasRoomListed = false;
    }

    // An empty chunk set up for blocks of blockSize: one kept for reuse, or a new one. Null when the system has
    // no more memory.
    Chunk* takeChunk(std::size_t blockSize) {
        Chunk* chunk = nullptr;
        {
            const std::lock_guard<std::mutex> guard(chunksLock);
            if (empty) {
                chunk = empty;
                empty = chunk->next;
                --emptyCount;
            }
        }
        if (!chunk) {
            void* memory = mapChunk();
            if (!memory)
                return nullptr;
            assert(reinterpret_cast<std::uintptr_t>(memory) % kChunkSize == 0);
            void* offsets = mapLazily(kFreeOffsetsSize);
            if (!offsets) {
                unmapChunk(memory);
                return nullptr;
            }
            chunk = new (memory) Chunk;
            chunk->freeOffsets = static_cast<std::uint32_t*>(offsets);
            NOL_POISON(chunk->begin(), kChunkSize - kHeader);
            const std::lock_guard<std::mutex> guard(chunksLock);
            chunk->allNext = all;
            if (all)
                all->allPrev = chunk;
            all = chunk;
            ++chunkCount;
        }
        chunk->prev = chunk->next = nullptr;
        chunk->freeCount = 0;
        chunk->bump = chunk->begin();
        chunk->inUse = 0;
        chunk->blockSize = static_cast<std::uint32_t>(blockSize);
        return chunk;
    }

    void keepEmpty(Chunk* chunk) {
        NOL_POISON(chunk->begin(), kChunkSize - kHeader);
        const std::lock_guard<std::mutex> guard(chunksLock);
        chunk->next = empty;
        empty = chunk;
        ++emptyCount;
    }

    // Under chunksLock.
    void dropChunk(Chunk* chunk) {
        if (chunk->allPrev)
            chunk->allPrev->allNext = chunk->allNext;
        else
            all = chunk->allNext;
        if (chunk->allNext)
            chunk->allNext->allPrev = chunk->allPrev;
        --chunkCount;
        NOL_UNPOISON(chunk, kChunkSize);
        unmapLazily(chunk->freeOffsets, kFreeOffsetsSize);
        chunk->~Chunk();
        unmapChunk(chunk);
    }

    SizeClass classes[kClasses];
    mutable std::mutex chunksLock; // guards all, empty and the counts
    Chunk* all = nullptr;          // every chunk held, linked through allPrev/allNext
    Chunk* empty = nullptr;        // the empty ones kept for reuse, linked through next
    std::size_t chunkCount = 0;
    std::size_t emptyCount = 0;
};

CNOLBlockPool::CNOLBlockPool() : m_impl(std::make_unique<Impl>()) {}

CNOLBlockPool::~CNOLBlockPool() {
    const std::lock_guard<std::mutex> guard(m_impl->chunksLock);
    while (m_impl->all)
        m_impl->dropChunk(m_impl->all);
}

void* CNOLBlockPool::allocate(std::size_t size) {
    if (size > kLargest)
        return ::operator new(size);
    const std::size_t blockSize = blockSizeFor(size);
    const std::size_t index = blockSize / kGrain - 1;
    Impl::SizeClass& sizeClass = m_impl->classes[index];
    const std::lock_guard<Impl::SpinLock> guard(sizeClass.lock);
    Impl::Chunk* chunk = sizeClass.withRoom;
    if (!chunk) {
        chunk = m_impl->takeChunk(blockSize);
        if (!chunk)
            throw std::bad_alloc();
        Impl::link(sizeClass, chunk);
    }
    char* block;
    if (chunk->freeCount != 0) {
        block = reinterpret_cast<char*>(chunk) + chunk->freeOffsets[--chunk->freeCount];
        // The next block of this size is fetched now, for the caller to find it in cache when it writes there.
        if (chunk->freeCount != 0)
            __builtin_prefetch(reinterpret_cast<char*>(chunk) + chunk->freeOffsets[chunk->freeCount - 1], 1);
    } else {
        block = chunk->bump;
        chunk->bump += blockSize;
    }
    NOL_UNPOISON(block, blockSize);
    ++chunk->inUse;
    if (chunk->full())
        Impl::unlink(sizeClass, chunk);
    ++sizeClass.blocksInUse;
    return block;
}

void CNOLBlockPool::release(void* block, std::size_t size) noexcept {
    if (!block)
        return;
    if (size > kLargest) {
        ::operator delete(block);
        return;
    }
    Impl::Chunk* chunk = Impl::chunkOf(block);
    const std::size_t index = chunk->blockSize / kGrain - 1;
    assert(chunk->blockSize == blockSizeFor(size));
    Impl::SizeClass& sizeClass = m_impl->classes[index];
    const std::lock_guard<Impl::SpinLock> guard(sizeClass.lock);
    --sizeClass.blocksInUse;
    chunk->freeOffsets[chunk->freeCount++] =
        static_cast<std::uint32_t>(static_cast<char*>(block) - reinterpret_cast<char*>(chunk));
    NOL_POISON(block, chunk->blockSize);
    if (--chunk->inUse == 0) {
        // Empty: any size class may take it next.
        if (chunk->hasRoomListed)
            Impl::unlink(sizeClass, chunk);
        m_impl->keepEmpty(chunk);
    } else if (!chunk->hasRoomListed) {
        Impl::link(sizeClass, chunk);
    }
}

std::size_t CNOLBlockPool::releaseEmptyChunks() noexcept {
    const std::lock_guard<std::mutex> guard(m_impl->chunksLock);
    std::size_t released = 0;
    while (Impl::Chunk* chunk = m_impl->empty) {
        m_impl->empty = chunk->next;
        --m_impl->emptyCount;
        m_impl->dropChunk(chunk);
        ++released;
    }
    return released;
}

CNOLBlockPool::SUsage CNOLBlockPool::usage() const noexcept {
    SUsage out;
    for (std::size_t index = 0; index < kClasses; ++index) {
        Impl::SizeClass& sizeClass = m_impl->classes[index];
        const std::lock_guard<Impl::SpinLock> guard(sizeClass.lock);
        out.blocksInUse += sizeClass.blocksInUse;
        out.bytesInUse += sizeClass.blocksInUse * (index + 1) * kGrain;
    }
    const std::lock_guard<std::mutex> guard(m_impl->chunksLock);
    out.chunks = m_impl->chunkCount;
    out.emptyChunks = m_impl->emptyCount;
    return out;
}

// ---- the process's pool ----------------------------------------------------------------------------------------

namespace {

// Never destroyed: design objects may be freed by other static destructors at exit.
CNOLBlockPool& processPool() {
    static CNOLBlockPool* const pool = new CNOLBlockPool;
    return *pool;
}

} // namespace

void* CNOLSmallBlocks::allocate(std::size_t size) {
    return kPooled ? processPool().allocate(size) : ::operator new(size);
}

void CNOLSmallBlocks::release(void* block, std::size_t size) noexcept {
    if (kPooled)
        processPool().release(block, size);
    else
        ::operator delete(block);
}

CNOLBlockPool::SUsage CNOLSmallBlocks::usage() noexcept {
    return kPooled ? processPool().usage() : CNOLBlockPool::SUsage{};
}

} // namespace NOL::NOLDATALAYER
