#pragma once

// The grid command executor of one block window: the node of the dispatcher tree that will carry out the host's
// commands on the window's grid and turn cell edits, drags, drops, resizes and double clicks into changes of the
// design. So far it is a dispatcher without handlers, and the operations the grid control calls do nothing.

#include "app/CmdDispatcher.h"
#include "app/NOLExport.h"
#include "grid/ITableBase.h"
#include "platform/ngrid/core/Types.h"

#include <string>
#include <vector>

namespace NOL::NOLVIEWS {
class CNOLGViewCellID;
}

namespace NOL::GRIDCTRL {

class NOL_ENGINE_API CNOLGridExecutor : public NOLAPP::CCmdDispatcherEx {
public:
    CNOLGridExecutor() = default;
    ~CNOLGridExecutor() override = default;

    // What the grid control calls.
    virtual void changeConnectionCell(const NGrid::SCellId& cell, const std::string& text);
    virtual void beginUndoGroup();
    virtual void endUndoGroup();
    virtual void refreshData();
    // The cell under the right-button press and the cursor in screen coordinates.
    virtual void showContextMenu(const NGrid::SCellId& cell, const lt::gui::CPoint& screenPoint);
    virtual void startCellEdit(const SEditPosition& position, int key, int how, int modifiers);
    virtual void invalidateCommandStatus(bool now);
    // Appends the grid's activity cell.
    virtual void focusActivityCell(std::vector<NOLVIEWS::CNOLGViewCellID>& cells);
    virtual void registerReplaceSymbolHandler(bool active);
};

} // namespace NOL::GRIDCTRL
