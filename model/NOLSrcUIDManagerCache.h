#pragma once

#include "model/NOLSmallBlocks.h"
#include "platform/quarry/QuarryContainers.h"
#include "platform/quarry/QuarryRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

namespace NOL::NOLDATALAYER {

// Holds one container of any type, so that one map serves every record kind. get() hands the container back only
// when it is asked for with the type it was stored with.
class CNOLContainerAny {
public:
    CNOLContainerAny() = default;
    CNOLContainerAny(const CNOLContainerAny&) = delete;
    CNOLContainerAny& operator=(const CNOLContainerAny&) = delete;

    template <class T>
    void set(const T& container) {
        m_holder = std::make_unique<Allocator<T>>(container);
        m_type = typeNumber<T>();
    }
    template <class T>
    bool get(T& out) const {
        if (!m_holder || m_type != typeNumber<T>())
            return false;
        out = static_cast<const Allocator<T>&>(*m_holder).m_container;
        return true;
    }
    void reset() {
        m_holder.reset();
        m_type = noType;
    }
    bool isEmpty() const { return !m_holder; }

private:
    struct Item : CNOLSmallObject {
        virtual ~Item() = default;
    };
    template <class T>
    struct Allocator : Item {
        explicit Allocator(const T& container) : m_container(container) {}
        T m_container;
    };

    static constexpr std::int32_t noType = 0;
    static std::int32_t nextTypeNumber();
    // Each container type takes its number on first use; numbers only need to be distinct within one process.
    template <class T>
    static std::int32_t typeNumber() {
        static const std::int32_t number = nextTypeNumber();
        return number;
    }

    std::unique_ptr<Item> m_holder;
    std::int32_t m_type = noType;
};

// The project snapshot's record getter with a memory: per database index, the last read container and the last
// locked (write) container handed out, for blocks, components, ports, buses, nets, pins and groups. A cached
// container is handed out again only while the database still reports it valid; an invalid one is read (and
// locked) again and replaces the stale entry. Failures come back as the database call's Result; the cache throws
// nothing. Write containers hold this session's locks: the provider clears the cache at the end of each outermost
// transaction and at close, so that records written once do not stay locked against other users.
class CNOLSrcUIDManagerCache : public Quarry::IUIDManager {
public:
    explicit CNOLSrcUIDManagerCache(const Quarry::IUIDManager& manager);
    ~CNOLSrcUIDManagerCache() override;
    CNOLSrcUIDManagerCache(const CNOLSrcUIDManagerCache&) = delete;
    CNOLSrcUIDManagerCache& operator=(const CNOLSrcUIDManagerCache&) = delete;

    Quarry::Result getBlock(Quarry::ContainerT<const Quarry::IBlock>& out, const Quarry::Index& index);
    Quarry::Result getComp(Quarry::ContainerT<const Quarry::IComp>& out, const Quarry::Index& index);
    Quarry::Result getPort(Quarry::ContainerT<const Quarry::IPort>& out, const Quarry::Index& index);
    Quarry::Result getBus(Quarry::ContainerT<const Quarry::IBus>& out, const Quarry::Index& index);
    Quarry::Result getNet(Quarry::ContainerT<const Quarry::INet>& out, const Quarry::Index& index);
    Quarry::Result getPin(Quarry::ContainerT<const Quarry::IPin>& out, const Quarry::Index& index);
    Quarry::Result getGroup(Quarry::ContainerT<const Quarry::IGroup>& out, const Quarry::Index& index);

    Quarry::Result getMutableBlock(Quarry::MutableContainerT<Quarry::IBlock>& out, const Quarry::Index& index);
    Quarry::Result getMutableComp(Quarry::MutableContainerT<Quarry::IComp>& out, const Quarry::Index& index);
    Quarry::Result getMutablePort(Quarry::MutableContainerT<Quarry::IPort>& out, const Quarry::Index& index);
    Quarry::Result getMutableBus(Quarry::MutableContainerT<Quarry::IBus>& out, const Quarry::Index& index);
    Quarry::Result getMutableNet(Quarry::MutableContainerT<Quarry::INet>& out, const Quarry::Index& index);
    Quarry::Result getMutablePin(Quarry::MutableContainerT<Quarry::IPin>& out, const Quarry::Index& index);
    Quarry::Result getMutableGroup(Quarry::MutableContainerT<Quarry::IGroup>& out, const Quarry::Index& index);

    // The write container of a record just created; false, and nothing stored, when the index has an entry.
    bool insertComp(const Quarry::MutableContainerT<Quarry::IComp>& container, const Quarry::Index& index);
    bool insertBus(const Quarry::MutableContainerT<Quarry::IBus>& container, const Quarry::Index& index);
    bool insertNet(const Quarry::MutableContainerT<Quarry::INet>& container, const Quarry::Index& index);
    bool insertPort(const Quarry::MutableContainerT<Quarry::IPort>& container, const Quarry::Index& index);

    // Drops every entry, releasing the locks the write containers held.
    void clear();
    // Drops the entries of one index.
    void remove(const Quarry::Index& index);
    // Drops the write containers only (their locks go with them); the read containers stay.
    void releaseLocks();

private:
    // The 64-bit form with the reserved word folded in.
    struct IndexHash {
        std::size_t operator()(const Quarry::Index& index) const noexcept {
            return std::hash<std::uint64_t>()(index.GetValue() ^ (std::uint64_t{index.GetThirdWord()} << 29));
        }
    };
    // Entries stay where the map made them, so each holds its container in place. Hashed: an operation on a large
    // block reads and locks tens of thousands of records, each looked up several times, and nothing needs them in
    // order.
    using Map = std::unordered_map<Quarry::Index, CNOLContainerAny, IndexHash, std::equal_to<Quarry::Index>,
                                   CNOLSmallAllocator<std::pair<const Quarry::Index, CNOLContainerAny>>>;

    template <class I>
    Quarry::Result getConst(Quarry::ContainerT<const I>& out, const Quarry::Index& index,
                            Quarry::Result (Quarry::IUIDManager::*read)(Quarry::ContainerT<const I>&,
                                                                        const Quarry::Index&) const);
    template <class I>
    Quarry::Result getMutable(Quarry::MutableContainerT<I>& out, const Quarry::Index& index,
                              Quarry::Result (Quarry::IUIDManager::*read)(Quarry::ContainerT<const I>&,
                                                                          const Quarry::Index&) const);
    template <class T>
    static bool lookup(const Map& map, const Quarry::Index& index, T& out);
    // Stores the container unless the index holds a valid container of another kind.
    template <class T>
    static void store(Map& map, const Quarry::Index& index, const T& container);

    Map m_mutableContainers;
    Map m_constContainers;
};

} // namespace NOL::NOLDATALAYER
