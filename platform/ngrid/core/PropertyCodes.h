#pragma once

// The codes of the row and column orders' answers that map positions to handles and back, and count positions.
// Positions count the header line (position 0 with kHeaderHandle when it is shown). Positions outside the order and
// unknown handles are not answered: a caller keeps its fallback.

namespace NGrid::NCode {

// The handle at a position (argument: the position).
inline constexpr int rowAt = 40;
inline constexpr int columnAt = 41;
// The position of a handle (argument: the handle).
inline constexpr int columnPosition = 42;
inline constexpr int rowPosition = 43;
// The number of positions, the header included (unsigned; no argument).
inline constexpr int rowCount = 48;
inline constexpr int columnCount = 49;

} // namespace NGrid::NCode
