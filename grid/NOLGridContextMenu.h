#pragma once

// The pop-up menu of a grid cell: a head's menu by the class of its design object, a matrix cell's by whether it
// connects a pin. The menus are the library's resources; the view's read-only flag strips their editing items and
// the viewer keeps its own copy item. The menu is tracked for the process's main window, so the chosen item comes
// back to the host as an ordinary menu command (WM_COMMAND).

#include "platform/mfc/Menu.h"
#include "platform/ngrid/core/Types.h"

#include <cstdint>
#include <map>

namespace NOL::GRIDCTRL {

class CNOLGridAdapter;

// The menu resources of the grid's cells.
namespace NContextMenu {
constexpr UINT block = 34001;
constexpr UINT symbol = 34002;
constexpr UINT fub = 34003;
constexpr UINT net = 34004;
constexpr UINT globalNet = 34005;
constexpr UINT bus = 34006;
constexpr UINT diffPair = 34007;
constexpr UINT port = 34008;
constexpr UINT pin = 34009;
constexpr UINT group = 34010;
constexpr UINT property = 34011;
constexpr UINT component = 34012;
constexpr UINT matrixCell = 34104;
constexpr UINT connectionPoint = 34105;
} // namespace NContextMenu

// Removes the command from the menu or, depth first, from a sub-menu; a sub-menu left empty goes with its item. A
// separator left without a real item on either side goes too, the one before preferred, so no two separators meet
// and none starts or ends a menu. False, changing nothing, when the command is nowhere.
bool removeMenuCommand(CMenu& menu, UINT id);

class CNOLGridContextMenu {
public:
    explicit CNOLGridContextMenu(CNOLGridAdapter* adapter);
    virtual ~CNOLGridContextMenu();

    // Shows the cell's menu at the screen point, when it has one; the choice travels as a menu command. Always -1.
    int show(const NGrid::SCellId& cell, const lt::gui::CPoint& screenPoint);
    // 0 when the cell has a menu, -1 when not.
    int queryMenu(const NGrid::SCellId& cell, const lt::gui::CPoint& point);

    // The cell's menu resource, 0 for none.
    UINT chooseMenu(const NGrid::SCellId& cell) const;
    // Strips the loaded pop-up for the cell as its grid's view and kind ask.
    void trimMenu(CMenu& popup, const NGrid::SCellId& cell) const;

private:
    CNOLGridAdapter* m_adapter;
    std::map<std::uint8_t, UINT> m_headMenus;
};

} // namespace NOL::GRIDCTRL
