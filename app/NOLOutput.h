#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

namespace NOL::NOLOUTPUT {

// First-in first-out queue of (message, tab name) pairs with its own lock, so that any thread may post.
class CNOLOutputQueue {
public:
    void push(std::string message, std::string tab);
    // Takes the front pair; false when the queue is empty.
    bool pop(std::pair<std::string, std::string>& out);
    std::size_t size() const;
    void clear();

private:
    mutable std::mutex m_lock;
    std::deque<std::pair<std::string, std::string>> m_items;
};

// The channel into a tab of the host's output pane. Posting only queues; a 50 ms timer of the thread that
// enabled the channel drains at most 10 messages per tick into sink(), so a flood of messages never freezes the
// user interface. A plain channel drops what it drains; the host's channel overrides sink().
class CNOLOutput {
public:
    CNOLOutput();
    virtual ~CNOLOutput();
    CNOLOutput(const CNOLOutput&) = delete;
    CNOLOutput& operator=(const CNOLOutput&) = delete;

    // Queues the pair and answers 0. An empty tab name means the channel's own tab, "Output".
    int post(const std::string& message, const std::string& tab);
    // true starts the drain timer when none runs, false stops it. The timer runs on the installed output timer
    // service (NOLOutputTimer.h); without one there is no timer and callers drain with flush().
    void enable(bool on);
    bool isEnabled() const;
    // Drains up to 10 messages now, exactly as one timer tick does.
    void flush();
    std::size_t getQueuedCount() const;
    const std::string& getName() const;

    static constexpr int drainPerTick = 10;
    static constexpr unsigned tickMilliseconds = 50;

protected:
    // Delivers one message; does nothing by default.
    virtual void sink(const std::string& tab, const std::string& message);

private:
    class Impl;
    friend class Impl;
    Impl* m_impl;
};

} // namespace NOL::NOLOUTPUT
