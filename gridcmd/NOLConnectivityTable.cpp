/*
 * Keeps the columns of a connectivity transfer: each record holds its headers in a key-sorted map
 * and its entries in ascending order, plus a name index that is built only when a query needs it.
 * Appends keep that index current, while an insert before the end or a batch add drops it, and
 * positionsOf rebuilds it in one pass before countEntries or findEntry answer. The table forwards
 * its operations to records numbered from 1, and getRecord indexes from 0. Setting any header
 * marks the whole table as having headers, which the writer uses to choose the layout.
 */
#include "gridcmd/NOLConnectivityTable.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <utility>

namespace NOL {

std::string CNOLConnectivityRecord::getHeader(const std::string& key) const {
    const auto found = m_headers.find(key);
    return found == m_headers.end() ? std::string() : found->second;
}

void CNOLConnectivityRecord::setHeader(const std::string& key, const std::string& value) {
    // emplace leaves an existing key alone, so after setHeader("Partition", "A") and then
    // setHeader("Partition", "B") the record still holds "A".
    m_headers.emplace(key, value);
}

void CNOLConnectivityRecord::addEntry(SNOLConnectivityEntry entry) {
    // An order equal to the last entry's also appends, which keeps equal orders in insertion
    // order; the index stays valid because the new position is simply the last one.
    if (m_entries.empty() || entry.order >= m_entries.back().order) {
        m_entries.push_back(std::move(entry));
        if (m_indexed)
            m_index[m_entries.back().name].push_back(m_entries.size() - 1);
        return;
    }
    // upper_bound returns the first entry with a greater order: for orders 1, 1, 3 a new entry of
    // order 2 goes to position 2, and the entry of order 3 shifts up, so the stored positions go
    // stale and the index is dropped.
    const auto at = std::upper_bound(m_entries.begin(), m_entries.end(), entry.order,
                                     [](int order, const SNOLConnectivityEntry& e) { return order < e.order; });
    m_entries.insert(at, std::move(entry));
    m_index.clear();
    m_indexed = false;
}

void CNOLConnectivityRecord::addEntries(std::vector<SNOLConnectivityEntry> entries) {
    if (entries.empty())
        return;
    const auto byOrder = [](const SNOLConnectivityEntry& a, const SNOLConnectivityEntry& b) {
        return a.order < b.order;
    };
    // Stable sorts and a stable merge keep equal orders in insertion order, the kept entries first, as one addEntry
    // after the other would.
    if (!std::is_sorted(entries.begin(), entries.end(), byOrder))
        std::stable_sort(entries.begin(), entries.end(), byOrder);
    if (m_entries.empty()) {
        // An empty record takes the sorted batch as its entries, with no merge needed.
        m_entries = std::move(entries);
    } else {
        const std::size_t kept = m_entries.size();
        m_entries.reserve(kept + entries.size());
        std::move(entries.begin(), entries.end(), std::back_inserter(m_entries));
        // Both halves are already sorted; on equal orders inplace_merge takes the kept half first,
        // as one addEntry after another would.
        std::inplace_merge(m_entries.begin(), m_entries.begin() + static_cast<std::ptrdiff_t>(kept), m_entries.end(),
                           byOrder);
    }
    // Merged entries may have moved, so the index is dropped on every non-empty batch.
    m_index.clear();
    m_indexed = false;
}

const std::vector<std::size_t>* CNOLConnectivityRecord::positionsOf(const std::string& name) const {
    if (!m_indexed) {
        m_index.clear();
        // Positions are pushed in ascending order, so occurrence 0 of a name is its first entry in
        // entry order.
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            m_index[m_entries[i].name].push_back(i);
        m_indexed = true;
    }
    const auto found = m_index.find(name);
    // The pointer is into the mutable index and stays usable until that index is next cleared.
    return found == m_index.end() ? nullptr : &found->second;
}

int CNOLConnectivityRecord::countEntries(const std::string& name) const {
    const std::vector<std::size_t>* positions = positionsOf(name);
    return positions ? static_cast<int>(positions->size()) : 0;
}

bool CNOLConnectivityRecord::findEntry(const std::string& name, int occurrence, SNOLConnectivityEntry& entry) const {
    const std::vector<std::size_t>* positions = positionsOf(name);
    // A negative occurrence or one past the count returns false and leaves the caller's entry
    // untouched.
    if (!positions || occurrence < 0 || static_cast<std::size_t>(occurrence) >= positions->size())
        return false;
    entry = m_entries[(*positions)[static_cast<std::size_t>(occurrence)]];
    return true;
}

std::string CNOLConnectivityRecord::getKey() const {
    const std::string partition = getHeader(connectivityPartition);
    const std::string symbol = getHeader(connectivitySymbolName);
    // For example, Partition "P1" and Symbol Name "U1" give "P1:U1", and an empty partition gives
    // "U1".
    return partition.empty() ? symbol : partition + ":" + symbol;
}

void CNOLConnectivityRecord::getOtherHeaders(std::vector<std::pair<std::string, std::string>>& headers) const {
    headers.clear();
    for (const auto& [key, value] : m_headers)
        if (key != connectivityPartition && key != connectivitySymbolName)
            headers.emplace_back(key, value);
}

int CNOLConnectivityTable::addRecord() {
    m_records.emplace_back();
    // After the append, the count equals the new record's number counted from 1.
    return getRecordCount();
}

void CNOLConnectivityTable::reserveRecords(int count) {
    if (count > 0)
        m_records.reserve(static_cast<std::size_t>(count));
}

const CNOLConnectivityRecord& CNOLConnectivityTable::getRecord(int index) const {
    assert(index >= 0 && index < getRecordCount());
    return m_records[static_cast<std::size_t>(index)];
}

CNOLConnectivityRecord& CNOLConnectivityTable::getRecord(int index) {
    assert(index >= 0 && index < getRecordCount());
    return m_records[static_cast<std::size_t>(index)];
}

void CNOLConnectivityTable::removeLastRecord() {
    if (!m_records.empty())
        m_records.pop_back();
}

bool CNOLConnectivityTable::addEntry(int record, SNOLConnectivityEntry entry) {
    // Record numbers start at 1, so record 1 is m_records[0].
    if (record < 1 || record > getRecordCount())
        return false;
    m_records[static_cast<std::size_t>(record - 1)].addEntry(std::move(entry));
    return true;
}

bool CNOLConnectivityTable::addEntries(int record, std::vector<SNOLConnectivityEntry> entries) {
    if (record < 1 || record > getRecordCount())
        return false;
    m_records[static_cast<std::size_t>(record - 1)].addEntries(std::move(entries));
    return true;
}

bool CNOLConnectivityTable::setHeader(int record, const std::string& key, const std::string& value) {
    if (record < 1 || record > getRecordCount())
        return false;
    m_records[static_cast<std::size_t>(record - 1)].setHeader(key, value);
    // The table is marked even when the key already existed and kept its first value.
    m_hasHeaders = true;
    return true;
}

} // namespace NOL
