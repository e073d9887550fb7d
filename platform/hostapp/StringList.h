#pragma once

// The host's string list ("Kestrel.StringList"): what the settings getter answers and the setter takes. Count, Item
// from 1, Add. Anyone may create one; the host reads a list handed to it through the same members, so a list of
// another make serves as well.

#include "platform/automation/DispatchTable.h"

#include <mutex>
#include <string>
#include <vector>

namespace Kestrel {

class CStringList : public Automation::CDispatchObject {
public:
    explicit CStringList(std::vector<std::string> items = {});

    bool supports(const Automation::Guid& iid) override;

    std::vector<std::string> items() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_items;
};

// The items of any string list, read through Count and Item; the first failing call's error.
Automation::Result<std::vector<std::string>> readStringList(Automation::IObject& list);

} // namespace Kestrel
