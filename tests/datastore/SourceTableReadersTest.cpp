// The registry of objects by record index read by several threads at once, as the views and the notification
// thread read it while neither changes it.

#include "datastore/NOLObjectTable.h"
#include "model/NOLDsgnNet.h"
#include "platform/quarry/QuarryValues.h"

#include <atomic>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace NOL::TEST::SourceTableReadersTest {

using namespace NOL::NOLDATALAYER;
using Quarry::Index;

namespace {

constexpr std::uint32_t kRuns = 128;   // pages of 64 indexes, one object each
constexpr std::uint32_t kRounds = 400; // passes of each thread over its runs

Index indexIn(std::uint32_t run, std::uint32_t slot) {
    return Index(7, 0x0A000000u | (run << 6) | slot);
}

// Two threads look up in one table at once, each in its own runs (one the even, the other the odd), so that every
// lookup of one lands on another page than the last lookup of the other. A lookup that kept the page it found for
// the next one wrote that memo from both threads: ThreadSanitizer reports the race, and a memo torn between a run
// and another run's page answers the other run's object.
TEST(SourceTableReaders, TwoThreadsLookingUpAtOnceEachFindTheObjectsOfTheirIndexes) {
    std::vector<std::unique_ptr<CNOLDsgnNet>> objects;
    CNOLSourceTable table;
    for (std::uint32_t run = 0; run < kRuns; ++run) {
        objects.push_back(std::make_unique<CNOLDsgnNet>(nullptr));
        for (std::uint32_t slot = 0; slot < 64; ++slot)
            table.assign(indexIn(run, slot), objects.back().get());
    }

    // A spun start gate rather than std::latch: the MinGW library's waiting on an atomic can miss its wake-up and
    // leave a thread asleep for good.
    std::atomic<int> arrived{0};
    std::uint32_t wrong[2] = {0, 0};
    const auto reader = [&](std::uint32_t first) {
        arrived.fetch_add(1);
        while (arrived.load() < 2)
            std::this_thread::yield();
        for (std::uint32_t round = 0; round < kRounds; ++round)
            for (std::uint32_t run = first; run < kRuns; run += 2)
                if (table.find(indexIn(run, round % 64)) != objects[run].get())
                    ++wrong[first];
    };
    std::thread even(reader, 0u);
    std::thread odd(reader, 1u);
    even.join();
    odd.join();
    EXPECT_EQ(wrong[0], 0u);
    EXPECT_EQ(wrong[1], 0u);
    // What the readers left behind: the table answers as before they came.
    EXPECT_EQ(table.size(), kRuns * 64);
    EXPECT_EQ(table.find(indexIn(kRuns, 0)), nullptr);
}

} // namespace

} // namespace NOL::TEST::SourceTableReadersTest
