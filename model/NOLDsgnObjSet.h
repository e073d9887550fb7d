#pragma once

#include "model/NOLObjectUID.h"
#include "model/NOLSmallBlocks.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <malloc.h>
#include <new>
#include <type_traits>
#include <utility>

namespace NOL::NOLDATALAYER {

class CNOLDsgnObj;

// The default of CNOLCompactVector's Keys: no sort keys kept.
struct CNOLNoKeys {};

// A vector of trivially copyable values in 16 bytes (pointer, size, capacity): every design object holds several
// of these, most of them empty or with one or two values, so the three words of std::vector and a node per value
// of std::set are what a large design cannot afford. Values that fit in the pointer's eight bytes (one object
// pointer, two ints) are kept there, without a heap block, until there are more of them: a pin's sets of one net
// cost no allocation.
//
// With Keys (a class whose static of(value) gives a 32-bit sort key), a vector of kKeyedFrom values or more keeps the
// keys of its values beside them, in the same block after the values: a binary search over a large set of pointers
// then reads one contiguous array instead of every probed value's target, a cache miss apiece.
template <class T, class Keys = CNOLNoKeys>
class CNOLCompactVector {
    static_assert(std::is_trivially_copyable_v<T>, "values are moved with memcpy");
    static constexpr std::uint32_t kInline =
        alignof(T) <= alignof(T*) ? static_cast<std::uint32_t>(sizeof(T*) / sizeof(T)) : 0u;
    static constexpr bool kKeyed = !std::is_same_v<Keys, CNOLNoKeys>;

public:
    static constexpr std::uint32_t kKeyedFrom = 16;

public:
    CNOLCompactVector() noexcept {}
    CNOLCompactVector(const CNOLCompactVector& other) { assignFrom(other); }
    CNOLCompactVector(CNOLCompactVector&& other) noexcept { takeFrom(other); }
    CNOLCompactVector& operator=(const CNOLCompactVector& other) {
        if (this != &other) {
            m_size = 0;
            assignFrom(other);
        }
        return *this;
    }
    CNOLCompactVector& operator=(CNOLCompactVector&& other) noexcept {
        if (this != &other) {
            release();
            takeFrom(other);
        }
        return *this;
    }
    ~CNOLCompactVector() { release(); }

    T* data() { return onHeap() ? m_store.heap : local(); }
    const T* data() const { return onHeap() ? m_store.heap : local(); }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    T* begin() { return data(); }
    T* end() { return data() + m_size; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + m_size; }
    T& back() { return data()[m_size - 1]; }
    const T& back() const { return data()[m_size - 1]; }

    // The keys of the values, in step with them; null while the vector keeps none (no Keys, or fewer than
    // kKeyedFrom values of room).
    const std::uint32_t* keys() const {
        if constexpr (kKeyed)
            return keyedCapacity(m_capacity) ? reinterpret_cast<const std::uint32_t*>(m_store.heap + m_capacity)
                                             : nullptr;
        else
            return nullptr;
    }

