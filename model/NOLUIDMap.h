#pragma once

#include "model/NOLDsgnObjSet.h"
#include "model/NOLObjectUID.h"

#include <algorithm>
#include <cstddef>

namespace NOL::NOLDATALAYER {

// Identities with a value each, sorted by serial (one entry per serial, as the identities' order has it) in one
// compact vector. Entries are mostly made for the newest objects, so most inserts append. A run of erasures of
// neighbouring entries (a block letting go of many instances one by one) leaves a gap in a large map that finds,
// erasures and inserts beside it work around; walking the entries or any other change closes it.
template <class V>
class CNOLUIDMap {
public:
    struct Entry {
        CNOLObjectUID uid;
        V value;
    };

    const Entry* begin() const { return settled().begin(); }
    const Entry* end() const { return settled().end(); }
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    void clear() { m_entries.clear(); }
    void reserve(std::size_t n) {
        m_entries.closeGap();
        m_entries.reserve(n);
    }

    const V* find(const CNOLObjectUID& uid) const {
        const std::size_t at = position(uid);
        return matches(at, uid) ? &m_entries.at(at).value : nullptr;
    }
    V* find(const CNOLObjectUID& uid) {
        const std::size_t at = position(uid);
        return matches(at, uid) ? const_cast<V*>(&m_entries.at(at).value) : nullptr;
    }
    bool contains(const CNOLObjectUID& uid) const { return find(uid) != nullptr; }
    // Enters the value unless the serial has one already; whether it went in.
    bool emplace(const CNOLObjectUID& uid, const V& value) {
        const std::size_t at = position(uid);
        if (matches(at, uid))
            return false;
        if (!m_entries.insertIntoGap(at, Entry{uid, value})) {
            m_entries.closeGap();
            m_entries.insertAt(at, Entry{uid, value});
        }
        return true;
    }
    bool erase(const CNOLObjectUID& uid) {
        const std::size_t at = position(uid);
        if (!matches(at, uid))
            return false;
        if (!m_entries.eraseIntoGap(at)) {
            m_entries.closeGap();
            m_entries.eraseAt(at);
        }
        return true;
    }
    // Erases, in one pass, every entry for which drop(entry) is true.
    template <class Pred>
    void eraseIf(Pred drop) {
        m_entries.closeGap();
        m_entries.keepIf([&](const Entry& entry) { return !drop(entry); });
    }

private:
    const CNOLCompactVector<Entry>& settled() const {
        const_cast<CNOLCompactVector<Entry>&>(m_entries).closeGap();
        return m_entries;
    }
    std::size_t position(const CNOLObjectUID& uid) const {
        const std::size_t n = m_entries.size();
        if (n == 0 || m_entries.at(n - 1).uid < uid)
            return n;
        if (m_entries.hasGap()) {
            // The entries as if the gap were closed.
            std::size_t first = 0;
            for (std::size_t count = n; count > 0;) {
                const std::size_t half = count / 2;
                if (m_entries.at(first + half).uid < uid) {
                    first += half + 1;
                    count -= half + 1;
                } else {
                    count = half;
                }
            }
            return first;
        }
        const Entry* it = std::lower_bound(m_entries.begin(), m_entries.end(), uid,
                                           [](const Entry& entry, const CNOLObjectUID& u) { return entry.uid < u; });
        return static_cast<std::size_t>(it - m_entries.begin());
    }
    bool matches(std::size_t at, const CNOLObjectUID& uid) const {
        return at < m_entries.size() && m_entries.at(at).uid.getSerial() == uid.getSerial();
    }

    CNOLCompactVector<Entry> m_entries;
};

} // namespace NOL::NOLDATALAYER
