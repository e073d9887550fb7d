/*
 * Implements the stateless style: the scroll-bar extent comes from the system metrics, and the
 * divider bar is drawn with the given painter and colour group, roles 2 to 4, with the painter's
 * pen put back at the end.
 */
#include "gui/Style.h"

#include "gui/NativeSystem.h"
#include "gui/Painter.h"

#include <algorithm>

namespace lt::gui {

// Defined here too, so that the DLL exports the constant to the users that take its address.
constexpr int CStyle::Horizontal;

int CStyle::metric(int metric, const void*) const {
    if (metric != ScrollBarExtent)
        return 0;
    // One extent serves both bars, so it takes the larger of the horizontal bar's height and the
    // vertical bar's width; 17 and 18 give 18.
    return std::max(native::systemMetric(SM_CYHSCROLL), native::systemMetric(SM_CXVSCROLL));
}

void CStyle::drawElement(int element, CPainter* painter, const CRect& r, const CColorGroup& colors, int flags) const {
    if (element != DividerBar || !painter)
        return;
    const CPen kept = painter->pen();
    painter->setPen(colors.color(3));
    painter->fillRect(r, CBrush(colors.color(2), CBrushStyle::SolidPattern));
    // With Horizontal the lines run down at the left and right edges: for left 10 and right 40,
    // the light line is at x 11 and the dark lines at 10 and 39. Otherwise the lines run across,
    // the light one at top plus 1 and the dark one at bottom minus 1.
    if (flags & Horizontal) {
        painter->drawLine(r.left() + 1, r.top(), r.left() + 1, r.bottom());
        painter->setPen(colors.color(4));
        painter->drawLine(r.left(), r.top(), r.left(), r.bottom());
        painter->drawLine(r.right() - 1, r.top(), r.right() - 1, r.bottom());
    } else {
        painter->drawLine(r.left(), r.top() + 1, r.right(), r.top() + 1);
        painter->setPen(colors.color(4));
        painter->drawLine(r.left(), r.bottom() - 1, r.right(), r.bottom() - 1);
    }
    painter->setPen(kept);
}

} // namespace lt::gui
