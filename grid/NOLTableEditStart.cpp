/*
 * Turns a left release or a double click on a cell into one of the table's two ways of opening the
 * in-cell editor: the slow start-edit timer or the immediate one.
 */
#include "grid/NOLTableEditStart.h"

#include "grid/NOLTableBaseHandler.h"

namespace NOL::GRIDCTRL {

TMouseResult slowEditStart(ITableBase& table, const NGrid::SCellEventId& event, const NGrid::SCellEventData& data) {
    if (event.cell == table.getCurrentCell() && table.startEditTimer(false, SEditPosition{data.viewport, event.cell}))
        return {true, false};
    table.armEditStart();
    return {false, false};
}

TMouseResult immediateEditStart(ITableBase& table, CNOLTableHandler& handler, const NGrid::SCellEventId& event,
                                const NGrid::SCellEventData& data) {
    const SEditPosition position{data.viewport, event.cell};
    // Checked first, so a non-editable cell leaves the table unarmed.
    if (!handler.isCellEditable(position.cell))
        return {false, false};
    table.armEditStart();
    table.startEditTimer(true, position);
    return {true, true};
}

} // namespace NOL::GRIDCTRL
