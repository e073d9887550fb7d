#pragma once

#include "views/NOLGViewCell.h"
#include "views/NOLViewFilter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace NOL::NOLVIEWS {

class CNOLWildcardPattern;

// A compiled wildcard pattern: '*' matches any run of characters, '?' any one character, every other character
// itself (case-sensitive). An empty pattern, or one of '*' only, matches every text.
class CNOLWildcardMatcher {
public:
    explicit CNOLWildcardMatcher(std::string_view pattern);
    ~CNOLWildcardMatcher();
    CNOLWildcardMatcher(const CNOLWildcardMatcher&) = delete;
    CNOLWildcardMatcher& operator=(const CNOLWildcardMatcher&) = delete;

    // Whether the whole text matches.
    bool match(std::string_view text) const;

private:
    std::unique_ptr<CNOLWildcardPattern> m_pattern;
};

// The filter a user puts on a head of the connectivity matrix: a wildcard pattern that row heads (coordinates
// (0, ...)), or the cells of one column (coordinates (column, 0)), must match for their rows to stay. Its answer
// is inverted against the other filters: true means the cell does not match and its row is filtered out. A frozen
// head filter lets every cell through, and thaws when it meets the cell of its own coordinates.
class CNOLGViewFilter : public CNOLViewFilterText {
public:
    // Only the first ID of coords is kept: the filter belongs to a column or to the row heads as a whole.
    CNOLGViewFilter(const NOLDATALAYER::CNOLDataView* view, const std::string& text, std::uint8_t compareMode,
                    const CNOLGViewCellID& coords);
    CNOLGViewFilter(const CNOLGViewFilter& other);
    ~CNOLGViewFilter() override;

    CNOLGViewFilter* copy() const override;
    // cell: a CNOLGViewCell; any other item is let through. A head is matched by its bare name, a matrix cell by
    // its current value without trailing blanks.
    bool setOnItem(const CNOLViewItem& cell) const override;
    const std::string& getText() const;
    std::uint8_t getCompareMode() const;
    const CNOLGViewCellID& getCoords() const;

private:
    struct Criteria;
    Criteria* m_criteria;
};

} // namespace NOL::NOLVIEWS
