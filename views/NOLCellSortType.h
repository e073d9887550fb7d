#pragma once

#include "model/NOLIsType.h"
#include "views/NOLCompareType.h"
#include "views/NOLViewItem.h"

#include <string>

namespace NOL::NOLVIEWS {

class CNOLGViewCell;

// The rank of an object type in a type order; a type the order lacks ranks by its type number, as a fresh order
// would rank it.
int getObjectTypeOrder(const NOLDATALAYER::CNOLObjectTypeOrder& order, const NOLDATALAYER::CNOLObjectType& type);

// The base of the head sorters. Among siblings ports always go first, then pins, then every other head, whatever
// the reverse flag says; heads of one of these three classes are ordered by the derived sorter's own key. Every
// sorter is a strict weak order in both directions (the stable sorts need one): descending compares the keys the
// other way round, so heads with equal keys compare false both ways and keep their places.
class CCellSortType : public CSortTypeByString<const CNOLGViewCell*> {
public:
    CCellSortType() : CSortTypeByString<const CNOLGViewCell*>(false) {}

    void setIgnoreCase(bool ignoreCase) { setNaturalIgnoreCase(ignoreCase); }

    // Whether a head passes the sorter on to every level below it, not only to its children.
    bool m_recursive = true;

protected:
    // Whether the slot classes of the two heads decide their order; then less says whether a goes first.
    static bool slotsFirst(const CNOLGViewCell& a, const CNOLGViewCell& b, bool& less);
};

// By display order, then by creation order.
class CCellSortByOrder : public CCellSortType {
public:
    bool compare(const CNOLGViewCell* const& a, const CNOLGViewCell* const& b) const override;
};

// By the bare names, naturally.
class CCellSortByName : public CCellSortType {
public:
    explicit CCellSortByName(bool ignoreCase) { setIgnoreCase(ignoreCase); }

    bool compare(const CNOLGViewCell* const& a, const CNOLGViewCell* const& b) const override;
};

// By the decoration that the display name adds after the bare name and a three-character joint ("R1 : 10k"
// decorates R1 with "10k"). Undecorated heads go first in both directions and are equal among themselves; the
// decorations compare naturally.
class CCellSortByImpureName : public CCellSortType {
public:
    explicit CCellSortByImpureName(bool ignoreCase) { setIgnoreCase(ignoreCase); }

    bool compare(const CNOLGViewCell* const& a, const CNOLGViewCell* const& b) const override;
};

// By the rank of the objects' types in a type order of the sorter's own.
class CCellSortByType : public CCellSortType {
public:
    explicit CCellSortByType(const NOLDATALAYER::CNOLObjectTypeOrder& order) : m_order(order) {}

    bool compare(const CNOLGViewCell* const& a, const CNOLGViewCell* const& b) const override;

private:
    NOLDATALAYER::CNOLObjectTypeOrder m_order;
};

// Orders the values of a connection cell ("A2: IN", "A10 OUT") by their slot names: the text up to the first blank
// or colon, naturally and with letter case.
class CSortValuesBySlotsNames : public CSortValues {
public:
    CSortValuesBySlotsNames() : CSortValues(false) {}
    bool compare(const std::string& a, const std::string& b) const override;
};

} // namespace NOL::NOLVIEWS
