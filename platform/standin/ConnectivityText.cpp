/*
 * Parses tab-separated connectivity text into records, one per column after the first, and
 * compares two texts record by record. readConnectivity splits each line with fields and remembers
 * whether any header line has been seen. It then assigns each non-empty cell to its column's
 * record, as a header value or a (net, pin) entry. compareConnectivity reads both texts and checks
 * every record of the first against the first record of the second as sorted multisets. It
 * describes the first mismatch with entryText.
 */
#include "platform/standin/ConnectivityText.h"

#include <algorithm>
#include <sstream>

namespace Standin {
namespace {

using Entry = std::pair<std::string, std::string>;

// Splits at every tab and keeps empty cells, so "a\t\tb" gives "a", "", "b". A line without tabs,
// even an empty one, yields one cell, so cells[0] always exists.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return out;
        start = tab + 1;
    }
}

// Formats an entry as "(net, pin)".
std::string entryText(const Entry& entry) {
    return "(" + entry.first + ", " + entry.second + ")";
}

} // namespace

std::vector<SConnectivityRecord> readConnectivity(const std::string& text) {
    std::vector<SConnectivityRecord> records;
    std::istringstream lines(text);
    int lineNumber = 0;
    bool headers = false;
    for (std::string line; std::getline(lines, line);) {
        // Removes carriage returns anywhere in the line, not only at its end.
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        if (!line.empty() && line[0] == '#')
            continue;
        ++lineNumber;
        const std::vector<std::string> cells = fields(line);
        const std::string& first = cells[0];
        // At least three characters are needed, so "%%" is a data line whose key is "%%".
        const bool headerLine = first.size() > 2 && first.front() == '%' && first.back() == '%';
        // Once a header line has been seen, every later data line reads its cells as pins instead
        // of nets.
        headers = headers || headerLine;
        const std::string key = headerLine ? first.substr(1, first.size() - 2) : first;
        for (std::size_t column = 1; column < cells.size(); ++column) {
            const std::string& cell = cells[column];
            if (cell.empty())
                continue;
            // As the engine reads: a header cell appends a record while there are fewer than its column, every
            // cell of the first line appends one; a cell whose record still does not exist is dropped.
            if (headerLine ? records.size() < column : lineNumber == 1)
                records.emplace_back();
            // A first header line with cells only in columns 1 and 3 appends one record for each
            // cell, making 2 records. Column 3 then exceeds 2, so its cell is dropped.
            if (column > records.size())
                continue;
            SConnectivityRecord& record = records[column - 1];
            // Map emplace keeps the first value when a header key repeats within one record.
            if (headerLine)
                record.headers.emplace(key, cell);
            else if (headers)
                record.entries.emplace_back(key, cell);
            else
                record.entries.emplace_back(cell, key);
        }
    }
    return records;
}

SConnectivityComparison compareConnectivity(const std::string& text, const std::string& other) {
    SConnectivityComparison result;
    const std::vector<SConnectivityRecord> records = readConnectivity(text);
    const std::vector<SConnectivityRecord> wanted = readConnectivity(other);
    result.records = static_cast<int>(records.size());
    if (records.empty() || wanted.empty()) {
        result.difference = records.empty() ? "the text holds no record" : "the other text holds no record";
        return result;
    }
    // Only the first record of `other` serves as the expected set.
    std::vector<Entry> expected = wanted.front().entries;
    // Sorting both sides lets == and set_difference compare them as multisets, so duplicate
    // entries count.
    std::sort(expected.begin(), expected.end());
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::vector<Entry> seen = records[i].entries;
        std::sort(seen.begin(), seen.end());
        if (seen == expected)
            continue;
        std::vector<Entry> missing, extra;
        // set_difference keeps multiplicity: if expected holds (N1, P1) twice and seen holds it
        // once, one copy goes into missing.
        std::set_difference(expected.begin(), expected.end(), seen.begin(), seen.end(), std::back_inserter(missing));
        std::set_difference(seen.begin(), seen.end(), expected.begin(), expected.end(), std::back_inserter(extra));
        // This yields a message such as "record 2: lacks (N1, P1), holds (N2, P3) besides (2
        // entries differ)". The count appears only when more than one entry differs in total.
        result.difference = "record " + std::to_string(i + 1) + ": " +
                            (missing.empty() ? std::string() : "lacks " + entryText(missing.front())) +
                            (missing.empty() || extra.empty() ? "" : ", ") +
                            (extra.empty() ? std::string() : "holds " + entryText(extra.front()) + " besides") +
                            (missing.size() + extra.size() > 1
                                 ? " (" + std::to_string(missing.size() + extra.size()) + " entries differ)"
                                 : "");
        // Stops at the first differing record; result.records already holds the full count.
        return result;
    }
    result.same = true;
    return result;
}

} // namespace Standin
