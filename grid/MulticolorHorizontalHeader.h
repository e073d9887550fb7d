#pragma once

// The column header row of a table whose columns form a tree. Above each header cell it paints one coloured band per
// nesting level, in the colour of the ancestor column at that level (the brushes of the header cells, 79, or 83 when
// the drawn column is selected), with the expand box in place of the column's own band; below them the expand mark,
// picture, check box and text. It keeps the expanded columns and answers 11 from them, resizes columns by their
// borders, auto-fits a column on a double click on a border (133), and requests expanding (142) and ticking (144).
// Until setHeaderHandle it draws, measures and handles nothing, but still answers 11. Without a grid widget (a
// printed table) it never captures the pointer.

#include "grid/TreeHeaderSource.h"

namespace NOL::NOLNGrid {

class KMulticolorHorizontalHeader : public CTreeHeaderSource {
public:
    // Neither is owned; the widget may be null where a header paints without one (printing).
    KMulticolorHorizontalHeader(NGrid::KController* engine, NGridUi::KGridWidget* widget);
};

} // namespace NOL::NOLNGrid
