#pragma once

// The heap of the design objects. A loaded block makes hundreds of thousands of small objects (a pin is four of
// them); the general heap spreads them over its free lists and pays a header for each. Here each size class of up
// to kLargest bytes takes its blocks from chunks of its own, one after the other, so that an object and the parts
// made with it lie together, and a load asks the system for a few large chunks instead of many pages one by one.

#include <cstddef>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#define NOL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NOL_ADDRESS_SANITIZER 1
#endif
#endif

namespace NOL::NOLDATALAYER {

// Blocks of up to kLargest bytes carved from aligned chunks; the chunk of a block is found from its address.
// Thread-safe. A chunk that empties is kept for any size class to reuse, as the runtime heap keeps what it is given
// back, until releaseEmptyChunks gives it to the system; destroying the pool gives back every chunk, so no block
// may outlive it.
class CNOLBlockPool {
public:
    // Larger requests go to the global heap.
    static constexpr std::size_t kLargest = 256;
    // Block sizes are multiples of this, which is also the alignment of every block.
    static constexpr std::size_t kGrain = 16;
    // The size and alignment of a chunk.
    static constexpr std::size_t kChunkSize = std::size_t{2} << 20;

    struct SUsage {
        std::size_t blocksInUse = 0;
        std::size_t bytesInUse = 0;  // the blocks' sizes, their size classes
        std::size_t chunks = 0;      // held from the system, empty ones included
        std::size_t emptyChunks = 0; // held for reuse, with no block in use
    };

    CNOLBlockPool();
    ~CNOLBlockPool();
    CNOLBlockPool(const CNOLBlockPool&) = delete;
    CNOLBlockPool& operator=(const CNOLBlockPool&) = delete;

    // The size of the blocks a request of size bytes (at most kLargest) gets: its size class.
    static constexpr std::size_t blockSizeFor(std::size_t size) noexcept {
        return size == 0 ? kGrain : (size + kGrain - 1) / kGrain * kGrain;
    }

    // A block of at least size bytes, aligned to kGrain; throws std::bad_alloc when the system has no more memory.
    void* allocate(std::size_t size);
    // Gives back a block that allocate(size) of this pool returned, with the same size.
    void release(void* block, std::size_t size) noexcept;
    // Gives the chunks with no block in use back to the system; how many it gave back.
    std::size_t releaseEmptyChunks() noexcept;
    SUsage usage() const noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The process's pool of design objects. In builds with the address sanitizer every block comes from the global
// heap instead, so that the sanitizer watches each object on its own.
class CNOLSmallBlocks {
public:
#ifdef NOL_ADDRESS_SANITIZER
    static constexpr bool kPooled = false;
#else
    static constexpr bool kPooled = true;
#endif

    static void* allocate(std::size_t size);
    static void release(void* block, std::size_t size) noexcept;
    static CNOLBlockPool::SUsage usage() noexcept;
    // The bytes a block asked for with size holds: its size class where pooled, else size itself. A caller may
    // ask for that much and use all of it.
    static constexpr std::size_t roomFor(std::size_t size) noexcept {
        return !kPooled || size > CNOLBlockPool::kLargest ? size : CNOLBlockPool::blockSizeFor(size);
    }
};

// A base that makes a class's objects live in the process's pool. The sized delete gets the size of the object's
// own type, through a virtual destructor where the class has one.
struct CNOLSmallObject {
    static void* operator new(std::size_t size) { return CNOLSmallBlocks::allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { CNOLSmallBlocks::release(block, size); }
};

// An allocator for node containers of the design's records (std::map, std::set): their nodes come from the
// process's pool like the objects they index.
template <class T>
struct CNOLSmallAllocator {
    static_assert(alignof(T) <= CNOLBlockPool::kGrain, "pool blocks are aligned to kGrain only");
    using value_type = T;

    CNOLSmallAllocator() noexcept = default;
    template <class U>
    CNOLSmallAllocator(const CNOLSmallAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(CNOLSmallBlocks::allocate(n * sizeof(T))); }
    void deallocate(T* block, std::size_t n) noexcept { CNOLSmallBlocks::release(block, n * sizeof(T)); }
    template <class U>
    bool operator==(const CNOLSmallAllocator<U>&) const noexcept {
        return true;
    }
};

} // namespace NOL::NOLDATALAYER
