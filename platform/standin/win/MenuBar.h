#pragma once

// Windows only. The stand-in host's menu bar: File (the host's own), Edit, View, Connectivity and Structure with the
// engine's commands, and Window with the open documents. A menu item's status comes from the engine through a
// CCmdUI over the item.

#include "platform/mfc/CmdUI.h"

#include <windows.h>

namespace Standin {

// The host's own commands: outside the engine's table.
constexpr UINT kCloseProjectCommand = 101;
constexpr UINT kExitCommand = 102;
// The Window menu's items: the first open document, then one more per document.
constexpr UINT kFirstWindowCommand = 201;
constexpr UINT kLastWindowCommand = 299;

inline bool isHostCommand(UINT id) {
    return id == kCloseProjectCommand || id == kExitCommand || (id >= kFirstWindowCommand && id <= kLastWindowCommand);
}

// The menu bar; its Window menu empty.
HMENU buildMenuBar();
// The Window menu of the bar.
HMENU windowMenu(HMENU bar);
// The popup holding the item with the id, searched through every level, with the item's position; null when no
// popup of the menu holds it.
HMENU popupHolding(HMENU menu, UINT id, int& position);

// A menu item as the target of a status request: Enable greys or ungreys it, SetCheck and SetRadio mark it (a
// radio mark as a bullet; the undetermined state as checked), SetText renames it.
class CMenuItemCmdUI final : public CCmdUI {
public:
    CMenuItemCmdUI(HMENU menu, UINT id) : m_menu(menu), m_id(id) {}

    void Enable(BOOL on = TRUE) override;
    void SetCheck(int check = 1) override;
    void SetRadio(BOOL on = TRUE) override;
    void SetText(const char* text) override;

private:
    void mark(bool radio, bool on);

    HMENU m_menu;
    UINT m_id;
};

} // namespace Standin
