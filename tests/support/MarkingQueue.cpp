/*
 * Passes each broadcast to the base queue, then records its text so that waitMark can block until
 * that text appears or the time limit passes.
 */
#include "tests/support/MarkingQueue.h"

#include <algorithm>

namespace NOL::TEST {

void MarkingQueue::postBroadcastMsg(std::int32_t value1, std::int32_t value2, const std::string& text) {
    // Forwarded first: the mark is recorded only after the base queue's post has returned.
    CNOLDSNotifyQueue::postBroadcastMsg(value1, value2, text);
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_marks.push_back(text);
    }
    m_condition.notify_all();
}

bool MarkingQueue::waitMark(const std::string& text) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_condition.wait_for(lock, notificationTimeLimit,
                                [&] { return std::find(m_marks.begin(), m_marks.end(), text) != m_marks.end(); });
}

} // namespace NOL::TEST
