#pragma once

#include "gridcmd/NOLConnectivityStream.h"
#include "gridcmd/NOLConnectivityTable.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_set>
#include <vector>

namespace NOL::TEST {

// A table in one line, for comparing tables in tests: each record as "[headers|entries]", headers "key=value"
// joined by ",", entries "(name,value)", with "@order" when the order is not 1. Ends in "+headers" when the table
// has headers.
inline std::string describe(const CNOLConnectivityTable& table) {
    std::string out;
    for (int r = 0; r < table.getRecordCount(); ++r) {
        const CNOLConnectivityRecord& record = table.getRecord(r);
        out += "[";
        bool first = true;
        for (const auto& [key, value] : record.getHeaders()) {
            out += (first ? "" : ",") + key + "=" + value;
            first = false;
        }
        out += "|";
        for (const SNOLConnectivityEntry& entry : record.getEntries())
            out += "(" + entry.name + "," + entry.value +
                   (entry.order == 1 ? std::string() : "@" + std::to_string(entry.order)) + ")";
        out += "]";
    }
    return table.hasHeaders() ? out + "+headers" : out;
}

// The table as a writing and a reading give it back: per record the entries grouped by name, names in the order
// they first appear in the table (records in order, entries in order), each with order 1; headers only where a
// record holds one.
inline CNOLConnectivityTable normalized(const CNOLConnectivityTable& table) {
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    for (int r = 0; r < table.getRecordCount(); ++r)
        for (const SNOLConnectivityEntry& entry : table.getRecord(r).getEntries())
            if (seen.insert(entry.name).second)
                names.push_back(entry.name);
    CNOLConnectivityTable out;
    for (int r = 0; r < table.getRecordCount(); ++r) {
        out.addRecord();
        const CNOLConnectivityRecord& record = table.getRecord(r);
        for (const auto& [key, value] : record.getHeaders())
            out.setHeader(r + 1, key, value);
        for (const std::string& name : names) {
            SNOLConnectivityEntry entry;
            for (int i = 0; record.findEntry(name, i, entry); ++i)
                out.addEntry(r + 1, {name, entry.value, 1});
        }
    }
    return out;
}

inline std::filesystem::path connectivityData(const std::string& name) {
    const char* data = std::getenv("NOL_TEST_DATA");
    return std::filesystem::path(data ? data : "tests/data") / "connectivity" / name;
}

inline std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// The narrow form of a path, as the engine hands paths to the ends.
inline std::string narrow(const std::filesystem::path& path) {
    return path.string();
}

} // namespace NOL::TEST
