#pragma once

// The generic table: the table widget with a self-contained data model for small tables. The table handler answers
// the engine's structure and cell questions through hooks a subclass overrides, the header provider paints the
// header row (handle -2) and the simple selection set keeps the selection. Right clicks are consumed; a slow second
// click on the current cell opens the line editor after 600 ms, a double click on an editable cell after 1 ms.

#include "grid/NOLTableBase.h"
#include "grid/SimpleSelectionSet.h"
#include "platform/ngrid/core/HeaderProvider.h"

namespace NOL::GRIDCTRL {

class CNOLTable : public CNOLTableBase,
                  public CNOLTableHandler,
                  public NGrid::KHeaderProvider,
                  public NOLNGrid::KSimpleSelectionSet {
public:
    explicit CNOLTable(HWND parent);
    ~CNOLTable() override;

    // Both names stay reachable: the table's by position, the handler's hook by cell.
    using CNOLTableBase::getCellText;
    using CNOLTableHandler::getCellText;

    // Consumed: (true, true).
    TMouseResult onRightButtonPress(NGrid::KController& engine, const NGrid::SCellEventId& event,
                                    const NGrid::SCellEventData& data) override;
    TMouseResult onRightButtonRelease(NGrid::KController& engine, const NGrid::SCellEventId& event,
                                      const NGrid::SCellEventData& data) override;
    TMouseResult onLeftButtonRelease(NGrid::KController& engine, const NGrid::SCellEventId& event,
                                     const NGrid::SCellEventData& data) override;
    TMouseResult onDoubleClick(NGrid::KController& engine, const NGrid::SCellEventId& event,
                               const NGrid::SCellEventData& data) override;
};

} // namespace NOL::GRIDCTRL
