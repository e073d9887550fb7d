/*
 * Holds a painter and an area for painting without a widget, and implements KController::update.
 * With a viewport, update hands the area to that viewport's painting. Otherwise it paints the grid
 * area itself, clipped to that area.
 */
#include "platform/ngrid/core/Repainter.h"

#include "gui/Painter.h"
#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/GridCore.h"
#include "platform/ngrid/core/Painter.h"

namespace NGrid {

KRepainter::KRepainter(lt::gui::CPainter& painter, const lt::gui::CRect& area) : m_painter(painter), m_area(area) {}

KRepainter::~KRepainter() = default;

void KController::update(KRepainter& repainter, int viewport) {
    if (viewport != -1) {
        paintViewportArea(viewport, repainter.painter(), repainter.area());
        return;
    }
    const lt::gui::CRect& area = repainter.area();
    if (isEmptyArea(area))
        return;
    lt::gui::CPainter& painter = repainter.painter();
    // Saving before clipping lets restore hand the caller its painter with the clip it had. The
    // KPainter is given the same area, so clips inside cells narrow it.
    painter.save();
    painter.setClipRect(area);
    KPainter clipped(painter, area);
    paintGrid(*this, clipped, area, lt::gui::CPoint(0, 0));
    painter.restore();
}

} // namespace NGrid
