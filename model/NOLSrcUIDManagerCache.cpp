#include "model/NOLSrcUIDManagerCache.h"

#include <atomic>

namespace NOL::NOLDATALAYER {

using namespace Quarry;

std::int32_t CNOLContainerAny::nextTypeNumber() {
    static std::atomic<std::int32_t> counter{noType};
    return ++counter;
}

CNOLSrcUIDManagerCache::CNOLSrcUIDManagerCache(const IUIDManager& manager) : IUIDManager(manager) {}

CNOLSrcUIDManagerCache::~CNOLSrcUIDManagerCache() {
    clear();
}

template <class T>
bool CNOLSrcUIDManagerCache::lookup(const CNOLContainerAny& entry, T& out) {
    return entry.get(out) && out.IsValid();
}

template <class T>
Result CNOLSrcUIDManagerCache::settle(Map& map, Map::iterator it, const T& container, const Result& result) {
    CNOLContainerAny& entry = it->second;
    // Follows the settled rule on stale entries: a stale container is replaced when read again, a valid one never
    // (nor a live one of another kind under the same index).
    if (result && (entry.isEmpty() || entry.holds<T>()))
        entry.set(container);
    else if (!result && entry.isEmpty())
        map.erase(it);
    return result;
}

// Each call finds its entry once and works on it in place: the entries stay where the map made them, whatever
// else it inserts meanwhile.
template <class I>
Result CNOLSrcUIDManagerCache::readInto(Map::iterator it, ContainerT<const I>& out, const Index& index, Read<I> read) {
    const Result result = (this->*read)(out, index);
    return settle(m_constContainers, it, out, result);
}

template <class I>
Result CNOLSrcUIDManagerCache::getConst(ContainerT<const I>& out, const Index& index, Read<I> read) {
    const auto [it, made] = m_constContainers.try_emplace(index);
    if (!made && lookup(it->second, out))
        return Result();
    return readInto(it, out, index, read);
}

template <class I>
Result CNOLSrcUIDManagerCache::getMutable(MutableContainerT<I>& out, const Index& index, Read<I> read) {
    const auto [it, made] = m_mutableContainers.try_emplace(index);
    if (!made && lookup(it->second, out))
        return Result();
    ContainerT<const I> readable;
    const auto [cached, readMade] = m_constContainers.try_emplace(index);
    // A cached read container is locked without first asking the database whether it is still valid: taking the
    // lock reads the record anyway. Only a refused lock has the container checked; a stale one is then read again
    // and locked as before, and a valid one's refusal stands.
    if (!readMade && cached->second.get(readable)) {
        const Result locked = LockerT<I>::Lock(readable, out);
        if (locked || readable.IsValid())
            return settle(m_mutableContainers, it, out, locked);
        readable = ContainerT<const I>();
    }
    Result result = readInto(cached, readable, index, read);
    if (result)
        result = LockerT<I>::Lock(readable, out);
    return settle(m_mutableContainers, it, out, result);
}

Result CNOLSrcUIDManagerCache::getBlock(ContainerT<const IBlock>& out, const Index& index) {
    return getConst(out, index, &IUIDManager::GetBlock);
}
Result CNOLSrcUIDManagerCache::getComp(ContainerT<const IComp>& out, const Index& index) {
    return getConst(out, index, &IUIDManager::GetComp);
}
Result CNOLSrcUIDManagerCache::getPort(ContainerT<const IPort>& out, const Index& index) {
    return getConst(out, index, &IUIDManager::GetPort);
}
Result CNOLSrcUIDManagerCache::getBus(ContainerT<const IBus>& out, const Index& index) {
    return getConst(out, index, &IUIDManager::GetBus);
}
Result CNOLSrcUIDManagerCache::getNet(ContainerT<const INet>& out, const Index& index) {
    return getConst(out, index, &IUIDManager::GetNet);
}
Result CNOLSrcUIDManagerCache::getPin(ContainerT<const IPin>& out, const Index& index) {
    return getConst(out, index, &IUIDManager::GetPin);
}
Result CNOLSrcUIDManagerCache::getGroup(ContainerT<const IGroup>& out, const Index& index) {
    return getConst(out, index, &IUIDManager::GetGroup);
}

Result CNOLSrcUIDManagerCache::getMutableBlock(MutableContainerT<IBlock>& out, const Index& index) {
    return getMutable(out, index, &IUIDManager::GetBlock);
}
Result CNOLSrcUIDManagerCache::getMutableComp(MutableContainerT<IComp>& out, const Index& index) {
    return getMutable(out, index, &IUIDManager::GetComp);
}
Result CNOLSrcUIDManagerCache::getMutablePort(MutableContainerT<IPort>& out, const Index& index) {
    return getMutable(out, index, &IUIDManager::GetPort);
}
Result CNOLSrcUIDManagerCache::getMutableBus(MutableContainerT<IBus>& out, const Index& index) {
    return getMutable(out, index, &IUIDManager::GetBus);
}
Result CNOLSrcUIDManagerCache::getMutableNet(MutableContainerT<INet>& out, const Index& index) {
    return getMutable(out, index, &IUIDManager::GetNet);
}
Result CNOLSrcUIDManagerCache::getMutablePin(MutableContainerT<IPin>& out, const Index& index) {
    return getMutable(out, index, &IUIDManager::GetPin);
}
Result CNOLSrcUIDManagerCache::getMutableGroup(MutableContainerT<IGroup>& out, const Index& index) {
    return getMutable(out, index, &IUIDManager::GetGroup);
}

namespace {

template <class Map, class T>
bool insertNew(Map& map, const T& container, const Index& index) {
    const auto [entry, made] = map.try_emplace(index);
    if (!made)
        return false;
    entry->second.set(container);
    return true;
}

} // namespace

bool CNOLSrcUIDManagerCache::insertComp(const MutableContainerT<IComp>& container, const Index& index) {
    return insertNew(m_mutableContainers, container, index);
}
bool CNOLSrcUIDManagerCache::insertBus(const MutableContainerT<IBus>& container, const Index& index) {
    return insertNew(m_mutableContainers, container, index);
}
bool CNOLSrcUIDManagerCache::insertNet(const MutableContainerT<INet>& container, const Index& index) {
    return insertNew(m_mutableContainers, container, index);
}
bool CNOLSrcUIDManagerCache::insertPort(const MutableContainerT<IPort>& container, const Index& index) {
    return insertNew(m_mutableContainers, container, index);
}

void CNOLSrcUIDManagerCache::clear() {
    m_mutableContainers.clear();
    m_constContainers.clear();
}

void CNOLSrcUIDManagerCache::remove(const Index& index) {
    m_mutableContainers.erase(index);
    m_constContainers.erase(index);
}

void CNOLSrcUIDManagerCache::releaseLocks() {
    m_mutableContainers.clear();
}

} // namespace NOL::NOLDATALAYER
