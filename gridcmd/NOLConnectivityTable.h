#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The table that connectivity text is read into and written from: one record per column of the text (normally one
// component), one entry per pin cell. The exchange commands decide what goes in; NOLConnectivityStream.h turns it
// into text and back.
namespace NOL {

// Header keys the exchange commands use.
inline constexpr const char* connectivityPartNumber = "Part Number";
inline constexpr const char* connectivitySymbolName = "Symbol Name";
inline constexpr const char* connectivityPartition = "Partition";

// One cell of a column.
struct SNOLConnectivityEntry {
    std::string name;  // the row key, normally a net name
    std::string value; // the cell text, normally a pin name
    int order = 1;     // sort key inside the record; the reader gives 1

    bool operator==(const SNOLConnectivityEntry&) const = default;
};

// One column: headers by key, entries in ascending order (equal orders in insertion order).
class CNOLConnectivityRecord {
public:
    // The value of the key, or the empty string when the record lacks it.
    std::string getHeader(const std::string& key) const;
    // Adds the pair; a key already present keeps its first value.
    void setHeader(const std::string& key, const std::string& value);
    // Inserts before the first entry of a greater order: an append when the order is not below the last one's.
    void addEntry(SNOLConnectivityEntry entry);
    // The same record as adding each entry in turn, in one step: the entries go in with one sort and one growth of
    // the record instead of an insertion each, which moves every entry after it.
    void addEntries(std::vector<SNOLConnectivityEntry> entries);
    // How many entries carry the name (exact comparison).
    int countEntries(const std::string& name) const;
    // Copies the occurrence-th entry (from 0) of that name; false when there are fewer.
    bool findEntry(const std::string& name, int occurrence, SNOLConnectivityEntry& entry) const;
    // "Partition:Symbol Name", or the symbol name alone when the partition is empty.
    std::string getKey() const;
    // Every header but "Partition" and "Symbol Name", in key order.
    void getOtherHeaders(std::vector<std::pair<std::string, std::string>>& headers) const;

    const std::map<std::string, std::string>& getHeaders() const { return m_headers; }
    const std::vector<SNOLConnectivityEntry>& getEntries() const { return m_entries; }

private:
    // Positions of the entries of each name, in entry order. Built on the first query and kept up to date by
    // appends; an insert before the end drops it. So a reading that only appends pays nothing for it, and a writer
    // asking per name and record pays one build per record instead of a scan per question.
    using Index = std::unordered_map<std::string, std::vector<std::size_t>>;
    const std::vector<std::size_t>* positionsOf(const std::string& name) const;

    std::map<std::string, std::string> m_headers;
    std::vector<SNOLConnectivityEntry> m_entries;
    mutable Index m_index;
    mutable bool m_indexed = false;
};

// The records of one transfer, numbered from 1 by the table operations and from 0 by getRecord.
class CNOLConnectivityTable {
public:
    int getRecordCount() const { return static_cast<int>(m_records.size()); }
    // Appends an empty record; the new count.
    int addRecord();
    // Room for that many records in all, so that adding them moves none.
    void reserveRecords(int count);
    // By index from 0; the index must be below getRecordCount().
    const CNOLConnectivityRecord& getRecord(int index) const;
    CNOLConnectivityRecord& getRecord(int index);
    // Nothing when the table is empty.
    void removeLastRecord();
    // False, with nothing changed, when the record number (from 1) is out of range.
    bool addEntry(int record, SNOLConnectivityEntry entry);
    // The entries added in one step, as by CNOLConnectivityRecord::addEntries.
    bool addEntries(int record, std::vector<SNOLConnectivityEntry> entries);
    // False, with nothing changed, when out of range; otherwise the table has headers from now on.
    bool setHeader(int record, const std::string& key, const std::string& value);
    bool hasHeaders() const { return m_hasHeaders; }

private:
    std::vector<CNOLConnectivityRecord> m_records;
    bool m_hasHeaders = false;
};

} // namespace NOL
