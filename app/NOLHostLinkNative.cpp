/*
 * Keeps a process-wide map from ProgID text to factory, guarded by one mutex. Class ids are keyed
 * by their text form, so both overloads of registration and creation share the one map. Creation
 * copies the factory under the lock and calls it after the lock is released. COM initialisation
 * does nothing, and the host object is wrapped without taking ownership.
 */
#include "app/NOLHostLink.h"

#include <map>
#include <mutex>

namespace NOL::NOLAPP {

const char* const workDirSeparator = "/";

namespace {

std::mutex classesLock;
std::map<std::string, std::function<Automation::ObjectPtr()>>& hostClasses() {
    static std::map<std::string, std::function<Automation::ObjectPtr()>> classes;
    return classes;
}

} // namespace

Automation::Result<Automation::ObjectPtr> createHostObject(const std::string& progId) {
    std::function<Automation::ObjectPtr()> factory;
    {
        const std::lock_guard lock(classesLock);
        const auto found = hostClasses().find(progId);
        if (found == hostClasses().end())
            return Automation::Error{Automation::Codes::kFail, "class not registered: " + progId};
        factory = found->second;
    }
    // Called outside the lock, so a factory that itself creates or registers host classes does not
    // deadlock on the non-recursive mutex.
    return factory();
}

Automation::Result<Automation::ObjectPtr> createHostObject(const Automation::Guid& classId) {
    return createHostObject(classId.toString());
}

void registerHostClass(const std::string& progId, std::function<Automation::ObjectPtr()> factory) {
    const std::lock_guard lock(classesLock);
    // An empty factory removes the entry; erasing a ProgID that is not there does nothing.
    if (factory)
        hostClasses()[progId] = std::move(factory);
    else
        hostClasses().erase(progId);
}

void registerHostClass(const Automation::Guid& classId, std::function<Automation::ObjectPtr()> factory) {
    registerHostClass(classId.toString(), std::move(factory));
}

void initialiseHostCom() noexcept {}

Automation::ObjectPtr hostObjectOf(IDispatch* host) {
    // Not owned: the caller keeps the host object alive, as a COM host keeps its object.
    return Automation::ObjectPtr(Automation::ObjectPtr(), host);
}

} // namespace NOL::NOLAPP
