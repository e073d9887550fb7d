#pragma once

// The host's output pane: tabs of messages, each tab keeping its messages in the order they came, and listeners
// that hear every message as it arrives. A tab is named as the writer gives it, the empty name included (mapping
// an empty name to a default is the writer's business).

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Kestrel {

class COutputPane {
public:
    using Listener = std::function<void(const std::string& tab, const std::string& message)>;

    // Keeps the message and tells every listener, without holding the pane's lock (a listener may write again).
    void write(const std::string& tab, const std::string& message);

    // The tab's messages in order; empty for a tab never written to.
    std::vector<std::string> messages(const std::string& tab) const;
    // The tabs in the order they were first written to.
    std::vector<std::string> tabs() const;

    // A listener hears messages written after it was added; its id removes it. Unknown ids are ignored.
    std::uint64_t addListener(Listener listener);
    void removeListener(std::uint64_t id);

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<std::string, std::vector<std::string>>> m_tabs;
    std::vector<std::pair<std::uint64_t, std::shared_ptr<Listener>>> m_listeners;
    std::uint64_t m_lastListener = 0;
};

} // namespace Kestrel
