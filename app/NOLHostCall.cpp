/*
 * Wraps the automation layer's error-returning calls so that each failure becomes an
 * AutomationException carrying the layer's code and text. Members are reached by name or through
 * the host's slot table, values can be converted, and on success the result's value is moved out.
 */
#include "app/NOLHostCall.h"

#include "platform/hostapp/HostIds.h"

#include <string>
#include <vector>

namespace NOL::NOLAPP {

Automation::Value hostCall(Automation::IObject& object, const char* name, Automation::InvokeKind kind,
                           std::initializer_list<Automation::Value> args) {
    // The arguments are copied into a vector, and the name is resolved again on each call.
    const std::vector<Automation::Value> values(args);
    Automation::Result<Automation::DispId> id = object.idOfName(name);
    if (!id)
        throw Automation::AutomationException(id.error().code, id.error().text);
    Automation::Result<Automation::Value> result = Automation::invokeSafely(object, id.value(), kind, values);
    if (!result)
        throw Automation::AutomationException(result.error().code, result.error().text);
    return std::move(result).value();
}

Automation::Value hostSlotCall(Automation::IObject& object, const Automation::Guid& iid, int slot,
                               Automation::InvokeKind kind, std::initializer_list<Automation::Value> args) {
    // A slot missing from the table throws kMemberNotFound, with the slot number in the text,
    // before any host call is made.
    const Kestrel::SSlotMember* member = Kestrel::memberAtSlot(iid, slot);
    if (!member)
        throw Automation::AutomationException(Automation::Codes::kMemberNotFound,
                                              "the host has no member at slot " + std::to_string(slot));
    const std::vector<Automation::Value> values(args);
    Automation::Result<Automation::Value> result = Automation::invokeSafely(object, member->id, kind, values);
    if (!result)
        throw Automation::AutomationException(result.error().code, result.error().text);
    return std::move(result).value();
}

Automation::ObjectPtr hostObjectCall(Automation::IObject& object, const char* name, Automation::InvokeKind kind,
                                     std::initializer_list<Automation::Value> args) {
    const Automation::Value value = hostCall(object, name, kind, args);
    // A non-object value gives null instead of throwing; failures of the call itself still throw.
    return value.kind() == Automation::Value::Kind::Object ? value.asObject() : nullptr;
}

Automation::Value hostConverted(const Automation::Value& value, Automation::Value::Kind kind) {
    Automation::Result<Automation::Value> converted = value.to(kind);
    if (!converted)
        throw Automation::AutomationException(converted.error().code, converted.error().text);
    return std::move(converted).value();
}

} // namespace NOL::NOLAPP
