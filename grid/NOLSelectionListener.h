#pragma once

// What the selection handler asks of the grid that owns it: the grid control's implementation object implements
// it. The handler keeps a pointer to its listener and never owns it.

#include "views/NOLGViewCell.h"

#include <vector>

namespace NOL {
class ISheetInfo;
}

namespace NOL::GRIDCTRL {

class CNOLSelectionListener {
public:
    // The selection changed; the grid lets the command status be recomputed (now: at once).
    virtual void onSelectionChanged(bool now) = 0;
    // Kills and restarts the grid's one-shot 100 ms selection timer.
    virtual void restartSelectionTimer() = 0;
    // Moves the engine's current cell to none.
    virtual void clearCurrentCell() = 0;
    // Appends the coordinates of the grid's activity cell.
    virtual void addActivityCell(std::vector<NOLVIEWS::CNOLGViewCellID>& cells) = 0;
    // Moves the current cell to the handler's current-cell target.
    virtual void moveCurrentCellToAnchor() = 0;
    // The bound sheet; null while the grid has none.
    virtual ISheetInfo* getSheet() = 0;

protected:
    ~CNOLSelectionListener() = default;
};

} // namespace NOL::GRIDCTRL
