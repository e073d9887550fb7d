/*
 * Keeps the engine, widget and served header column for the row header, which provides no property
 * code.
 */
#include "grid/TreeVerticalHeader.h"

namespace NOL::NOLNGrid {

KTreeVerticalHeader::KTreeVerticalHeader(NGrid::KController* engine, NGridUi::KGridWidget* widget)
    : m_engine(engine), m_widget(widget) {}

bool KTreeVerticalHeader::provides(NGrid::KController&, int) {
    return false;
}

} // namespace NOL::NOLNGrid