    // Inserts value before position i (0 to size).
    void insertAt(std::size_t i, const T& value) { insertKeyed(i, value, nullptr); }
    // As insertAt, with value's key known to the caller (Keys::of(value)), so that it is not read again.
    void insertAt(std::size_t i, const T& value, std::uint32_t key) { insertKeyed(i, value, &key); }
    void pushBack(const T& value) { insertAt(m_size, value); }
    void pushBack(const T& value, std::uint32_t key) { insertAt(m_size, value, key); }
    void eraseAt(std::size_t i) {
        assert(i < m_size);
        T* values = data();
        std::memmove(static_cast<void*>(values + i), values + i + 1, (m_size - i - 1) * sizeof(T));
        if (std::uint32_t* k = mutableKeys())
            std::memmove(k + i, k + i + 1, (m_size - i - 1) * sizeof(std::uint32_t));
        --m_size;
        // A set that shrank far below what it held gives its memory back.
        if (m_capacity > 16 && m_size < m_capacity / 4)
            reallocate(m_capacity / 2);
    }
    // Keeps the values for which keep is true, in order; the values before position from are kept unasked.
    template <class Pred>
    void keepIf(Pred keep, std::size_t from = 0) {
        T* values = data();
        std::uint32_t* k = mutableKeys();
        std::size_t out = from;
        for (std::size_t i = from; i < m_size; ++i)
            if (keep(values[i])) {
                if (k)
                    k[out] = k[i];
                values[out++] = values[i];
            }
        m_size = static_cast<std::uint32_t>(out);
    }
    void clear() {
        release();
        m_store.heap = nullptr;
        m_size = 0;
        m_capacity = 0;
    }
    void reserve(std::size_t n) {
        if (n > capacity())
            reallocate(n);
    }

private:
    static bool keyedCapacity(std::size_t capacity) { return kKeyed && capacity >= kKeyedFrom; }
    // The bytes of a heap block of the capacity: the values, then their keys when it keeps them.
    static std::size_t blockBytes(std::size_t capacity) {
        return capacity * sizeof(T) + (keyedCapacity(capacity) ? capacity * sizeof(std::uint32_t) : 0);
    }
    std::uint32_t* mutableKeys() { return const_cast<std::uint32_t*>(keys()); }
    static std::uint32_t keyOf(const T& value) {
        if constexpr (kKeyed)
            return Keys::of(value);
        else
            return 0;
    }
    void insertKeyed(std::size_t i, const T& value, const std::uint32_t* key) {
        assert(i <= m_size);
        if (m_size == capacity())
            grow(m_size + 1);
        T* values = data();
        std::memmove(static_cast<void*>(values + i + 1), values + i, (m_size - i) * sizeof(T));
        values[i] = value;
        if (std::uint32_t* k = mutableKeys()) {
            std::memmove(k + i + 1, k + i, (m_size - i) * sizeof(std::uint32_t));
            k[i] = key ? *key : keyOf(value);
        }
        ++m_size;
    }
    // Fills the keys of the first n values from source's keys, or from the values where source keeps none.
    void copyKeys(const std::uint32_t* source, std::size_t n) {
        std::uint32_t* k = mutableKeys();
        if (!k || n == 0)
            return;
        if (source) {
            std::memcpy(k, source, n * sizeof(std::uint32_t));
            return;
        }
        const T* values = data();
        for (std::size_t i = 0; i < n; ++i)
            k[i] = keyOf(values[i]);
    }

