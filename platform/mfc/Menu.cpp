/*
 * Keeps a menu as a vector of items, each of which may own a sub-menu through a unique_ptr, so
 * copying a menu copies the whole tree and removing an item drops its sub-menu. Lookups by
 * position stay in this menu. Lookups by command go through find, which searches sub-menus depth
 * first and answers the menu that holds the item; the calls that change state write through that
 * answer. Tables convert both ways for resource loading, and the registry at the end, guarded by
 * one mutex, holds the tables that the native LoadMenu reads.
 */
#include "platform/mfc/Menu.h"

#include "platform/mfc/Defaults.h"
#include "platform/mfc/UiServices.h"
#include "platform/mfc/WinApp.h"

#include <map>
#include <mutex>
#include <utility>

// Defined here too, so that the DLL exports the constant to the users that take its address.
constexpr UINT CMenu::kSubMenuId;

namespace {

bool byPosition(UINT flags) {
    return (flags & MF_BYPOSITION) != 0;
}

} // namespace

CMenu::CMenu(const CMenu& other) {
    *this = other;
}

// The copy is built in a local vector and moved in only at the end, so a throw while copying a
// sub-menu leaves this menu as it was. The self-check keeps a menu from being cleared before it is
// read.
CMenu& CMenu::operator=(const CMenu& other) {
    if (this == &other)
        return *this;
    std::vector<Item> items;
    items.reserve(other.m_items.size());
    for (const Item& from : other.m_items) {
        Item to;
        to.id = from.id;
        to.text = from.text;
        to.separator = from.separator;
        to.checked = from.checked;
        to.radio = from.radio;
        to.disabled = from.disabled;
        // Each sub-menu is copied through this same operator, so the whole tree is duplicated
        // rather than shared.
        if (from.sub)
            to.sub = std::make_unique<CMenu>(*from.sub);
        items.push_back(std::move(to));
    }
    m_items = std::move(items);
    return *this;
}

CMenu::~CMenu() = default;

// Each entry is handled in order. One with items becomes a sub-menu built recursively, one with id
// 0 and no text becomes a separator, and any other entry becomes a command, even one with id 0 and
// a text.
CMenu CMenu::fromTable(const MenuTable& table) {
    CMenu menu;
    for (const MenuTableItem& entry : table) {
        if (!entry.items.empty())
            menu.AppendMenu(MF_POPUP, fromTable(entry.items), entry.text.c_str());
        else if (entry.id == 0 && entry.text.empty())
            menu.AppendMenu(MF_SEPARATOR);
        else
            menu.AppendMenu(MF_STRING, entry.id, entry.text.c_str());
    }
    return menu;
}

// Check, enable and radio state are not carried into the table. Separators and sub-menus both come
// out with id 0; sub-menus get it because entry.id keeps its default.
MenuTable CMenu::toTable() const {
    MenuTable table;
    for (const Item& item : m_items) {
        MenuTableItem entry;
        entry.text = item.text;
        if (item.sub)
            entry.items = item.sub->toTable();
        else
            entry.id = item.separator ? 0 : item.id;
        table.push_back(std::move(entry));
    }
    return table;
}

// The table is read into a local first, so a failed load leaves the menu untouched.
BOOL CMenu::LoadMenu(UINT resourceId, LANGID language) {
    MenuTable table;
    if (!Mfc::Defaults::loadMenuResource(Mfc::currentModule(), resourceId, language, table))
        return FALSE;
    *this = fromTable(table);
    return TRUE;
}

// A position out of range, negative ones included, answers kSubMenuId just as a sub-menu does, so
// the id alone cannot tell the two apart.
UINT CMenu::GetMenuItemID(int position) const {
    if (position < 0 || position >= GetMenuItemCount())
        return kSubMenuId;
    const Item& item = m_items[static_cast<std::size_t>(position)];
    if (item.sub)
        return kSubMenuId;
    return item.separator ? 0 : item.id;
}

