#pragma once

// The engine's property codes that more than one part of the grid asks or answers.

namespace NGrid::NCode {

// The row and column orders' answers that map positions to handles and back, and count positions. Positions count
// the header line (position 0 with kHeaderHandle when it is shown). Positions outside the order and unknown handles
// are not answered: a caller keeps its fallback.

// The handle at a position (argument: the position).
inline constexpr int rowAt = 40;
inline constexpr int columnAt = 41;
// The position of a handle (argument: the handle).
inline constexpr int columnPosition = 42;
inline constexpr int rowPosition = 43;
// The number of positions, the header included (unsigned; no argument).
inline constexpr int rowCount = 48;
inline constexpr int columnCount = 49;

// The viewport that has the keyboard focus.
inline constexpr int focusedViewport = 58;
// The selection object (an ISelection*; no argument).
inline constexpr int selection = 61;
// The selection as one block of cells (argument: bool, the block an automatic fill would reach instead).
inline constexpr int compactSelection = 62;
// The current cell: asked, or set to move it.
inline constexpr int currentCell = 65;
// The cell an automatic fill reaches to.
inline constexpr int fillTarget = 67;

} // namespace NGrid::NCode
