/*
 * Default event wiring and two call helpers for automation objects. advise and unadvise find the
 * source by interface id through eventSource, which asks eventSources() afresh on each call, then
 * hand the sink or the cookie to that source. invokeSafely and invokeByName wrap invoke.
 */
#include "platform/automation/AutomationObject.h"
#include "platform/automation/EventSource.h"

#include <exception>
#include <new>

namespace Automation {

// A linear search over a freshly built list: null entries are skipped, and the first source with
// the id wins.
std::shared_ptr<CEventSource> IObject::eventSource(const Guid& iid) {
    for (std::shared_ptr<CEventSource>& source : eventSources())
        if (source && source->iid() == iid)
            return std::move(source);
    return nullptr;
}

Result<Cookie> IObject::advise(const Guid& iid, ObjectPtr sink) {
    const std::shared_ptr<CEventSource> source = eventSource(iid);
    if (!source)
        return Error{Codes::kNoConnection, "No event source for " + iid.toString(), -1};
    return source->advise(std::move(sink));
}

Status IObject::unadvise(const Guid& iid, Cookie cookie) {
    const std::shared_ptr<CEventSource> source = eventSource(iid);
    if (!source)
        return Error{Codes::kNoConnection, "No event source for " + iid.toString(), -1};
    return source->unadvise(cookie);
}

// The order of the handlers matters: AutomationException and bad_alloc both derive from
// std::exception, so they must be caught before it.
Result<Value> invokeSafely(IObject& object, DispId id, InvokeKind kind, std::span<const Value> args) noexcept {
    try {
        return object.invoke(id, kind, args);
    } catch (const AutomationException& e) {
        return Error{e.code(), e.what(), -1};
    } catch (const std::bad_alloc&) {
        return Error::of(Codes::kOutOfMemory);
    } catch (const std::exception& e) {
        return Error{Codes::kFail, e.what(), -1};
    } catch (...) {
        return Error::of(Codes::kUnexpected);
    }
}

// Not wrapped in invokeSafely, so an exception from invoke leaves here; a failed name lookup
// returns its error without calling anything.
Result<Value> invokeByName(IObject& object, std::string_view name, InvokeKind kind, std::span<const Value> args) {
    const Result<DispId> id = object.idOfName(name);
    if (!id)
        return id.error();
    return object.invoke(id.value(), kind, args);
}

} // namespace Automation
