#include "datastore/NOLConnectionCache.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

namespace NOL::NOLDATALAYER {
namespace {

// Identities are stored packed (serial << 8 | type), so a list sorted by packed value is sorted by serial.
using Packed = std::uint32_t;

constexpr std::uint32_t serialOf(Packed uid) {
    return uid >> 8;
}

constexpr std::uint64_t goldenRatio = 0x9E3779B97F4A7C15ull;

// An open-addressing table of flat slots: linear probing from the top bits of the slot's 64-bit hash (multiplicative
// hashing), at most three quarters full, and erase by shifting the following run back, so no tombstones pile up
// under churn. A Slot is free when default-made, and gives its Key, whether it holds a key, and the key's hash. The
// table only places and moves slots; what a slot holds besides its key is the caller's. A slot reference stays
// valid until the next insert or erase.
template <class Slot>
class OpenTable {
public:
    using Key = typename Slot::Key;

    Slot* find(const Key& key) {
        const std::size_t at = locate(key);
        return at == npos ? nullptr : &m_slots[at];
    }

    const Slot* find(const Key& key) const {
        const std::size_t at = locate(key);
        return at == npos ? nullptr : &m_slots[at];
    }

    // The slot of key and whether it is new: a new one is made by Slot(key), for the caller to fill.
    std::pair<Slot*, bool> insert(const Key& key) {
        if ((m_used + 1) * 4 > m_slots.size() * 3)
            grow();
        std::size_t at = home(Slot::hash(key));
        for (; !m_slots[at].isFree(); at = next(at))
            if (m_slots[at].holds(key))
                return {&m_slots[at], false};
        m_slots[at] = Slot(key);
        ++m_used;
        return {&m_slots[at], true};
    }

    void erase(Slot& slot) {
        std::size_t hole = static_cast<std::size_t>(&slot - m_slots.data());
        assert(hole < m_slots.size() && !slot.isFree());
        // A slot further along the run moves into the hole unless its home lies after the hole (it would then sit
        // before its home, where a probe never looks).
        for (std::size_t at = next(hole); !m_slots[at].isFree(); at = next(at)) {
            const std::size_t from = home(m_slots[at].hash());
            if (((at - from) & mask()) >= ((at - hole) & mask())) {
                m_slots[hole] = m_slots[at];
                hole = at;
            }
        }
        m_slots[hole] = Slot();
        --m_used;
    }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    std::size_t locate(const Key& key) const {
        if (m_slots.empty())
            return npos;
        for (std::size_t at = home(Slot::hash(key));; at = next(at)) {
            if (m_slots[at].isFree())
                return npos;
            if (m_slots[at].holds(key))
                return at;
        }
    }

    std::size_t mask() const { return m_slots.size() - 1; }
    std::size_t next(std::size_t at) const { return (at + 1) & mask(); }
    std::size_t home(std::uint64_t hash) const { return static_cast<std::size_t>((hash * goldenRatio) >> m_shift); }

    void grow() {
        const std::vector<Slot> old(std::move(m_slots));
        m_slots.assign(old.empty() ? 16 : old.size() * 2, Slot());
        m_shift = 64 - static_cast<unsigned>(std::countr_zero(m_slots.size()));
        for (const Slot& slot : old) {
            if (slot.isFree())
                continue;
            std::size_t at = home(slot.hash());
            while (!m_slots[at].isFree())
                at = next(at);
            m_slots[at] = slot;
        }
    }

    std::vector<Slot> m_slots; // a power of two of them, or none
    std::size_t m_used = 0;
    unsigned m_shift = 64;
};

// Owner index slot, 12 bytes: the object's serial and how many owners it has, with up to two of them inline; more
// go to a heap list (sorted, and a = its index in the pool).
struct OwnerSlot {
    using Key = std::uint32_t; // the object's serial

    static constexpr std::uint32_t freeTag = 0xFFFFFFFF;
    static constexpr std::uint32_t listed = 3; // count meaning "in list a"

    OwnerSlot() = default;
    explicit OwnerSlot(Key serial) : tag(serial) {}

    static std::uint64_t hash(Key serial) { return serial; }
    std::uint64_t hash() const { return tag & 0xFFFFFF; }
    bool isFree() const { return tag == freeTag; }
    bool holds(Key serial) const { return (tag & 0xFFFFFF) == serial; }
    std::uint32_t count() const { return tag >> 24; }
    void setCount(std::uint32_t n) { tag = (tag & 0xFFFFFF) | (n << 24); }

    std::uint32_t tag = freeTag; // serial | count << 24
    Packed a = 0;
    Packed b = 0;
};
static_assert(sizeof(OwnerSlot) == 12);

// Name index slot, 20 bytes: the name's hash, the owner's serial with the object's type, and the set of objects:
// one inline in first, or a heap list (sorted) when more share the key.
struct NameSlot {
    struct Key {
        std::uint64_t name;    // hash of the name
        std::uint32_t ownerAs; // owner serial << 8 | object type
    };

