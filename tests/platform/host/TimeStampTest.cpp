/*
 * These tests check the time stamp helpers. format writes a microsecond moment in UTC as
 * fixed-width text; current must give a distinct stamp on every call across threads. The stamp
 * text must contain none of the characters that would split a savepoint name.
 */
#include "platform/host/TimeStamp.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <vector>

namespace NOL::TEST::TimeStampTest {

namespace stamp = SkR::Utils::time_stamp;
using namespace std::chrono;

TEST(TimeStamp, UtcMomentsAreWrittenToTheMicrosecond) {
    struct Case {
        sys_time<microseconds> moment;
        const char* text;
    };
    // The cases include the epoch, one microsecond before it (which must borrow into the previous
    // day and year), a leap day, and a date in 2100.
    const Case cases[] = {
        {sys_days{2024y / 5 / 17} + 9h + 41min + 7s + 123456us, "2024-05-17T09:41:07.123456Z"},
        {sys_days{1970y / 1 / 1} + 0us, "1970-01-01T00:00:00.000000Z"},
        {sys_days{1970y / 1 / 1} - 1us, "1969-12-31T23:59:59.999999Z"},
        {sys_days{2000y / 2 / 29} + 23h + 59min + 59s + 999999us, "2000-02-29T23:59:59.999999Z"},
        {sys_days{2100y / 12 / 31} + 12h, "2100-12-31T12:00:00.000000Z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stamp::format(c.moment, stamp::utcZone), c.text);
}

// Four threads each take 2000 stamps. Every stamp must be new, even when calls land in the same
// microsecond.
TEST(TimeStamp, StampsFromManyThreadsAreAllDifferentAndIncrease) {
    constexpr int threads = 4;
    constexpr int perThread = 2000;
    std::vector<std::vector<std::string>> made(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&made, t] {
            for (int i = 0; i < perThread; ++i)
                made[t].push_back(stamp::current(stamp::utcZone));
        });
    for (std::thread& worker : workers)
        worker.join();

    std::set<std::string> all;
    for (const auto& list : made) {
        // The stamps have a fixed width, so text order is time order, and each thread's list must
        // already be sorted.
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
        all.insert(list.begin(), list.end());
    }
    // 4 × 2000 = 8000 stamps, and the set must hold 8000 of them, so no two stamps from any
    // threads are equal.
    EXPECT_EQ(all.size(), static_cast<std::size_t>(threads * perThread));
}

TEST(TimeStamp, StampsHoldNothingThatSplitsASavepointName) {
    for (const int zone : {stamp::utcZone, stamp::localZone}) {
        const std::string text = stamp::current(zone);
        SCOPED_TRACE(text);
        // A UTC stamp has 27 characters, ending in Z. A local stamp has 26 and must not end in Z.
        EXPECT_EQ(text.size(), zone == stamp::utcZone ? 27u : 26u);
        EXPECT_EQ(text.find_first_of(" ,=$()\t"), std::string::npos);
        EXPECT_EQ(text.back() == 'Z', zone == stamp::utcZone);
    }
}

} // namespace NOL::TEST::TimeStampTest
