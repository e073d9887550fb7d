#pragma once

// Menus as a portable model: items with a command id, a text, enable and check state, a radio mark, and sub-menus.
// A menu is loaded from the current module's resources: on Windows from its compiled menu resource, natively from
// a table registered under the same id and language. Texts are 8-bit strings in the ANSI code page, as the engine
// holds them. Tracking a menu goes through the UI services, so a headless run answers it from its script.

#include "platform/WinTypes.h"
#include "platform/mfc/MfcExport.h"

#include <memory>
#include <string>
#include <vector>

// A menu as a table: a separator has id 0, no text and no items; a sub-menu has items (its id is ignored).
struct MenuTableItem {
    UINT id = 0;
    std::string text;
    std::vector<MenuTableItem> items;

    bool operator==(const MenuTableItem& other) const {
        return id == other.id && text == other.text && items == other.items;
    }
};
using MenuTable = std::vector<MenuTableItem>;

class NOL_MFC_API CMenu {
public:
    // The id answered for a sub-menu, and for a position that holds no item.
    static constexpr UINT kSubMenuId = static_cast<UINT>(-1);

    CMenu() = default;
    CMenu(const CMenu& other);
    CMenu& operator=(const CMenu& other);
    CMenu(CMenu&&) noexcept = default;
    CMenu& operator=(CMenu&&) noexcept = default;
    ~CMenu();

    static CMenu fromTable(const MenuTable& table);
    MenuTable toTable() const;

    // Loads the menu resource of the current module (a module-state scope picks it) in the language given, or in
    // the system's choice of language when none is given; false, leaving the menu as it was, when there is none.
    BOOL LoadMenu(UINT resourceId, LANGID language = 0);

    int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }
    // The item's command id; kSubMenuId for a sub-menu or a position out of range, 0 for a separator.
    UINT GetMenuItemID(int position) const;
    // The sub-menu at the position, or null; it belongs to this menu.
    CMenu* GetSubMenu(int position) const;
    std::string GetMenuString(int position) const;
    // MF_CHECKED, MF_GRAYED and MF_DISABLED of the item (by position or by command), or (UINT)-1 when it is not held.
    UINT GetMenuState(UINT item, UINT flags) const;

    // Removes the item (MF_BYPOSITION, or by command, searching sub-menus depth first); false when it is not held.
    // DeleteMenu does the same: a sub-menu of the model belongs to its item and goes with it either way.
    BOOL RemoveMenu(UINT item, UINT flags);
    BOOL DeleteMenu(UINT item, UINT flags);
    // Appends a command (MF_STRING with its id), a separator (MF_SEPARATOR) or, with MF_POPUP, a copy of the menu.
    BOOL AppendMenu(UINT flags, UINT id = 0, const char* text = nullptr);
    BOOL AppendMenu(UINT flags, const CMenu& subMenu, const char* text);
    // Sets or clears the check mark; answers the previous state (MF_CHECKED or MF_UNCHECKED), (UINT)-1 when the
    // item is not held.
    UINT CheckMenuItem(UINT item, UINT flags);
    // Marks the item with the radio mark and clears the mark of the others of the range in the same menu (by
    // command: the menu holding the item; the range is of ids); false when the item is not held in the range.
    BOOL CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags);
    bool hasRadioMark(UINT item, UINT flags) const;
    UINT EnableMenuItem(UINT item, UINT flags);

    // Tracks the menu as a popup at the screen point through the UI services, for the owner window or else the
    // process's main window; answers the chosen id (0 when nothing was chosen). Without TPM_RETURNCMD the chosen
    // command is also posted to the window as WM_COMMAND.
    UINT TrackPopupMenu(UINT flags, int x, int y, HWND owner = nullptr) const;

    // The command ids of the menu and its sub-menus, and all their texts, depth first.
    bool holdsCommand(UINT id) const;
    std::vector<std::string> itemTexts() const;

private:
    struct Item {
        UINT id = 0;
        std::string text;
        bool separator = false;
        bool checked = false;
        bool radio = false;
        bool disabled = false;
        std::unique_ptr<CMenu> sub;
    };
    struct Found {
        const CMenu* menu = nullptr;
        int position = -1;
    };

    Found find(UINT item, UINT flags) const;
    Item* itemAt(UINT item, UINT flags);

    std::vector<Item> m_items;
};

namespace Mfc {

// Registers a menu table under a resource id and language, for the native build's LoadMenu (the Windows build
// reads the compiled resources and ignores it). Language 0 means any: LoadMenu without a language takes English
// (1033) first, then the lowest language registered.
NOL_MFC_API void registerMenuTable(UINT resourceId, LANGID language, const MenuTable& table);
// The table registered for the id and language (see above); false when there is none.
NOL_MFC_API bool registeredMenuTable(UINT resourceId, LANGID language, MenuTable& table);

} // namespace Mfc