    static constexpr std::uint32_t freeState = 0;
    static constexpr std::uint32_t inlineState = 1; // else list (state - 2)

    NameSlot() = default;
    explicit NameSlot(const Key& key)
        : nameLow(static_cast<std::uint32_t>(key.name)), nameHigh(static_cast<std::uint32_t>(key.name >> 32)),
          ownerAs(key.ownerAs), state(inlineState) {}

    static std::uint64_t hash(const Key& key) { return key.name ^ key.ownerAs; }
    std::uint64_t hash() const { return hash(key()); }
    bool isFree() const { return state == freeState; }
    bool holds(const Key& key) const {
        return ownerAs == key.ownerAs && nameLow == static_cast<std::uint32_t>(key.name) &&
               nameHigh == static_cast<std::uint32_t>(key.name >> 32);
    }
    Key key() const { return {static_cast<std::uint64_t>(nameHigh) << 32 | nameLow, ownerAs}; }

    // Two halves keep the slot 4-byte aligned: 20 bytes, not 24.
    std::uint32_t nameLow = 0;
    std::uint32_t nameHigh = 0;
    std::uint32_t ownerAs = 0;
    Packed first = 0;
    std::uint32_t state = freeState;
};
static_assert(sizeof(NameSlot) == 20);

bool sameSerial(Packed a, Packed b) {
    return serialOf(a) == serialOf(b);
}

bool bySerial(Packed a, Packed b) {
    return serialOf(a) < serialOf(b);
}

// Set semantics keyed by serial: a second identity of a serial is not added.
void insertSorted(std::vector<Packed>& list, Packed uid) {
    const auto at = std::lower_bound(list.begin(), list.end(), uid, bySerial);
    if (at == list.end() || !sameSerial(*at, uid))
        list.insert(at, uid);
}

void eraseSorted(std::vector<Packed>& list, Packed uid) {
    const auto at = std::lower_bound(list.begin(), list.end(), uid, bySerial);
    if (at != list.end() && sameSerial(*at, uid))
        list.erase(at);
}

std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

} // namespace

class CNOLConnectionCache::Impl {
public:
    explicit Impl(NameHash hash) : m_hash(hash ? hash : &CNOLConnectionCache::hashName) {}

    NameHash m_hash;
    OpenTable<OwnerSlot> m_owners;
    OpenTable<NameSlot> m_names;
    // The heap lists of sets of more identities than a slot holds, and the free places among them.
    std::vector<std::vector<Packed>> m_lists;
    std::vector<std::uint32_t> m_freeLists;

    NameSlot::Key nameKey(std::string_view name, std::uint8_t type, const CNOLObjectUID& owner) const {
        return {m_hash(name), owner.getSerial() << 8 | type};
    }

    std::uint32_t newList(Packed a, Packed b) {
        std::uint32_t index;
        if (m_freeLists.empty()) {
            index = static_cast<std::uint32_t>(m_lists.size());
            m_lists.emplace_back();
        } else {
            index = m_freeLists.back();
            m_freeLists.pop_back();
        }
        m_lists[index] = {a, b};
        return index;
    }

    void freeList(std::uint32_t index) {
        std::vector<Packed>().swap(m_lists[index]);
        m_freeLists.push_back(index);
    }

    void addOwner(OwnerSlot& slot, Packed owner) {
        switch (slot.count()) {
        case 0:
            slot.a = owner;
            slot.setCount(1);
            return;
        case 1:
            if (sameSerial(slot.a, owner))
                return;
            slot.b = owner;
            if (bySerial(slot.b, slot.a))
                std::swap(slot.a, slot.b);
            slot.setCount(2);
            return;
        case 2:
            if (sameSerial(slot.a, owner) || sameSerial(slot.b, owner))
                return;
            slot.a = newList(slot.a, slot.b);
            slot.setCount(OwnerSlot::listed);
            [[fallthrough]];
        default:
            insertSorted(m_lists[slot.a], owner);
        }
    }

    void removeOwner(OwnerSlot& slot, Packed owner) {
        switch (slot.count()) {
        case 0:
            return;
        case 1:
            if (sameSerial(slot.a, owner))
                slot.setCount(0);
            return;
        case 2:
            if (sameSerial(slot.a, owner))
                slot.a = slot.b;
            else if (!sameSerial(slot.b, owner))
                return;
            slot.setCount(1);
            return;
        default: {
            std::vector<Packed>& list = m_lists[slot.a];
            eraseSorted(list, owner);
            if (list.size() > 2)
                return;
            const std::uint32_t index = slot.a;
            slot.a = list[0];
            slot.b = list[1];
            slot.setCount(2);
            freeList(index);
        }
        }
    }

