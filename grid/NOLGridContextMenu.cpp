// The data layer's headers come before the Windows headers, whose macros (SEVERITY_ERROR and the like) would
// replace its names.
#include "datastore/NOLDataView.h"
#include "grid/NOLGridAdapter.h"
#include "gui/Application.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "views/NOLGView.h"

#include "grid/NOLGridContextMenu.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/UiServices.h"
#include "platform/mfc/WinApp.h"

namespace NOL::GRIDCTRL {

using namespace NOLDATALAYER;

namespace {

// Separators report item id 0. isRealItem and isSeparator test against that, while a sub-menu's id
// differs from 0 and so counts as real.
constexpr UINT kSeparator = 0;
constexpr UINT kCopyObjects = 57634;
constexpr UINT kCopyTable = 34324;
constexpr UINT kLoadIntoCatalog = 34209;
constexpr UINT kSortByColumn = 34207;

// The editing items a read-only view loses, in the order they go.
constexpr UINT kEditingItems[] = {34210, 34211, 34300, 34304, 35096, 57635, 57637, 32781, 34307, 34300, 34301,
                                  34302, 34303, 34308, 33946, 33941, 33977, 34309, 34310, 34313, 34314};

// A real item: one that exists and is no separator (a sub-menu is real).
bool isRealItem(const CMenu& menu, int position) {
    // A position outside the menu is neither real nor a separator, so both neighbours of the first
    // or last item can be tested without a range check.
    return position >= 0 && position < menu.GetMenuItemCount() && menu.GetMenuItemID(position) != kSeparator;
}

bool isSeparator(const CMenu& menu, int position) {
    return position >= 0 && position < menu.GetMenuItemCount() && menu.GetMenuItemID(position) == kSeparator;
}

// Removes the item at the position with a separator that would be left stranded beside it.
void removeAt(CMenu& menu, int position) {
    // A separator is removed only when neither neighbour is a real item, and at most one goes, the
    // one before first. Decrementing the position keeps it on the item itself. For example,
    // removing X from [A, sep, X] at 2: position 1 is a separator and 3 is outside, so the
    // separator goes, then X is removed at its new position 1, leaving [A].
    if (!isRealItem(menu, position - 1) && !isRealItem(menu, position + 1)) {
        if (isSeparator(menu, position - 1))
            menu.RemoveMenu(static_cast<UINT>(--position), MF_BYPOSITION);
        else if (isSeparator(menu, position + 1))
            menu.RemoveMenu(static_cast<UINT>(position + 1), MF_BYPOSITION);
    }
    menu.RemoveMenu(static_cast<UINT>(position), MF_BYPOSITION);
}

} // namespace

// The count is read once, and each loop returns right after the first removal, so the shifted
// positions are never used again.
bool removeMenuCommand(CMenu& menu, unsigned id) {
    const int count = menu.GetMenuItemCount();
    for (int i = 0; i < count; ++i)
        if (menu.GetMenuItemID(i) == id && !menu.GetSubMenu(i)) {
            removeAt(menu, i);
            return true;
        }
    // Second pass, reached only when this level lacks the command: it recurses into each sub-menu
    // in order and stops at the first that held it. A sub-menu emptied that way is removed here
    // with the same separator rule.
    for (int i = 0; i < count; ++i) {
        CMenu* sub = menu.GetSubMenu(i);
        if (!sub || !removeMenuCommand(*sub, id))
            continue;
        if (sub->GetMenuItemCount() == 0)
            removeAt(menu, i);
        return true;
    }
    return false;
}

// Keys each design-object class id to its head menu resource, the key chooseMenu reads back from a
// head's UID type. The two component classes share one menu.
CNOLGridContextMenu::CNOLGridContextMenu(CNOLGridAdapter* adapter)
    : m_adapter(adapter), m_headMenus{{CNOLDsgnBlock::isType.getId(), NContextMenu::block},
                                      {CNOLDsgnSymbol::isType.getId(), NContextMenu::symbol},
                                      {CNOLDsgnFub::isType.getId(), NContextMenu::fub},
                                      {CNOLDsgnNet::isType.getId(), NContextMenu::net},
                                      {CNOLDsgnNets::isType.getId(), NContextMenu::globalNet},
                                      {CNOLDsgnBus::isType.getId(), NContextMenu::bus},
                                      {CNOLDsgnDiffPair::isType.getId(), NContextMenu::diffPair},
                                      {CNOLDsgnPort::isType.getId(), NContextMenu::port},
                                      {CNOLDsgnPin::isType.getId(), NContextMenu::pin},
                                      {CNOLDsgnGroup::isType.getId(), NContextMenu::group},
                                      {CNOLDsgnAttrs::isType.getId(), NContextMenu::property},
                                      {CNOLDsgnComp::isType.getId(), NContextMenu::component},
                                      {CNOLDsgnFPGA::isType.getId(), NContextMenu::component}} {}

CNOLGridContextMenu::~CNOLGridContextMenu() = default;

unsigned CNOLGridContextMenu::chooseMenu(const NGrid::SCellId& cell) const {
    // There is no menu without an adapter, for an invalid cell or for the corner.
    if (!m_adapter || !cell.isValid() || cell.isCorner())
        return 0;
    // A cell on neither header is a matrix cell, and it gets one of the two matrix menus by
    // whether the adapter reports it as a pin-connect cell.
    if (!cell.isHeader())
        return m_adapter->isConnectPinCell(cell) ? NContextMenu::connectionPoint : NContextMenu::matrixCell;
    CNOLObjectUID uid;
    // A head's menu follows the type of the design object behind the head; a type missing from the
    // map gets none.
    m_adapter->getHeaderUIDAt(uid, cell);
    const auto found = m_headMenus.find(uid.getType().getId());
    return found == m_headMenus.end() ? 0 : found->second;
}

void CNOLGridContextMenu::trimMenu(CMenu& popup, const NGrid::SCellId& cell) const {
    const NOLVIEWS::CNOLGView* view = m_adapter ? m_adapter->getView() : nullptr;
    // A read-only view removes each editing command in turn; an id the menu lacks leaves it
    // unchanged.
    if (view && view->isReadOnly())
        for (const UINT id : kEditingItems)
            removeMenuCommand(popup, id);
    const bool viewer = m_adapter && m_adapter->isViewer();
    // The viewer loses copy-objects and keeps copy-table; the editor does the reverse and also
    // loses load-into-catalog.
    removeMenuCommand(popup, viewer ? kCopyObjects : kCopyTable);
    if (!viewer)
        removeMenuCommand(popup, kLoadIntoCatalog);
    // A cell in the header column loses the sort-by-column item.
    if (cell.col == NGrid::kHeaderHandle)
        removeMenuCommand(popup, kSortByColumn);
}

int CNOLGridContextMenu::show(const NGrid::SCellId& cell, const lt::gui::CPoint& screenPoint) {
    const unsigned id = chooseMenu(cell);
    if (id == 0)
        return -1;
    CMenu menu;
    {
        // The scope makes the GUI's resource module current only while the menu resource loads; it
        // ends before trimming and tracking.
        Mfc::CModuleStateScope scope(lt::gui::CApplication::getResourceInstance());
        if (!menu.LoadMenu(id))
            return -1;
    }
    // The resource's first sub-menu is the pop-up that is trimmed and shown.
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return -1;
    trimMenu(*popup, cell);
    // Without the return-command flag, TrackPopupMenu sends the choice to the main window as a
    // command. Nothing comes back here, so the result is -1 whatever was chosen.
    popup->TrackPopupMenu(0, screenPoint.x(), screenPoint.y(), Mfc::mainWindow());
    return -1;
}

int CNOLGridContextMenu::queryMenu(const NGrid::SCellId& cell, const lt::gui::CPoint&) {
    // Applies the same rule as show without loading any resource.
    return chooseMenu(cell) != 0 ? 0 : -1;
}

} // namespace NOL::GRIDCTRL
