#pragma once

// The rules of the grid's input, as the grid core applies them (its input functions are on KGridCore).
//
// Pointer events are sets of 128: argument SCellEventId{kind, cell}, value SCellEventData. The cell is 52 at the
// viewport point in grid coordinates (a point beyond the table gives -1 parts, and is still offered); the point in
// the cell is relative to the cell's top-left; the position is (42 of the column, 43 of the row), -1 for a -1 part.
//   Kinds: 2 press and 3 release of the left or right button, 4 their double click; 13 a press, release or double
//   click of any other button; 11 a move into another cell than the last event's, or the first move after the
//   pointer came into a viewport; 1 any other move; 12 the pointer left the grid (a viewport it was in was left with
//   no button held; the cell is the last event's).
//   State: the NMouse bits of the buttons held and of Shift, Ctrl and Alt; a press already holds its button and a
//   release still holds the released one; a double click holds its button for that event only. Buttons: the
//   event's own button for a press, release or double click, 0 for a move.
//   The first button pressed captures the pointer on its viewport until the last is released; 59 answers that
//   viewport while captured, else the viewport under the pointer, -1 after 12.
// Drag start: after a left press on a valid cell, the first move farther than the host's drag distance (either way)
// while 128 is not routed offers 129 (kind 19, the pressed cell), once per press. A source consuming it has run the
// drag, so the press is forgotten: the capture released, 32 set false, no release offered for it.
// The wheel: a notch (120) scrolls the body and the row strip by three rows, with Shift the body and the column
// strip by three columns; nothing is offered.

namespace NGrid {

namespace NInput {
constexpr int kNotch = 120;
constexpr int kWheelStep = 3;
} // namespace NInput

} // namespace NGrid
