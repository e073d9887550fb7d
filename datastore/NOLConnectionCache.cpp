#include "datastore/NOLConnectionCache.h"

#include "model/NOLSerialPages.h"
#include "model/NOLSmallBlocks.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace NOL::NOLDATALAYER {
namespace {

// Identities are stored packed (serial << 8 | type), so a list sorted by packed value is sorted by serial.
using Packed = std::uint32_t;

constexpr std::uint32_t serialOf(Packed uid) {
    return uid >> 8;
}

constexpr std::uint8_t typeOf(Packed uid) {
    return static_cast<std::uint8_t>(uid);
}

constexpr std::uint64_t goldenRatio = 0x9E3779B97F4A7C15ull;

// Blocks of trivially copyable records from the design objects' pool, beside the objects they index; the cells
// keep their capacities, which give the sizes back.
template <class T>
T* allocate(std::size_t count) {
    return static_cast<T*>(CNOLSmallBlocks::allocate(count * sizeof(T)));
}

template <class T>
void release(T* block, std::size_t count) {
    CNOLSmallBlocks::release(block, count * sizeof(T));
}

// Moves the first min(count, oldCount) records to a block of count.
template <class T>
T* reallocate(T* old, std::size_t oldCount, std::size_t count) {
    T* const fresh = allocate<T>(count);
    std::memcpy(static_cast<void*>(fresh), old, std::min(oldCount, count) * sizeof(T));
    release(old, oldCount);
    return fresh;
}

template <class T>
T* allocateZeroed(std::size_t count) {
    T* const block = allocate<T>(count);
    std::memset(static_cast<void*>(block), 0, count * sizeof(T));
    return block;
}

// ---- owner index ----------------------------------------------------------------------------------------------------

// The owners of one object, 16 bytes: up to two inline (sorted), more in a sorted heap list. The entry mark is kept
// apart from the count because an entry outlives its owners until forget.
struct OwnerCell {
    static constexpr std::uint32_t entered = 1u << 31;
    static constexpr std::uint32_t firstListCapacity = 4;

    std::uint32_t count() const { return state & ~entered; }
    bool hasEntry() const { return (state & entered) != 0; }
    bool listed() const { return capacity != 0; }
    const Packed* begin() const { return listed() ? list : inl; }
    const Packed* end() const { return begin() + count(); }

    union {
        Packed inl[2];
        Packed* list;
    };
    std::uint32_t state;    // entered | count
    std::uint32_t capacity; // of list; 0 while the owners are inline
};
static_assert(sizeof(OwnerCell) == 16);

bool bySerial(Packed a, Packed b) {
    return serialOf(a) < serialOf(b);
}

// Set semantics keyed by serial: a second identity of a serial is not added.
void addOwner(OwnerCell& cell, Packed owner) {
    const std::uint32_t n = cell.count();
    if (!cell.listed()) {
        for (std::uint32_t i = 0; i < n; ++i)
            if (serialOf(cell.inl[i]) == serialOf(owner))
                return;
        if (n < 2) {
            cell.inl[n] = owner;
            if (n == 1 && bySerial(owner, cell.inl[0]))
                std::swap(cell.inl[0], cell.inl[1]);
            ++cell.state;
            return;
        }
        Packed* list = allocate<Packed>(OwnerCell::firstListCapacity);
        list[0] = cell.inl[0];
        list[1] = cell.inl[1];
        cell.list = list;
        cell.capacity = OwnerCell::firstListCapacity;
    }
    // Owners are mostly newer than the ones before them, so this is mostly an append.
    Packed* const first = cell.list;
    Packed* const at = std::lower_bound(first, first + n, owner, bySerial);
    if (at != first + n && serialOf(*at) == serialOf(owner))
        return;
    const std::size_t index = static_cast<std::size_t>(at - first);
    if (n == cell.capacity) {
        cell.list = reallocate(cell.list, cell.capacity, std::size_t{cell.capacity} * 2);
        cell.capacity *= 2;
    }
    std::memmove(cell.list + index + 1, cell.list + index, (n - index) * sizeof(Packed));
    cell.list[index] = owner;
    ++cell.state;
}

void removeOwner(OwnerCell& cell, Packed owner) {
    const std::uint32_t n = cell.count();
    if (!cell.listed()) {
        for (std::uint32_t i = 0; i < n; ++i)
            if (serialOf(cell.inl[i]) == serialOf(owner)) {
                if (i == 0)
                    cell.inl[0] = cell.inl[1];
                --cell.state;
                return;
            }
        return;
    }
    Packed* const first = cell.list;
    Packed* const at = std::lower_bound(first, first + n, owner, bySerial);
    if (at == first + n || serialOf(*at) != serialOf(owner))
        return;
    std::memmove(at, at + 1, static_cast<std::size_t>(first + n - at - 1) * sizeof(Packed));
    --cell.state;
    if (n - 1 > 2)
        return;
    const Packed a = first[0], b = first[1];
    release(first, cell.capacity);
    cell.inl[0] = a;
    cell.inl[1] = b;
    cell.capacity = 0;
}

void dropOwners(OwnerCell& cell) {
    if (cell.listed())
        release(cell.list, cell.capacity);
    cell = OwnerCell{};
}

// ---- name index -----------------------------------------------------------------------------------------------------

// A connected object under an owner: 32 bits of its name's hash, and its identity, which carries its type. A free
// table slot is all zero: the null identity is never entered (find answers it for "none").
struct NameEntry {
    std::uint32_t hash;
    Packed uid;

