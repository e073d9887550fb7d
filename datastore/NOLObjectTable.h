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
// An edit of a large block reports old objects in no order, and keeping the list sorted on every insert moved the
// tail of a list of tens of thousands each time: the list takes new identities at its end and drops erased ones by
// their bit only, and is sorted (the last identity given for a serial kept) when it is next walked.
class CNOLUIDSet {
public:
    using const_iterator = const CNOLObjectUID*;

    const_iterator begin() const {
        settle();
        return m_uids.data();
    }
    const_iterator end() const {
        settle();
        return m_uids.data() + m_uids.size();
    }
    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    // Keeps the pages of bits: a set emptied by every refresh would zero them again on its first insert.
    void clear() {
        for (const CNOLObjectUID& uid : m_uids)
            m_in.reset(uid.getSerial());
        m_uids.clear();
        m_count = 0;
        m_settled = true;
    }
    bool insert(const CNOLObjectUID& uid) {
        if (m_in.test(uid.getSerial()))
            return false;
        m_in.set(uid.getSerial());
        if (m_settled && !m_uids.empty() && !(m_uids.back() < uid))
            m_settled = false;
        m_uids.push_back(uid);
        ++m_count;
        // Erased identities wait for the next walk; many erasures and inserts with no walk between are settled
        // here, so that the list stays within twice what it holds.
        if (m_uids.size() > 2 * m_count + 1024)
            settle();
        return true;
    }
    bool erase(const CNOLObjectUID& uid) {
        if (!m_in.test(uid.getSerial()))
            return false;
        m_in.reset(uid.getSerial());
        --m_count;
        if (m_settled && m_uids.back().getSerial() == uid.getSerial())
            m_uids.pop_back();
        else
            m_settled = false;
        return true;
    }
    bool contains(const CNOLObjectUID& uid) const { return m_in.test(uid.getSerial()); }
    std::size_t count(const CNOLObjectUID& uid) const { return contains(uid) ? 1 : 0; }
    // Takes out the identities of a list sorted by serial. Those at the end of the list, as the newest are, go
    // without a pass over the whole list.
    void eraseSorted(const std::vector<CNOLObjectUID>& sorted) {
        std::size_t left = sorted.size();
        while (left > 0 && m_settled && !m_uids.empty() && m_uids.back().getSerial() == sorted[left - 1].getSerial())
            erase(sorted[--left]);
        if (left > 0)
            eraseIf([&](const CNOLObjectUID& uid) {
                return std::binary_search(sorted.begin(), sorted.begin() + left, uid);
            });
    }
    template <class Pred>
    void eraseIf(Pred drop) {
        settle();
        std::erase_if(m_uids, [&](const CNOLObjectUID& uid) {
            if (!drop(uid))
                return false;
            m_in.reset(uid.getSerial());
            --m_count;
            return true;
        });
    }

private:
    // Sorts the list by serial and keeps, of each serial that is in, the identity given last (an identity erased
    // and given again stands in the list twice, and only the last was given while the serial was out).
    void settle() const {
        if (m_settled)
            return;
        std::stable_sort(m_uids.begin(), m_uids.end());
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_uids.size(); ++i) {
            const bool lastOfSerial = i + 1 == m_uids.size() || m_uids[i + 1].getSerial() != m_uids[i].getSerial();
            if (lastOfSerial && m_in.test(m_uids[i].getSerial()))
                m_uids[kept++] = m_uids[i];
        }
        m_uids.resize(kept);
        m_settled = true;
    }

    mutable std::vector<CNOLObjectUID> m_uids;
    // Whether m_uids is sorted and holds only identities that are in.
    mutable bool m_settled = true;
    std::size_t m_count = 0;
    CNOLSerialBits m_in;
};

class CNOLDsgnSrcObj;

// Objects by the database index of their record. The database numbers the records it makes in runs, and a loader
// reads a block's records in about the order they were made, so the table keeps the records of each run of 64
// consecutive numbers (same session, type and third word) together in one page of 64 slots: a load walks its pages
// in order instead of jumping across one large hash table for every record, and the page a change last touched is
// kept at hand for the next change. Pages are found by their run in a small open-addressing table (linear probing,
// at most half full, erasure by shifting back, so no tombstones); a page goes as soon as it is empty.
//
// A lookup writes nothing, so that several threads may look up in one table at once while none changes it: a memo
// that lookups wrote would be torn by two readers and give the page of one run for another, and so another object.
class CNOLSourceTable {
public:
    CNOLSourceTable() = default;
    CNOLSourceTable(const CNOLSourceTable&) = delete;
    CNOLSourceTable& operator=(const CNOLSourceTable&) = delete;
    ~CNOLSourceTable() { clear(); }

