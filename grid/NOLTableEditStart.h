#pragma once

// How the self-contained table starts an in-cell edit with the mouse: a slow second click on the current cell
// opens the editor once the slow start-edit timer has run, a double click on an editable cell once the immediate
// one has. Its mouse hooks answer with these.

#include "grid/ITableBase.h"

namespace NOL::GRIDCTRL {

class CNOLTableHandler;

// A left release: on the current cell, starts the slow timer when the press armed it, answering (true, false);
// anywhere else, or unarmed, arms the start for the next click and answers (false, false).
TMouseResult slowEditStart(ITableBase& table, const NGrid::SCellEventId& event, const NGrid::SCellEventData& data);
// A double click: on a cell the handler lets edit, arms and starts the immediate timer, answering (true, true);
// elsewhere (false, false).
TMouseResult immediateEditStart(ITableBase& table, CNOLTableHandler& handler, const NGrid::SCellEventId& event,
                                const NGrid::SCellEventData& data);

} // namespace NOL::GRIDCTRL
