#pragma once

// The source of one event interface: sinks connect with a cookie, disconnect with it, and hear every event fired
// while they are connected. Thread-safe; no lock is held while a sink runs.

#include "platform/automation/AutomationObject.h"

#include <mutex>
#include <span>
#include <utility>
#include <vector>

namespace Automation {

class CEventSource {
public:
    explicit CEventSource(const Guid& iid) : m_iid(iid) {}

    CEventSource(const CEventSource&) = delete;
    CEventSource& operator=(const CEventSource&) = delete;

    const Guid& iid() const { return m_iid; }

    // Connects the sink behind those connected before; a null sink is refused.
    Result<Cookie> advise(ObjectPtr sink);
    // Disconnects; a cookie that is not connected (never given, or already disconnected) is refused.
    Status unadvise(Cookie cookie);

    // Calls the event on every sink connected when the fire begins, in the order they connected, over a snapshot:
    // a sink may connect or disconnect sinks (itself included) from inside the event. One that is disconnected
    // before its turn is skipped; every other sink hears the event once. A sink that fails or throws does not stop
    // the others. Answers the failures, in sink order.
    std::vector<Error> fire(DispId id, std::span<const Value> args = {});

    // The connected sinks with their cookies, in connection order.
    std::vector<std::pair<Cookie, ObjectPtr>> connections() const;
    bool isConnected(Cookie cookie) const;

private:
    const Guid m_iid;
    mutable std::mutex m_mutex;
    Cookie m_lastCookie = 0;
    std::vector<std::pair<Cookie, ObjectPtr>> m_sinks;
};

} // namespace Automation
