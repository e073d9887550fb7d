#pragma once

#include "model/NOLDsgnObjSet.h"
#include "model/NOLObjectUID.h"

#include <algorithm>
#include <cstddef>

namespace NOL::NOLDATALAYER {

// Identities with a value each, sorted by serial (one entry per serial, as the identities' order has it) in one
// compact vector. Entries are mostly made for the newest objects, so most inserts append.
template <class V>
class CNOLUIDMap {
public:
    struct Entry {
        CNOLObjectUID uid;
        V value;
    };

    const Entry* begin() const { return m_entries.begin(); }
    const Entry* end() const { return m_entries.end(); }
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    void clear() { m_entries.clear(); }
    void reserve(std::size_t n) { m_entries.reserve(n); }

    const V* find(const CNOLObjectUID& uid) const {
        const std::size_t at = position(uid);
        return matches(at, uid) ? &m_entries[at].value : nullptr;
    }
    V* find(const CNOLObjectUID& uid) {
        const std::size_t at = position(uid);
        return matches(at, uid) ? &m_entries[at].value : nullptr;
    }
    bool contains(const CNOLObjectUID& uid) const { return find(uid) != nullptr; }
    // Enters the value unless the serial has one already; whether it went in.
    bool emplace(const CNOLObjectUID& uid, const V& value) {
        const std::size_t at = position(uid);
        if (matches(at, uid))
            return false;
        m_entries.insertAt(at, Entry{uid, value});
        return true;
    }
    bool erase(const CNOLObjectUID& uid) {
        const std::size_t at = position(uid);
        if (!matches(at, uid))
            return false;
        m_entries.eraseAt(at);
        return true;
    }
    // Erases, in one pass, every entry for which drop(entry) is true.
    template <class Pred>
    void eraseIf(Pred drop) {
        m_entries.keepIf([&](const Entry& entry) { return !drop(entry); });
    }

private:
    std::size_t position(const CNOLObjectUID& uid) const {
        const std::size_t n = m_entries.size();
        if (n == 0 || m_entries[n - 1].uid < uid)
            return n;
        const Entry* it = std::lower_bound(m_entries.begin(), m_entries.end(), uid,
                                           [](const Entry& entry, const CNOLObjectUID& u) { return entry.uid < u; });
        return static_cast<std::size_t>(it - m_entries.begin());
    }
    bool matches(std::size_t at, const CNOLObjectUID& uid) const {
        return at < m_entries.size() && m_entries[at].uid.getSerial() == uid.getSerial();
    }

    CNOLCompactVector<Entry> m_entries;
};

} // namespace NOL::NOLDATALAYER