    // m_capacity 0: the values (at most kInline) are in m_store.local; otherwise on the heap.
    bool onHeap() const { return m_capacity != 0; }
    T* local() { return const_cast<T*>(std::as_const(*this).local()); }
    const T* local() const {
        if constexpr (kInline > 0)
            return m_store.local;
        else
            return nullptr;
    }
    std::size_t capacity() const { return onHeap() ? m_capacity : kInline; }
    // Blocks of up to CNOLBlockPool::kLargest bytes come from the design objects' pool, larger ones from the
    // heap; the capacity tells which, as a pooled block never holds more than that and a heap one always does.
    static bool pooledBytes(std::size_t bytes) { return bytes <= CNOLBlockPool::kLargest; }
    void release() {
        if (!onHeap())
            return;
        if (pooledBytes(blockBytes(m_capacity)))
            CNOLSmallBlocks::release(m_store.heap, blockBytes(m_capacity));
        else
            std::free(m_store.heap);
    }
    void takeFrom(CNOLCompactVector& other) {
        m_store = other.m_store;
        m_size = std::exchange(other.m_size, 0u);
        m_capacity = std::exchange(other.m_capacity, 0u);
        other.m_store.heap = nullptr;
    }
    void assignFrom(const CNOLCompactVector& other) {
        if (other.m_size > capacity())
            reallocate(other.m_size);
        if (other.m_size)
            std::memcpy(static_cast<void*>(data()), other.data(), other.m_size * sizeof(T));
        copyKeys(other.keys(), other.m_size);
        m_size = other.m_size;
    }
    // Small sets grow one value at a time in steps of their size class; larger ones by half again.
    void grow(std::size_t needed) {
        std::size_t next = m_capacity < 4 ? m_capacity + 1 : m_capacity + m_capacity / 2;
        reallocate(std::max(next, needed));
    }
    // Takes whatever room the allocator actually gave: its blocks come in size classes, so a set of one member
    // often has room for two or three, and growing into it moves nothing.
    void reallocate(std::size_t capacity) {
        if (capacity > UINT32_MAX / sizeof(T))
            throw std::bad_alloc();
        const std::size_t bytes = blockBytes(capacity);
        const bool wasPooled = onHeap() && pooledBytes(blockBytes(m_capacity));
        void* grown = nullptr;
        std::size_t room = 0;
        std::uint32_t kept = m_size;
        // The keys sit after the values, where the capacity puts them: a keyed block is never resized in place.
        if (!kKeyed && onHeap() && !wasPooled && !pooledBytes(bytes)) {
            // From heap to heap: realloc moves the values and frees the old block itself.
            grown = std::realloc(static_cast<void*>(m_store.heap), bytes);
            if (!grown)
                throw std::bad_alloc();
            room = usableBytes(grown);
        } else {
            if (pooledBytes(bytes)) {
                room = CNOLSmallBlocks::roomFor(bytes);
                grown = CNOLSmallBlocks::allocate(room);
            } else {
                grown = std::malloc(bytes);
                if (!grown)
                    throw std::bad_alloc();
                room = usableBytes(grown);
            }
            kept = static_cast<std::uint32_t>(std::min<std::size_t>(m_size, capacity));
            if (kept)
                std::memcpy(grown, data(), kept * sizeof(T));
            if (const std::uint32_t* oldKeys = keys(); keyedCapacity(capacity) && oldKeys) {
                // Placed once the new capacity is known, below; the old block goes after that.
                const std::uint32_t newCapacity = roomCapacity(room, capacity);
                std::memcpy(static_cast<void*>(static_cast<T*>(grown) + newCapacity), oldKeys,
                            kept * sizeof(std::uint32_t));
                release();
                m_store.heap = static_cast<T*>(grown);
                m_capacity = newCapacity;
                return;
            }
            release();
        }
        m_store.heap = static_cast<T*>(grown);
        m_capacity = roomCapacity(room, capacity);
        // Keys made for values that had none (the vector grew into keeping them).
        copyKeys(nullptr, kept);
    }
    // The capacity a block of room bytes gives, at least the capacity asked for: a block that keeps keys spends
    // room on them, and one that keeps none stays below kKeyedFrom, where keys start.
    static std::uint32_t roomCapacity(std::size_t room, std::size_t capacity) {
        std::size_t fits = room / sizeof(T);
        if (keyedCapacity(capacity))
            fits = room / (sizeof(T) + sizeof(std::uint32_t));
        else if (kKeyed)
            fits = std::min<std::size_t>(fits, kKeyedFrom - 1);
        return static_cast<std::uint32_t>(std::clamp<std::size_t>(fits, capacity, UINT32_MAX));
    }
    static std::size_t usableBytes(void* block) {
#if defined(_WIN32)
        return _msize(block);
#else
        return malloc_usable_size(block);
#endif
    }

    // Values larger than the pointer are never kept in it, and take no room beside it.
    static constexpr std::uint32_t kLocal = kInline > 0 ? kInline : 1u;
    using Local = std::conditional_t<(kInline > 0), T[kLocal], T*>;
    union Store {
        Store() : heap(nullptr) {}
        T* heap;
        Local local;
    } m_store;
    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = 0;
};

// The serial of an object's identity, the order of every set of design objects (defined with the object).
inline std::uint32_t serialOf(const CNOLDsgnObj* object);

// The sort key a large set keeps beside each member.
struct CNOLSerialKeys {
    static std::uint32_t of(CNOLDsgnObj* const& object) { return serialOf(object); }
};

// A set of design objects ordered by identity serial (two objects with one serial count as one), not by address, so
// that every walk over it, and every "first one" taken from it, is the same from run to run. It is held as a sorted
// compact vector: new objects have the highest serials so they are appended, and the sets of a design's hundreds
// of thousands of objects take a pointer per member instead of a tree node.
//
// Unlike a tree, inserting or erasing moves the members after the position: an iterator is good only until the
// set changes. Code that changes connections while it walks them walks a copy. Debug builds check this: an
// iterator used after its set changed stops the program.
class CNOLDsgnObjSet {
public:
    using value_type = CNOLDsgnObj*;
    using size_type = std::size_t;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = CNOLDsgnObj*;
        using difference_type = std::ptrdiff_t;
        using pointer = CNOLDsgnObj* const*;
        using reference = CNOLDsgnObj* const&;

        const_iterator() = default;

