#pragma once

// A document's table text as the engine gives it: one line per grid row, the column heads first; cells separated by
// tabs, each between double quotes (texts are not escaped, so a text holding a tab would read as two cells). A row
// or a column is named by its head text cut at its first blank ("RESET (2)" is RESET); the first match counts.

#include <optional>
#include <string>
#include <vector>

namespace Standin {

class CTableText {
public:
    explicit CTableText(const std::string& text);

    // Lines of the text; body rows (the lines after the heads); body columns (the head line's cells after the first).
    int lines() const { return static_cast<int>(m_rows.size()); }
    int bodyRows() const { return m_rows.empty() ? 0 : lines() - 1; }
    int bodyColumns() const { return m_rows.empty() || m_rows[0].empty() ? 0 : static_cast<int>(m_rows[0].size()) - 1; }

    // The text of the cell in the row and column named; none, with the reason in `problem`, when either is missing.
    std::optional<std::string> cell(const std::string& row, const std::string& column, std::string& problem) const;

private:
    std::vector<std::vector<std::string>> m_rows;
};

} // namespace Standin
