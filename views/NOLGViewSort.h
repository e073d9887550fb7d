#pragma once

#include "views/NOLCellSortType.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace NOL::NOLVIEWS {

class CNOLGView;

// Orders heads by the shown text of their cells in one column, naturally (descending with the reverse flag). Each
// cell is built once per sorter: its text is kept for the sorter's life, so use a sorter for one sort.
class CNOLGViewSortByCellValue : public CCellSortType {
public:
    CNOLGViewSortByCellValue(const CNOLGView* view, std::int32_t column) : m_view(view), m_column(column) {}

    bool compare(const CNOLGViewCell* const& a, const CNOLGViewCell* const& b) const override;
    // The shown text of the head's cell in the column, built on first use; the reference lasts as long as the
    // sorter.
    const std::string& textOf(const CNOLGViewCell* head) const;

private:
    const CNOLGView* m_view;
    std::int32_t m_column;
    // By (row head ID << 32 | column head ID); hashed, as a sort looks each head up about 2 log n times.
    mutable std::unordered_map<std::uint64_t, std::string> m_texts;
};

} // namespace NOL::NOLVIEWS
