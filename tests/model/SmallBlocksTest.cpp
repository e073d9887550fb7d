#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLSmallBlocks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <vector>

namespace NOL::TEST::SmallBlocksTest {

using namespace NOL::NOLDATALAYER;

namespace {

struct Held {
    unsigned char* at;
    std::size_t size;
    unsigned char mark;
};

// Fills a block with its own mark, so that two blocks sharing a byte show up when either is checked.
Held take(CNOLBlockPool& pool, std::size_t size, unsigned char mark) {
    auto* at = static_cast<unsigned char*>(pool.allocate(size));
    std::memset(at, mark, size);
    return Held{at, size, mark};
}

bool intact(const Held& held) {
    return std::all_of(held.at, held.at + held.size, [&](unsigned char b) { return b == held.mark; });
}

// Every size up to the largest pooled one, a few times over, and a couple the pool hands to the global heap.
std::vector<std::size_t> mixedSizes() {
    std::vector<std::size_t> sizes;
    for (int round = 0; round < 40; ++round)
        for (std::size_t size = 1; size <= CNOLBlockPool::kLargest; size += 7)
            sizes.push_back(size);
    sizes.push_back(CNOLBlockPool::kLargest + 1);
    sizes.push_back(4096);
    return sizes;
}

} // namespace

TEST(SmallBlocks, BlocksOfEverySizeAreAlignedAndKeepTheirOwnBytes) {
    CNOLBlockPool pool;
    std::vector<Held> held;
    unsigned char mark = 1;
    for (const std::size_t size : mixedSizes()) {
        held.push_back(take(pool, size, mark));
        mark = static_cast<unsigned char>(mark % 250 + 1);
    }
    for (const Held& h : held) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(h.at) % CNOLBlockPool::kGrain, 0u) << h.size;
        EXPECT_TRUE(intact(h)) << "a block of " << h.size << " bytes was overwritten";
    }
    const std::size_t pooled = held.size() - 2;
    EXPECT_EQ(pool.usage().blocksInUse, pooled);
    for (const Held& h : held)
        pool.release(h.at, h.size);
    const CNOLBlockPool::SUsage after = pool.usage();
    EXPECT_EQ(after.blocksInUse, 0u);
    EXPECT_EQ(after.bytesInUse, 0u);
    EXPECT_EQ(after.emptyChunks, after.chunks) << "every chunk is empty once its blocks are back";
}

TEST(SmallBlocks, ABlockGivenBackIsTheNextOneOfItsSize) {
    CNOLBlockPool pool;
    void* first = pool.allocate(40);
    void* second = pool.allocate(48); // the same 48-byte class
    pool.release(first, 40);
    EXPECT_EQ(pool.allocate(33), first);
    EXPECT_NE(pool.allocate(48), second);
    EXPECT_EQ(pool.usage().blocksInUse, 3u);
    EXPECT_EQ(pool.usage().bytesInUse, 3u * 48);
}

TEST(SmallBlocks, AnEmptiedChunkServesAnotherSizeAndCanGoBackToTheSystem) {
    CNOLBlockPool pool;
    void* small = pool.allocate(16);
    ASSERT_EQ(pool.usage().chunks, 1u);
    pool.release(small, 16);
    EXPECT_EQ(pool.usage().emptyChunks, 1u);

    void* large = pool.allocate(200);
    EXPECT_EQ(pool.usage().chunks, 1u) << "the empty chunk is taken again, not a new one";
    EXPECT_EQ(pool.usage().emptyChunks, 0u);
    EXPECT_EQ(pool.releaseEmptyChunks(), 0u) << "a chunk in use stays";
    pool.release(large, 200);

    EXPECT_EQ(pool.releaseEmptyChunks(), 1u);
    EXPECT_EQ(pool.usage().chunks, 0u);
    void* again = pool.allocate(16);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(pool.usage().chunks, 1u);
    pool.release(again, 16);
}

// More blocks than a chunk holds, given back in random order: the chunks fill, refill from what came back, and
// end empty, with no block handed out twice.
TEST(SmallBlocks, BlocksSpreadOverChunksAndComeBackInAnyOrder) {
    CNOLBlockPool pool;
    constexpr std::size_t size = CNOLBlockPool::kLargest;
    const std::size_t count = 3 * CNOLBlockPool::kChunkSize / size;
    std::vector<Held> held;
    for (std::size_t i = 0; i < count; ++i)
        held.push_back(take(pool, size, static_cast<unsigned char>(i % 251 + 1)));
    EXPECT_GE(pool.usage().chunks, 4u);
    std::mt19937 random(11);
    std::shuffle(held.begin(), held.end(), random);
    // Half back, half again, then all back.
    for (std::size_t i = 0; i < count / 2; ++i)
        pool.release(held[i].at, size);
    for (std::size_t i = 0; i < count / 2; ++i)
        held[i] = take(pool, size, static_cast<unsigned char>(i % 13 + 1));
    std::vector<unsigned char*> addresses;
    for (const Held& h : held) {
        EXPECT_TRUE(intact(h));
        addresses.push_back(h.at);
    }
    std::sort(addresses.begin(), addresses.end());
    EXPECT_EQ(std::adjacent_find(addresses.begin(), addresses.end()), addresses.end()) << "a block handed out twice";
    for (const Held& h : held)
        pool.release(h.at, size);
    EXPECT_EQ(pool.usage().blocksInUse, 0u);
    EXPECT_EQ(pool.usage().emptyChunks, pool.usage().chunks);
}

