#pragma once

// The host's part library (class Ids::kPartLibraryClass, interface Ids::kPartLibrary): FindPart (project file
// path, part number) reads the project's part list (platform/host/PartList.h) and answers whether it lists the
// part; GetSymbolPins (symbol text, slot) then answers a collection (Count, Item from 1) of that slot's pin items
// (PinName, PinNumber as text). An empty symbol text means the found part's own symbol, as does its symbol's name
// with or without the library; another symbol or a slot the part does not list gives an empty collection.
// A project or part list that cannot be read fails the call with the reader's reason.

#include "platform/automation/DispatchTable.h"
#include "platform/host/PartList.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Kestrel {

class CPinItem : public Automation::CDispatchObject {
public:
    explicit CPinItem(NProjectTools::SPartPin pin);
    bool supports(const Automation::Guid& iid) override;

private:
    const NProjectTools::SPartPin m_pin;
};

class CPinCollection : public Automation::CDispatchObject {
public:
    explicit CPinCollection(std::vector<NProjectTools::SPartPin> pins);
    bool supports(const Automation::Guid& iid) override;

private:
    const std::vector<NProjectTools::SPartPin> m_pins;
};

class CPartLibrary : public Automation::CDispatchObject {
public:
    CPartLibrary();
    bool supports(const Automation::Guid& iid) override;

private:
    Automation::Result<Automation::Value> findPart(const std::string& projectFile, const std::string& number);
    std::vector<NProjectTools::SPartPin> symbolPins(const std::string& symbol, int slot) const;

    mutable std::mutex m_mutex;
    // The part the last FindPart found.
    std::optional<NProjectTools::SPart> m_part;
};

} // namespace Kestrel
