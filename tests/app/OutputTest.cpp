/*
 * Tests how output messages are formatted and delivered. Formatting joins tagged fields with the
 * "<!#!>" separator. A channel queues posts from any thread and delivers them through its
 * overridable sink, at most ten per flush, in posting order. Drain timers come from an installed
 * timer service, one per enabled channel; a manual clock makes each tick visible.
 */
#include "app/NOLOutput.h"
#include "app/NOLOutputFmt.h"
#include "app/NOLOutputTimer.h"
#include "platform/mfc/ManualTimers.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace NOL::TEST::OutputTest {

using namespace NOL::NOLOUTPUT;

namespace {

// Overrides the sink to record each delivered tab and message pair instead of showing it.
class CapturingOutput : public CNOLOutput {
public:
    std::vector<std::pair<std::string, std::string>> delivered;

protected:
    void sink(const std::string& tab, const std::string& message) override { delivered.emplace_back(tab, message); }
};

Quarry::Index indexOfValue(std::uint64_t value) {
    return Quarry::Index::FromValue(value);
}

} // namespace

// Worked values: an index of 0 prints as bare "0x". Colour parts are clamped, so 300 becomes 255
// and -4 becomes 0. Error adds severity 3, warning severity 2, plain messages none. A path's first
// list becomes one ';'-joined hierpath, and each entry of its second list becomes its own objindex
// field.
TEST(OutputFmt, MessageTexts) {
    const std::string sep = "<!#!>";
    CNOLLocationPath pathOnly;
    pathOnly.first.Add(indexOfValue(10));
    pathOnly.first.Add(indexOfValue(11));
    CNOLLocationPath twoObjects;
    twoObjects.first.Add(indexOfValue(0x1F));
    twoObjects.second.Add(indexOfValue(1));
    twoObjects.second.Add(indexOfValue(0xABCDEF0123ull));

    CNOLOutputFmtError error;
    CNOLOutputFmtWarning warning;
    CNOLOutputFmtMessage message;
    struct Case {
        std::string actual;
        std::string expected;
    };
    const Case cases[] = {
        {error.format("bad"), "Error: bad" + sep + "<severity>3</severity>"},
        {warning.formatWithObject("w", indexOfValue(255)),
         "Warning: w" + sep + "<objindex>0xFF</objindex>" + sep + "<severity>2</severity>"},
        {message.formatWithObject("m", indexOfValue(0)), "m" + sep + "<objindex>0x</objindex>"},
        {message.formatWithPath("p", pathOnly), "p" + sep + "<hierpath>0xA;0xB</hierpath>"},
        {message.formatWithPath("p", CNOLLocationPath()), "p" + sep + "<hierpath></hierpath>"},
        {error.formatWithPath("two", twoObjects),
         "Error: two" + sep + "<hierpath>0x1F</hierpath>" + sep + "<objindex>0x1</objindex>" + sep +
             "<objindex>0xABCDEF0123</objindex>" + sep + "<severity>3</severity>"},
        {message.format("plain"), "plain"},
        {CNOLOutputFmt::colorField(300, -4, 17), sep + "<color>RGB(255;0;17)</color>"},
        {CNOLOutputFmt::clearField() + CNOLOutputFmt::scrollField(),
         sep + "<clear>CLEAR</clear>" + sep + "<scroll>SCROLL_END</scroll>"},
        {CNOLOutputFmt::sizeField(9) + CNOLOutputFmt::helpIdField(-1) + CNOLOutputFmt::msgCodeField(42),
         sep + "<size>9</size>" + sep + "<helpid>-1</helpid>" + sep + "<msgcode>42</msgcode>"},
        {CNOLOutputFmt::hexForm(indexOfValue(0xFFFFFFFFFFFFFFFFull)), "0xFFFFFFFFFFFFFFFF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(Output, DrainsTenPerTickInPostingOrder) {
    CapturingOutput output;
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(output.post("m" + std::to_string(i), i % 2 ? "Log" : ""), 0);
    // Twenty-five queued messages drain as 10, 10 and 5; a fourth flush finds the queue empty and
    // delivers nothing.
    const size_t expected[] = {10, 20, 25, 25};
    for (size_t want : expected) {
        output.flush();
        EXPECT_EQ(output.delivered.size(), want);
    }
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(output.delivered[i].second, "m" + std::to_string(i));
        EXPECT_EQ(output.delivered[i].first, i % 2 ? "Log" : "Output");
    }
}

TEST(Output, AnyThreadMayPost) {
    CapturingOutput output;
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&output, t] {
            for (int i = 0; i < 250; ++i)
                output.post(std::to_string(t) + ":" + std::to_string(i), "");
        });
    for (auto& poster : posters)
        poster.join();
    // Four threads of 250 posts each leave 1000 queued, none lost; flushing repeats until the
    // count reaches zero.
    EXPECT_EQ(output.getQueuedCount(), 1000u);
    while (output.getQueuedCount() > 0)
        output.flush();
    EXPECT_EQ(output.delivered.size(), 1000u);
}

