#pragma once

#include "model/NOLObjectUID.h"

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace NOL::NOLDATALAYER {

// The data provider's name index of connections: which objects hold a connection to an object (its owners), and
// which object of a name and type is connected to an owner. Identities are kept in small vectors sorted by serial,
// so "the first one" is the one with the smallest serial, as an ordered set of identities would give. Entries are
// made on first use and kept while the provider lives; a loader that takes back what it made forgets its objects.
class CNOLConnectionCache {
public:
    void connect(const CNOLObjectUID& object, const CNOLObjectUID& owner, const std::string& name);
    void disconnect(const CNOLObjectUID& object, const CNOLObjectUID& owner, const std::string& name);
    // The connected object of that name and type with the smallest serial, or the null identity.
    CNOLObjectUID find(const std::string& name, std::uint8_t type, const CNOLObjectUID& owner) const;
    void getOwners(const CNOLObjectUID& object, std::set<CNOLObjectUID>& out) const;
    bool hasOwnerEntry(const CNOLObjectUID& object) const;
    // Drops the owner entry of an object that no longer exists.
    void forget(const CNOLObjectUID& object);

private:
    static std::string key(const std::string& name, std::uint8_t type, const CNOLObjectUID& owner);

    std::unordered_map<std::uint32_t, std::vector<CNOLObjectUID>> m_owners;
    std::unordered_map<std::string, std::vector<CNOLObjectUID>> m_byName;
};

} // namespace NOL::NOLDATALAYER
