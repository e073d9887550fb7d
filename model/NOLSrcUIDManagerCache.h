#pragma once

#include "model/NOLSmallBlocks.h"
#include "platform/quarry/QuarryContainers.h"
#include "platform/quarry/QuarryRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

namespace NOL::NOLDATALAYER {

// Holds one container of any type, so that one map serves every record kind. get() hands the container back only
// when it is asked for with the type it was stored with. The container lies in the entry itself: a cache of tens
// of thousands of records paid an allocation for each and a second cold read on every hit.
class CNOLContainerAny {
public:
    CNOLContainerAny() = default;
    ~CNOLContainerAny() { reset(); }
    CNOLContainerAny(const CNOLContainerAny&) = delete;
    CNOLContainerAny& operator=(const CNOLContainerAny&) = delete;

    template <class T>
    void set(const T& container) {
        static_assert(sizeof(T) <= kRoom && alignof(T) <= alignof(Storage), "a container must fit in place");
        reset();
        ::new (static_cast<void*>(&m_storage)) T(container);
        m_destroy = [](Storage* storage) noexcept { std::launder(reinterpret_cast<T*>(storage))->~T(); };
        m_type = typeNumber<T>();
    }
    template <class T>
    bool get(T& out) const {
        if (!holds<T>())
            return false;
        out = *std::launder(reinterpret_cast<const T*>(&m_storage));
        return true;
    }
    // The container in place when it is of type T, else null; good until the entry next changes.
    template <class T>
    const T* peek() const {
        return holds<T>() ? std::launder(reinterpret_cast<const T*>(&m_storage)) : nullptr;
    }
    void reset() noexcept {
        if (m_destroy) {
            // Cleared first: a container's destructor gives a lock back to the database, which must not find this
            // entry half-reset.
            const auto destroy = std::exchange(m_destroy, nullptr);
            m_type = noType;
            destroy(&m_storage);
        }
    }
    bool isEmpty() const { return m_type == noType; }
    // Whether the entry holds a container of type T.
    template <class T>
    bool holds() const {
        return m_type != noType && m_type == typeNumber<T>();
    }

private:
    // Room for the largest container: a record handle and a lock token.
    static constexpr std::size_t kRoom = 4 * sizeof(void*);
    struct Storage {
        alignas(void*) unsigned char bytes[kRoom];
    };

    static constexpr std::int32_t noType = 0;
    static std::int32_t nextTypeNumber();
    // Each container type takes its number on first use; numbers only need to be distinct within one process.
    template <class T>
    static std::int32_t typeNumber() {
        static const std::int32_t number = nextTypeNumber();
        return number;
    }

    Storage m_storage;
    void (*m_destroy)(Storage*) noexcept = nullptr;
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
    // The word with the kind and serial as it stands, the session and the reserved word spread far from it: the
    // records of one session that follow each other fall into neighbouring buckets. The 64-bit value put them
    // 2^32 apart, so that an operation walking consecutive pins read a cold bucket for each.
    struct IndexHash {
        std::size_t operator()(const Quarry::Index& index) const noexcept {
            return static_cast<std::size_t>(index.GetSecondWord() +
                                            std::uint64_t{index.GetFirstWord()} * 0x9E3779B97F4A7C15ull +
                                            std::uint64_t{index.GetThirdWord()} * 0xC2B2AE3D27D4EB4Full);
        }
    };
    // A record's read container and its write container, side by side: a record is nearly always read before it
    // is first locked, so that one lookup finds both. Entries stay where the map made them, so each holds its
    // containers in place. Hashed: an operation on a large block reads and locks tens of thousands of records,
    // each looked up several times, and nothing needs them in order.
    struct Entry {
        CNOLContainerAny read;
        CNOLContainerAny write;
        bool listed = false; // in m_locked
        bool isEmpty() const { return read.isEmpty() && write.isEmpty(); }
    };
    using Map = std::unordered_map<Quarry::Index, Entry, IndexHash, std::equal_to<Quarry::Index>,
                                   CNOLSmallAllocator<std::pair<const Quarry::Index, Entry>>>;

    template <class I>
    using Read = Quarry::Result (Quarry::IUIDManager::*)(Quarry::ContainerT<const I>&, const Quarry::Index&) const;

    template <class I>
    Quarry::Result getConst(Quarry::ContainerT<const I>& out, const Quarry::Index& index, Read<I> read);
    template <class I>
    Quarry::Result getMutable(Quarry::MutableContainerT<I>& out, const Quarry::Index& index, Read<I> read);
    // Reads the record into out and stores it in the entry's read container.
    template <class I>
    Quarry::Result readInto(Entry& entry, Quarry::ContainerT<const I>& out, const Quarry::Index& index, Read<I> read);
    // The slot's container when it holds a valid one of out's type.
    template <class T>
    static bool lookup(const CNOLContainerAny& slot, T& out);
    // Stores the container unless the slot holds one of another kind.
    template <class T>
    static void store(CNOLContainerAny& slot, const T& container);
    // Stores a write container in the entry at it, listing the entry for releaseLocks.
    template <class T>
    void storeWrite(Map::iterator it, const T& container);
    template <class T>
    bool insertNew(const T& container, const Quarry::Index& index);
    // On a failure an entry left empty goes, unless releaseLocks has it listed.
    Quarry::Result settle(Map::iterator it, const Quarry::Result& result);

    Map m_containers;
    // The entries given a write container since the last releaseLocks, each once. Listed entries are not erased
    // before releaseLocks (remove empties them in place), so that releaseLocks reaches each without a lookup.
    std::vector<Map::iterator> m_locked;
};

} // namespace NOL::NOLDATALAYER
