#pragma once

// The grid's markers: they paint each cell's status items over the cell's content, track the cell under the mouse
// (the grid's hover cell, on which the sort arrows show), set the cursor over an item and forward clicks to it.
//
// Mouse events (128), by kind: 11 (entered a cell) makes the cell the grid's hover cell and repaints it; 12 (left the
// grid) repaints the last hover cell and forgets it; 1 (move) is consumed over an item unless a cell editor is open;
// 2 (left press) over an item accepts an open edit, then clicks the item; 4 (double click) is consumed over an item;
// 3 (left release) accepts an edit open in another viewport or cell and then clicks the item under the mouse;
// 13 answers whether an item is under the mouse. Every other event is left to the other sources.

#include "app/NOLExport.h"
#include "grid/NOLStatusItems.h"
#include "platform/ngrid/core/PropertySource.h"

namespace NOL::GRIDCTRL {

class CNOLGridCellInfo;
class CNOLGridCtrl;

class NOL_ENGINE_API CNOLGridMarkerBaseHandler : public NGrid::IPropertySource {
public:
    // The grid is not owned.
    explicit CNOLGridMarkerBaseHandler(CNOLGridCtrl* owner) : grid(owner) {}

    bool setProperty(NGrid::KController& engine, int code, const NGrid::TVariant& argument,
                     const NGrid::TVariant& value) override;
    // 128 and 140.
    bool provides(NGrid::KController& engine, int code) override;

    // Whether an item is under the mouse (and remembers it); the cursor follows.
    virtual bool hoverTest(NGrid::KController& engine, const NGrid::SCellEventId& event,
                           const NGrid::SCellEventData& data) = 0;
    virtual bool clickHovered(NGrid::KController& engine, const NGrid::SCellEventId& event,
                              const NGrid::SCellEventData& data) = 0;
    // Paints the cell's items; whether it painted.
    virtual bool paintCell(CNOLGridCellInfo* info, NGrid::KController& engine, const NGrid::SRenderData& data) = 0;

    CNOLGridCtrl* grid;

private:
    bool mouseEvent(NGrid::KController& engine, const NGrid::SCellEventId& event, const NGrid::SCellEventData& data);
    // Repaints one cell of a viewport.
    static void repaintCell(NGrid::KController& engine, int viewport, const NGrid::SCellId& cell);
};

class NOL_ENGINE_API CNOLGridMarkersHandler : public CNOLGridMarkerBaseHandler {
public:
    explicit CNOLGridMarkersHandler(CNOLGridCtrl* owner);

    bool hoverTest(NGrid::KController& engine, const NGrid::SCellEventId& event,
                   const NGrid::SCellEventData& data) override;
    bool clickHovered(NGrid::KController& engine, const NGrid::SCellEventId& event,
                      const NGrid::SCellEventData& data) override;
    bool paintCell(CNOLGridCellInfo* info, NGrid::KController& engine, const NGrid::SRenderData& data) override;

    // The corner's container for the corner cell, the cell container for every other.
    CStatusContainer& containerFor(const NGrid::SCellId& cell);

    CCellStatusContainer cellItems;
    CCornerStatusContainer cornerItems;
    // The item under the mouse at the last hover test; null when none.
    CStatusItem* hovered = nullptr;
};

} // namespace NOL::GRIDCTRL
