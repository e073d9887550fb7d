#pragma once

// Painting without a widget: a repainter holds a painter and a grid area, and KController::update paints that area
// through the engine's painting routine (the cells meeting it in row-major order through the 140 chain, grid lines
// and the focus outline), clipped to it, at its grid coordinates: the caller's zoom and origin on the paint engine
// place it on the device (a printed page sets them per band). No fill handle and no auto-fill marker are drawn, and
// nothing of a widget, a host or a grid core is needed: a controller and its sources paint alone.

#include "platform/ngrid/core/NGridExport.h"
#include "platform/ngrid/core/Types.h"

namespace lt::gui {
class CPainter;
}

namespace NGrid {

class NOL_NGRID_API KRepainter {
public:
    // The painter and the area, which are in grid coordinates for update with no viewport and in the viewport's
    // own for a viewport of a grid with a widget. The painter must outlive the repainter.
    KRepainter(lt::gui::CPainter& painter, const lt::gui::CRect& area);
    virtual ~KRepainter();
    KRepainter(const KRepainter&) = delete;
    KRepainter& operator=(const KRepainter&) = delete;

    lt::gui::CPainter& painter() const { return m_painter; }
    const lt::gui::CRect& area() const { return m_area; }

private:
    lt::gui::CPainter& m_painter;
    lt::gui::CRect m_area;
};

} // namespace NGrid

// The widget layer's name for it.
namespace NGridUi {
using NGrid::KRepainter;
}
