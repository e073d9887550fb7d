#pragma once

// The automation-object interface, in both builds: names to member ids without regard to case, and calls by id as a
// method, a property get or a property put with positional arguments. An object may also source events by
// interface id. On Windows the COM bridge shows such an object as an IDispatch and an IDispatch as such an object,
// so the engine and the host speak to each other the same way in both builds.

#include "platform/automation/AutomationValue.h"
#include "platform/automation/Guid.h"

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Automation {

// A member id. Prefixed names: Windows defines DISPID_VALUE and its kin as macros.
using DispId = std::int32_t;
constexpr DispId kDispIdValue = 0;
constexpr DispId kDispIdUnknown = -1;
constexpr DispId kDispIdPropertyPut = -3;

enum class InvokeKind { Method, PropertyGet, PropertyPut };

// A connection cookie; 0 is never given out.
using Cookie = std::uint32_t;

class CEventSource;

class IObject {
public:
    virtual ~IObject() = default;

    // The id of a member, found without regard to case; kUnknownName when there is none.
    virtual Result<DispId> idOfName(std::string_view name) = 0;
    // Calls a member. Arguments are positional, the first first; a property put passes the new value as its last
    // argument. Failures come back as the error value; a handler's exception may also leave here, and every
    // boundary that must not throw calls through invokeSafely.
    virtual Result<Value> invoke(DispId id, InvokeKind kind, std::span<const Value> args) = 0;

    // True when the object answers the interface id as well as plain automation (a host object's own interface,
    // or the event interface a sink receives).
    virtual bool supports(const Guid& /*iid*/) { return false; }

    // The event sources the object offers, one per event interface.
    virtual std::vector<std::shared_ptr<CEventSource>> eventSources() { return {}; }
    // Connects the sink to the object's source of the event interface, and disconnects it again. By default
    // through eventSources(); the COM client goes through the real connection point instead.
    virtual Result<Cookie> advise(const Guid& iid, ObjectPtr sink);
    virtual Status unadvise(const Guid& iid, Cookie cookie);

    // The object's source of the event interface, or null.
    std::shared_ptr<CEventSource> eventSource(const Guid& iid);
};

// What a handler throws to fail with a code of its choice; any other exception fails with kFail and its text.
class AutomationException : public std::runtime_error {
public:
    AutomationException(ResultCode code, const std::string& text) : std::runtime_error(text), m_code(code) {}
    ResultCode code() const { return m_code; }

private:
    ResultCode m_code;
};

// Calls obj->invoke and turns an exception that leaves it into the error value, so that nothing escapes into a
// COM caller or past an event source's other sinks.
Result<Value> invokeSafely(IObject& object, DispId id, InvokeKind kind, std::span<const Value> args) noexcept;

// Finds the member by name, then calls it.
Result<Value> invokeByName(IObject& object, std::string_view name, InvokeKind kind, std::span<const Value> args = {});

} // namespace Automation