    bool isFree() const { return uid == 0; }
    bool keyed(std::uint32_t h, std::uint8_t type) const { return hash == h && typeOf(uid) == type; }
    friend bool operator==(const NameEntry& a, const NameEntry& b) { return a.hash == b.hash && a.uid == b.uid; }
};
static_assert(sizeof(NameEntry) == 8);

// The names connected to one owner, 16 bytes. Most owners have one to eight entries: one is kept in the cell, a few
// in an unsorted array scanned straight through. An owner with many (a block owns tens of thousands of nets and
// instances) gets an open-addressing table of its own: linear probing from its (hash, type), at most three quarters
// full, erase by shifting the run back. The capacity tells the three apart.
struct NameCell {
    static constexpr std::uint32_t firstArrayCapacity = 4;
    static constexpr std::uint32_t arrayCapacity = 16; // the most an array holds; past it, a table
    static constexpr std::uint32_t firstTableCapacity = 32;
    static constexpr std::uint32_t backToArray = 8; // a table left with this many goes back to an array

    bool isInline() const { return capacity == 0; }
    bool isTable() const { return capacity > arrayCapacity; }

    union {
        NameEntry one;
        NameEntry* many;
    };
    std::uint32_t count;
    std::uint32_t capacity; // 0: inline; up to arrayCapacity: an array; more: a table (a power of two)
};
static_assert(sizeof(NameCell) == 16);

std::size_t homeOf(std::uint32_t hash, std::uint8_t type, std::uint32_t capacity) {
    const std::uint64_t key = static_cast<std::uint64_t>(hash) << 8 | type;
    return static_cast<std::size_t>((key * goldenRatio) >> (64 - std::countr_zero(capacity)));
}

std::size_t homeOf(const NameEntry& entry, std::uint32_t capacity) {
    return homeOf(entry.hash, typeOf(entry.uid), capacity);
}

// Places an entry known to be absent; the table has a free slot.
void placeEntry(NameEntry* slots, std::uint32_t capacity, const NameEntry& entry) {
    const std::size_t mask = capacity - 1;
    std::size_t at = homeOf(entry, capacity);
    while (!slots[at].isFree())
        at = (at + 1) & mask;
    slots[at] = entry;
}

// The slot of entry in the table, or the free slot that ends its run.
std::size_t probeEntry(const NameEntry* slots, std::uint32_t capacity, const NameEntry& entry) {
    const std::size_t mask = capacity - 1;
    std::size_t at = homeOf(entry, capacity);
    while (!slots[at].isFree() && !(slots[at] == entry))
        at = (at + 1) & mask;
    return at;
}

// Moves the cell's entries to a new table or array of the capacity.
void reshape(NameCell& cell, std::uint32_t capacity) {
    NameEntry* const old = cell.many;
    const std::uint32_t oldCapacity = cell.capacity;
    const bool wasTable = cell.isTable();
    NameEntry* const fresh = allocateZeroed<NameEntry>(capacity);
    const std::uint32_t seen = wasTable ? oldCapacity : cell.count;
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < seen; ++i) {
        if (old[i].isFree())
            continue;
        if (capacity > NameCell::arrayCapacity)
            placeEntry(fresh, capacity, old[i]);
        else
            fresh[kept++] = old[i];
    }
    release(old, oldCapacity);
    cell.many = fresh;
    cell.capacity = capacity;
}

