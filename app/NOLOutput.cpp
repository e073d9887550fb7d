/*
 * Implements the output channel: a mutex-guarded queue that any thread may post into, and a
 * private Impl holding the tab name, the timer state and the queue. Each timer tick or flush()
 * drains into the virtual sink(). The timer's callback holds the raw Impl pointer, so the timer
 * must be stopped before Impl is freed.
 */
#include "app/NOLOutput.h"

#include "app/NOLOutputTimer.h"

namespace NOL::NOLOUTPUT {

void CNOLOutputQueue::push(std::string message, std::string tab) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_items.emplace_back(std::move(message), std::move(tab));
}

bool CNOLOutputQueue::pop(std::pair<std::string, std::string>& out) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_items.empty())
        return false;
    out = std::move(m_items.front());
    m_items.pop_front();
    return true;
}

std::size_t CNOLOutputQueue::size() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_items.size();
}

void CNOLOutputQueue::clear() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_items.clear();
}

class CNOLOutput::Impl {
public:
    explicit Impl(CNOLOutput* owner) : m_owner(owner) {}

    // The lock is never held while the message is delivered.
    void drain() {
        std::pair<std::string, std::string> item;
        // The count is tested before pop, so the eleventh message stays queued instead of being
        // taken and lost; the pair holds (message, tab), while sink takes (tab, message).
        for (int i = 0; i < drainPerTick && m_queue.pop(item); ++i)
            m_owner->sink(item.second, item.first);
    }

    std::string m_name = "Output";
    CNOLOutput* m_owner;
    bool m_accepting = false;
    // The service that started the running timer, which alone can stop it.
    Mfc::ITimerService* m_timerService = nullptr;
    Mfc::TimerId m_timer = 0;
    CNOLOutputQueue m_queue;
};

CNOLOutput::CNOLOutput() : m_impl(new Impl(this)) {
    m_impl->m_accepting = true;
}

CNOLOutput::~CNOLOutput() {
    // Queued messages are dropped undelivered.
    enable(false);
    delete m_impl;
}

int CNOLOutput::post(const std::string& message, const std::string& tab) {
    m_impl->m_queue.push(message, tab.empty() ? m_impl->m_name : tab);
    return 0;
}

void CNOLOutput::enable(bool on) {
    // Enabling while a timer runs, or disabling while none runs, does nothing.
    if (on && m_impl->m_timer == 0) {
        Mfc::ITimerService* service = getOutputTimerService();
        if (!service)
            return;
        m_impl->m_timer = service->startTimer(tickMilliseconds, [impl = m_impl] { impl->drain(); });
        // A zero id means the timer did not start, so the channel stays disabled.
        m_impl->m_timerService = m_impl->m_timer != 0 ? service : nullptr;
    } else if (!on && m_impl->m_timer != 0) {
        m_impl->m_timerService->killTimer(m_impl->m_timer);
        m_impl->m_timer = 0;
        m_impl->m_timerService = nullptr;
    }
}

bool CNOLOutput::isEnabled() const {
    return m_impl->m_timer != 0;
}

void CNOLOutput::flush() {
    m_impl->drain();
}

std::size_t CNOLOutput::getQueuedCount() const {
    return m_impl->m_queue.size();
}

const std::string& CNOLOutput::getName() const {
    return m_impl->m_name;
}

void CNOLOutput::sink(const std::string&, const std::string&) {}

} // namespace NOL::NOLOUTPUT
