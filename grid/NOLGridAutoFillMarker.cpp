#include "grid/NOLGridAutoFillMarker.h"

namespace NOL::GRIDCTRL {

CNOLGridAutoFillMarker::CNOLGridAutoFillMarker(ITableBase& table) : m_table(table) {}

bool CNOLGridAutoFillMarker::provides(NGrid::KController&, int) {
    return false;
}

// The marker's states and the fill arrive with the auto-fill; until then editing leaves the marker alone and a
// released fill drag fills nothing.
void CNOLGridAutoFillMarker::hideForEditing(NGrid::KController&) {}

void CNOLGridAutoFillMarker::returnFromHiding(NGrid::KController&) {}

void CNOLGridAutoFillMarker::remove(NGrid::KController&) {}

void CNOLGridAutoFillMarker::runAutoFill(NGrid::KController&) {}

} // namespace NOL::GRIDCTRL
