/*
 * Serves part lookups to automation callers through dispatch tables. FindPart reads a project
 * description, loads the part list it names and keeps a copy of the matching part in m_part under
 * the mutex. GetSymbolPins copies one slot's pins out of that kept part into a new collection,
 * whose Item answers one new pin object per call. The two calls share only m_part: GetSymbolPins
 * answers an empty collection until a FindPart has found a part, and each FindPart clears the part
 * before it reads anything.
 */
#include "platform/hostapp/PartLibrary.h"
#include "platform/host/ProjectDescription.h"
#include "platform/hostapp/HostIds.h"

namespace Kestrel {

using namespace Automation;
using Kind = Value::Kind;
using NProjectTools::SPartPin;

// The item holds its own pin, so its getters do not depend on the library or on later FindPart
// calls.
CPinItem::CPinItem(SPartPin pin) : m_pin(std::move(pin)) {
    table()
        .property("PinName", DispIds::kPinName, Kind::String, [this]() -> Result<Value> { return Value(m_pin.name); })
        .property("PinNumber", DispIds::kPinNumber, Kind::String,
                  [this]() -> Result<Value> { return Value(m_pin.number); });
}

bool CPinItem::supports(const Guid& iid) {
    return iid == Ids::kPinItem;
}

CPinCollection::CPinCollection(std::vector<SPartPin> pins) : m_pins(std::move(pins)) {
    table()
        .property("Count", DispIds::kCount, Kind::Int,
                  [this]() -> Result<Value> { return Value(static_cast<std::int32_t>(m_pins.size())); })
        .method("Item", DispIds::kItem, {Kind::Int}, [this](CDispatchTable::Args args) -> Result<Value> {
            // Item counts from 1. With three pins, index 1 gives m_pins[0] and 3 gives m_pins[2],
            // while 0, -1 or 4 fail. The size_t cast is reached only for an index of at least 1,
            // so a negative index never wraps.
            const std::int32_t index = args[0].asInt();
            if (index < 1 || static_cast<std::size_t>(index) > m_pins.size())
                return Error{Codes::kInvalidArgument,
                             "no pin " + std::to_string(index) + " among " + std::to_string(m_pins.size()), 0};
            // Each call builds a new pin item from a copy of the pin.
            return Value(ObjectPtr(std::make_shared<CPinItem>(m_pins[static_cast<std::size_t>(index) - 1])));
        });
}

bool CPinCollection::supports(const Guid& iid) {
    return iid == Ids::kPinCollection;
}

CPartLibrary::CPartLibrary() {
    table()
        .method("FindPart", DispIds::kFindPart, {Kind::String, Kind::String},
                [this](CDispatchTable::Args args) { return findPart(args[0].asString(), args[1].asString()); })
        .method("GetSymbolPins", DispIds::kGetSymbolPins, {Kind::String, Kind::Int},
                [this](CDispatchTable::Args args) -> Result<Value> {
                    // symbolPins copies the pins under the lock, so this collection stays as it is
                    // when a later FindPart replaces the part.
                    return Value(
                        ObjectPtr(std::make_shared<CPinCollection>(symbolPins(args[0].asString(), args[1].asInt()))));
                });
}

bool CPartLibrary::supports(const Guid& iid) {
    return iid == Ids::kPartLibrary;
}

Result<Value> CPartLibrary::findPart(const std::string& projectFile, const std::string& number) {
    {
        // The part is cleared before reading, so a failed or unmatched FindPart leaves no earlier
        // part for GetSymbolPins. The lock is dropped before the files are read.
        const std::lock_guard lock(m_mutex);
        m_part.reset();
    }
    std::string error;
    const auto description = NProjectTools::CProjectDescription::read(projectFile, error);
    // An unreadable description fails with kInvalidArgument and an unreadable part list with
    // kFail; both carry the reader's text.
    if (!description)
        return Error{Codes::kInvalidArgument, error, 0};
    const auto& data = description->getFileData();
    if (!data || description->getPartLibraryPath().empty())
        return Error{Codes::kInvalidArgument, projectFile + ": the project names no part list", 0};
    const auto list = NProjectTools::CPartList::read(data->resolvePath(description->getPartLibraryPath()), error);
    if (!list)
        return Error{Codes::kFail, error, -1};
    const NProjectTools::SPart* part = list->find(number);
    // A number the list does not hold is not an error: the call answers false and m_part stays
    // empty.
    if (!part)
        return Value(false);
    const std::lock_guard lock(m_mutex);
    // The part is copied, because list is destroyed when findPart returns.
    m_part = *part;
    return Value(true);
}

std::vector<SPartPin> CPartLibrary::symbolPins(const std::string& symbol, int slot) const {
    const std::lock_guard lock(m_mutex);
    if (!m_part)
        return {};
    const std::string& own = m_part->symbol;
    const std::size_t colon = own.find(':');
    // Example, with own "Lib:R": the symbols "", "Lib:R" and "R" match, but "Lib" does not.
    // Without a colon in own, only "" or the exact text matches.
    const bool ownSymbol =
        symbol.empty() || symbol == own || (colon != std::string::npos && symbol == own.substr(colon + 1));
    const auto pins = m_part->pins.find(slot);
    // The symbol must match and the slot must be listed; failing either gives an empty vector.
    return ownSymbol && pins != m_part->pins.end() ? pins->second : std::vector<SPartPin>();
}

} // namespace Kestrel