        reference operator*() const {
            check();
            return *m_at;
        }
        pointer operator->() const {
            check();
            return m_at;
        }
        reference operator[](difference_type n) const { return *(*this + n); }
        const_iterator& operator++() {
            check();
            ++m_at;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        const_iterator& operator--() {
            check();
            --m_at;
            return *this;
        }
        const_iterator operator--(int) {
            const_iterator before = *this;
            --*this;
            return before;
        }
        const_iterator& operator+=(difference_type n) {
            check();
            m_at += n;
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.m_at - b.m_at; }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_at == b.m_at; }
        friend bool operator!=(const const_iterator& a, const const_iterator& b) { return a.m_at != b.m_at; }
        friend bool operator<(const const_iterator& a, const const_iterator& b) { return a.m_at < b.m_at; }
        friend bool operator>(const const_iterator& a, const const_iterator& b) { return a.m_at > b.m_at; }
        friend bool operator<=(const const_iterator& a, const const_iterator& b) { return a.m_at <= b.m_at; }
        friend bool operator>=(const const_iterator& a, const const_iterator& b) { return a.m_at >= b.m_at; }

    private:
        friend class CNOLDsgnObjSet;
#ifdef NDEBUG
        const_iterator(CNOLDsgnObj* const* at, const CNOLDsgnObjSet*) : m_at(at) {}
        void check() const {}
#else
        const_iterator(CNOLDsgnObj* const* at, const CNOLDsgnObjSet* set)
            : m_at(at), m_set(set), m_version(set->m_version) {}
        void check() const {
            if (m_set && m_set->m_version != m_version) {
                assert(!"a set of design objects changed while it was walked");
                std::abort();
            }
        }
#endif
        CNOLDsgnObj* const* m_at = nullptr;
#ifndef NDEBUG
        const CNOLDsgnObjSet* m_set = nullptr;
        std::uint32_t m_version = 0;
#endif
    };
    using iterator = const_iterator;

    CNOLDsgnObjSet() = default;
    CNOLDsgnObjSet(const CNOLDsgnObjSet& other) : m_members(other.m_members) {}
    CNOLDsgnObjSet(CNOLDsgnObjSet&& other) noexcept : m_members(std::move(other.m_members)) {
        other.changed();
    }
    template <class It>
    CNOLDsgnObjSet(It first, It last) {
        for (; first != last; ++first)
            insert(*first);
    }
    CNOLDsgnObjSet& operator=(const CNOLDsgnObjSet& other) {
        if (this != &other) {
            m_members = other.m_members;
            changed();
        }
        return *this;
    }
    CNOLDsgnObjSet& operator=(CNOLDsgnObjSet&& other) noexcept {
        if (this != &other) {
            m_members = std::move(other.m_members);
            changed();
            other.changed();
        }
        return *this;
    }

    const_iterator begin() const {
        return const_iterator(m_members.begin(), this);
    }
    const_iterator end() const {
        return const_iterator(m_members.end(), this);
    }
    size_type size() const {
        return m_members.size();
    }
    bool empty() const {
        return m_members.empty();
    }