    void addNamed(NameSlot& slot, bool made, Packed object) {
        if (made) {
            slot.first = object;
            return;
        }
        if (slot.state == NameSlot::inlineState) {
            if (sameSerial(slot.first, object))
                return;
            slot.state = newList(std::min(slot.first, object, bySerial), std::max(slot.first, object, bySerial)) + 2;
            return;
        }
        insertSorted(m_lists[slot.state - 2], object);
    }

    // False when the set is left empty: the caller drops the slot.
    bool removeNamed(NameSlot& slot, Packed object) {
        if (slot.state == NameSlot::inlineState)
            return !sameSerial(slot.first, object);
        std::vector<Packed>& list = m_lists[slot.state - 2];
        eraseSorted(list, object);
        if (list.size() == 1) {
            slot.first = list[0];
            freeList(slot.state - 2);
            slot.state = NameSlot::inlineState;
        }
        return true;
    }
};

CNOLConnectionCache::CNOLConnectionCache(NameHash hash) : m_impl(std::make_unique<Impl>(hash)) {}

CNOLConnectionCache::~CNOLConnectionCache() = default;

void CNOLConnectionCache::connect(const CNOLObjectUID& object, const CNOLObjectUID& owner, std::string_view name) {
    m_impl->addOwner(*m_impl->m_owners.insert(object.getSerial()).first, owner.getKey());
    if (name.empty())
        return;
    const auto [slot, made] = m_impl->m_names.insert(m_impl->nameKey(name, object.getType().getId(), owner));
    m_impl->addNamed(*slot, made, object.getKey());
}

void CNOLConnectionCache::disconnect(const CNOLObjectUID& object, const CNOLObjectUID& owner, std::string_view name) {
    OwnerSlot* owners = m_impl->m_owners.find(object.getSerial());
    if (!owners)
        return;
    m_impl->removeOwner(*owners, owner.getKey());
    if (name.empty())
        return;
    NameSlot* slot = m_impl->m_names.find(m_impl->nameKey(name, object.getType().getId(), owner));
    if (slot && !m_impl->removeNamed(*slot, object.getKey()))
        m_impl->m_names.erase(*slot);
}

CNOLObjectUID CNOLConnectionCache::find(std::string_view name, std::uint8_t type, const CNOLObjectUID& owner,
                                        CNOLNameReader nameOf) const {
    if (name.empty())
        return nullObjectUID;
    const NameSlot* slot = m_impl->m_names.find(m_impl->nameKey(name, type, owner));
    if (!slot)
        return nullObjectUID;
    // The key holds only the name's hash: another name may share it, and so may a stale entry of an object that
    // went away without taking its entry back.
    const auto isNamed = [&](Packed candidate) {
        const std::string* current = nameOf(CNOLObjectUID(candidate));
        return current && *current == name;
    };
    if (slot->state == NameSlot::inlineState)
        return isNamed(slot->first) ? CNOLObjectUID(slot->first) : nullObjectUID;
    for (const Packed candidate : m_impl->m_lists[slot->state - 2])
        if (isNamed(candidate))
            return CNOLObjectUID(candidate);
    return nullObjectUID;
}

void CNOLConnectionCache::getOwners(const CNOLObjectUID& object, std::set<CNOLObjectUID>& out) const {
    out.clear();
    const OwnerSlot* slot = m_impl->m_owners.find(object.getSerial());
    if (!slot)
        return;
    switch (slot->count()) {
    case 2:
        out.insert(CNOLObjectUID(slot->b));
        [[fallthrough]];
    case 1:
        out.insert(CNOLObjectUID(slot->a));
        [[fallthrough]];
    case 0:
        return;
    default:
        for (const Packed owner : m_impl->m_lists[slot->a])
            out.insert(out.end(), CNOLObjectUID(owner));
    }
}

bool CNOLConnectionCache::hasOwnerEntry(const CNOLObjectUID& object) const {
    return m_impl->m_owners.find(object.getSerial()) != nullptr;
}

void CNOLConnectionCache::forget(const CNOLObjectUID& object) {
    OwnerSlot* slot = m_impl->m_owners.find(object.getSerial());
    if (!slot)
        return;
    if (slot->count() == OwnerSlot::listed)
        m_impl->freeList(slot->a);
    m_impl->m_owners.erase(*slot);
}

std::uint64_t CNOLConnectionCache::hashName(std::string_view name) {
    // Eight bytes at a time, each word folded in by a full avalanche; the length seeds it, so names that differ
    // only by trailing zero bytes in the last word still differ.
    std::uint64_t h = mix(name.size() + goldenRatio);
    const char* at = name.data();
    std::size_t left = name.size();
    for (; left >= 8; at += 8, left -= 8) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        h = mix(h ^ word) + goldenRatio;
    }
    if (left != 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, at, left);
        h = mix(h ^ word);
    }
    return h;
}

} // namespace NOL::NOLDATALAYER