// Chunks filled with one size, given back in random order so that they empty, then filled with another: the new
// size gets the emptied chunks, with nothing left over from the blocks the first size gave back.
TEST(SmallBlocks, ChunksEmptiedByOneSizeAreFilledAfreshByAnother) {
    struct Case {
        std::size_t first;
        std::size_t then;
    };
    for (const Case c : {Case{16, 256}, Case{256, 16}, Case{48, 64}, Case{208, 208}}) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.then);
        CNOLBlockPool pool;
        std::vector<Held> held;
        for (std::size_t i = 0; i < 2 * CNOLBlockPool::kChunkSize / c.first; ++i)
            held.push_back(take(pool, c.first, static_cast<unsigned char>(i % 251 + 1)));
        const std::size_t chunks = pool.usage().chunks;
        std::mt19937 random(static_cast<unsigned>(c.first));
        std::shuffle(held.begin(), held.end(), random);
        // Every other block back first, so that each chunk lists blocks given back before it empties.
        for (std::size_t i = 0; i < held.size(); i += 2)
            pool.release(held[i].at, c.first);
        for (std::size_t i = 1; i < held.size(); i += 2)
            pool.release(held[i].at, c.first);
        ASSERT_EQ(pool.usage().emptyChunks, chunks);

        held.clear();
        const std::size_t count = (chunks - 1) * CNOLBlockPool::kChunkSize / c.then;
        for (std::size_t i = 0; i < count; ++i)
            held.push_back(take(pool, c.then, static_cast<unsigned char>(i % 13 + 1)));
        EXPECT_LE(pool.usage().chunks, chunks) << "the emptied chunks are taken before new ones";
        std::vector<unsigned char*> addresses;
        for (const Held& h : held) {
            EXPECT_TRUE(intact(h));
            addresses.push_back(h.at);
        }
        std::sort(addresses.begin(), addresses.end());
        EXPECT_EQ(std::adjacent_find(addresses.begin(), addresses.end()), addresses.end())
            << "a block handed out twice";
        for (std::size_t i = 1; i < addresses.size(); ++i)
            ASSERT_GE(static_cast<std::size_t>(addresses[i] - addresses[i - 1]), c.then) << "blocks overlap";
        for (const Held& h : held)
            pool.release(h.at, c.then);
        EXPECT_EQ(pool.usage().blocksInUse, 0u);
        EXPECT_EQ(pool.usage().emptyChunks, pool.usage().chunks);
    }
}

TEST(SmallBlocks, ThreadsTakeAndGiveBackAtOnce) {
    CNOLBlockPool pool;
    std::vector<std::thread> threads;
    std::vector<int> ok(4, 1);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&pool, &ok, t] {
            std::mt19937 random(static_cast<unsigned>(t));
            std::vector<Held> held;
            for (int i = 0; i < 20000; ++i) {
                if (!held.empty() && random() % 3 == 0) {
                    const std::size_t at = random() % held.size();
                    if (!intact(held[at]))
                        ok[static_cast<std::size_t>(t)] = 0;
                    pool.release(held[at].at, held[at].size);
                    held[at] = held.back();
                    held.pop_back();
                } else {
                    held.push_back(take(pool, random() % CNOLBlockPool::kLargest + 1,
                                        static_cast<unsigned char>(t * 50 + i % 50 + 1)));
                }
            }
            for (const Held& h : held) {
                if (!intact(h))
                    ok[static_cast<std::size_t>(t)] = 0;
                pool.release(h.at, h.size);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(ok, std::vector<int>(4, 1)) << "a thread found its block changed by another";
    EXPECT_EQ(pool.usage().blocksInUse, 0u);
}

// The design objects' heap: the room it promises is there to use, pooled or not.
TEST(SmallBlocks, TheProcessHeapGivesTheRoomItPromises) {
    for (const std::size_t size :
         {std::size_t{1}, std::size_t{24}, std::size_t{100}, std::size_t{256}, std::size_t{300}}) {
        const std::size_t room = CNOLSmallBlocks::roomFor(size);
        EXPECT_GE(room, size);
        void* block = CNOLSmallBlocks::allocate(room);
        std::memset(block, 0x5a, room);
        CNOLSmallBlocks::release(block, room);
    }
    EXPECT_EQ(CNOLSmallBlocks::roomFor(24), CNOLSmallBlocks::kPooled ? 32u : 24u);
}

// A pin is four blocks (the object and three implementations), a net three; all of them go back with the object.
TEST(SmallBlocks, DesignObjectsAndTheirPartsLiveInTheProcessPool) {
    if (!CNOLSmallBlocks::kPooled)
        GTEST_SKIP() << "with the address sanitizer, design objects live on the global heap";
    const std::size_t before = CNOLSmallBlocks::usage().blocksInUse;
    auto pin = std::make_unique<CNOLDsgnPin>(nullptr);
    EXPECT_EQ(CNOLSmallBlocks::usage().blocksInUse - before, 4u);
    auto net = std::make_unique<CNOLDsgnNet>(nullptr);
    EXPECT_EQ(CNOLSmallBlocks::usage().blocksInUse - before, 7u);
    pin.reset();
    net.reset();
    EXPECT_EQ(CNOLSmallBlocks::usage().blocksInUse, before);
}

#ifdef NOL_ADDRESS_SANITIZER
// With the address sanitizer a pool keeps what is not handed out poisoned, so a stale pointer into it is caught.
TEST(SmallBlocksDeathTest, TouchingABlockGivenBackIsCaught) {
    CNOLBlockPool pool;
    auto* block = static_cast<volatile char*>(pool.allocate(64));
    pool.release(const_cast<char*>(block), 64);
    EXPECT_DEATH(block[8] = 1, "use-after-poison");
    auto* never = static_cast<volatile char*>(pool.allocate(64));
    EXPECT_DEATH(never[64] = 1, "use-after-poison") << "past the block lies room not handed out";
}
#endif

} // namespace NOL::TEST::SmallBlocksTest