// Set semantics per (name hash, owner): an identity once.
void addName(NameCell& cell, const NameEntry& entry) {
    if (cell.isInline()) {
        if (cell.count == 0) {
            cell.one = entry;
            cell.count = 1;
            return;
        }
        if (cell.one == entry)
            return;
        NameEntry* const array = allocate<NameEntry>(NameCell::firstArrayCapacity);
        array[0] = cell.one;
        array[1] = entry;
        cell.many = array;
        cell.capacity = NameCell::firstArrayCapacity;
        cell.count = 2;
        return;
    }
    if (!cell.isTable()) {
        for (std::uint32_t i = 0; i < cell.count; ++i)
            if (cell.many[i] == entry)
                return;
        if (cell.count < cell.capacity) {
            cell.many[cell.count++] = entry;
            return;
        }
        if (cell.capacity < NameCell::arrayCapacity) {
            cell.many = reallocate(cell.many, cell.capacity, std::size_t{cell.capacity} * 2);
            cell.capacity *= 2;
            cell.many[cell.count++] = entry;
            return;
        }
        reshape(cell, NameCell::firstTableCapacity);
    }
    const std::size_t at = probeEntry(cell.many, cell.capacity, entry);
    if (!cell.many[at].isFree())
        return;
    if ((cell.count + 1) * 4 > cell.capacity * 3) {
        reshape(cell, cell.capacity * 2);
        placeEntry(cell.many, cell.capacity, entry);
    } else {
        cell.many[at] = entry;
    }
    ++cell.count;
}

void removeName(NameCell& cell, const NameEntry& entry) {
    if (cell.isInline()) {
        if (cell.count == 1 && cell.one == entry)
            cell = NameCell{};
        return;
    }
    if (!cell.isTable()) {
        NameEntry* const array = cell.many;
        const std::uint32_t n = cell.count;
        const auto at = std::find(array, array + n, entry);
        if (at == array + n)
            return;
        *at = array[n - 1];
        if (--cell.count == 1) {
            const NameEntry last = array[0];
            release(array, cell.capacity);
            cell.one = last;
            cell.capacity = 0;
        }
        return;
    }
    NameEntry* const slots = cell.many;
    const std::size_t mask = cell.capacity - 1;
    std::size_t hole = probeEntry(slots, cell.capacity, entry);
    if (slots[hole].isFree())
        return;
    // A slot further along the run moves into the hole unless its home lies after the hole (it would then sit
    // before its home, where a probe never looks).
    for (std::size_t at = (hole + 1) & mask; !slots[at].isFree(); at = (at + 1) & mask) {
        const std::size_t from = homeOf(slots[at], cell.capacity);
        if (((at - from) & mask) >= ((at - hole) & mask)) {
            slots[hole] = slots[at];
            hole = at;
        }
    }
    slots[hole] = NameEntry{};
    --cell.count;
    if (cell.count <= NameCell::backToArray)
        reshape(cell, NameCell::arrayCapacity);
    else if (cell.count * 8 < cell.capacity)
        reshape(cell, cell.capacity / 2);
}

// Calls visit(entry) for each entry of the (hash, type) under the owner.
template <class Visit>
void forEachNamed(const NameCell& cell, std::uint32_t hash, std::uint8_t type, Visit visit) {
    if (cell.isInline()) {
        if (cell.count == 1 && cell.one.keyed(hash, type))
            visit(cell.one);
        return;
    }
    if (!cell.isTable()) {
        for (std::uint32_t i = 0; i < cell.count; ++i)
            if (cell.many[i].keyed(hash, type))
                visit(cell.many[i]);
        return;
    }
    const std::size_t mask = cell.capacity - 1;
    for (std::size_t at = homeOf(hash, type, cell.capacity); !cell.many[at].isFree(); at = (at + 1) & mask)
        if (cell.many[at].keyed(hash, type))
            visit(cell.many[at]);
}

