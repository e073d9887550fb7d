#pragma once

// Plain strings in the natural order, case-sensitive: what the head filter list sorts its entries by.

#include "views/NOLCompareType.h"

#include <string>

namespace NOL::GRIDCTRL {

class CStringSortType : public NOLVIEWS::CSortTypeByString<std::string> {
public:
    CStringSortType() : CSortTypeByString<std::string>(false) {}
    bool compare(const std::string& a, const std::string& b) const override { return compareStrings(a, b); }
};

} // namespace NOL::GRIDCTRL
