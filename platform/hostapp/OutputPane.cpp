/*
 * Keeps output messages per tab in vectors searched linearly, so tabs stay in first-written order.
 * Each message is passed to the listeners registered at that moment.
 */
#include "platform/hostapp/OutputPane.h"

#include <algorithm>

namespace Kestrel {

void COutputPane::write(const std::string& tab, const std::string& message) {
    // A snapshot of the listeners is taken under the lock. Its shared pointers keep a listener
    // alive even if it is removed before it is called.
    std::vector<std::shared_ptr<Listener>> listeners;
    {
        const std::lock_guard lock(m_mutex);
        auto it = std::find_if(m_tabs.begin(), m_tabs.end(), [&](const auto& entry) { return entry.first == tab; });
        if (it == m_tabs.end())
            it = m_tabs.insert(m_tabs.end(), {tab, {}});
        it->second.push_back(message);
        for (const auto& entry : m_listeners)
            listeners.push_back(entry.second);
    }
    for (const auto& listener : listeners)
        (*listener)(tab, message);
}

std::vector<std::string> COutputPane::messages(const std::string& tab) const {
    const std::lock_guard lock(m_mutex);
    for (const auto& entry : m_tabs)
        if (entry.first == tab)
            return entry.second;
    return {};
}

std::vector<std::string> COutputPane::tabs() const {
    const std::lock_guard lock(m_mutex);
    std::vector<std::string> names;
    for (const auto& entry : m_tabs)
        names.push_back(entry.first);
    return names;
}

std::uint64_t COutputPane::addListener(Listener listener) {
    const std::lock_guard lock(m_mutex);
    // Ids count up from 1, so 0 is never handed out.
    m_listeners.emplace_back(++m_lastListener, std::make_shared<Listener>(std::move(listener)));
    return m_lastListener;
}

void COutputPane::removeListener(std::uint64_t id) {
    const std::lock_guard lock(m_mutex);
    std::erase_if(m_listeners, [&](const auto& entry) { return entry.first == id; });
}

} // namespace Kestrel