void dropNames(NameCell& cell) {
    if (!cell.isInline())
        release(cell.many, cell.capacity);
    cell = NameCell{};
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
    ~Impl() {
        m_owners.forEach(dropOwners);
        m_names.forEach(dropNames);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Both halves of the name hash count, so a hook that hashes into the high half still tells names apart.
    std::uint32_t nameHash(std::string_view name) const {
        const std::uint64_t h = m_hash(name);
        return static_cast<std::uint32_t>(h ^ (h >> 32));
    }

    NameHash m_hash;
    CNOLSerialPages<OwnerCell> m_owners; // by object serial
    CNOLSerialPages<NameCell> m_names;   // by owner serial
};

CNOLConnectionCache::CNOLConnectionCache(NameHash hash) : m_impl(std::make_unique<Impl>(hash)) {}

CNOLConnectionCache::~CNOLConnectionCache() = default;

void CNOLConnectionCache::connect(const CNOLObjectUID& object, const CNOLObjectUID& owner, std::string_view name) {
    OwnerCell& owners = m_impl->m_owners.make(object.getSerial());
    owners.state |= OwnerCell::entered;
    addOwner(owners, owner.getKey());
    if (name.empty() || object.isNull())
        return;
    addName(m_impl->m_names.make(owner.getSerial()), NameEntry{m_impl->nameHash(name), object.getKey()});
}

void CNOLConnectionCache::prefetch(const CNOLObjectUID& object, int stage) const {
    const OwnerCell* owners = m_impl->m_owners.find(object.getSerial());
    const NameCell* names = m_impl->m_names.find(object.getSerial());
    if (stage == 0) {
        if (owners)
            __builtin_prefetch(owners);
        if (names)
            __builtin_prefetch(names);
        return;
    }
    if (owners && owners->listed())
        __builtin_prefetch(owners->list);
    // A table's slot depends on the name looked for; an array is read from its start.
    if (names && !names->isInline() && !names->isTable())
        __builtin_prefetch(names->many);
}

void CNOLConnectionCache::reserveNames(const CNOLObjectUID& owner, std::size_t more) {
    NameCell& cell = m_impl->m_names.make(owner.getSerial());
    const std::size_t total = std::size_t{cell.count} + more;
    if (total <= 1 || cell.isTable())
        return;
    // An array's capacity stays a power of two up to arrayCapacity, which tells it from a table.
    std::uint32_t capacity = 0;
    if (total <= NameCell::arrayCapacity) {
        capacity =
            std::bit_ceil(std::max<std::uint32_t>(static_cast<std::uint32_t>(total), NameCell::firstArrayCapacity));
    } else {
        capacity = NameCell::firstTableCapacity;
        while (total * 4 > std::size_t{capacity} * 3)
            capacity *= 2;
    }
    if (!cell.isInline()) {
        if (capacity > cell.capacity)
            reshape(cell, capacity);
        return;
    }
    NameEntry* const fresh = allocateZeroed<NameEntry>(capacity);
    if (cell.count == 1) {
        if (capacity > NameCell::arrayCapacity)
            placeEntry(fresh, capacity, cell.one);
        else
            fresh[0] = cell.one;
    }
    cell.many = fresh;
    cell.capacity = capacity;
}

void CNOLConnectionCache::disconnect(const CNOLObjectUID& object, const CNOLObjectUID& owner, std::string_view name) {
    OwnerCell* owners = m_impl->m_owners.find(object.getSerial());
    if (!owners || !owners->hasEntry())
        return;
    removeOwner(*owners, owner.getKey());
    if (name.empty() || object.isNull())
        return;
    if (NameCell* names = m_impl->m_names.find(owner.getSerial()))
        removeName(*names, NameEntry{m_impl->nameHash(name), object.getKey()});
}

CNOLObjectUID CNOLConnectionCache::find(std::string_view name, std::uint8_t type, const CNOLObjectUID& owner,
                                        CNOLNameReader nameOf) const {
    if (name.empty())
        return nullObjectUID;
    const NameCell* names = m_impl->m_names.find(owner.getSerial());
    if (!names)
        return nullObjectUID;
    // An entry holds only 32 bits of its name's hash: another name may share them, and so may a stale entry of an
    // object that went away without taking its entry back. Entries are not in serial order, so each candidate that
    // would beat the best so far has its current name read back.
    Packed best = 0;
    forEachNamed(*names, m_impl->nameHash(name), type, [&](const NameEntry& entry) {
        if (best != 0 && serialOf(best) <= serialOf(entry.uid))
            return;
        const std::string* current = nameOf(CNOLObjectUID(entry.uid));
        if (current && *current == name)
            best = entry.uid;
    });
    return best != 0 ? CNOLObjectUID(best) : nullObjectUID;
}

void CNOLConnectionCache::getOwners(const CNOLObjectUID& object, std::set<CNOLObjectUID>& out) const {
    out.clear();
    const OwnerCell* cell = m_impl->m_owners.find(object.getSerial());
    if (!cell)
        return;
    for (const Packed owner : *cell)
        out.insert(out.end(), CNOLObjectUID(owner));
}

bool CNOLConnectionCache::hasOwnerEntry(const CNOLObjectUID& object) const {
    const OwnerCell* cell = m_impl->m_owners.find(object.getSerial());
    return cell && cell->hasEntry();
}

void CNOLConnectionCache::forget(const CNOLObjectUID& object) {
    if (OwnerCell* cell = m_impl->m_owners.find(object.getSerial()))
        dropOwners(*cell);
}

std::uint64_t CNOLConnectionCache::hashName(std::string_view name) {
    // Eight bytes at a time, each word folded in by a full avalanche; the length seeds it, so names that differ
    // only by trailing zero bytes in the last word still differ. The seed needs no avalanche of its own: the first
    // word's mixes it, and a name of up to eight bytes (most names) takes one mix in all.
    std::uint64_t h = (name.size() + 1) * goldenRatio;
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
