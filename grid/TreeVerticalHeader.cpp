#include "grid/TreeVerticalHeader.h"

#include "grid/TreeHeader.h"

namespace NOL::NOLNGrid {

KTreeVerticalHeader::KTreeVerticalHeader(NGrid::KController* engine, NGridUi::KGridWidget* widget)
    : CTreeHeaderSource(kRowHeaderAxis, engine, widget) {}

} // namespace NOL::NOLNGrid
