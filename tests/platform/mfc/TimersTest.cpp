// Ticks across the wrap, and user-interface timers on the manual clock.

#include "platform/mfc/ManualTimers.h"
#include "tests/platform/mfc/Captured.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace NOL::TEST::TimersTest {

using namespace Mfc;
using NOL::TEST::CapturedFailures;

TEST(Ticks, ComparisonSurvivesTheWrap) {
    struct Case {
        Tick a, b;
        bool aAfterB;
        std::int32_t distanceFromBToA;
    };
    // Each distance is b subtracted from a modulo 2^32 and read as signed, e.g. 0x10 - 0xFFFFFFF0
    // = 0x20 and 300 - 0xFFFFFF00 = 300 + 256 = 0x22C; a counts as after b only when that is above
    // zero.
    const Case cases[] = {
        {0x10, 0xFFFFFFF0, true, 0x20},      // just past the wrap
        {0xFFFFFFF0, 0x10, false, -0x20},    // just before it
        {1000, 1000, false, 0},              // equal
        {0x7FFFFFFF, 0, true, 0x7FFFFFFF},   // the farthest still ahead
        {0x80000001, 0, false, -0x7FFFFFFF}, // farther apart reads as the other way round
        {300, 0xFFFFFF00, true, 0x22C},      // an expiry 300 ms on, set just before the wrap
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tickAfter(c.a, c.b), c.aAfterB) << std::hex << c.a << " / " << c.b;
        EXPECT_EQ(tickDistance(c.b, c.a), c.distanceFromBToA) << std::hex << c.a << " / " << c.b;
    }
}

TEST(Ticks, InstalledSourceGivesTheTick) {
    // A 64-bit clock one below the 32-bit wrap; two more gives 0x100000001, whose tick reads 1.
    CManualClock clock(0xFFFFFFFFull);
    ITickSource* previous = setTickSource(&clock);
    EXPECT_EQ(tickCount(), 0xFFFFFFFFu);
    clock.set(clock.now() + 2);
    EXPECT_EQ(tickCount(), 1u);
    // The previous source is put back so later tests use it.
    setTickSource(previous);
}

namespace {

// Timers on a manual clock that record when, and as which, they fired.
class ManualTimers : public ::testing::Test {
protected:
    // Each firing records name@time and then runs the optional follow-up, so a follow-up that
    // throws still leaves its record.
    TimerId start(unsigned period, std::string name, std::function<void()> then = {}) {
        return timers.startTimer(period, [this, name = std::move(name), then = std::move(then)] {
            fired.push_back(name + "@" + std::to_string(clock.now()));
            if (then)
                then();
        });
    }

    CManualClock clock;
    CManualTimerService timers{clock};
    std::vector<std::string> fired;
};

} // namespace

TEST(ManualTimerTable, FireInDueOrderAtTheirDueTimes) {
    struct Case {
        const char* what;
        std::vector<std::pair<unsigned, std::string>> timers; // in start order
        unsigned advance;
        std::vector<std::string> fired;
    };
    // A period of 0 fires at 10 and 20, so the floor is 10 ms; on the tie at 50, a fires before b
    // because it started first.
    const Case cases[] = {
        {"one 50 ms timer", {{50, "a"}}, 100, {"a@50", "a@100"}},
        {"not yet due", {{50, "a"}}, 49, {}},
        {"two timers, the earlier started first on a tie",
         {{50, "a"}, {25, "b"}},
         100,
         {"b@25", "a@50", "b@50", "b@75", "a@100", "b@100"}},
        {"a period below the floor runs at the floor", {{0, "z"}}, 25, {"z@10", "z@20"}},
    };
    for (const Case& c : cases) {
        // Each case gets its own clock and service, so no timer carries over between cases.
        CManualClock caseClock;
        CManualTimerService caseTimers(caseClock);
        std::vector<std::string> caseFired;
        for (const auto& [period, name] : c.timers)
            caseTimers.startTimer(
                period, [&, name = name] { caseFired.push_back(name + "@" + std::to_string(caseClock.now())); });
        caseTimers.advance(c.advance);
        EXPECT_EQ(caseFired, c.fired) << c.what;
        // Advancing moves the clock by exactly the amount, even when no timer is due at its end.
        EXPECT_EQ(caseClock.now(), c.advance) << c.what;
    }
}

