/*
 * Splits an engine table text into rows of cells once, at construction, and then answers lookups
 * by row and column head. Each line loses a trailing carriage return and is cut at every tab, and
 * each cell loses one pair of surrounding quotes. cell searches the first cells of the body rows
 * for the row name, and the head line's cells after the first for the column name.
 */
#include "platform/standin/TableText.h"

#include <sstream>

namespace Standin {
namespace {

std::string unquoted(const std::string& text) {
    // Only a cell quoted at both ends loses its quotes; a lone quote stays.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

std::string headName(const std::string& head) {
    return head.substr(0, head.find(' '));
}

} // namespace

CTableText::CTableText(const std::string& text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> cells;
        std::size_t start = 0;
        for (;;) {
            // A line with no tab, even an empty one, still gives one cell, so every row has the
            // first cell that cell() reads.
            const std::size_t tab = line.find('\t', start);
            cells.push_back(unquoted(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        m_rows.push_back(std::move(cells));
    }
}

std::optional<std::string> CTableText::cell(const std::string& row, const std::string& column,
                                            std::string& problem) const {
    int rowAt = -1;
    for (std::size_t r = 1; r < m_rows.size() && rowAt < 0; ++r)
        if (headName(m_rows[r][0]) == row)
            rowAt = static_cast<int>(r);
    int columnAt = -1;
    for (std::size_t c = 1; !m_rows.empty() && c < m_rows[0].size() && columnAt < 0; ++c)
        if (headName(m_rows[0][c]) == column)
            columnAt = static_cast<int>(c);
    if (rowAt < 0 || columnAt < 0) {
        // When both are missing, the message names both, e.g. no row "A" and no column "B".
        problem = rowAt < 0 ? "no row \"" + row + "\"" : "no column \"" + column + "\"";
        if (rowAt < 0 && columnAt < 0)
            problem += " and no column \"" + column + "\"";
        return std::nullopt;
    }
    const std::vector<std::string>& cells = m_rows[rowAt];
    // A short line holds empty cells at its end.
    return columnAt < static_cast<int>(cells.size()) ? cells[columnAt] : std::string();
}

} // namespace Standin
