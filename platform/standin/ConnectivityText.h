#pragma once

// The host's own reader of connectivity text, for comparing an exported file with the one it imported: tab-separated
// columns, one record per column after the first; a first cell "%KEY%" makes its line a header line, whose cells are
// the records' values for KEY. A data line's first cell is its row key. In a text with header lines an entry is (net =
// row key, pin = cell); before any header line it is (net = cell, pin = row key), the lines "pin<TAB>net" of a
// single record. Lines starting with "#" are skipped; carriage returns are dropped. Records appear on the first data
// line of a text without headers and on the header lines of one with them, as the engine's reader makes them; a
// cell of a record that does not exist is dropped.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Standin {

struct SConnectivityRecord {
    std::map<std::string, std::string> headers;
    std::vector<std::pair<std::string, std::string>> entries; // (net, pin) in the text's order
};

std::vector<SConnectivityRecord> readConnectivity(const std::string& text);

// Every record of `text` holds exactly the (net, pin) entries of the first record of `other`, order and headers
// aside (an entry twice must be there twice). Without a record in either text they are not the same.
struct SConnectivityComparison {
    bool same = false;
    int records = 0;        // records of `text`
    std::string difference; // when not the same: the first record that differs and how
};
SConnectivityComparison compareConnectivity(const std::string& text, const std::string& other);

} // namespace Standin
