/*
 * Implements a string list object that scripts can change, and a reader for any object with Count
 * and Item. Count, Item and Add each take the list's mutex, as items() does, so calls on different
 * threads see one consistent vector. readStringList goes through name lookup and dispatch instead:
 * it reads Count once, calls Item from 1 to Count and converts each result to a string.
 */
#include "platform/hostapp/StringList.h"
#include "platform/hostapp/HostIds.h"

namespace Kestrel {

using namespace Automation;
using Kind = Value::Kind;

CStringList::CStringList(std::vector<std::string> items) : m_items(std::move(items)) {
    table()
        .property("Count", DispIds::kCount, Kind::Int,
                  [this]() -> Result<Value> {
                      const std::lock_guard lock(m_mutex);
                      return Value(static_cast<std::int32_t>(m_items.size()));
                  })
        .method("Item", DispIds::kItem, {Kind::Int},
                [this](CDispatchTable::Args args) -> Result<Value> {
                    const std::lock_guard lock(m_mutex);
                    const std::int32_t index = args[0].asInt();
                    // Item counts from 1. With two items, index 1 gives m_items[0] and 2 gives
                    // m_items[1]; index 3 fails with "no item 3 in a list of 2".
                    if (index < 1 || static_cast<std::size_t>(index) > m_items.size())
                        return Error{
                            Codes::kInvalidArgument,
                            "no item " + std::to_string(index) + " in a list of " + std::to_string(m_items.size()), 0};
                    return Value(m_items[static_cast<std::size_t>(index) - 1]);
                })
        .method("Add", DispIds::kAdd, {Kind::String}, [this](CDispatchTable::Args args) -> Result<Value> {
            const std::lock_guard lock(m_mutex);
            m_items.push_back(args[0].asString());
            return Value();
        });
}

bool CStringList::supports(const Guid& iid) {
    return iid == Ids::kStringList;
}

std::vector<std::string> CStringList::items() const {
    const std::lock_guard lock(m_mutex);
    return m_items;
}

Result<std::vector<std::string>> readStringList(IObject& list) {
    // By name: a list of another make need not use our ids.
    const Result<DispId> countId = list.idOfName("Count");
    const Result<DispId> itemId = list.idOfName("Item");
    // When both lookups fail, Count's error is the one returned.
    if (!countId || !itemId)
        return countId ? itemId.error() : countId.error();
    // Count is read as a property get, while Item is invoked below as a method.
    const Result<Value> count = invokeSafely(list, countId.value(), InvokeKind::PropertyGet, {});
    if (!count)
        return count.error();
    // Count may come back as another kind that converts to Int. A zero or negative count gives an
    // empty list.
    const Result<Value> number = count.value().to(Kind::Int);
    if (!number)
        return number.error();
    std::vector<std::string> items;
    for (std::int32_t index = 1; index <= number.value().asInt(); ++index) {
        const Value argument(index);
        // The single index is passed as a span of one value.
        const Result<Value> item = invokeSafely(list, itemId.value(), InvokeKind::Method, {&argument, 1});
        if (!item)
            return item.error();
        Result<Value> text = item.value().to(Kind::String);
        if (!text)
            return text.error();
        // The first Item call or conversion that fails ends the read, and the items gathered so
        // far are dropped.
        items.push_back(text.value().asString());
    }
    return items;
}

} // namespace Kestrel
