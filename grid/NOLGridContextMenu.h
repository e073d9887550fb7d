#pragma once

// The pop-up menu of a grid cell: a head's menu by the class of its design object, a matrix cell's by whether it
// connects a pin. The menus are the library's resources; the view's read-only flag strips their editing items and
// the viewer keeps its own copy item. The menu is tracked for the process's main window, so the chosen item comes
// back to the host as an ordinary menu command (WM_COMMAND).

#include "platform/ngrid/core/Types.h"

#include <cstdint>
#include <map>

class CMenu;

namespace NOL::GRIDCTRL {

class CNOLGridAdapter;

// The menu resources of the grid's cells.
namespace NContextMenu {
constexpr unsigned block = 34001;
constexpr unsigned symbol = 34002;
constexpr unsigned fub = 34003;
constexpr unsigned net = 34004;
constexpr unsigned globalNet = 34005;
constexpr unsigned bus = 34006;
constexpr unsigned diffPair = 34007;
constexpr unsigned port = 34008;
constexpr unsigned pin = 34009;
constexpr unsigned group = 34010;
constexpr unsigned property = 34011;
constexpr unsigned component = 34012;
constexpr unsigned matrixCell = 34104;
constexpr unsigned connectionPoint = 34105;
} // namespace NContextMenu

// Removes the command from the menu or, depth first, from a sub-menu; a sub-menu left empty goes with its item. A
// separator left without a real item on either side goes too, the one before preferred, so no two separators meet
// and none starts or ends a menu. False, changing nothing, when the command is nowhere.
bool removeMenuCommand(CMenu& menu, unsigned id);

class CNOLGridContextMenu {
public:
    explicit CNOLGridContextMenu(CNOLGridAdapter* adapter);
    virtual ~CNOLGridContextMenu();

    // Shows the cell's menu at the screen point, when it has one; the choice travels as a menu command. Always -1.
    int show(const NGrid::SCellId& cell, const lt::gui::CPoint& screenPoint);
    // 0 when the cell has a menu, -1 when not.
    int queryMenu(const NGrid::SCellId& cell, const lt::gui::CPoint& point);

    // The cell's menu resource, 0 for none.
    unsigned chooseMenu(const NGrid::SCellId& cell) const;
    // Strips the loaded pop-up for the cell as its grid's view and kind ask.
    void trimMenu(CMenu& popup, const NGrid::SCellId& cell) const;

private:
    CNOLGridAdapter* m_adapter;
    std::map<std::uint8_t, unsigned> m_headMenus;
};

} // namespace NOL::GRIDCTRL