CMenu* CMenu::GetSubMenu(int position) const {
    if (position < 0 || position >= GetMenuItemCount())
        return nullptr;
    return m_items[static_cast<std::size_t>(position)].sub.get();
}

std::string CMenu::GetMenuString(int position) const {
    if (position < 0 || position >= GetMenuItemCount())
        return {};
    return m_items[static_cast<std::size_t>(position)].text;
}

// By position, only this menu's own items count: position 3 of a menu with three items is not
// held. By command, items are walked in order and a sub-menu is searched before the items after
// it, so the first match depth first wins. Sub-menu items and separators never match an id
// themselves.
CMenu::Found CMenu::find(UINT item, UINT flags) const {
    if (byPosition(flags)) {
        if (item < m_items.size())
            return {this, static_cast<int>(item)};
        return {};
    }
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const Item& held = m_items[i];
        if (held.sub) {
            const Found inside = held.sub->find(item, flags);
            if (inside.menu)
                return inside;
        } else if (!held.separator && held.id == item) {
            return {this, static_cast<int>(i)};
        }
    }
    return {};
}

CMenu::Item* CMenu::itemAt(UINT item, UINT flags) {
    const Found found = find(item, flags);
    if (!found.menu)
        return nullptr;
    // The found menu may be a sub-menu reached through this non-const menu, so dropping const here
    // writes to an object that is not const.
    return &const_cast<CMenu*>(found.menu)->m_items[static_cast<std::size_t>(found.position)];
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
    const Found found = find(item, flags);
    if (!found.menu)
        return static_cast<UINT>(-1);
    const Item& held = found.menu->m_items[static_cast<std::size_t>(found.position)];
    // Besides the documented bits, a separator answers MF_SEPARATOR and a sub-menu answers
    // MF_POPUP; an enabled, unchecked command answers 0.
    return (held.checked ? MF_CHECKED : 0) | (held.disabled ? MF_GRAYED | MF_DISABLED : 0) |
           (held.separator ? MF_SEPARATOR : 0) | (held.sub ? MF_POPUP : 0);
}

BOOL CMenu::RemoveMenu(UINT item, UINT flags) {
    const Found found = find(item, flags);
    if (!found.menu)
        return FALSE;
    auto& items = const_cast<CMenu*>(found.menu)->m_items;
    // Erasing the item destroys its sub-menu with it, which is why DeleteMenu can simply forward
    // here.
    items.erase(items.begin() + found.position);
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT item, UINT flags) {
    return RemoveMenu(item, flags);
}

BOOL CMenu::AppendMenu(UINT flags, UINT id, const char* text) {
    Item item;
    item.separator = (flags & MF_SEPARATOR) != 0;
    item.id = item.separator ? 0 : id;
    // A separator drops any id and text passed with it, and a null text gives an empty one.
    item.text = item.separator || !text ? std::string() : std::string(text);
    item.checked = (flags & MF_CHECKED) != 0;
    item.disabled = (flags & (MF_GRAYED | MF_DISABLED)) != 0;
    if (flags & MF_POPUP)
        item.sub = std::make_unique<CMenu>();
    m_items.push_back(std::move(item));
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT flags, const CMenu& subMenu, const char* text) {
    // MF_SEPARATOR is masked off and MF_POPUP is forced, so the appended item always has a
    // sub-menu for the copy to be assigned into.
    AppendMenu((flags | MF_POPUP) & ~MF_SEPARATOR, 0, text);
    *m_items.back().sub = subMenu;
    return TRUE;
}

UINT CMenu::CheckMenuItem(UINT item, UINT flags) {
    Item* held = itemAt(item, flags);
    if (!held)
        return static_cast<UINT>(-1);
    // MF_UNCHECKED is 0, so any flags without MF_CHECKED clear the mark. Clearing it also drops
    // the radio mark, so only checked items carry a radio mark.
    const UINT previous = held->checked ? MF_CHECKED : MF_UNCHECKED;
    held->checked = (flags & MF_CHECKED) != 0;
    if (!held->checked)
        held->radio = false;
    return previous;
}

BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags) {
    const Found found = find(item, flags);
    if (!found.menu)
        return FALSE;
    auto& items = const_cast<CMenu*>(found.menu)->m_items;
    // The key is the position under MF_BYPOSITION and the command id otherwise, and separators and
    // sub-menus never count as in range. With ids 10, 11 and 12 and a range of 10 to 12, marking
    // 11 checks it and clears 10 and 12, while items outside the range keep their state.
    const auto inRange = [&](std::size_t position) {
        const UINT key = byPosition(flags) ? static_cast<UINT>(position) : items[position].id;
        return !items[position].separator && !items[position].sub && key >= first && key <= last;
    };
    // Only the menu that holds the item is touched, so equal ids in other sub-menus are left
    // alone.
    if (!inRange(static_cast<std::size_t>(found.position)))
        return FALSE;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!inRange(i))
            continue;
        const bool marked = i == static_cast<std::size_t>(found.position);
        items[i].radio = marked;
        items[i].checked = marked;
    }
    return TRUE;
}

bool CMenu::hasRadioMark(UINT item, UINT flags) const {
    const Found found = find(item, flags);
    return found.menu && found.menu->m_items[static_cast<std::size_t>(found.position)].radio;
}

UINT CMenu::EnableMenuItem(UINT item, UINT flags) {
    Item* held = itemAt(item, flags);
    if (!held)
        return static_cast<UINT>(-1);
    // MF_ENABLED is 0, so the previous state of an enabled item is 0.
    const UINT previous = held->disabled ? MF_GRAYED | MF_DISABLED : 0;
    held->disabled = (flags & (MF_GRAYED | MF_DISABLED)) != 0;
    return previous;
}

UINT CMenu::TrackPopupMenu(UINT flags, int x, int y, HWND owner) const {
    return Mfc::uiServices().trackPopup(*this, flags, x, y, owner);
}

bool CMenu::holdsCommand(UINT id) const {
    // Id 0 is refused up front, so a command item with id 0 is never reported as held.
    return id != 0 && find(id, MF_BYCOMMAND).menu != nullptr;
}

std::vector<std::string> CMenu::itemTexts() const {
    std::vector<std::string> texts;
    for (const Item& item : m_items) {
        // Separators add nothing to the list. A sub-menu's own text comes before the texts of its
        // items.
        if (item.separator)
            continue;
        texts.push_back(item.text);
        if (item.sub)
            for (std::string& text : item.sub->itemTexts())
                texts.push_back(std::move(text));
    }
    return texts;
}

namespace Mfc {
namespace {

std::mutex tablesLock;

// The registry is a function-local static, so it exists before any registration made during static
// initialisation. Every access to it holds tablesLock.
std::map<std::pair<UINT, LANGID>, MenuTable>& tables() {
    static std::map<std::pair<UINT, LANGID>, MenuTable> registered;
    return registered;
}

} // namespace

void registerMenuTable(UINT resourceId, LANGID language, const MenuTable& table) {
    std::lock_guard<std::mutex> guard(tablesLock);
    tables()[{resourceId, language}] = table;
}

bool registeredMenuTable(UINT resourceId, LANGID language, MenuTable& table) {
    std::lock_guard<std::mutex> guard(tablesLock);
    const auto& all = tables();
    auto it = all.find({resourceId, language});
    // A specific language falls back to the language-0 table. With no language, the exact key 0 is
    // tried first, then 1033, and then lower_bound gives the lowest language registered for the
    // id.
    if (it == all.end() && language != 0)
        it = all.find({resourceId, LANGID(0)});
    if (it == all.end() && language == 0) {
        it = all.find({resourceId, LANGID(1033)});
        if (it == all.end())
            it = all.lower_bound({resourceId, LANGID(0)});
    }
    // lower_bound may land on the first table of the next resource id, or on the end, so the id is
    // checked again before the table is copied out.
    if (it == all.end() || it->first.first != resourceId)
        return false;
    table = it->second;
    return true;
}

} // namespace Mfc
