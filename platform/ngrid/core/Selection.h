#pragma once

// The engine's side of the selection. 61 (the selection model) is asked only to build 62. The controller installs
// the answers below; sources that answer the codes themselves shadow them.
// - 62 (argument bool), false: the selected cells as one block, when getCompactSelection of 61 gives positions that
//   fill exactly their bounding rectangle; no selection or any other shape is not answered. true: the fill target
//   block: the block grown towards the fill target (67) along the axis on which the target lies farther outside it
//   (rows on a tie), to the target's row or column; a target inside gives the block; no block or no valid target
//   is not answered.
// - 64 (cell): true when every part of the cell that is not -1 has a position in the current order.
// The selection's getCompactSelection is asked once per question of 62.

#include "platform/ngrid/core/NGridExport.h"
#include "platform/ngrid/core/Types.h"

namespace NGrid {

class KController;

// The block of the selection (fillTarget false) or of the fill target (true); invalid when 62 would not be answered.
NOL_NGRID_API SCompactSelectionInfo compactSelection(KController& engine, bool fillTarget);
// A block grown towards a fill target cell as 62 (true) grows it; invalid when either is invalid or the target has
// no position in the order.
SCompactSelectionInfo fillTargetBlock(KController& engine, const SCompactSelectionInfo& selected,
                                      const SCellId& target);
// Whether every part of the cell that is not -1 has a position in the order.
NOL_NGRID_API bool cellInOrder(KController& engine, const SCellId& cell);

// Installs the engine's answers to 62 and 64.
void installSelectionAnswers(KController& engine);

} // namespace NGrid
