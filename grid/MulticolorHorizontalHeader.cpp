/*
 * Keeps the controller and widget it is given, and declines every property code the grid asks
 * about.
 */
#include "grid/MulticolorHorizontalHeader.h"

namespace NOL::NOLNGrid {

KMulticolorHorizontalHeader::KMulticolorHorizontalHeader(NGrid::KController* engine, NGridUi::KGridWidget* widget)
    : m_engine(engine), m_widget(widget) {}

bool KMulticolorHorizontalHeader::provides(NGrid::KController&, int) {
    return false;
}

} // namespace NOL::NOLNGrid
