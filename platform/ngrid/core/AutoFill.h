#pragma once

// The auto-fill marker and the fill handle. They are drawn after the focus outline, in the viewport that shows the
// bottom-right cell of the selection's block (62 false), and never without a widget:
// - the fill handle, a 5 x 5 black square centred on the block's bottom-right corner, whenever the block is valid;
// - the fill target, while the fill target block (62 true) is valid and differs from the block: its outline, 1 pixel,
//   dotted, black;
// - the marker, in states 2, 3 and 4 of 68 (0 and 1 draw nothing): a white box with a dark grey frame and a copy
//   glyph; 3 adds the drop arrow of the options menu, 4 draws the box pressed, light grey.
// The engine's answers: 69 the marker's top-left in that viewport's coordinates, 2 pixels right of and below the
// block's bottom-right corner (exclusive), not answered without a block; 70 (argument a state) its size, 16 x 16 in
// state 2, 26 x 16 in 3 and 4 (the last 10 pixels hold the drop arrow), nothing otherwise. A set of 68 (held)
// repaints the marker's old and new rectangle.
// A viewport's paint asks 62 once: the fill target block is grown from that answer as 62 (true) grows it.

#include "platform/ngrid/core/Types.h"

namespace NGrid {

class IGridHost;
class KController;
class KGridCore;
class KPainter;

// 70: the marker's size in a state of 68.
lt::gui::CSize autoFillMarkerSize(int state);
// The viewport that shows a cell: the header row and column have strips of their own.
int viewportShowing(const SCellId& cell);

// Installs the engine's answer to 70.
void installAutoFillAnswers(KController& engine);

// The marker and the handle of one grid core: it answers 69, repaints on sets of 68 and draws them.
class KAutoFillMarker {
public:
    KAutoFillMarker(KController& engine, KGridCore& core, IGridHost& host);
    ~KAutoFillMarker();
    KAutoFillMarker(const KAutoFillMarker&) = delete;
    KAutoFillMarker& operator=(const KAutoFillMarker&) = delete;

    // Draws what the viewport shows of the handle, the fill target and the marker; origin is the viewport's grid
    // point at its top-left, painter draws in viewport coordinates.
    void paint(int viewport, KPainter& painter, const lt::gui::CPoint& origin);

private:
    // The block of 62 (false), its viewport and bottom-right corner in grid coordinates; false without a block.
    bool blockCorner(SCompactSelectionInfo& block, int& viewport, lt::gui::CPoint& corner);
    void invalidateMarked();
    void stateSet(int state);

    KController& m_engine;
    KGridCore& m_core;
    IGridHost& m_host;
    // Where the marker was last drawn or placed by a set, in grid coordinates.
    int m_markedViewport = kInvalidHandle;
    lt::gui::CRect m_marked;
};

} // namespace NGrid
