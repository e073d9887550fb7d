#include "platform/standin/win/MenuBar.h"

#include <initializer_list>
#include <string>

namespace Standin {
namespace {

// One row of a popup table; an id of 0 appends a separator and its text goes unused.
struct SItem {
    UINT id; // 0: a separator
    const char* text;
};

// A new popup holding the items in table order; the caller owns it until it is appended to a menu.
HMENU popupOf(std::initializer_list<SItem> items) {
    const HMENU popup = CreatePopupMenu();
    for (const SItem& item : items)
        AppendMenuA(popup, item.id ? MF_STRING : MF_SEPARATOR, item.id, item.text);
    return popup;
}

void appendPopup(HMENU into, HMENU popup, const char* text) {
    // With MF_POPUP the item's id carries the popup's handle, and the popup then belongs to the
    // menu it joins.
    AppendMenuA(into, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), text);
}

} // namespace

HMENU buildMenuBar() {
    const HMENU bar = CreateMenu();
    appendPopup(bar, popupOf({{kCloseProjectCommand, "&Close Project"}, {0, nullptr}, {kExitCommand, "E&xit"}}),
                "&File");
    appendPopup(bar,
                popupOf({{57643, "&Undo"},
                         {57644, "&Redo"},
                         {0, nullptr},
                         {57635, "Cu&t"},
                         {57634, "Cop&y"},
                         {57637, "&Paste"},
                         {32781, "&Delete"},
                         {0, nullptr},
                         {57642, "&Select All"},
                         {34324, "Copy Entire Table"}}),
                "&Edit");
    appendPopup(bar,
                popupOf({{34195, "Switch &View"},
                         {34198, "Slice && Dice"},
                         {0, nullptr},
                         {34320, "&Expand"},
                         {34321, "Expand All"},
                         {34322, "&Collapse"},
                         {34323, "Collapse All"},
                         {0, nullptr},
                         {34200, "&Reset All Filters"}}),
                "&View");
    // Connectivity holds two nested popups rather than commands.
    const HMENU connectivity = CreatePopupMenu();
    appendPopup(connectivity, popupOf({{34309, "From file"}, {34310, "From clipboard"}}), "Import connectivity");
    appendPopup(connectivity, popupOf({{34311, "To file"}, {34312, "To clipboard"}}), "Export connectivity");
    appendPopup(bar, connectivity, "&Connectivity");
    appendPopup(bar,
                popupOf({{32790, "&Net"},
                         {32791, "&Bus"},
                         {32828, "Bloc&k"},
                         {0, nullptr},
                         {34210, "Group"},
                         {34211, "Ungroup"},
                         {0, nullptr},
                         {35096, "&Disconnect"}}),
                "&Structure");
    // Window is appended last and empty, which windowMenu relies on.
    appendPopup(bar, CreatePopupMenu(), "&Window");
    return bar;
}

HMENU windowMenu(HMENU bar) {
    // Takes the bar's last item, so it is the Window menu only while Window is appended after
    // every other popup.
    return GetSubMenu(bar, GetMenuItemCount(bar) - 1);
}

// The search is depth first: a submenu is searched when it is met, before the items after it.
// position is the item's index inside the popup returned, not inside menu.
HMENU popupHolding(HMENU menu, UINT id, int& position) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (const HMENU sub = GetSubMenu(menu, i)) {
            if (const HMENU found = popupHolding(sub, id, position))
                return found;
        } else if (GetMenuItemID(menu, i) == id) {
            position = i;
            return menu;
        }
    }
    return nullptr;
}

void CMenuItemCmdUI::Enable(BOOL on) {
    EnableMenuItem(m_menu, m_id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

// Reads the item's current type and state so that only the radio flag and the check flag change;
// an item that cannot be read is left alone.
void CMenuItemCmdUI::mark(bool radio, bool on) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE;
    if (!GetMenuItemInfoA(m_menu, m_id, FALSE, &info))
        return;
    info.fType = radio ? (info.fType | MFT_RADIOCHECK) : (info.fType & ~MFT_RADIOCHECK);
    info.fState = on ? (info.fState | MFS_CHECKED) : (info.fState & ~MFS_CHECKED);
    SetMenuItemInfoA(m_menu, m_id, FALSE, &info);
}

void CMenuItemCmdUI::SetCheck(int check) {
    // Any nonzero check, the undetermined state included, shows as checked.
    mark(false, check != 0);
}

void CMenuItemCmdUI::SetRadio(BOOL on) {
    mark(true, on != FALSE);
}

void CMenuItemCmdUI::SetText(const char* text) {
    // A null text clears the item's text; the copy gives SetMenuItemInfoA a writable buffer.
    std::string copy = text ? text : "";
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = copy.data();
    SetMenuItemInfoA(m_menu, m_id, FALSE, &info);
}

} // namespace Standin