    // As std::set: the member of the object's serial and whether the object went in.
    std::pair<const_iterator, bool> insert(CNOLDsgnObj* object) {
        const std::uint32_t serial = serialOf(object);
        std::size_t at = m_members.size();
        if (at != 0) {
            const CNOLDsgnObj* last = m_members.back();
            if (last == object)
                return {const_iterator(m_members.begin() + at - 1, this), false};
            // The newest object of the process goes at the end without reading the last member's serial: that
            // member is often an object nobody touched for a while, and reading it costs a cache miss.
            if (!CNOLObjectUID::isNewestSerial(serial)) {
                const std::uint32_t lastSerial = memberSerial(at - 1);
                if (lastSerial == serial)
                    return {const_iterator(m_members.begin() + at - 1, this), false};
                if (lastSerial > serial) {
                    at = position(serial);
                    if (memberSerial(at) == serial)
                        return {const_iterator(m_members.begin() + at, this), false};
                }
            }
        }
        m_members.insertAt(at, object, serial);
        changed();
        return {const_iterator(m_members.begin() + at, this), true};
    }
    template <class It>
    void insert(It first, It last) {
        for (; first != last; ++first)
            insert(*first);
    }
    // Inserts objects given in serial order, in one merge: objects of old serials (an undo reviving what it
    // erased) inserted one by one each moved every member after them, a pass over the whole set apiece. An object
    // whose serial is held already is left out, as insert does.
    void insertSorted(CNOLDsgnObj* const* first, CNOLDsgnObj* const* last) {
        if (first == last)
            return;
        Members merged;
        merged.reserve(m_members.size() + static_cast<std::size_t>(last - first));
        std::size_t member = 0;
        const std::size_t end = m_members.size();
        std::uint32_t lastMerged = 0;
        while (member != end || first != last) {
            const std::uint32_t memberKey = member != end ? memberSerial(member) : 0;
            const std::uint32_t firstKey = first != last ? serialOf(*first) : 0;
            if (first == last || (member != end && memberKey < firstKey)) {
                merged.pushBack(m_members[member++], memberKey);
                lastMerged = memberKey;
                continue;
            }
            if (!merged.empty() && lastMerged == firstKey) {
                ++first;
                continue;
            }
            if (member != end && memberKey == firstKey) {
                ++first;
            } else {
                merged.pushBack(*first++, firstKey);
                lastMerged = firstKey;
            }
        }
        m_members = std::move(merged);
        changed();
    }
    // Erases the member of the object's serial; 1 when there was one.
    size_type erase(const CNOLDsgnObj* object) {
        const std::size_t at = indexOf(object);
        if (at == npos)
            return 0;
        m_members.eraseAt(at);
        changed();
        return 1;
    }
    // Erases the member at it; the result is the iterator to the member that followed it.
    const_iterator erase(const_iterator it) {
        const std::size_t at = static_cast<std::size_t>(it.m_at - m_members.begin());
        m_members.eraseAt(at);
        changed();
        return const_iterator(m_members.begin() + at, this);
    }
    // Erases every member for which drop is true, in one pass over the members of serial from or above: objects
    // dropped together are mostly the newest, at the end of the set.
    template <class Pred>
    void eraseIf(Pred drop, std::uint32_t from = 0) {
        m_members.keepIf([&](CNOLDsgnObj* member) { return !drop(member); }, from == 0 ? 0 : position(from));
        changed();
    }
    const_iterator find(const CNOLDsgnObj* object) const {
        const std::size_t at = indexOf(object);
        return at == npos ? end() : const_iterator(m_members.begin() + at, this);
    }
    size_type count(const CNOLDsgnObj* object) const {
        return indexOf(object) == npos ? 0 : 1;
    }
    bool contains(const CNOLDsgnObj* object) const {
        return indexOf(object) != npos;
    }
    void clear() {
        m_members.clear();
        changed();
    }

    friend bool operator==(const CNOLDsgnObjSet& a, const CNOLDsgnObjSet& b) {
        return a.size() == b.size() && std::equal(a.m_members.begin(), a.m_members.end(), b.m_members.begin());
    }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    using Members = CNOLCompactVector<CNOLDsgnObj*, CNOLSerialKeys>;

    // The serial of the member at, from the kept keys where the set is large enough to keep them.
    std::uint32_t memberSerial(std::size_t at) const {
        const std::uint32_t* keys = m_members.keys();
        return keys ? keys[at] : serialOf(m_members[at]);
    }
    std::size_t position(std::uint32_t serial) const {
        if (const std::uint32_t* keys = m_members.keys())
            return static_cast<std::size_t>(std::lower_bound(keys, keys + m_members.size(), serial) - keys);
        const auto it =
            std::lower_bound(m_members.begin(), m_members.end(), serial,
                             [](const CNOLDsgnObj* member, std::uint32_t s) { return serialOf(member) < s; });
        return static_cast<std::size_t>(it - m_members.begin());
    }
    std::size_t indexOf(const CNOLDsgnObj* object) const {
        if (m_members.empty())
            return npos;
        // The newest member is the one most often asked for (an undo takes the last one made first): found without
        // reading the serials of a binary search's members, each a cache miss in a large set.
        if (m_members.back() == object)
            return m_members.size() - 1;
        // A set too small to keep keys is looked through for the object itself first: a set holds one member per
        // serial, so the object found is the member of its serial, and no member's serial was read.
        if (!m_members.keys())
            for (std::size_t i = 0; i + 1 < m_members.size(); ++i)
                if (m_members[i] == object)
                    return i;
        const std::uint32_t serial = serialOf(object);
        const std::size_t at = position(serial);
        return at < m_members.size() && memberSerial(at) == serial ? at : npos;
    }
#ifdef NDEBUG
    void changed() {}
#else
    void changed() {
        ++m_version;
    }
    std::uint32_t m_version = 0;
#endif

    Members m_members;
};

} // namespace NOL::NOLDATALAYER
