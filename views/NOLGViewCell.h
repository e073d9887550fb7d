#pragma once

#include "views/NOLViewItem.h"

#include <cstdint>
#include <string>
#include <vector>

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

// The font of a head: the grid builds its fonts from face, size, bold and italic. The same record holds the default
// head font of the view settings.
struct SNOLGFont {
    std::string m_face = "Tahoma";
    std::int8_t m_size = 8;
    bool m_bold = true;
    bool m_italic = false;
    bool m_further = false;
    std::uint32_t m_color = 0;
};

// The graphic attributes of a cell. The icon type of the base is the object kind of the head (the grid picks the
// icon, the view the colours by it); the cell kind tells the grid how a matrix cell is edited.
struct SNOLGGraphCell : public SNOLViewItemGraph {
    enum enumCellKind { CELL_ATTRIBUTE = 1, CELL_CONNECTION = 2, CELL_PIN_CONNECTION = 3 };

    SNOLGFont m_font;
    std::int32_t m_width = 0;
    std::int32_t m_height = 22;
    std::uint32_t m_backColor = 0xFFFFFF;
    std::int32_t m_cellKind = CELL_ATTRIBUTE;
};

class CCellSortType;

// A cell of the grid views: a row or column head, or the content of a matrix cell. Besides the item part it
// carries the bare name of its object (the display name may be decorated), its place in the head tree (parent and
// ordered children, which it refers to and never owns: the view owns its heads), expansion, display and creation
// order, graphic attributes, special-status bits and its coordinates.
//
// Expand types are bit sets: a head's expand type says what kind of child it is (1 ordinary, 4 a slot: a pin or a
// port), its allowed expand type what it offers, and its expand child type which kinds of children are shown now.
// A child is visible only while its parent shows its kind.
class CNOLGViewCell : public CNOLViewItem {
public:
    using ChildList = std::vector<CNOLGViewCell*>;
    using ChildIters = ContainerItersT<ChildList::iterator, ChildList>;

    enum enumExpandType { EXPAND_CHILDREN = 1, EXPAND_SLOTS = 4 };
    enum enumSpecialStatus {
        STATUS_WIDE_SLOT = 1,          // the object, or one of its slots, has a slot wider than 0
        STATUS_FILTER_HEAD = 2,        // the head the view adds when no row is visible
        STATUS_HIDDEN = 8,             // kept when the head is rebuilt
        STATUS_OUT_OF_DATE = 16,       // the symbol instance is out of date with its symbol
        STATUS_FOUND_ON_PATH = 32,     // flat view: the value was found on the instance path
        STATUS_SORTED_DESCENDING = 64, // the column the signals were sorted by, descending
        STATUS_SORTED_ASCENDING = 128, // the same, ascending
    };

    // Matrix cells are made with the null identity and no ID.
    CNOLGViewCell(CNOLViewBase* view, const NOLDATALAYER::CNOLObjectUID& object, const bool& takeID);
    // A copy refers to the same parent and children as its source; its own children list is separate.
    CNOLGViewCell(const CNOLGViewCell& other);
    CNOLGViewCell& operator=(const CNOLGViewCell& other);
    ~CNOLGViewCell() override;

    const std::string& getPureName() const;
    void setPureName(const std::string& name);

    void setParent(CNOLGViewCell* parent);
    CNOLGViewCell* getParent() const;
    void addChild(CNOLGViewCell* child);
    // The first occurrence, if any.
    void removeChild(CNOLGViewCell* child);
    void removeChilds();
    // Points the holder's iterators at this cell's own children (current = first); its container stays empty.
    void getChilds(ChildIters& iters);
    // Null when the index is not below the number of children.
    CNOLGViewCell* getChild(unsigned int index) const;
    unsigned int getNumChilds() const;

    // Whether some child would be shown by expanding; never for an always-expanded head.
    bool canExpand() const;
    // Shows the ordinary children (all: and expands every child below that can expand); nothing unless canExpand.
    void Expand(bool all);
    // The reverse of Expand; nothing unless canExpand.
    void Collapse(bool all);
    bool isExpanded() const;
    int getExpandType() const;
    void setExpandType(int type);
    int getAllowedExpandType() const;
    void setAllowedExpandType(int type);
    int getExpandChildType() const;
    void setExpandChildType(int type);
    // Nonzero when some child would be visible were the children of that expand type shown.
    int hasExpandableChildren(int type) const;
    bool isAlwaysExpanded() const;
    void setIsAlwaysExpanded(bool always);

    // An abandoned cell is invisible whatever else holds.
    void Abandon();
    void Restore();
    bool isAbandon() const;
    // The item is visible, the cell not abandoned, and it has no parent or its parent shows its expand type.
    bool isVisible() const;
    // Hidden heads are drawn in italics, not bold, and carry the hidden status bit.
    void Hide();
    void Show();

    void setGraphAttr(const SNOLGGraphCell& attr);
    void getGraphAttr(SNOLGGraphCell& out) const;
    // The same without a copy: for the walks that read a size or a colour of every head.
    const SNOLGGraphCell& graphAttr() const;
    // The width a table measured for a head that had none: kept as the table laid the head out by, so the layout
    // stamp stays.
    void setMeasuredWidth(std::int32_t width);

    // The filtered-out, abandoned and always-expanded flags and the three expand types.
    std::uint32_t watchedLayoutState() const override;

    // Stable sort of the children by the sorter; every level below too when the sorter is recursive.
    void sortChilds(const CCellSortType& sorter);
    // Renumbers the display order of every level below, 1 to n among siblings.
    void resetChildsOrder();
    // Gives the direct children the create orders 1 to n and renumbers the display order below them.
    void resetChildsCreateOrder();
    void setOrder(int order);
    int getOrder() const;
    void setCreateOrder(int order);
    int getCreateOrder() const;

    int getSpecialStatus() const;
    void setSpecialStatus(int status);

    void setCoords(const CNOLGViewCellID& coords);
    const CNOLGViewCellID& getCoords() const;

private:
    // Visible with the parent's expand child type taken as shownTypes.
    bool isVisibleUnder(int shownTypes) const;
    // Whether some child is shown under the expand child type.
    bool anyChildShownUnder(int type) const;

    class Impl;
    Impl* m_impl;
};

} // namespace NOL::NOLVIEWS
