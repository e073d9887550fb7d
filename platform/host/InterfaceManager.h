#pragma once

// The host's interface registry: interfaces by name, each made by a factory that the host (or a test) registers.
// Without a host nothing is registered, every lookup answers null, and each caller works without the interface.

#include "platform/host/HostExport.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace SkR {

// Base of every interface the host hands out by name.
class IInterface {
public:
    virtual ~IInterface() = default;
};

// Makes one named interface. The factory shares ownership of what it makes with the caller, so an interface stays
// valid while either holds it, also after the factory was taken out of the registry.
class IInterfaceFactory {
public:
    virtual ~IInterfaceFactory() = default;
    // The interface, or null when the host cannot give one now.
    virtual std::shared_ptr<IInterface> createInterface() = 0;
};

// The process-wide registry. One per process: it lives in the host library, which is a DLL of its own on Windows,
// so that the host program and the engine see the same factories. Thread-safe.
class NOL_HOST_API InterfaceManager {
public:
    static InterfaceManager& instance();

    // The factory registered under the name, or null when there is none.
    std::shared_ptr<IInterfaceFactory> getFactory(const std::string& name) const;
    // Registers the factory under the name (null takes the name out); gives back the factory it replaces.
    std::shared_ptr<IInterfaceFactory> registerFactory(const std::string& name,
                                                       std::shared_ptr<IInterfaceFactory> factory);
    void unregisterFactory(const std::string& name) { registerFactory(name, nullptr); }

    InterfaceManager(const InterfaceManager&) = delete;
    InterfaceManager& operator=(const InterfaceManager&) = delete;

private:
    InterfaceManager() = default;

    mutable std::mutex m_mutex;
    std::unordered_map<std::string, std::shared_ptr<IInterfaceFactory>> m_factories;
};

// Makes the interface T (which names itself in T::interfaceName) through its registered factory. Null when no
// factory is registered, when it gives nothing, or when what it gives is not a T.
template <class T>
std::shared_ptr<T> createInterface() {
    const std::shared_ptr<IInterfaceFactory> factory = InterfaceManager::instance().getFactory(T::interfaceName);
    if (!factory)
        return nullptr;
    return std::dynamic_pointer_cast<T>(factory->createInterface());
}

// Registers a factory for the guard's lifetime and puts back what was registered before, on every way out.
class CInterfaceRegistration {
public:
    CInterfaceRegistration(std::string name, std::shared_ptr<IInterfaceFactory> factory)
        : m_name(std::move(name)),
          m_previous(InterfaceManager::instance().registerFactory(m_name, std::move(factory))) {}
    ~CInterfaceRegistration() { InterfaceManager::instance().registerFactory(m_name, std::move(m_previous)); }

    CInterfaceRegistration(const CInterfaceRegistration&) = delete;
    CInterfaceRegistration& operator=(const CInterfaceRegistration&) = delete;

private:
    std::string m_name;
    std::shared_ptr<IInterfaceFactory> m_previous;
};

} // namespace SkR
