/*
 * Implements the dispatch table. method and property register entries under a case-folded name and
 * an id, and idOfName maps a name back to its id. invoke checks the call kind and the argument
 * count, converts each argument with Value::to, and only then runs the handler. A conversion error
 * carries the one-based argument number in its text and the zero-based position in
 * Error::argument.
 */
#include "platform/automation/DispatchTable.h"

#include <cassert>

namespace Automation {

namespace {

// Names compare without regard to case; automation names are ASCII.
std::string folded(std::string_view name) {
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Gives text like "Invalid number of parameters: Add takes 2, 1 given", with no argument position.
Error badCount(const std::string& name, std::size_t wanted, std::size_t given) {
    return {Codes::kBadParamCount,
            textOfCode(Codes::kBadParamCount) + ": " + name + " takes " + std::to_string(wanted) + ", " +
                std::to_string(given) + " given",
            -1};
}

// The argument converted to the kind, or the conversion's error naming the argument.
Result<Value> converted(const std::string& name, std::size_t index, const Value& arg, Value::Kind kind) {
    // For argument index 1 of Add, a failure gains " (argument 2 of Add)" and argument = 1; a
    // Kind::Empty parameter never fails here.
    Result<Value> value = arg.to(kind);
    if (!value) {
        Error error = value.error();
        error.text += " (argument " + std::to_string(index + 1) + " of " + name + ")";
        error.argument = static_cast<int>(index);
        return error;
    }
    return value;
}

} // namespace

CDispatchTable& CDispatchTable::method(std::string name, DispId id, std::vector<Value::Kind> params, Method handler) {
    assert(handler);
    Entry entry;
    entry.name = std::move(name);
    entry.params = std::move(params);
    entry.method = std::move(handler);
    add(id, std::move(entry));
    return *this;
}

CDispatchTable& CDispatchTable::property(std::string name, DispId id, Value::Kind kind, Getter get, Setter put) {
    assert(get);
    Entry entry;
    entry.name = std::move(name);
    entry.isProperty = true;
    entry.params = {kind};
    entry.get = std::move(get);
    entry.put = std::move(put);
    add(id, std::move(entry));
    return *this;
}

void CDispatchTable::add(DispId id, Entry entry) {
    // Names are stored folded, so "Count" and "COUNT" are the same name, and registering either a
    // second time trips the assert.
    const bool newName = m_ids.emplace(folded(entry.name), id).second;
    const bool newId = m_entries.emplace(id, std::move(entry)).second;
    assert(newName && newId);
    (void)newName;
    (void)newId;
}

const CDispatchTable::Entry* CDispatchTable::find(DispId id) const {
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : &it->second;
}

// The lookup folds the name it is given, but the error text quotes that name unchanged.
Result<DispId> CDispatchTable::idOfName(std::string_view name) const {
    const auto it = m_ids.find(folded(name));
    if (it == m_ids.end())
        return Error{Codes::kUnknownName, textOfCode(Codes::kUnknownName) + ": " + std::string(name), -1};
    return it->second;
}

Result<Value> CDispatchTable::invoke(DispId id, InvokeKind kind, Args args) const {
    const Entry* entry = find(id);
    if (!entry)
        return Error{Codes::kMemberNotFound, textOfCode(Codes::kMemberNotFound) + ": id " + std::to_string(id), -1};

    // A property answers Method and PropertyGet alike through its getter, and for both it requires
    // zero arguments.
    if (entry->isProperty) {
        if (kind == InvokeKind::PropertyPut) {
            if (!entry->put)
                return Error{Codes::kMemberNotFound, entry->name + " is read-only", -1};
            if (args.size() != 1)
                return badCount(entry->name, 1, args.size());
            // The new value is converted to the property's kind before the setter sees it; a
            // successful put answers an empty value.
            const Result<Value> value = converted(entry->name, 0, args[0], entry->params[0]);
            if (!value)
                return value.error();
            const Status done = entry->put(value.value());
            if (!done)
                return done.error();
            return Value();
        }
        if (!args.empty())
            return badCount(entry->name, 0, args.size());
        return entry->get();
    }

    // A method accepts Method and PropertyGet in the same way, and the count must match exactly,
    // since there are no optional parameters.
    if (kind == InvokeKind::PropertyPut)
        return Error{Codes::kMemberNotFound, entry->name + " is a method and takes no put", -1};
    if (args.size() != entry->params.size())
        return badCount(entry->name, entry->params.size(), args.size());
    std::vector<Value> ready;
    ready.reserve(args.size());
    // Conversion stops at the first refused argument, so later arguments are not converted and the
    // handler does not run.
    for (std::size_t i = 0; i < args.size(); ++i) {
        Result<Value> value = converted(entry->name, i, args[i], entry->params[i]);
        if (!value)
            return value.error();
        ready.push_back(std::move(value).value());
    }
    return entry->method(ready);
}

} // namespace Automation
