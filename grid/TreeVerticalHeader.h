#pragma once

// The row header column of a table whose rows form a tree: each header cell indented by its level, with the expand
// box, the expand mark, picture, check box and text from left to right (no bands). It keeps the expanded rows and
// answers 1 from them, resizes rows by their borders, auto-fits a row on a double click on a border (134), requests
// expanding (141) and ticking (143), and toggles a head cell's own expansion (75) when its expand-mark picture is
// pressed. Until setHeaderHandle it draws, measures and handles nothing (a plain table keeps it so), but still
// answers 1. Without a grid widget it never captures the pointer.

#include "grid/TreeHeaderSource.h"

namespace NOL::NOLNGrid {

class KTreeVerticalHeader : public CTreeHeaderSource {
public:
    // Neither is owned; the widget may be null where a table paints without one.
    KTreeVerticalHeader(NGrid::KController* engine, NGridUi::KGridWidget* widget);
};

} // namespace NOL::NOLNGrid
