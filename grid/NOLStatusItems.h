#pragma once

// The small clickable pictures of the connectivity grid's cells: the funnel of the filter row, the mark of heads on
// the shown hierarchy path, the sort arrows of the head under the mouse, and in the corner cell the three switches of
// the table's state (hidden objects, filters, orientation) with the sort arrows of both axes.
//
// Each picture is a status item placed by a small docking layout inside the cell's rectangle; the items of one kind
// of cell form a status container, which paints them in order and finds the one under the mouse. An item hides for a
// cell by answering icon kind 0; a hidden item is neither painted nor found, one whose kind has no picture is found.

#include "app/NOLExport.h"
#include "gui/Geometry.h"
#include "platform/ngrid/core/Types.h"

#include <map>
#include <memory>
#include <vector>

namespace NOL::NOLAPP {
class CActionUpdate;
class CNOLActionHandler;
} // namespace NOL::NOLAPP

namespace NOL::GRIDCTRL {

class CNOLGridCtrl;
class CNOLGridIcons;

// One node of a container's layout tree. A box docked at 2 (top) or 3 (bottom) counts only the height of its `rect`,
// one at 4 (left) or 5 (right) only the width; a free box (0) is its `rect` moved by the parent's top-left corner; a
// centre box (1) takes what the parent's docked children leave.
class NOL_ENGINE_API CNOLStatusBox {
public:
    enum { DOCK_FREE = 0, DOCK_CENTRE = 1, DOCK_TOP = 2, DOCK_BOTTOM = 3, DOCK_LEFT = 4, DOCK_RIGHT = 5 };

    // A root box: its rectangle is the cell's.
    CNOLStatusBox() = default;
    CNOLStatusBox(const CNOLStatusBox&) = delete;
    CNOLStatusBox& operator=(const CNOLStatusBox&) = delete;

    // Adds an owned child; a later child at the same dock (1 to 5) replaces the earlier one in `byDock`.
    CNOLStatusBox* addChild(int dock, const lt::gui::CRect& rect);
    // A band docked at the top or bottom (extent: its height) or at the left or right (its width).
    CNOLStatusBox* addBand(int dock, int extent);

    // The box's rectangle when its root is placed on the rectangle: each box on the path down, once.
    lt::gui::CRect place(const lt::gui::CRect& rootRect) const;

    int dock = DOCK_FREE;
    CNOLStatusBox* parent = nullptr;
    std::map<int, CNOLStatusBox*> byDock;
    std::vector<std::unique_ptr<CNOLStatusBox>> children;
    lt::gui::CRect rect;

private:
    // Where this box lies inside its parent's rectangle.
    lt::gui::CRect placeIn(const lt::gui::CRect& parentRect) const;
};

// One picture of a cell.
class NOL_ENGINE_API CStatusItem {
public:
    explicit CStatusItem(CNOLStatusBox* itemBox) : box(itemBox) {}
    CStatusItem(const CStatusItem&) = delete;
    CStatusItem& operator=(const CStatusItem&) = delete;

    // The icon kind the item shows on the cell; 0 hides it there.
    virtual int iconFor(const NGrid::SCellId& cell) = 0;
    virtual ~CStatusItem() = default;
    // Draws the kind's picture (when it has one) through the record's painter, centred and clipped (15) in the
    // item's rectangle inside the record's cell rectangle.
    virtual void paint(const NGrid::SRenderData& data);
    // The engine's cursor while the mouse is over the item.
    virtual int cursorShape();
    // Whether the click was used.
    virtual bool onClick(NGrid::KController& engine, const NGrid::SCellEventId& event,
                         const NGrid::SCellEventData& data);

    // The item's rectangle inside a cell's rectangle.
    lt::gui::CRect rectIn(const lt::gui::CRect& cellRect) const { return box->place(cellRect); }

    CNOLStatusBox* box;

protected:
    // The pictures: the application's table.
    virtual const CNOLGridIcons* gridIcons() const;
};

// An item that reads the grid: its engine, its adapter's information of the cell asked about, its view.
class NOL_ENGINE_API CStatusItemFlag : public CStatusItem {
public:
    CStatusItemFlag(CNOLStatusBox* itemBox, CNOLGridCtrl* owner) : CStatusItem(itemBox), grid(owner) {}

