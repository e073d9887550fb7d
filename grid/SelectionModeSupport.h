#pragma once

// What the selection strategies ask of the engine and tell it, one function each, so that every strategy reads
// positions, handles and the selection the same way.

#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/Types.h"

#include <vector>

namespace NGrid {
class KController;
class ISelection;
} // namespace NGrid

namespace NOL::NOLNGrid::NSelectionSupport {

namespace code {
constexpr int rowExpanded = 1;
constexpr int rowExpansionFixed = 5;
constexpr int rowChildren = 9;
constexpr int columnExpanded = 11;
constexpr int columnExpansionFixed = 15;
constexpr int columnChildren = 19;
constexpr int rowHeight = 25;
constexpr int columnWidth = 26;
constexpr int focusStyle = 27;
constexpr int editArmed = 32;
constexpr int viewportSize = 53;
constexpr int viewportRowPane = 54;
constexpr int viewportColumnPane = 55;
constexpr int focusedViewport = 58;
constexpr int pointerViewport = 59;
constexpr int selection = 61;
constexpr int compactSelection = 62;
constexpr int editorMode = 63;
constexpr int acceptsCurrent = 64;
constexpr int current = 65;
constexpr int extent = 66;
constexpr int fillTarget = 67;
constexpr int fillIcon = 68;
constexpr int executeFill = 71;
constexpr int background = 79;
constexpr int textColour = 82;
constexpr int selectedBackground = 83;
constexpr int selectedText = 84;
constexpr int cellText = 94;
constexpr int cursor = 108;
constexpr int editStart = 123;
constexpr int fillReleased = 125;
constexpr int repaint = 126;
constexpr int cellEvent = 128;
constexpr int key = 131;
constexpr int viewportAt = 137;
constexpr int route = 138;
constexpr int ensureVisible = 146;
constexpr int isVisible = 147;
constexpr int reselect = 148;
} // namespace code

// Rows or columns.
enum class EAxis { rows, columns };

// The grid's selection (61); null when no source gives one.
NGrid::ISelection* selectionOf(NGrid::KController& engine);
// Handle at a position (40, 41), position of a handle (43, 42), count header included (48, 49).
int handleAt(NGrid::KController& engine, EAxis axis, int position);
int positionOf(NGrid::KController& engine, EAxis axis, int handle);
int countOf(NGrid::KController& engine, EAxis axis);
// The cell (row, -1) or (-1, column) that stands for a whole line.
NGrid::SCellId lineCell(EAxis axis, int handle);
int lineOf(EAxis axis, const NGrid::SCellId& cell);

// A position moved by delta: at or beyond the count the last one; below 1 the floor, which is 1 for the row
// strategy and otherwise 0, or 1 when position 0 is the header (then hitHeader). From there the position steps
// down while 64 refuses the cell of its handle and the other axis's handle `other` (-1 for a whole line); the last
// position is taken when none is accepted. The handle of the position reached.
struct SStep {
    int handle = NGrid::kInvalidHandle;
    bool hitHeader = false;
};
SStep stepAlong(NGrid::KController& engine, EAxis axis, int from, int delta, bool floorIsOne, int other);
// The cell of a handle on an axis and a handle on the other.
NGrid::SCellId cellOf(EAxis axis, int handle, int other);
bool acceptsCurrent(NGrid::KController& engine, const NGrid::SCellId& cell);
// The first body position: 1 when position 0 is the header, else 0.
int firstPosition(NGrid::KController& engine, EAxis axis);

// The valid cells of the rectangle between two cells (by position) that the selection accepts; empty when either
// end is invalid.
std::vector<NGrid::SCellId> cellsBetween(NGrid::KController& engine, NGrid::ISelection& selection,
                                         const NGrid::SCellId& from, const NGrid::SCellId& to);
// The lines between two handles (by position) that the selection accepts; empty when either end is invalid.
std::vector<int> linesBetween(NGrid::KController& engine, NGrid::ISelection& selection, EAxis axis, int from, int to);

// Repaints everything (126 with viewport -1 and no cell set).
void repaintAll(NGrid::KController& engine);
// After a key move: whether the element is fully visible in the focused viewport (147); when not, it is scrolled
// into view (146), both with the same margins.
bool scrollIntoView(NGrid::KController& engine, const NGrid::SCellId& element, int dx, int dy);
// Repaints the lines around the old and the new place of a line that moved one step when it was visible and
// alone (or nothing) selected; else everything.
void repaintAfterMove(NGrid::KController& engine, EAxis axis, int oldLine, int newLine, bool small);
// Focuses the viewport 137 gives at (row pane, column pane); nothing when none is there.
void focusViewportAt(NGrid::KController& engine, int rowPane, int columnPane);
// The focused viewport's row pane (54) and column pane (55).
int focusedRowPane(NGrid::KController& engine);
int focusedColumnPane(NGrid::KController& engine);
// A release the pointer made beyond the size (53) of the viewport under it (59).
bool releasedOutside(NGrid::KController& engine, const NGrid::SCellEventData& data);
// A page: the focused viewport's height (53 of 58) in rows as high as the row at position 1; at least one.
int pageRows(NGrid::KController& engine);
// The engine's selection colour of a cell (83 a brush, 84 a text colour); false when none is given.
template <class T>
bool selectionColour(NGrid::KController& engine, int code, const NGrid::SCellId& cell, T& colour) {
    NGrid::TVariant answer;
    if (!engine.getProperty(code, cell, answer) || !answer.is<T>())
        return false;
    colour = answer.get<T>();
    return true;
}
// The integer answer of a code (int or unsigned), or the fallback.
int intProperty(NGrid::KController& engine, int code, const NGrid::TVariant& argument, int fallback = 0);

} // namespace NOL::NOLNGrid::NSelectionSupport
