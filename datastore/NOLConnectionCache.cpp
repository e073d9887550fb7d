#include "datastore/NOLConnectionCache.h"

#include <algorithm>

namespace NOL::NOLDATALAYER {
namespace {

// Set semantics keyed by serial, as the identities' ordering has it.
void insertSorted(std::vector<CNOLObjectUID>& list, const CNOLObjectUID& uid) {
    const auto at = std::lower_bound(list.begin(), list.end(), uid);
    if (at == list.end() || uid < *at)
        list.insert(at, uid);
}

void eraseSorted(std::vector<CNOLObjectUID>& list, const CNOLObjectUID& uid) {
    const auto at = std::lower_bound(list.begin(), list.end(), uid);
    if (at != list.end() && !(uid < *at))
        list.erase(at);
}

} // namespace

std::string CNOLConnectionCache::key(const std::string& name, std::uint8_t type, const CNOLObjectUID& owner) {
    // The name, then a NUL (names hold none), the type byte and the owner's serial: one flat key per entry.
    std::string out = name;
    out.push_back('\0');
    out.push_back(static_cast<char>(type));
    const std::uint32_t serial = owner.getSerial();
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((serial >> shift) & 0xFF));
    return out;
}

void CNOLConnectionCache::connect(const CNOLObjectUID& object, const CNOLObjectUID& owner, const std::string& name) {
    insertSorted(m_owners[object.getSerial()], owner);
    if (!name.empty())
        insertSorted(m_byName[key(name, object.getType().getId(), owner)], object);
}

void CNOLConnectionCache::disconnect(const CNOLObjectUID& object, const CNOLObjectUID& owner, const std::string& name) {
    const auto owners = m_owners.find(object.getSerial());
    if (owners == m_owners.end())
        return;
    eraseSorted(owners->second, owner);
    if (name.empty())
        return;
    const auto byName = m_byName.find(key(name, object.getType().getId(), owner));
    if (byName != m_byName.end())
        eraseSorted(byName->second, object);
}

CNOLObjectUID CNOLConnectionCache::find(const std::string& name, std::uint8_t type, const CNOLObjectUID& owner) const {
    if (name.empty())
        return nullObjectUID;
    const auto byName = m_byName.find(key(name, type, owner));
    if (byName == m_byName.end() || byName->second.empty())
        return nullObjectUID;
    return byName->second.front();
}

void CNOLConnectionCache::getOwners(const CNOLObjectUID& object, std::set<CNOLObjectUID>& out) const {
    out.clear();
    const auto it = m_owners.find(object.getSerial());
    if (it != m_owners.end())
        out.insert(it->second.begin(), it->second.end());
}

bool CNOLConnectionCache::hasOwnerEntry(const CNOLObjectUID& object) const {
    return m_owners.count(object.getSerial()) != 0;
}

void CNOLConnectionCache::forget(const CNOLObjectUID& object) {
    m_owners.erase(object.getSerial());
}

} // namespace NOL::NOLDATALAYER