    CNOLGridCtrl* grid;

protected:
    // The application's table, else the one the grid's adapter was given.
    const CNOLGridIcons* gridIcons() const override;
    // The head's special-status bits of the cell, 0 without information.
    int specialStatus(const NGrid::SCellId& cell) const;
};

// The funnel of the filter row (the row at position 1): 11, or 12 once a filter is set on the cell's column; a click
// opens the column's filter list.
class NOL_ENGINE_API CFilterGlyph : public CStatusItemFlag {
public:
    using CStatusItemFlag::CStatusItemFlag;
    int iconFor(const NGrid::SCellId& cell) override;
    bool onClick(NGrid::KController& engine, const NGrid::SCellEventId& event,
                 const NGrid::SCellEventData& data) override;
};

// The mark of a head on the shown hierarchy path (special-status bit 32): 13.
class NOL_ENGINE_API COnPathGlyph : public CStatusItemFlag {
public:
    using CStatusItemFlag::CStatusItemFlag;
    int iconFor(const NGrid::SCellId& cell) override;
};

// A sort arrow, shown only on the grid's hover cell when it is a column head or the corner. Direction 1 (the left-
// and up-pointing arrows) sorts ascending, 0 descending. In the corner a vertical pair sorts the heads that form the
// columns, a horizontal pair those that form the rows, by name; on a column head the rows are sorted by that
// column's values.
class NOL_ENGINE_API CSortGlyph : public CStatusItemFlag {
public:
    CSortGlyph(CNOLStatusBox* itemBox, CNOLGridCtrl* owner, int sortDirection, bool isHorizontal)
        : CStatusItemFlag(itemBox, owner), direction(sortDirection), horizontal(isHorizontal) {}

    int iconFor(const NGrid::SCellId& cell) override;
    int cursorShape() override;
    bool onClick(NGrid::KController& engine, const NGrid::SCellEventId& event,
                 const NGrid::SCellEventData& data) override;

    int direction;
    bool horizontal;
};

// A switch of the table's state: shown while its command is enabled for the grid's executor. A click on a shown icon
// opens the first sub-menu of its menu at the mouse for the main window (the choice comes back as a command), or runs
// its command when it has no menu; a hidden one does nothing. Every click is used.
class NOL_ENGINE_API CStatusIcon : public CStatusItemFlag {
public:
    CStatusIcon(CNOLStatusBox* itemBox, CNOLGridCtrl* owner, unsigned menu, int command,
                NOLAPP::CNOLActionHandler* commandTable, int iconKind)
        : CStatusItemFlag(itemBox, owner), menuId(menu), commandId(command), actions(commandTable), icon(iconKind) {}

    int iconFor(const NGrid::SCellId& cell) override;
    bool onClick(NGrid::KController& engine, const NGrid::SCellEventId& event,
                 const NGrid::SCellEventData& data) override;
    // Asked afresh every time: the command's status from the grid's executor.
    virtual bool isShown();

    unsigned menuId;
    int commandId;
    NOLAPP::CNOLActionHandler* actions;
    int icon;

protected:
    // The command's status for the grid's executor; false when there is nobody to ask.
    bool askStatus(NOLAPP::CActionUpdate& status);
};

// A switch shown while its command is checked.
class NOL_ENGINE_API CStatusIconChecked : public CStatusIcon {
public:
    using CStatusIcon::CStatusIcon;
    bool isShown() override;
};

// The items of one kind of cell over their layout tree, in order.
class NOL_ENGINE_API CStatusContainer {
public:
    CStatusContainer() = default;
    CStatusContainer(const CStatusContainer&) = delete;
    CStatusContainer& operator=(const CStatusContainer&) = delete;
    virtual ~CStatusContainer() = default;

    void paintAll(const NGrid::SRenderData& data);
    // The first item, in order, shown on the cell whose rectangle holds the point (edges included); null when none.
    CStatusItem* hitTest(const NGrid::SCellId& cell, const lt::gui::CRect& cellRect, const lt::gui::CPoint& point);

    const std::vector<std::unique_ptr<CStatusItem>>& items() const { return m_items; }

protected:
    template <class Item, class... Args>
    Item* add(Args&&... args) {
        auto item = std::make_unique<Item>(std::forward<Args>(args)...);
        Item* added = item.get();
        m_items.push_back(std::move(item));
        return added;
    }

    CNOLStatusBox m_root;

private:
    std::vector<std::unique_ptr<CStatusItem>> m_items;
};

// Every cell but the corner: the filter glyph and a horizontal sort pair at the bottom right, the on-path mark at
// the top right.
class NOL_ENGINE_API CCellStatusContainer : public CStatusContainer {
public:
    explicit CCellStatusContainer(CNOLGridCtrl* grid);
};

// The corner: the hidden-objects and filters switches at the bottom left; the orientation switch and the sort pairs
// of both axes at the bottom right.
class NOL_ENGINE_API CCornerStatusContainer : public CStatusContainer {
public:
    explicit CCornerStatusContainer(CNOLGridCtrl* grid);
};

} // namespace NOL::GRIDCTRL
