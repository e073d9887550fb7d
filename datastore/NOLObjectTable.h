#pragma once

#include "model/NOLDsgnObj.h"
#include "model/NOLObjectUID.h"
#include "model/NOLSerialPages.h"
#include "model/NOLUIDMap.h"
#include "platform/quarry/QuarryValues.h"

#include <algorithm>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace NOL::NOLDATALAYER {

class CNOLDsgnObj;

// The data provider's registry of objects by identity: a table indexed by serial, in pages made on first use. Serials
// come from one counter and a provider's objects take runs of them, so a page is mostly full; a lookup is two
// indexings instead of a walk down a tree of hundreds of thousands of nodes. Like the identities' own order, an
// identity is found by its serial whatever its type.
class CNOLObjectTable {
public:
    CNOLDsgnObj* find(const CNOLObjectUID& uid) const {
        CNOLDsgnObj* const* at = m_objects.find(uid.getSerial());
        return at ? *at : nullptr;
    }
    bool contains(const CNOLObjectUID& uid) const { return find(uid) != nullptr; }
    // Enters the object under its identity's serial; false, and nothing changed, when the serial is taken.
    bool insert(const CNOLObjectUID& uid, CNOLDsgnObj* object) {
        CNOLDsgnObj*& at = m_objects.make(uid.getSerial());
        if (at)
            return false;
        at = object;
        ++m_count;
        return true;
    }
    // Takes the serial's entry out; false when there was none.
    bool erase(const CNOLObjectUID& uid) {
        CNOLDsgnObj** at = m_objects.find(uid.getSerial());
        if (!at || !*at)
            return false;
        *at = nullptr;
        --m_count;
        return true;
    }
    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    void clear() {
        m_objects.clear();
        m_count = 0;
    }
    // Calls visit(object) for every entry, by ascending serial. visit must not change the table.
    template <class Visit>
    void forEach(Visit visit) const {
        m_objects.forEach([&](CNOLDsgnObj* object) {
            if (object)
                visit(object);
        });
    }

private:
    CNOLSerialPages<CNOLDsgnObj*> m_objects;
    std::size_t m_count = 0;
};

// One bit per serial, in pages made on first use.
class CNOLSerialBits {
public:
    bool test(std::uint32_t serial) const {
        const std::uint64_t* word = m_words.find(serial >> 6);
        return word && (*word >> (serial & 63) & 1u) != 0;
    }
    void set(std::uint32_t serial) { m_words.make(serial >> 6) |= std::uint64_t{1} << (serial & 63); }
    void reset(std::uint32_t serial) {
        if (std::uint64_t* word = m_words.find(serial >> 6))
            *word &= ~(std::uint64_t{1} << (serial & 63));
    }
    void clear() { m_words.clear(); }

private:
    CNOLSerialPages<std::uint64_t> m_words;
};

// Identities sorted by serial, each serial once: the set of identities of the provider's changed objects. Objects
// are reported changed again and again while they are loaded or edited, so whether one is in already is a bit.
class CNOLUIDSet {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CNOLObjectUID;
        using difference_type = std::ptrdiff_t;
        using pointer = const CNOLObjectUID*;
        using reference = const CNOLObjectUID&;
        const_iterator() = default;
        explicit const_iterator(const CNOLUIDMap<bool>::Entry* at) : m_at(at) {}
        reference operator*() const { return m_at->uid; }
        pointer operator->() const { return &m_at->uid; }
        const_iterator& operator++() {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++m_at;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_at == b.m_at; }
        friend bool operator!=(const const_iterator& a, const const_iterator& b) { return a.m_at != b.m_at; }

    private:
        const CNOLUIDMap<bool>::Entry* m_at = nullptr;
    };

    const_iterator begin() const { return const_iterator(m_uids.begin()); }
    const_iterator end() const { return const_iterator(m_uids.end()); }
    std::size_t size() const { return m_uids.size(); }
    bool empty() const { return m_uids.empty(); }
    void clear() {
        m_uids.clear();
        m_in.clear();
    }
    bool insert(const CNOLObjectUID& uid) {
        if (m_in.test(uid.getSerial()))
            return false;
        m_in.set(uid.getSerial());
        return m_uids.emplace(uid, true);
    }
    bool erase(const CNOLObjectUID& uid) {
        if (!m_in.test(uid.getSerial()))
            return false;
        m_in.reset(uid.getSerial());
        return m_uids.erase(uid);
    }
    bool contains(const CNOLObjectUID& uid) const { return m_in.test(uid.getSerial()); }
    std::size_t count(const CNOLObjectUID& uid) const { return contains(uid) ? 1 : 0; }
    template <class Pred>
    void eraseIf(Pred drop) {
        m_uids.eraseIf([&](const CNOLUIDMap<bool>::Entry& entry) {
            if (!drop(entry.uid))
                return false;
            m_in.reset(entry.uid.getSerial());
            return true;
        });
    }

