#include "grid/MulticolorHorizontalHeader.h"

#include "grid/TreeHeader.h"

namespace NOL::NOLNGrid {

KMulticolorHorizontalHeader::KMulticolorHorizontalHeader(NGrid::KController* engine, NGridUi::KGridWidget* widget)
    : CTreeHeaderSource(kColumnHeaderAxis, engine, widget) {}

} // namespace NOL::NOLNGrid
