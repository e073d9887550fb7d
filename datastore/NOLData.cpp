#include "datastore/NOLData.h"

#include "model/NOLIsType.h"

#include <map>
#include <memory>
#include <vector>

namespace NOL::NOLDATALAYER {

class CNOLData::CNOLDataImpl {
public:
    explicit CNOLDataImpl(const SNOLInit& init) : m_init(init) {
        // One set per kind, owned here; kind 0 gets its own set, which receives every registered object.
        for (int t = 0; t <= CNOLTypeCounter::getTypeNumber(); ++t) {
            m_kindSets.push_back(std::make_unique<CNOLDsgnObjSet>());
            m_objectsByKind.addList(CNOLObjectType(static_cast<std::uint8_t>(t)), m_kindSets.back().get());
        }
    }

    SNOLInit m_init;

    // Registry.
    std::map<CNOLObjectUID, CNOLDsgnObj*> m_objects;
    CNOLObjListMap m_objectsByKind;
    std::vector<std::unique_ptr<CNOLDsgnObjSet>> m_kindSets;
    std::set<CNOLObjectUID> m_changed;
    std::uint32_t m_creationCounter = 0;
    std::map<CNOLObjectUID, int> m_creationOrder;

    // Connection cache: connected object -> its owners; name -> type -> owner -> connected objects of that name.
    // Entries are made on first use and never erased while the provider lives.
    std::map<CNOLObjectUID, std::set<CNOLObjectUID>> m_owners;
    std::map<std::string, std::map<std::uint8_t, std::map<CNOLObjectUID, std::set<CNOLObjectUID>>>> m_byName;
};

CNOLData::CNOLData() : CNOLData(SNOLInit()) {}

CNOLData::CNOLData(const SNOLInit& init) : m_impl(new CNOLDataImpl(init)) {}

CNOLData::~CNOLData() {
    delete m_impl;
}

CNOLDsgnObj* CNOLData::getObject(const CNOLObjectUID& uid) {
    const auto it = m_impl->m_objects.find(uid);
    return it == m_impl->m_objects.end() ? nullptr : it->second;
}

const CNOLDsgnObj* CNOLData::getObject(const CNOLObjectUID& uid) const {
    const auto it = m_impl->m_objects.find(uid);
    return it == m_impl->m_objects.end() ? nullptr : it->second;
}

void CNOLData::getChangedObject(std::set<CNOLObjectUID>& out) const {
    out.insert(m_impl->m_changed.begin(), m_impl->m_changed.end());
}

int CNOLData::getCountChangedObject() const {
    return static_cast<int>(m_impl->m_changed.size());
}

bool CNOLData::isFreeUID(const CNOLObjectUID& uid) const {
    return m_impl->m_objects.count(uid) == 0;
}

void CNOLData::updateChangedList(const CNOLDsgnObj* object) {
    m_impl->m_changed.insert(object->getUID());
}

void CNOLData::getConnectedConnectionCache(const std::string& name, std::uint8_t type, const CNOLObjectUID& owner,
                                           CNOLObjectUID& out) const {
    out = nullObjectUID;
    if (name.empty())
        return;
    const auto byName = m_impl->m_byName.find(name);
    if (byName == m_impl->m_byName.end())
        return;
    const auto byType = byName->second.find(type);
    if (byType == byName->second.end())
        return;
    const auto byOwner = byType->second.find(owner);
    if (byOwner == byType->second.end() || byOwner->second.empty())
        return;
    out = *byOwner->second.begin();
}

void CNOLData::getOwnerConnectionCache(const CNOLObjectUID& object, std::set<CNOLObjectUID>& out) const {
    out.clear();
    const auto it = m_impl->m_owners.find(object);
    if (it != m_impl->m_owners.end())
        out = it->second;
}

void CNOLData::updateConnectionCacheConnect(const CNOLObjectUID& object, const CNOLObjectUID& owner) {
    m_impl->m_owners[object].insert(owner);
    const CNOLDsgnObj* connected = getObject(object);
    if (!connected || connected->getName().empty())
        return;
    m_impl->m_byName[connected->getName()][object.getType().getId()][owner].insert(object);
}

void CNOLData::updateConnectionCacheDisconnect(const CNOLObjectUID& object, const CNOLObjectUID& owner) {
    const auto owners = m_impl->m_owners.find(object);
    if (owners == m_impl->m_owners.end())
        return;
    owners->second.erase(owner);
    const CNOLDsgnObj* connected = getObject(object);
    if (!connected || connected->getName().empty())
        return;
    const auto byName = m_impl->m_byName.find(connected->getName());
    if (byName == m_impl->m_byName.end())
        return;
    const auto byType = byName->second.find(object.getType().getId());
    if (byType == byName->second.end())
        return;
    const auto byOwner = byType->second.find(owner);
    if (byOwner != byType->second.end())
        byOwner->second.erase(object);
}

bool reserveUID(CNOLData* data, const CNOLObjectUID& uid) {
    if (!data->isFreeUID(uid))
        return false;
    CNOLObjectUID::setPending(uid);
    return true;
}

void registerNewObject(CNOLDsgnObj* object, CNOLData* data) {
    CNOLData::CNOLDataImpl& impl = *data->m_impl;
    impl.m_objectsByKind.addObject(object->getUID().getType(), object);
    impl.m_objectsByKind.addObject(noneObjectType, object);
    impl.m_objects.emplace(object->getUID(), object);
    ++impl.m_creationCounter;
    impl.m_creationOrder.emplace(object->getUID(), static_cast<int>(impl.m_creationCounter));
}

} // namespace NOL::NOLDATALAYER