    CNOLDsgnSrcObj* find(const Quarry::Index& index) const {
        const Page* page = m_count == 0 ? nullptr : lookUp(Run::of(index));
        return page ? page->objects[slotOf(index)] : nullptr;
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
        const Run run = Run::of(index);
        Page* page = findPage(run);
        if (!page)
            return false;
        CNOLDsgnSrcObj*& slot = page->objects[slotOf(index)];
        if (!slot || (onlyIf && slot != onlyIf))
            return false;
        slot = nullptr;
        --m_count;
        ++m_unbinds;
        if (--page->count == 0)
            dropPage(run);
        return true;
    }
    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    // How many bindings were taken out so far (by erase or clear): a changed count tells that an index may have
    // lost its object since it was last read.
    std::uint64_t unbinds() const { return m_unbinds; }
    void clear() {
        if (m_count != 0)
            ++m_unbinds;
        for (const Group& group : m_groups)
            delete group.page;
        m_groups.clear();
        m_groups.shrink_to_fit();
        m_mask = 0;
        m_pages = 0;
        m_count = 0;
        m_lastPage = nullptr;
    }

private:
    static constexpr unsigned kSlotBits = 6;
    static constexpr std::uint32_t kSlots = 1u << kSlotBits;

    // Every word of an index but the low bits of the second, which pick the slot in the page.
    struct Run {
        std::uint32_t first = 0;
        std::uint32_t second = 0;
        std::uint32_t third = 0;
        static Run of(const Quarry::Index& index) {
            return Run{index.GetFirstWord(), index.GetSecondWord() >> kSlotBits, index.GetThirdWord()};
        }
        friend bool operator==(const Run&, const Run&) = default;
    };
    struct Page {
        CNOLDsgnSrcObj* objects[kSlots] = {};
        std::uint32_t count = 0;
    };
    struct Group {
        Run run;
        Page* page = nullptr; // null: a free slot of the group table
    };

    static std::uint32_t slotOf(const Quarry::Index& index) { return index.GetSecondWord() & (kSlots - 1); }
    // One multiplication, its upper half taken, as every lookup hashes: consecutive runs of a session still go to
    // distinct slots.
    static std::size_t hash(const Run& run) {
        const std::uint64_t key =
            (static_cast<std::uint64_t>(run.second) << 32 | run.first) ^ (static_cast<std::uint64_t>(run.third) << 17);
        return static_cast<std::size_t>(key * 0x9E3779B97F4A7C15ull >> 32);
    }

    // The run's page, null when it has none; reads only.
    Page* lookUp(const Run& run) const {
        if (m_pages == 0)
            return nullptr;
        for (std::size_t at = hash(run) & m_mask;; at = (at + 1) & m_mask) {
            const Group& group = m_groups[at];
            if (!group.page)
                return nullptr;
            if (group.run == run)
                return group.page;
        }
    }
    // The same for a change, through the page the last change touched: a load binds its records run after run.
    Page* findPage(const Run& run) {
        if (m_lastPage && m_lastRun == run)
            return m_lastPage;
        Page* page = lookUp(run);
        if (page) {
            m_lastRun = run;
            m_lastPage = page;
        }
        return page;
    }
    Page* makePage(const Run& run) {
        if (Page* page = findPage(run))
            return page;
        if ((m_pages + 1) * 2 > m_groups.size())
            rehash(m_groups.empty() ? 16 : m_groups.size() * 2);
        auto page = std::make_unique<Page>();
        place(Group{run, page.get()});
        ++m_pages;
        m_lastRun = run;
        m_lastPage = page.get();
        return page.release();
    }
    void place(const Group& group) {
        std::size_t at = hash(group.run) & m_mask;
        while (m_groups[at].page)
            at = (at + 1) & m_mask;
        m_groups[at] = group;
    }
    void rehash(std::size_t size) {
        std::vector<Group> old = std::move(m_groups);
        m_groups.assign(size, Group{});
        m_mask = size - 1;
        for (const Group& group : old)
            if (group.page)
                place(group);
    }
    void dropPage(const Run& run) {
        std::size_t at = hash(run) & m_mask;
        while (!(m_groups[at].run == run))
            at = (at + 1) & m_mask;
        delete m_groups[at].page;
        if (m_lastPage == m_groups[at].page)
            m_lastPage = nullptr;
        // Shift back the groups after the hole that would no longer be reached from their home slot.
        std::size_t hole = at;
        for (std::size_t next = (hole + 1) & m_mask; m_groups[next].page; next = (next + 1) & m_mask) {
            const std::size_t want = hash(m_groups[next].run) & m_mask;
            if (((next - want) & m_mask) >= ((next - hole) & m_mask)) {
                m_groups[hole] = m_groups[next];
                hole = next;
            }
        }
        m_groups[hole] = Group{};
        --m_pages;
    }
    bool put(const Quarry::Index& index, CNOLDsgnSrcObj* object, bool replace) {
        if (!object)
            return false;
        Page* page = makePage(Run::of(index));
        CNOLDsgnSrcObj*& slot = page->objects[slotOf(index)];
        if (!slot) {
            slot = object;
            ++page->count;
            ++m_count;
            return true;
        }
        if (replace)
            slot = object;
        return replace;
    }

    std::vector<Group> m_groups;
    std::size_t m_mask = 0;
    std::size_t m_pages = 0;
    std::size_t m_count = 0;
    std::uint64_t m_unbinds = 0;
    // Written by changes only.
    Run m_lastRun;
    Page* m_lastPage = nullptr;
};

} // namespace NOL::NOLDATALAYER
