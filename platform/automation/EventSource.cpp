/*
 * Keeps the sinks of one event interface as a mutex-guarded list of cookie and sink pairs. advise
 * appends to it and unadvise removes from it. fire walks a copy taken by connections() and checks
 * each cookie with isConnected just before calling that sink through invokeSafely.
 */
#include "platform/automation/EventSource.h"

#include <algorithm>

namespace Automation {

Result<Cookie> CEventSource::advise(ObjectPtr sink) {
    if (!sink)
        return Error{Codes::kInvalidArgument, "No sink to connect", -1};
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Cookies are never reused, so a stale cookie cannot disconnect a later sink.
    if (++m_lastCookie == 0)
        ++m_lastCookie;
    // m_lastCookie skips 0 when it wraps around, which keeps 0 as the cookie never given out;
    // appending keeps the sinks in connection order.
    m_sinks.emplace_back(m_lastCookie, std::move(sink));
    return m_lastCookie;
}

Status CEventSource::unadvise(Cookie cookie) {
    ObjectPtr released;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto it =
            std::find_if(m_sinks.begin(), m_sinks.end(), [cookie](const auto& entry) { return entry.first == cookie; });
        if (it == m_sinks.end())
            return Error::of(Codes::kNoConnection);
        released = std::move(it->second);
        m_sinks.erase(it);
    }
    // The sink may die here, outside the lock: its destructor may disconnect others.
    return ok();
}

std::vector<Error> CEventSource::fire(DispId id, std::span<const Value> args) {
    std::vector<Error> failures;
    // The copy holds its own references, so a sink disconnected during the fire stays alive until
    // the loop ends; sinks connected during the fire are not in the copy and miss this event.
    for (const auto& [cookie, sink] : connections()) {
        if (!isConnected(cookie))
            continue;
        Result<Value> answer = invokeSafely(*sink, id, InvokeKind::Method, args);
        if (!answer)
            failures.push_back(answer.error());
    }
    return failures;
}

std::vector<std::pair<Cookie, ObjectPtr>> CEventSource::connections() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_sinks;
}

bool CEventSource::isConnected(Cookie cookie) const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return std::any_of(m_sinks.begin(), m_sinks.end(), [cookie](const auto& entry) { return entry.first == cookie; });
}

} // namespace Automation
