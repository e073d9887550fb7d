/*
 * Handles the grid engine's mouse-event (128) and render (140) codes for status-item markers. The
 * base class unpacks each code's argument and value, keeps the grid's hover cell, and leaves hit
 * testing, clicking and painting to the derived class. The markers handler hit-tests a cell's
 * items in a rectangle sized from the engine's column width and row height, keeps the hit item,
 * and paints the corner or cell container. A click goes to the item stored by the hover test
 * earlier in the same event, so that test must run first.
 */
#include "grid/NOLGridMarkersHandler.h"

#include "grid/NOLGridAdapter.h"
#include "grid/NOLGridCtrl.h"
#include "gridcmd/NOLGridEditSession.h"
#include "gridcmd/NOLGridExecutor.h"
#include "platform/ngrid/core/Controller.h"

namespace NOL::GRIDCTRL {

using NGrid::SCellId;

namespace {

constexpr int kRowHeight = 25;
constexpr int kColumnWidth = 26;
constexpr int kCursor = 108;
constexpr int kRepaint = 126;
constexpr int kCellEvent = 128;
constexpr int kRender = 140;

// Null when there is no grid, no adapter, or no info for the cell; callers then leave the code
// unanswered.
CNOLGridCellInfo* cellInfo(CNOLGridCtrl* grid, const SCellId& cell) {
    CNOLGridAdapter* adapter = grid ? grid->getAdapter() : nullptr;
    return adapter ? adapter->getCellInfo(cell) : nullptr;
}

} // namespace

// ---- Base ----

bool CNOLGridMarkerBaseHandler::provides(NGrid::KController&, int code) {
    return code == kCellEvent || code == kRender;
}

bool CNOLGridMarkerBaseHandler::setProperty(NGrid::KController& engine, int code, const NGrid::TVariant& argument,
                                            const NGrid::TVariant& value) {
    // A cell event is consumed only when both the argument and the value hold the expected types
    // and mouseEvent consumes it.
    if (code == kCellEvent) {
        const NGrid::SCellEventId* event = argument.getIf<NGrid::SCellEventId>();
        const NGrid::SCellEventData* data = value.getIf<NGrid::SCellEventData>();
        return event && data && mouseEvent(engine, *event, *data);
    }
    if (code == kRender) {
        const NGrid::SRenderData* data = value.getIf<NGrid::SRenderData>();
        if (!data)
            return false;
        // A cell without info is not painted here, so the engine's other sources handle it.
        CNOLGridCellInfo* info = cellInfo(grid, data->cell);
        return info && paintCell(info, engine, *data);
    }
    return false;
}

bool CNOLGridMarkerBaseHandler::mouseEvent(NGrid::KController& engine, const NGrid::SCellEventId& event,
                                           const NGrid::SCellEventData& data) {
    // Leaving the grid is never consumed. The hover cell is cleared before its repaint is
    // requested, and only a valid hover cell is repainted.
    if (event.kind == NGrid::eCellLeaveGrid) {
        const SFocusCell hover = grid->getHoverCell();
        if (hover.cell.isValid()) {
            grid->setHoverCell(SFocusCell());
            repaintCell(engine, hover.viewport, hover.cell);
        }
        return false;
    }
    cellInfo(grid, event.cell);
    // Every other kind runs the hover test first, so the stored item and the cursor are current
    // before the switch decides.
    const bool overItem = hoverTest(engine, event, data);
    const bool leftPressed = (data.buttons & NGrid::NMouse::left) != 0;
    switch (event.kind) {
    case NGrid::eCellEnter:
        grid->setHoverCell(SFocusCell{data.viewport, event.cell});
        repaintCell(engine, data.viewport, event.cell);
        return overItem;
    case NGrid::eCellOther:
        return overItem;
    case NGrid::eCellMove:
        // While an editor is open, moves over an item are not consumed.
        return overItem && !grid->isEditing();
    case NGrid::eCellPress:
        if (!leftPressed)
            return false;
        if (!overItem)
            return false;
        // An open edit is accepted before the item's click handler runs.
        grid->acceptEdit();
        return clickHovered(engine, event, data);
    case NGrid::eCellDoubleClick:
        return overItem;
    case NGrid::eCellRelease: {
        if ((data.state & NGrid::NMouse::left) == 0)
            return false;
        CNOLGridExecutor* executor = grid->getExecutor();
        CNOLGridEditSession* session = executor ? executor->getEditSession() : nullptr;
        if (grid->isEditing() && session) {
            const SEditPosition& edited = session->getCellRef();
            // An edit open in this same cell stays open. One open in another viewport or cell is
            // accepted, and then the item under the mouse is clicked.
            if (edited.viewport != data.viewport || edited.cell != event.cell) {
                grid->acceptEdit();
                return overItem && clickHovered(engine, event, data);
            }
        }
        return overItem;
    }
    default:
        return false;
    }
}

void CNOLGridMarkerBaseHandler::repaintCell(NGrid::KController& engine, int viewport, const SCellId& cell) {
    // The repaint set holds just this one cell.
    auto cells = std::make_shared<NGrid::KCells>();
    cells->insert(cell);
    engine.setProperty(kRepaint, viewport, NGrid::TCellsPtr(cells));
}

// ---- Markers ----

CNOLGridMarkersHandler::CNOLGridMarkersHandler(CNOLGridCtrl* owner)
    : CNOLGridMarkerBaseHandler(owner), cellItems(owner), cornerItems(owner) {}

CStatusContainer& CNOLGridMarkersHandler::containerFor(const SCellId& cell) {
    // The corner cell uses the corner container; every other cell uses the cell container.
    if (cell.isCorner())
        return cornerItems;
    return cellItems;
}

bool CNOLGridMarkersHandler::hoverTest(NGrid::KController& engine, const NGrid::SCellEventId& event,
                                       const NGrid::SCellEventData& data) {
    // Cleared first, so a failed test leaves no stale item for clickHovered.
    hovered = nullptr;
    if (!event.cell.isValid() || !cellInfo(grid, event.cell))
        return false;
    unsigned width = 0;
    unsigned height = 0;
    NGrid::askAs(engine, kColumnWidth, event.cell.col, width);
    NGrid::askAs(engine, kRowHeight, event.cell.row, height);
    // The rectangle is cell-local with its origin at 0,0. A width of 80 and a height of 20 give
    // (0,0,80,20). If the engine does not answer, a size stays 0 and the rectangle is empty.
    const lt::gui::CRect cellRect(0, 0, static_cast<int>(width), static_cast<int>(height));
    hovered = containerFor(event.cell).hitTest(event.cell, cellRect, data.cellPoint);
    // The cursor is set on every test and goes back to the default when no item is hit.
    engine.setProperty(kCursor, NGrid::TVariant(), hovered ? hovered->cursorShape() : int{NGrid::eCursorDefault});
    return hovered != nullptr;
}

bool CNOLGridMarkersHandler::clickHovered(NGrid::KController& engine, const NGrid::SCellEventId& event,
                                          const NGrid::SCellEventData& data) {
    return hovered && hovered->onClick(engine, event, data);
}

bool CNOLGridMarkersHandler::paintCell(CNOLGridCellInfo*, NGrid::KController&, const NGrid::SRenderData& data) {
    // Always true: the render is consumed even when the container has no items.
    containerFor(data.cell).paintAll(data);
    return true;
}

} // namespace NOL::GRIDCTRL
