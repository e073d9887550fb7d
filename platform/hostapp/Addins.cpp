/*
 * Creates the add-in objects on the dispatch-table base, each constructor registering its
 * automation members as lambdas over this. The collection and each add-in guard their changeable
 * state with their own mutex. The navigator add-in sends its two events through one event source
 * and hands sinks references into records the caller owns. The catalogue add-in keeps the integer
 * of each LoadIntoCatalog call.
 */
#include "platform/hostapp/Addins.h"
#include "platform/hostapp/HostIds.h"

#include <algorithm>
#include <cassert>

namespace Kestrel {

using namespace Automation;
using Kind = Value::Kind;

CAddin::CAddin(std::string name, ObjectPtr object, bool visible)
    : m_name(std::move(name)), m_object(std::move(object)), m_visible(visible) {
    // Name and Object answer const members and take no lock, while Visible reads and writes
    // through the locked accessors.
    table()
        .property("Name", DispIds::kAddinName, Kind::String, [this]() -> Result<Value> { return Value(m_name); })
        .property(
            "Visible", DispIds::kAddinVisible, Kind::Bool, [this]() -> Result<Value> { return Value(isVisible()); },
            [this](const Value& value) {
                setVisible(value.asBool());
                return ok();
            })
        .property("Object", DispIds::kAddinObject, Kind::Object, [this]() -> Result<Value> { return Value(m_object); });
}

bool CAddin::isVisible() const {
    const std::lock_guard lock(m_mutex);
    return m_visible;
}

void CAddin::setVisible(bool visible) {
    const std::lock_guard lock(m_mutex);
    m_visible = visible;
}

CAddinCollection::CAddinCollection() {
    table()
        .property("Count", DispIds::kCount, Kind::Int,
                  [this]() -> Result<Value> {
                      const std::lock_guard lock(m_mutex);
                      return Value(static_cast<std::int32_t>(m_addins.size()));
                  })
        .method("Item", DispIds::kItem, {Kind::Int}, [this](CDispatchTable::Args args) -> Result<Value> {
            const std::lock_guard lock(m_mutex);
            const std::int32_t index = args[0].asInt();
            // Item counts from 1. With three add-ins, index 3 answers m_addins[2], while 0 or 4
            // are refused with a message naming the index and the count.
            if (index < 1 || static_cast<std::size_t>(index) > m_addins.size())
                return Error{Codes::kInvalidArgument,
                             "no add-in " + std::to_string(index) + " among " + std::to_string(m_addins.size()), 0};
            return Value(ObjectPtr(m_addins[static_cast<std::size_t>(index) - 1]));
        });
}

void CAddinCollection::add(std::shared_ptr<CAddin> addin) {
    // find takes the lock itself, so the duplicate check must run before this method locks,
    // because std::mutex is not recursive.
    assert(addin && !find(addin->name()));
    const std::lock_guard lock(m_mutex);
    m_addins.push_back(std::move(addin));
}

std::shared_ptr<CAddin> CAddinCollection::find(const std::string& name) const {
    const std::lock_guard lock(m_mutex);
    // This is a linear search with an exact byte comparison, and the first match is answered.
    const auto it = std::find_if(m_addins.begin(), m_addins.end(), [&](const auto& a) { return a->name() == name; });
    return it == m_addins.end() ? nullptr : *it;
}

CNavigatorAddin::CNavigatorAddin() : m_events(std::make_shared<CEventSource>(Ids::kNavigatorEvents)) {}

std::vector<Error> CNavigatorAddin::fireConvertToZELBlock(CNavigatorItem& item) {
    // The sink gets a pointer to the item's first word and reads the index words and path behind
    // it, so the item must outlive the fire call.
    const Value args[] = {Value::reference(item.firstWord())};
    return m_events->fire(DispIds::kOnConvertToZELBlock, args);
}

std::vector<Error> CNavigatorAddin::fireUpdateConvertToZELBlock(CNavigatorItem& item, NavigatorStatus& status) {
    const Value args[] = {Value::reference(item.firstWord()), Value::reference(status.data())};
    return m_events->fire(DispIds::kOnUpdateConvertToZELBlock, args);
}

CCatalogAddin::CCatalogAddin() {
    table().method("LoadIntoCatalog", DispIds::kLoadIntoCatalog, {Kind::Int},
                   [this](CDispatchTable::Args args) -> Result<Value> {
                       const std::lock_guard lock(m_mutex);
                       // Only the argument is kept, and the call answers an empty value.
                       m_calls.push_back(args[0].asInt());
                       return Value();
                   });
}

std::vector<std::int32_t> CCatalogAddin::calls() const {
    const std::lock_guard lock(m_mutex);
    return m_calls;
}

} // namespace Kestrel