TEST_F(ManualTimers, ATimerKilledInItsOwnCallbackDoesNotFireAgain) {
    TimerId self = 0;
    // Assigned before the first firing at 50, so the callback kills its own id.
    self = start(50, "once", [&] { timers.killTimer(self); });
    start(50, "other");
    timers.advance(150);
    EXPECT_EQ(fired, (std::vector<std::string>{"once@50", "other@50", "other@100", "other@150"}));
    // Only "other" is left running.
    EXPECT_EQ(timers.runningCount(), 1u);
}

TEST_F(ManualTimers, ACallbackMayKillAnotherDueAtTheSameTime) {
    TimerId second = 0;
    // "first" was started first, so it runs first at 50 and kills "second" before its turn.
    start(50, "first", [&] { timers.killTimer(second); });
    second = start(50, "second");
    timers.advance(100);
    EXPECT_EQ(fired, (std::vector<std::string>{"first@50", "first@100"}));
}

TEST_F(ManualTimers, ATimerStartedInACallbackIsDueAPeriodLater) {
    start(40, "outer", [&] {
        // Only on the first firing: inner starts at 40 with period 30, so it is due at 70 and 100,
        // around outer's 80.
        if (fired.size() == 1)
            start(30, "inner");
    });
    timers.advance(100);
    EXPECT_EQ(fired, (std::vector<std::string>{"outer@40", "inner@70", "outer@80", "inner@100"}));
}

TEST_F(ManualTimers, AThrowingCallbackIsReportedAndItsTimerGoesOn) {
    CapturedFailures failures;
    // The record is made before the throw, so each of the two firings shows both in fired and in
    // the failures.
    start(50, "thrower", [] { throw std::runtime_error("the drain lost its host"); });
    timers.advance(100);
    EXPECT_EQ(fired, (std::vector<std::string>{"thrower@50", "thrower@100"}));
    ASSERT_EQ(failures.texts.size(), 2u);
    EXPECT_NE(failures.texts[0].find("the drain lost its host"), std::string::npos);
}

TEST_F(ManualTimers, DestroyingTheOwnerStopsItsTimer) {
    struct Owner {
        CUiTimer timer;
        int ticks = 0;
    };
    auto owner = std::make_unique<Owner>();
    ASSERT_TRUE(owner->timer.start(
        50, [o = owner.get()] { ++o->ticks; }, &timers));
    timers.advance(50);
    EXPECT_EQ(owner->ticks, 1);
    owner.reset();
    // Destroying the owner's timer left no timer running.
    EXPECT_EQ(timers.runningCount(), 0u);
    timers.advance(200); // would touch the dead owner if the timer still ran
}

TEST_F(ManualTimers, AnOwnedTimerUsesTheInstalledServiceAndRestarts) {
    ITimerService* previous = setTimerService(&timers);
    int ticks = 0;
    {
        CUiTimer timer;
        // No service is passed, so the one installed above is used.
        ASSERT_TRUE(timer.start(50, [&] { ++ticks; }));
        ASSERT_TRUE(timer.start(20, [&] { ticks += 10; })); // replaces the first
        EXPECT_EQ(timers.runningCount(), 1u);
        timers.advance(50);
        // Only the 20 ms timer ran, at 20 and 40: 2 * 10 = 20.
        EXPECT_EQ(ticks, 20);
        timer.stop();
        EXPECT_FALSE(timer.isRunning());
        EXPECT_FALSE(timer.start(50, {})); // no callback, no timer
    }
    setTimerService(previous);
    // Stopped inside the block, so none remains once the timer is gone.
    EXPECT_EQ(timers.runningCount(), 0u);
}

} // namespace NOL::TEST::TimersTest
