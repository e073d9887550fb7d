/*
 * Checks, with the framework's real thread timers and a real message loop, that each output
 * channel's timer delivers that channel's own queued posts. It also checks that a disabled channel
 * delivers nothing while messages are pumped, and that flush then delivers what it had queued.
 */
#include "app/NOLOutput.h"
#include "app/NOLOutputTimer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

namespace NOL::TEST::OutputTimerWinTest {

using namespace NOL::NOLOUTPUT;

namespace {

class CapturingOutput : public CNOLOutput {
public:
    // Each message that reaches sink, in arrival order.
    std::vector<std::string> delivered;
    int ticksSeen = 0;

protected:
    // Overrides the channel's final output step, so the test sees exactly the message text the
    // channel emitted; the first argument is ignored.
    void sink(const std::string&, const std::string& message) override { delivered.push_back(message); }
};

// Runs this thread's message loop for a while, as the host's user-interface thread does.
void pumpMessages(DWORD milliseconds) {
    const DWORD start = GetTickCount();
    MSG msg;
    // Unsigned subtraction keeps the elapsed time right even when the tick count wraps around.
    while (GetTickCount() - start < milliseconds) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        // Yields between drains so the loop does not spin while waiting for timer messages.
        Sleep(5);
    }
}

} // namespace

TEST(OutputTimer, ThreadTimerDrainsTheChannelThatStartedIt) {
    // As the application does: the channels' timers are the framework's thread timers.
    setOutputTimerService(&Mfc::timerService());
    CapturingOutput first, second;
    first.enable(true);
    second.enable(true);
    ASSERT_TRUE(first.isEnabled());
    for (int i = 0; i < 25; ++i)
        first.post("a" + std::to_string(i), "");
    second.post("b", "");
    // 600 ms of pumping leaves the timers room to deliver all 25 lines of the first channel and
    // the single line of the second.
    pumpMessages(600);
    EXPECT_EQ(first.delivered.size(), 25u);
    EXPECT_EQ(second.delivered.size(), 1u);

    first.enable(false);
    EXPECT_FALSE(first.isEnabled());
    first.post("late", "");
    pumpMessages(200);
    EXPECT_EQ(first.delivered.size(), 25u);
    first.flush();
    EXPECT_EQ(first.delivered.size(), 26u);
    setOutputTimerService(nullptr);
}

} // namespace NOL::TEST::OutputTimerWinTest
