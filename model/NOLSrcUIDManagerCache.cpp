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
bool CNOLSrcUIDManagerCache::lookup(const CNOLContainerAny& slot, T& out) {
    return slot.get(out) && out.IsValid();
}

// Follows the settled rule on stale entries: a stale container is replaced when read again, a valid one never (nor
// a live one of another kind under the same index).
template <class T>
void CNOLSrcUIDManagerCache::store(CNOLContainerAny& slot, const T& container) {
    if (slot.isEmpty() || slot.holds<T>())
        slot.set(container);
}

template <class T>
void CNOLSrcUIDManagerCache::storeWrite(Map::iterator it, const T& container) {
    if (!it->second.listed) {
        m_locked.push_back(it);
        it->second.listed = true;
    }
    store(it->second.write, container);
}

Result CNOLSrcUIDManagerCache::settle(Map::iterator it, const Result& result) {
    if (!result && it->second.isEmpty() && !it->second.listed)
        m_containers.erase(it);
    return result;
}

template <class I>
Result CNOLSrcUIDManagerCache::readInto(Entry& entry, ContainerT<const I>& out, const Index& index, Read<I> read) {
    const Result result = (this->*read)(out, index);
    if (result)
        store(entry.read, out);
    return result;
}

// Each call finds its entry once and works on it in place: the entries stay where the map made them, whatever
// else it inserts meanwhile.
template <class I>
Result CNOLSrcUIDManagerCache::getConst(ContainerT<const I>& out, const Index& index, Read<I> read) {
    const auto [it, made] = m_containers.try_emplace(index);
    if (!made && lookup(it->second.read, out))
        return Result();
    return settle(it, readInto(it->second, out, index, read));
}

template <class I>
Result CNOLSrcUIDManagerCache::getMutable(MutableContainerT<I>& out, const Index& index, Read<I> read) {
    const auto [it, made] = m_containers.try_emplace(index);
    Entry& entry = it->second;
    if (!made && lookup(entry.write, out))
        return Result();
    // A cached read container is locked without first asking the database whether it is still valid: taking the
    // lock reads the record anyway. Only a refused lock has the container checked; a stale one is then read again
    // and locked as before, and a valid one's refusal stands. It is locked in place, not copied out: storing the
    // write container leaves the read one where it is.
    if (const ContainerT<const I>* cached = made ? nullptr : entry.read.peek<ContainerT<const I>>()) {
        const Result locked = LockerT<I>::Lock(*cached, out);
        if (locked)
            storeWrite(it, out);
        if (locked || cached->IsValid())
            return settle(it, locked);
    }
    ContainerT<const I> readable;
    Result result = readInto(entry, readable, index, read);
    if (result)
        result = LockerT<I>::Lock(readable, out);
    if (result)
        storeWrite(it, out);
    return settle(it, result);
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

template <class T>
bool CNOLSrcUIDManagerCache::insertNew(const T& container, const Index& index) {
    const auto it = m_containers.try_emplace(index).first;
    if (!it->second.write.isEmpty())
        return false;
    storeWrite(it, container);
    return true;
}

bool CNOLSrcUIDManagerCache::insertComp(const MutableContainerT<IComp>& container, const Index& index) {
    return insertNew(container, index);
}
bool CNOLSrcUIDManagerCache::insertBus(const MutableContainerT<IBus>& container, const Index& index) {
    return insertNew(container, index);
}
bool CNOLSrcUIDManagerCache::insertNet(const MutableContainerT<INet>& container, const Index& index) {
    return insertNew(container, index);
}
bool CNOLSrcUIDManagerCache::insertPort(const MutableContainerT<IPort>& container, const Index& index) {
    return insertNew(container, index);
}

void CNOLSrcUIDManagerCache::clear() {
    // The locks go back in the order they were taken, whatever order the map keeps its entries in.
    releaseLocks();
    m_containers.clear();
}

void CNOLSrcUIDManagerCache::remove(const Index& index) {
    const auto it = m_containers.find(index);
    if (it == m_containers.end())
        return;
    if (!it->second.listed) {
        m_containers.erase(it);
        return;
    }
    // Emptied in place: m_locked points at it until releaseLocks, which then drops it.
    it->second.write.reset();
    it->second.read.reset();
}

void CNOLSrcUIDManagerCache::releaseLocks() {
    for (const Map::iterator it : m_locked) {
        it->second.write.reset();
        it->second.listed = false;
        if (it->second.isEmpty())
            m_containers.erase(it);
    }
    m_locked.clear();
}

} // namespace NOL::NOLDATALAYER
