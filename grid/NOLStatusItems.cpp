/*
 * Builds and runs the small pictures drawn inside grid cells. Each container constructor grows a
 * tree of boxes from its root band by band, then binds items to free boxes. When painting or
 * hit-testing, an item's box is placed on the cell rectangle through the path from the root. Each
 * item decides per cell, through iconFor, whether it shows; paint and hitTest both honour that.
 * Clicks act on the grid's view, executor or the action table, and pictures come from the
 * application's icon table, or for grid-bound items from the adapter's.
 */
#include "grid/NOLStatusItems.h"

#include "app/NOLActionHandler.h"
#include "app/NOLApp.h"
#include "grid/NOLGridAdapter.h"
#include "grid/NOLGridCtrl.h"
#include "grid/NOLGridIcons.h"
#include "gridcmd/NOLGridExecutor.h"
#include "gui/Application.h"
#include "gui/Pixmap.h"
#include "gui/Widget.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/UiServices.h"
#include "platform/mfc/WinApp.h"
#include "platform/ngrid/core/Painter.h"
#include "views/NOLCellSortType.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"
#include "views/NOLGViewSort.h"

namespace NOL::GRIDCTRL {

using lt::gui::CRect;
using NGrid::SCellId;

namespace {

// A cell whose row is H lies in the header row; when its column is H as well it is the corner,
// which is how CSortGlyph::onClick tells the corner from a column head.
constexpr int H = NGrid::kHeaderHandle;
// Centred and clipped, without the engine's 2-pixel margin: each item's rectangle is its picture's size, which the
// margin would crop.
constexpr int kCentredClipped = NGrid::NAlign::vCenter | NGrid::NAlign::hCenter | NGrid::NAlign::clip;

// Icon kinds of the glyphs.
constexpr int kFilter = 11;
constexpr int kFilterSet = 12;
constexpr int kOnPath = 13;
constexpr int kSortLeft = 14;
// A vertical pair (horizontal false) uses the left and right kinds, a horizontal pair the up and
// down kinds, as CSortGlyph::iconFor chooses by direction.
constexpr int kSortRight = 15;
constexpr int kSortUp = 16;
constexpr int kSortDown = 17;

constexpr int kOnPathBit = NOLVIEWS::CNOLGViewCell::STATUS_FOUND_ON_PATH;

// The switches of the corner: commands, icon kinds and menus.
constexpr int kShowHidden = 34214;
constexpr int kFilters = 34200;
constexpr int kToggleView = 34195;
// Menu resources opened by CStatusIcon::onClick; an icon given 0 instead runs its command
// directly.
constexpr unsigned kHiddenMenu = 34101;
constexpr unsigned kFiltersMenu = 34102;
constexpr int kHiddenIcon = 4;
constexpr int kFiltersIcon = 2;
constexpr int kViewIcon = 7;

// Null when no application object exists, so the items must tolerate having no action table and no
// icon table.
NOLAPP::CNOLApp* application() {
    return NOLAPP::CNOLApp::exists() ? NOLAPP::CNOLApp::instance() : nullptr;
}

} // namespace

// ---- Layout ----

CNOLStatusBox* CNOLStatusBox::addChild(int childDock, const CRect& childRect) {
    auto child = std::make_unique<CNOLStatusBox>();
    child->dock = childDock;
    child->parent = this;
    child->rect = childRect;
    CNOLStatusBox* added = child.get();
    // Only docked children are registered, so free boxes never shrink the centre or the left and
    // right bands of their siblings.
    if (childDock >= DOCK_CENTRE && childDock <= DOCK_RIGHT)
        byDock[childDock] = added;
    children.push_back(std::move(child));
    return added;
}

CNOLStatusBox* CNOLStatusBox::addBand(int bandDock, int extent) {
    // A top or bottom band keeps only its height and a left or right band only its width; placeIn
    // supplies the other extent from the parent.
    const bool across = bandDock == DOCK_TOP || bandDock == DOCK_BOTTOM;
    return addChild(bandDock, across ? CRect(0, 0, 0, extent) : CRect(0, 0, extent, 0));
}

CRect CNOLStatusBox::place(const CRect& rootRect) const {
    std::vector<const CNOLStatusBox*> path;
    // The loop stops before the root, which has no parent, so the root itself takes rootRect
    // unchanged and every other box is placed once, from the top down.
    for (const CNOLStatusBox* box = this; box->parent; box = box->parent)
        path.push_back(box);
    CRect placed = rootRect;
    for (auto box = path.rbegin(); box != path.rend(); ++box)
        placed = (*box)->placeIn(placed);
    return placed;
}

CRect CNOLStatusBox::placeIn(const CRect& r) const {
    // parent is always set here, because place never calls placeIn on the root.
    const auto height = [this](int at) {
        const auto found = parent->byDock.find(at);
        return found == parent->byDock.end() ? 0 : found->second->rect.height();
    };
    const auto width = [this](int at) {
        const auto found = parent->byDock.find(at);
        return found == parent->byDock.end() ? 0 : found->second->rect.width();
    };
    CRect placed;
    switch (dock) {
    case DOCK_CENTRE:
        placed.setCoords(r.left() + width(DOCK_LEFT), r.top() + height(DOCK_TOP), r.right() - width(DOCK_RIGHT),
                         r.bottom() - height(DOCK_BOTTOM));
        break;
    case DOCK_TOP:
        placed.setCoords(r.left(), r.top(), r.right(), r.top() + rect.height());
        break;
    case DOCK_BOTTOM:
        placed.setCoords(r.left(), r.bottom() - rect.height(), r.right(), r.bottom());
        break;
    case DOCK_LEFT:
        // Left and right bands stop at the sibling top and bottom bands, so those bands own the
        // corners. For example, the corner container's left band spans its bottom band's full
        // height, because that bottom band has no top or bottom children.
        placed.setCoords(r.left(), r.top() + height(DOCK_TOP), r.left() + rect.width(),
                         r.bottom() - height(DOCK_BOTTOM));
        break;
    case DOCK_RIGHT:
        placed.setCoords(r.right() - rect.width(), r.top() + height(DOCK_TOP), r.right(),
                         r.bottom() - height(DOCK_BOTTOM));
        break;
    default:
        // Free boxes keep their own size and may reach outside the parent, as the negative offsets
        // of the sort arrows do; painting clips to the item's rectangle.
        placed = rect;
        placed.translate(r.topLeft());
        break;
    }
    return placed;
}

// ---- Items ----

void CStatusItem::paint(const NGrid::SRenderData& data) {
    const int kind = iconFor(data.cell);
    const CNOLGridIcons* icons = gridIcons();
    lt::gui::CPixmap pixmap;
    // A kind with no picture is simply not drawn, yet hitTest can still find the item because it
    // only checks the kind.
    if (kind == 0 || !icons || !data.painter || !icons->getPixmap(pixmap, kind, 0))
        return;
    data.painter->drawPixmap(rectIn(data.rect), pixmap, kCentredClipped);
}

int CStatusItem::cursorShape() {
    return NGrid::eCursorDefault;
}

bool CStatusItem::onClick(NGrid::KController&, const NGrid::SCellEventId&, const NGrid::SCellEventData&) {
    // By default a click is not used, so the engine handles it itself.
    return false;
}

const CNOLGridIcons* CStatusItem::gridIcons() const {
    NOLAPP::CNOLApp* app = application();
    return app ? app->getGridIcons() : nullptr;
}

const CNOLGridIcons* CStatusItemFlag::gridIcons() const {
    if (const CNOLGridIcons* icons = CStatusItem::gridIcons())
        return icons;
    // Reached only when the application supplies no table, which covers grids running without the
    // application object.
    CNOLGridAdapter* adapter = grid ? grid->getAdapter() : nullptr;
    return adapter ? adapter->getGridIcons() : nullptr;
}

int CStatusItemFlag::specialStatus(const SCellId& cell) const {
    CNOLGridAdapter* adapter = grid ? grid->getAdapter() : nullptr;
    const CNOLGridCellInfo* info = adapter ? adapter->getCellInfo(cell) : nullptr;
    // 0 when there is no grid, adapter or cell information, so the on-path mark then stays hidden.
    return info ? info->getSpecialStatus() : 0;
}

int CFilterGlyph::iconFor(const SCellId& cell) {
    if (!grid || !cell.isValid() || cell.row == H || grid->getRowPosition(cell.row) != 1)
        return 0;
    const NOLVIEWS::CNOLGView* view = grid->getView();
    // The header column's handle becomes ID 0, and row 0 makes the element a column head alone.
    const NOLVIEWS::CNOLGViewCellID column(cell.col == H ? 0 : cell.col, 0);
    return view && view->isFilterActive(column) ? kFilterSet : kFilter;
}

bool CFilterGlyph::onClick(NGrid::KController&, const NGrid::SCellEventId& event, const NGrid::SCellEventData& data) {
    if (CNOLGridExecutor* executor = grid ? grid->getExecutor() : nullptr)
        executor->openFilterList(SEditPosition{data.viewport, event.cell});
    // The click counts as used even without an executor.
    return true;
}

int COnPathGlyph::iconFor(const SCellId& cell) {
    return (specialStatus(cell) & kOnPathBit) != 0 ? kOnPath : 0;
}

int CSortGlyph::iconFor(const SCellId& cell) {
    // Arrows show only in the header row and only on the hover cell, so elsewhere they are neither
    // painted nor hit.
    if (!grid || !cell.isValid() || cell.row != H || grid->getHoverCell().cell != cell)
        return 0;
    if (direction == 1)
        return horizontal ? kSortUp : kSortLeft;
    return horizontal ? kSortDown : kSortRight;
}

int CSortGlyph::cursorShape() {
    return direction == 1 ? NGrid::eCursorSortAscending : NGrid::eCursorSortDescending;
}

bool CSortGlyph::onClick(NGrid::KController&, const NGrid::SCellEventId& event, const NGrid::SCellEventData&) {
    NOLVIEWS::CNOLGView* view = grid ? grid->getView() : nullptr;
    if (!view)
        return true;
    const bool descending = direction == 0;
    if (event.cell.col == H) {
        NOLVIEWS::CCellSortByName byName(true);
        byName.m_reverse = descending;
        // A vertical pair sorts the heads that form the columns, a horizontal pair those that form the rows.
        const bool instancesInColumns = view->getCurrView() == NOLVIEWS::CNOLGView::INSTANCES_IN_COLUMNS;
        // For example, with instances in columns a vertical pair (false != true) sorts the
        // instances, which form the columns.
        if (horizontal != instancesInColumns)
            view->sortInstances(byName);
        else
            view->sortSignals(byName);
    } else {
        NOLVIEWS::CNOLGViewSortByCellValue byValue(view, event.cell.col);
        byValue.m_reverse = descending;
        // On a column head the rows, the signals, are ordered by that column's cell values.
        view->sortSignalsByCellValue(byValue, event.cell.col);
    }
    // The refresh is needed because sorting changes the view's order but does not repaint the
    // grid.
    grid->refresh();
    return true;
}

bool CStatusIcon::askStatus(NOLAPP::CActionUpdate& status) {
    NOLAPP::CNOLApp* app = application();
    // The table given at construction wins; otherwise the application's table is read at call
    // time.
    NOLAPP::CNOLActionHandler* table = actions ? actions : (app ? app->getActionHandler() : nullptr);
    CNOLGridExecutor* executor = grid ? grid->getExecutor() : nullptr;
    // Without the grid's executor there is no dispatcher to ask, so the icon hides.
    if (!table || !executor)
        return false;
    return table->updateCommand(commandId, &status, static_cast<NOLAPP::CCmdDispatcher*>(executor));
}

bool CStatusIcon::isShown() {
    NOLAPP::CActionUpdate status;
    return askStatus(status) && status.enabled;
}

bool CStatusIconChecked::isShown() {
    NOLAPP::CActionUpdate status;
    return askStatus(status) && status.checked;
}

// Asked on every paint and hit test, so the icon follows the command state with no caching.
int CStatusIcon::iconFor(const SCellId&) {
    return isShown() ? icon : 0;
}

bool CStatusIcon::onClick(NGrid::KController&, const NGrid::SCellEventId&, const NGrid::SCellEventData& data) {
    if (!isShown())
        return true;
    NOLAPP::CNOLApp* app = application();
    if (menuId == 0) {
        if (NOLAPP::CNOLActionHandler* table = actions ? actions : (app ? app->getActionHandler() : nullptr))
            table->executeCommand(commandId);
        return true;
    }
    // The menu is the engine's resource; its choice reaches the main window as a command.
    CMenu menu;
    {
        // The scope covers only the loading, so the resource instance applies to LoadMenu and not
        // to tracking.
        Mfc::CModuleStateScope scope(lt::gui::CApplication::getResourceInstance());
        if (!menu.LoadMenu(menuId))
            return true;
    }
    const CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return true;
    // grid is non-null here, because isShown already needed the grid's executor.
    const lt::gui::CWidget* viewport = grid->getViewPort(data.viewport);
    const lt::gui::CPoint screen = viewport ? viewport->mapToGlobal(data.viewportPoint) : data.viewportPoint;
    // Viewport coordinates are mapped to screen coordinates, falling back to the raw point when
    // the viewport is unknown.
    popup->TrackPopupMenu(0, screen.x(), screen.y(), Mfc::mainWindow());
    return true;
}

// ---- Containers ----

void CStatusContainer::paintAll(const NGrid::SRenderData& data) {
    for (const std::unique_ptr<CStatusItem>& item : m_items)
        item->paint(data);
}

CStatusItem* CStatusContainer::hitTest(const SCellId& cell, const CRect& cellRect, const lt::gui::CPoint& point) {
    // Order decides overlaps. In the cell container the filter glyph and the ascending arrow share
    // almost the same box, but the filter glyph hides in the header row and the arrows show only
    // there, so at most one of them answers.
    for (const std::unique_ptr<CStatusItem>& item : m_items)
        if (item->iconFor(cell) != 0 && item->rectIn(cellRect).contains(point))
            return item.get();
    return nullptr;
}

CCellStatusContainer::CCellStatusContainer(CNOLGridCtrl* grid) {
    // The bottom band is 8 high with an 18-wide right band inside it, and the top band is 12 high
    // with a 12-wide right band.
    CNOLStatusBox* bottom = m_root.addBand(CNOLStatusBox::DOCK_BOTTOM, 8);
    CNOLStatusBox* bottomRight = bottom->addBand(CNOLStatusBox::DOCK_RIGHT, 18);
    CNOLStatusBox* top = m_root.addBand(CNOLStatusBox::DOCK_TOP, 12);
    CNOLStatusBox* topRight = top->addBand(CNOLStatusBox::DOCK_RIGHT, 12);
    const int free = CNOLStatusBox::DOCK_FREE;
    add<CFilterGlyph>(bottomRight->addChild(free, CRect(6, -2, 18, 8)), grid);
    add<COnPathGlyph>(topRight->addChild(free, CRect(3, 0, 11, 8)), grid);
    add<CSortGlyph>(bottomRight->addChild(free, CRect(-5, -1, 7, 9)), grid, 0, true);
    add<CSortGlyph>(bottomRight->addChild(free, CRect(6, -1, 18, 9)), grid, 1, true);
}

CCornerStatusContainer::CCornerStatusContainer(CNOLGridCtrl* grid) {
    NOLAPP::CNOLApp* app = application();
    // May be null; CStatusIcon then falls back to the application's table at each query.
    NOLAPP::CNOLActionHandler* table = app ? app->getActionHandler() : nullptr;
    CNOLStatusBox* bottom = m_root.addBand(CNOLStatusBox::DOCK_BOTTOM, 43);
    CNOLStatusBox* left = bottom->addBand(CNOLStatusBox::DOCK_LEFT, 80);
    CNOLStatusBox* switches = left->addBand(CNOLStatusBox::DOCK_BOTTOM, 20);
    CNOLStatusBox* right = bottom->addBand(CNOLStatusBox::DOCK_RIGHT, 43);
    const int free = CNOLStatusBox::DOCK_FREE;
    add<CStatusIcon>(switches->addChild(free, CRect(0, 0, 20, 20)), grid, kHiddenMenu, kShowHidden, table, kHiddenIcon);
    add<CStatusIconChecked>(switches->addChild(free, CRect(22, 0, 42, 20)), grid, kFiltersMenu, kFilters, table,
                            kFiltersIcon);
    // Menu 0u makes the orientation switch run its command on click.
    add<CStatusIcon>(right->addChild(free, CRect(16, 16, 43, 43)), grid, 0u, kToggleView, table, kViewIcon);
    // The vertical pair (false) sorts the heads forming the columns; the horizontal pair below
    // sorts those forming the rows.
    add<CSortGlyph>(right->addChild(free, CRect(33, 4, 43, 16)), grid, 0, false);
    add<CSortGlyph>(right->addChild(free, CRect(33, -7, 43, 5)), grid, 1, false);
    add<CSortGlyph>(right->addChild(free, CRect(-7, 33, 5, 43)), grid, 0, true);
    add<CSortGlyph>(right->addChild(free, CRect(4, 33, 16, 43)), grid, 1, true);
}

} // namespace NOL::GRIDCTRL
