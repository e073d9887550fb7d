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

// A vector of trivially copyable values in 16 bytes (pointer, size, capacity): every design object holds several
// of these, most of them empty or with one or two values, so the three words of std::vector and a node per value
// of std::set are what a large design cannot afford. Values that fit in the pointer's eight bytes (one object
// pointer, two ints) are kept there, without a heap block, until there are more of them: a pin's sets of one net
// cost no allocation.
template <class T>
class CNOLCompactVector {
    static_assert(std::is_trivially_copyable_v<T>, "values are moved with memcpy");
    static constexpr std::uint32_t kInline =
        alignof(T) <= alignof(T*) ? static_cast<std::uint32_t>(sizeof(T*) / sizeof(T)) : 0u;

public:
    CNOLCompactVector() noexcept {}
    CNOLCompactVector(const CNOLCompactVector& other) { assignFrom(other); }
    CNOLCompactVector(CNOLCompactVector&& other) noexcept { takeFrom(other); }
    CNOLCompactVector& operator=(const CNOLCompactVector& other) {
        if (this != &other) {
            m_size = 0;
            m_capacity &= ~kGapBit;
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

    // A gap: erasing values next to each other (or putting them back) one at a time moved every value after them
    // each time. Instead the first erasure leaves a hole where the value was, the following ones widen it while they
    // take a value beside it, and inserts at its place fill it; closeGap moves the values after it once. While a gap
    // is open size() is right, but the values are not in one piece: data(), begin(), end(), operator[], back() and
    // every change other than these below are for a vector without a gap, and the owner closes it before them.
    // Only a heap block with a free slot past its values opens one: the gap's place and length are kept in the
    // block's last slot, and the capacity's top bit says there is a gap.
    bool hasGap() const { return (m_capacity & kGapBit) != 0; }
    // The value at position i (0 to size - 1) counted as if the gap were closed.
    const T& at(std::size_t i) const {
        if (!hasGap())
            return data()[i];
        const Gap gap = gapOf();
        return m_store.heap[i < gap.at ? i : i + gap.length];
    }
    // Where the gap lies (its values before it, counted as if it were closed) and how many slots it spans: 0 and 0
    // without one.
    std::size_t gapAt() const { return hasGap() ? gapOf().at : 0; }
    std::size_t gapLength() const { return hasGap() ? gapOf().length : 0; }
    // Erases the value at position i by widening the gap when it lies beside it, or opening one when there is
    // none; false, and nothing changed, when it can do neither (the caller closes the gap and erases).
    bool eraseIntoGap(std::size_t i) {
        static_assert(sizeof(T) >= sizeof(Gap), "the gap's place is kept in a slot");
        assert(i < m_size);
        Gap gap{static_cast<std::uint32_t>(i), 1};
        if (hasGap()) {
            gap = gapOf();
            if (i + 1 == gap.at)
                gap.at = static_cast<std::uint32_t>(i);
            else if (i != gap.at)
                return false;
            ++gap.length;
        } else if (!onHeap() || m_size < kGapFrom || m_size >= m_capacity) {
            return false;
        }
        --m_size;
        keepGap(gap);
        return true;
    }
    // Inserts value at position i when the gap lies there; false, and nothing changed, otherwise.
    bool insertIntoGap(std::size_t i, const T& value) {
        if (!hasGap())
            return false;
        Gap gap = gapOf();
        if (i != gap.at)
            return false;
        m_store.heap[gap.at + --gap.length] = value;
        ++m_size;
        if (gap.length == 0)
            m_capacity &= ~kGapBit;
        else
            keepGap(gap);
        return true;
    }
    // Moves the values after the gap down to its start; then the vector is one piece again.
    void closeGap() {
        if (hasGap())
            moveOverGap();
    }

    // Inserts value before position i (0 to size).
    void insertAt(std::size_t i, const T& value) {
        assert(i <= m_size && !hasGap());
        if (m_size == capacity())
            grow(m_size + 1);
        T* values = data();
        std::memmove(static_cast<void*>(values + i + 1), values + i, (m_size - i) * sizeof(T));
        values[i] = value;
        ++m_size;
    }
    void pushBack(const T& value) { insertAt(m_size, value); }
    void eraseAt(std::size_t i) {
        assert(i < m_size && !hasGap());
        T* values = data();
        std::memmove(static_cast<void*>(values + i), values + i + 1, (m_size - i - 1) * sizeof(T));
        --m_size;
        shrinkIfSparse();
    }
    // Keeps the values for which keep is true, in order; the values before position from are kept unasked.
    template <class Pred>
    void keepIf(Pred keep, std::size_t from = 0) {
        assert(!hasGap());
        T* values = data();
        std::size_t out = from;
        for (std::size_t i = from; i < m_size; ++i)
            if (keep(values[i]))
                values[out++] = values[i];
        m_size = static_cast<std::uint32_t>(out);
    }
    void clear() {
        release();
        m_store.heap = nullptr;
        m_size = 0;
        m_capacity = 0;
    }
    void reserve(std::size_t n) {
        assert(!hasGap());
        if (n > capacity())
            reallocate(n);
    }

private:
    struct Gap {
        std::uint32_t at;
        std::uint32_t length;
    };
    static constexpr std::uint32_t kGapBit = 0x80000000u;
    // Smaller vectors move little on an erasure: they never open a gap.
    static constexpr std::uint32_t kGapFrom = 64;
    Gap gapOf() const {
        Gap gap;
        std::memcpy(&gap, m_store.heap + (m_capacity & ~kGapBit) - 1, sizeof gap);
        return gap;
    }
    void keepGap(const Gap& gap) {
        m_capacity |= kGapBit;
        std::memcpy(static_cast<void*>(m_store.heap + (m_capacity & ~kGapBit) - 1), &gap, sizeof gap);
    }
    // A set that shrank far below what it held gives its memory back.
    void shrinkIfSparse() {
        if (m_capacity > 16 && m_size < m_capacity / 4)
            reallocate(m_capacity / 2);
    }
    // Out of line: the callers are readers, which test for a gap on every walk and should stay small.
    [[gnu::noinline]] void moveOverGap() {
        const Gap gap = gapOf();
        m_capacity &= ~kGapBit;
        T* values = m_store.heap;
        std::memmove(static_cast<void*>(values + gap.at), values + gap.at + gap.length, (m_size - gap.at) * sizeof(T));
        shrinkIfSparse();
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
    std::size_t capacity() const { return onHeap() ? (m_capacity & ~kGapBit) : kInline; }
    // Blocks of up to CNOLBlockPool::kLargest bytes come from the design objects' pool, larger ones from the
    // heap; the capacity tells which, as a pooled block never holds more than that and a heap one always does.
    static bool pooledBytes(std::size_t bytes) { return bytes <= CNOLBlockPool::kLargest; }
    void release() {
        if (!onHeap())
            return;
        m_capacity &= ~kGapBit;
        if (pooledBytes(m_capacity * sizeof(T)))
            CNOLSmallBlocks::release(m_store.heap, m_capacity * sizeof(T));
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
        assert(!other.hasGap());
        if (other.m_size > capacity())
            reallocate(other.m_size);
        if (other.m_size)
            std::memcpy(static_cast<void*>(data()), other.data(), other.m_size * sizeof(T));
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
        if (capacity >= kGapBit / sizeof(T))
            throw std::bad_alloc();
        const std::size_t bytes = capacity * sizeof(T);
        const bool wasPooled = onHeap() && pooledBytes(m_capacity * sizeof(T));
        void* grown = nullptr;
        std::size_t room = 0;
        if (onHeap() && !wasPooled && !pooledBytes(bytes)) {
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
            if (m_size)
                std::memcpy(grown, data(), std::min<std::size_t>(m_size, capacity) * sizeof(T));
            release();
        }
        m_store.heap = static_cast<T*>(grown);
        m_capacity = static_cast<std::uint32_t>(std::clamp<std::size_t>(room / sizeof(T), capacity, kGapBit - 1));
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
    CNOLDsgnObjSet(const CNOLDsgnObjSet& other) : m_members((other.settle(), other.m_members)) {}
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
            other.settle();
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
        settle();
        return const_iterator(m_members.begin(), this);
    }
    const_iterator end() const {
        settle();
        return const_iterator(m_members.end(), this);
    }
    size_type size() const {
        return m_members.size();
    }
    bool empty() const {
        return m_members.empty();
    }

    // As std::set: the member of the object's serial and whether the object went in.
    // While erasures have left a gap (see erase), an object whose serial falls between the members on either side
    // of it goes into it without a search or a move; the iterator given back is then good only for reading that
    // member, until the set is next called.
    std::pair<const_iterator, bool> insert(CNOLDsgnObj* object) {
        const std::uint32_t serial = serialOf(object);
        if (m_members.hasGap()) {
            const std::size_t gap = m_members.gapAt();
            if ((gap == 0 || serialOf(m_members.at(gap - 1)) < serial) &&
                (gap == m_members.size() || serialOf(m_members.at(gap)) > serial)) {
                m_members.insertIntoGap(gap, object);
                changed();
                return {const_iterator(&m_members.at(gap), this), true};
            }
            settle();
        }
        std::size_t at = m_members.size();
        if (at != 0) {
            const CNOLDsgnObj* last = m_members.back();
            if (last == object)
                return {const_iterator(m_members.begin() + at - 1, this), false};
            // The newest object of the process goes at the end without reading the last member's serial: that
            // member is often an object nobody touched for a while, and reading it costs a cache miss.
            if (!CNOLObjectUID::isNewestSerial(serial)) {
                const std::uint32_t lastSerial = serialOf(last);
                if (lastSerial == serial)
                    return {const_iterator(m_members.begin() + at - 1, this), false};
                if (lastSerial > serial) {
                    at = position(serial);
                    if (serialOf(m_members[at]) == serial)
                        return {const_iterator(m_members.begin() + at, this), false};
                }
            }
        }
        m_members.insertAt(at, object);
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
        settle();
        CNOLCompactVector<CNOLDsgnObj*> merged;
        merged.reserve(m_members.size() + static_cast<std::size_t>(last - first));
        const CNOLDsgnObj* const* member = m_members.begin();
        const CNOLDsgnObj* const* const end = m_members.end();
        while (member != end || first != last) {
            if (first == last || (member != end && serialOf(*member) < serialOf(*first))) {
                merged.pushBack(const_cast<CNOLDsgnObj*>(*member++));
                continue;
            }
            if (!merged.empty() && serialOf(merged.back()) == serialOf(*first)) {
                ++first;
                continue;
            }
            if (member != end && serialOf(*member) == serialOf(*first))
                ++first;
            else
                merged.pushBack(*first++);
        }
        m_members = std::move(merged);
        changed();
    }
    // Erases the member of the object's serial; 1 when there was one. A large set leaves a gap where the member
    // was, and the next erasure of a member beside the gap (found by its address, without a search) widens it: a
    // run of erasures of neighbours, as when many instances of a block go one by one, moves the members after them
    // once, when the next other call (a walk, a search, a change elsewhere) closes the gap, instead of once each.
    size_type erase(const CNOLDsgnObj* object) {
        if (m_members.hasGap()) {
            const std::size_t gap = m_members.gapAt();
            if (gap > 0 && m_members.at(gap - 1) == object) {
                m_members.eraseIntoGap(gap - 1);
                changed();
                return 1;
            }
            if (gap < m_members.size() && m_members.at(gap) == object) {
                m_members.eraseIntoGap(gap);
                changed();
                return 1;
            }
            settle();
        }
        const std::size_t at = indexOf(object);
        if (at == npos)
            return 0;
        if (!m_members.eraseIntoGap(at))
            m_members.eraseAt(at);
        changed();
        return 1;
    }
    // Erases the member at it; the result is the iterator to the member that followed it.
    const_iterator erase(const_iterator it) {
        std::size_t at = static_cast<std::size_t>(it.m_at - m_members.begin());
        if (m_members.hasGap()) {
            const CNOLDsgnObj* object = *it.m_at;
            settle();
            at = indexOf(object);
        }
        m_members.eraseAt(at);
        changed();
        return const_iterator(m_members.begin() + at, this);
    }
    // Erases every member for which drop is true, in one pass over the members of serial from or above: objects
    // dropped together are mostly the newest, at the end of the set.
    template <class Pred>
    void eraseIf(Pred drop, std::uint32_t from = 0) {
        settle();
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
    // Where the members lie, for a caller that asks the processor to fetch them ahead; valid until the set changes.
    const void* storage() const {
        return m_members.data();
    }
    // Room for n members in all, so that growing to them moves the members once at most.
    void reserve(size_type n) {
        settle();
        m_members.reserve(n);
        changed();
    }

    friend bool operator==(const CNOLDsgnObjSet& a, const CNOLDsgnObjSet& b) {
        a.settle();
        b.settle();
        return a.size() == b.size() && std::equal(a.m_members.begin(), a.m_members.end(), b.m_members.begin());
    }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    std::size_t position(std::uint32_t serial) const {
        const auto it =
            std::lower_bound(m_members.begin(), m_members.end(), serial,
                             [](const CNOLDsgnObj* member, std::uint32_t s) { return serialOf(member) < s; });
        return static_cast<std::size_t>(it - m_members.begin());
    }
    std::size_t indexOf(const CNOLDsgnObj* object) const {
        settle();
        if (m_members.empty())
            return npos;
        // The newest member is the one most often asked for (an undo takes the last one made first): found without
        // reading the serials of a binary search's members, each a cache miss in a large set.
        if (m_members.back() == object)
            return m_members.size() - 1;
        const std::uint32_t serial = serialOf(object);
        const std::size_t at = position(serial);
        return at < m_members.size() && serialOf(m_members[at]) == serial ? at : npos;
    }
    // Closes a gap erasures left, for whatever reads the members as one piece. A reader closes it too, so a set
    // just changed is not to be read by two threads at once; readers in turn, or of a set not changed since, are
    // fine.
    void settle() const {
        const_cast<CNOLCompactVector<CNOLDsgnObj*>&>(m_members).closeGap();
    }
#ifdef NDEBUG
    void changed() {}
#else
    void changed() {
        ++m_version;
    }
    std::uint32_t m_version = 0;
#endif

    CNOLCompactVector<CNOLDsgnObj*> m_members;
};

} // namespace NOL::NOLDATALAYER
