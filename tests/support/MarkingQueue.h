#pragma once

#include "datastore/NOLDSNotify.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace NOL::TEST {

// How long a test waits for the notification thread before it counts the wait as failed.
inline constexpr auto notificationTimeLimit = std::chrono::seconds(20);

// Waits until the condition holds, checking it again after each short pause; false when the time limit passes.
template <class P>
bool eventually(P condition) {
    const auto deadline = std::chrono::steady_clock::now() + notificationTimeLimit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A notification queue that lets a test wait for a broadcast it sent after its changes: once the mark is queued,
// every event the database sent before it is queued too.
class MarkingQueue : public NOLDATALAYER::CNOLDSNotifyQueue {
public:
    using CNOLDSNotifyQueue::CNOLDSNotifyQueue;
    void postBroadcastMsg(std::int32_t value1, std::int32_t value2, const std::string& text) override;
    // False when the mark did not come within the time limit.
    bool waitMark(const std::string& text);

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::vector<std::string> m_marks;
};

} // namespace NOL::TEST
