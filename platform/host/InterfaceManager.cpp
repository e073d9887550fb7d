#include "platform/host/InterfaceManager.h"

namespace SkR {

InterfaceManager& InterfaceManager::instance() {
    static InterfaceManager manager;
    return manager;
}

std::shared_ptr<IInterfaceFactory> InterfaceManager::getFactory(const std::string& name) const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_factories.find(name);
    return it == m_factories.end() ? nullptr : it->second;
}

std::shared_ptr<IInterfaceFactory> InterfaceManager::registerFactory(const std::string& name,
                                                                     std::shared_ptr<IInterfaceFactory> factory) {
    std::shared_ptr<IInterfaceFactory> previous;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_factories.find(name);
        if (it != m_factories.end()) {
            previous = std::move(it->second);
            m_factories.erase(it);
        }
        if (factory)
            m_factories.emplace(name, std::move(factory));
    }
    // The replaced factory goes out of scope in the caller, outside the lock: its destructor may call back here.
    return previous;
}

} // namespace SkR
