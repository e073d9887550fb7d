#pragma once

// A dispatch table binds member names and ids to handlers: methods with typed positional parameters, and
// properties with a getter and an optional setter. It checks the argument count and converts each argument to its
// parameter's kind before the handler runs, so handlers see only what they declared.

#include "platform/automation/AutomationObject.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Automation {

class CDispatchTable {
public:
    using Args = std::span<const Value>;
    using Method = std::function<Result<Value>(Args)>;
    using Getter = std::function<Result<Value>()>;
    using Setter = std::function<Status(const Value&)>;

    // A method; its handler gets one argument per parameter, converted to the parameter's kind (Kind::Empty takes
    // any value as given). Names and ids are unique within a table: a second use is a bug.
    CDispatchTable& method(std::string name, DispId id, std::vector<Value::Kind> params, Method handler);
    // A property of the kind; without a setter it is read-only.
    CDispatchTable& property(std::string name, DispId id, Value::Kind kind, Getter get, Setter put = {});

    Result<DispId> idOfName(std::string_view name) const;
    // A method answers a call or a get; a property answers a get (or a call without arguments) and a put.
    Result<Value> invoke(DispId id, InvokeKind kind, Args args) const;

private:
    struct Entry {
        std::string name;
        bool isProperty = false;
        std::vector<Value::Kind> params; // a property's one entry is its kind
        Method method;
        Getter get;
        Setter put;
    };

    const Entry* find(DispId id) const;
    void add(DispId id, Entry entry);

    std::unordered_map<DispId, Entry> m_entries;
    std::unordered_map<std::string, DispId> m_ids; // by lower-case name
};

// An object whose members are those of its table. Subclasses fill the table in their constructor and list their
// event sources.
class CDispatchObject : public IObject {
public:
    Result<DispId> idOfName(std::string_view name) override { return m_table.idOfName(name); }
    Result<Value> invoke(DispId id, InvokeKind kind, std::span<const Value> args) override {
        return m_table.invoke(id, kind, args);
    }

protected:
    CDispatchTable& table() { return m_table; }

private:
    CDispatchTable m_table;
};

} // namespace Automation