private:
    CNOLUIDMap<bool> m_uids;
    CNOLSerialBits m_in;
};

class CNOLDsgnSrcObj;

// Objects by the database index of their record: an open-addressing table (linear probing, at most three quarters full,
// erasure by shifting back, so no tombstones). The loader asks it for every record it reads; a node per entry and
// an allocation per insert would cost more than the reading.
class CNOLSourceTable {
public:
    CNOLDsgnSrcObj* find(const Quarry::Index& index) const {
        if (m_count == 0)
            return nullptr;
        for (std::size_t at = home(index);; at = (at + 1) & m_mask) {
            const Slot& slot = m_slots[at];
            if (!slot.object)
                return nullptr;
            if (slot.index == index)
                return slot.object;
        }
    }
    std::size_t count(const Quarry::Index& index) const { return find(index) ? 1 : 0; }
    // Binds the index to the object, replacing what it was bound to.
    void assign(const Quarry::Index& index, CNOLDsgnSrcObj* object) { put(index, object, true); }
    // Binds the index to the object unless it is bound already; whether it was bound now.
    bool emplace(const Quarry::Index& index, CNOLDsgnSrcObj* object) { return put(index, object, false); }
    // Unbinds the index; with a non-null object, only while it is bound to that object.
    bool erase(const Quarry::Index& index, const CNOLDsgnSrcObj* onlyIf = nullptr) {
        if (m_count == 0)
            return false;
        std::size_t at = home(index);
        for (;; at = (at + 1) & m_mask) {
            if (!m_slots[at].object)
                return false;
            if (m_slots[at].index == index)
                break;
        }
        if (onlyIf && m_slots[at].object != onlyIf)
            return false;
        // Shift back the entries after the hole that would no longer be reached from their home slot.
        std::size_t hole = at;
        for (std::size_t next = (hole + 1) & m_mask; m_slots[next].object; next = (next + 1) & m_mask) {
            const std::size_t want = home(m_slots[next].index);
            if (((next - want) & m_mask) >= ((next - hole) & m_mask)) {
                m_slots[hole] = m_slots[next];
                hole = next;
            }
        }
        m_slots[hole] = Slot{};
        --m_count;
        return true;
    }
    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    void clear() {
        m_slots.clear();
        m_slots.shrink_to_fit();
        m_mask = 0;
        m_count = 0;
    }

private:
    struct Slot {
        Quarry::Index index;
        CNOLDsgnSrcObj* object = nullptr;
    };
    static std::size_t hash(const Quarry::Index& index) {
        std::uint64_t h = index.GetValue() ^ (static_cast<std::uint64_t>(index.GetThirdWord()) << 17);
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ull;
        h ^= h >> 33;
        return static_cast<std::size_t>(h);
    }
    std::size_t home(const Quarry::Index& index) const { return hash(index) & m_mask; }
    bool put(const Quarry::Index& index, CNOLDsgnSrcObj* object, bool replace) {
        if (!object)
            return false;
        if ((m_count + 1) * 4 > m_slots.size() * 3)
            rehash(m_slots.empty() ? 64 : m_slots.size() * 2);
        for (std::size_t at = home(index);; at = (at + 1) & m_mask) {
            Slot& slot = m_slots[at];
            if (!slot.object) {
                slot = Slot{index, object};
                ++m_count;
                return true;
            }
            if (slot.index == index) {
                if (replace)
                    slot.object = object;
                return replace;
            }
        }
    }
    void rehash(std::size_t size) {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(size, Slot{});
        m_mask = size - 1;
        m_count = 0;
        for (const Slot& slot : old)
            if (slot.object)
                put(slot.index, slot.object, true);
    }

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_count = 0;
};

} // namespace NOL::NOLDATALAYER