TEST(Output, DestroyingDropsQueuedMessages) {
    auto output = std::make_unique<CapturingOutput>();
    output->post("never", "");
    output.reset(); // nothing delivered, nothing leaked
}

// The drain timers run on the installed service; the manual clock shows each tick.
class OutputOnManualClock : public ::testing::Test {
protected:
    // The service is removed in the destructor so that tests outside this fixture run with no
    // timer service.
    OutputOnManualClock() { setOutputTimerService(&timers); }
    ~OutputOnManualClock() override { setOutputTimerService(nullptr); }

    Mfc::CManualClock clock;
    Mfc::CManualTimerService timers{clock};
};

TEST_F(OutputOnManualClock, EachTimerDrainsTheChannelThatStartedIt) {
    CapturingOutput first;
    auto second = std::make_unique<CapturingOutput>();
    first.enable(true);
    second->enable(true);
    first.enable(true); // a second enable starts no second timer
    EXPECT_EQ(timers.runningCount(), 2u);
    for (int i = 0; i < 25; ++i)
        first.post("a" + std::to_string(i), "");
    second->post("b", "");

    // Each timer ticks every 50 ms, so at 49 ms nothing has drained. The steps reach 50, 100 and
    // 150 ms, delivering 10, 20 and 25. The second channel's one message leaves on its own timer's
    // first tick.
    timers.advance(49);
    EXPECT_TRUE(first.delivered.empty());
    // Ticks at 50, 100 and 150 ms.
    const std::pair<unsigned, size_t> steps[] = {{1, 10}, {50, 20}, {50, 25}};
    for (const auto& [step, want] : steps) {
        timers.advance(step);
        EXPECT_EQ(first.delivered.size(), want) << "at " << clock.now() << " ms";
    }
    EXPECT_EQ(second->delivered.size(), 1u);
    EXPECT_EQ(first.delivered.back().second, "a24");

    // A channel that goes stops its own timer; the other drains on.
    second.reset();
    EXPECT_EQ(timers.runningCount(), 1u);
    first.post("late", "");
    // The late post drains on the 200 ms tick, giving 26.
    timers.advance(50);
    EXPECT_EQ(first.delivered.size(), 26u);

    first.enable(false);
    EXPECT_EQ(timers.runningCount(), 0u);
    first.post("unsent", "");
    // Disabling stops the last timer, so the queued "unsent" is never delivered however long the
    // clock runs.
    timers.advance(500);
    EXPECT_EQ(first.delivered.size(), 26u);
}

TEST(Output, WithoutATimerServiceNoTimerRuns) {
    CapturingOutput output;
    // With no service set, enabling does not take hold, yet an explicit flush still delivers the
    // queued message.
    output.enable(true);
    EXPECT_FALSE(output.isEnabled());
    output.post("m", "");
    output.flush();
    EXPECT_EQ(output.delivered.size(), 1u);
}

} // namespace NOL::TEST::OutputTest
