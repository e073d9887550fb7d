#pragma once

#include "views/NOLViewItem.h"

#include <cstdint>
#include <string>

namespace NOL::NOLVIEWS {

// The coordinates of a grid cell: (column head ID, row head ID). A 0 in either marks a head, two IDs a matrix cell.
class CNOLGViewCellID {
public:
    CNOLGViewCellID() = default;
    CNOLGViewCellID(std::int32_t column, std::int32_t row) : m_column(column), m_row(row) {}

    std::int32_t getColumn() const { return m_column; }
    std::int32_t getRow() const { return m_row; }
    bool isMatrixCell() const { return m_column != 0 && m_row != 0; }
    bool isHead() const { return !isMatrixCell(); }

    friend bool operator==(const CNOLGViewCellID& a, const CNOLGViewCellID& b) {
        return a.m_column == b.m_column && a.m_row == b.m_row;
    }
    friend bool operator!=(const CNOLGViewCellID& a, const CNOLGViewCellID& b) { return !(a == b); }

private:
    std::int32_t m_column = 0;
    std::int32_t m_row = 0;
};

// A cell of the grid views: a row or column head, or the content of a matrix cell. Besides the item part it
// carries the bare name of its object (the display name may be decorated) and its coordinates.
class CNOLGViewCell : public CNOLViewItem {
public:
    // Matrix cells are made with the null identity and no ID.
    CNOLGViewCell(CNOLViewBase* view, const NOLDATALAYER::CNOLObjectUID& object, const bool& takeID);
    CNOLGViewCell(const CNOLGViewCell& other);
    CNOLGViewCell& operator=(const CNOLGViewCell& other);
    ~CNOLGViewCell() override;

    const std::string& getPureName() const;
    void setPureName(const std::string& name);
    void setCoords(const CNOLGViewCellID& coords);
    const CNOLGViewCellID& getCoords() const;

private:
    class Impl;
    Impl* m_impl;
};

} // namespace NOL::NOLVIEWS
