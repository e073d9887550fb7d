#pragma once

// What the table widget does with cells by position and with their text, over the grid engine alone: cells at
// positions, the current cell, the selected block as text, pasting text into it and clearing it, and the whole
// table as text. The widget's operations of the same names run these; texts go through the table's own hooks
// (getCellText, setCellText), so a table that refines them is read and written its way.
//
// Text format: cells of a row joined by a tab, rows by a line feed, no separator after the last; texts are not
// escaped, so a text holding a tab or a line break reads back as several cells.

#include "platform/ngrid/core/Types.h"

#include <string>
#include <utility>

namespace NGrid {
class KController;
}

namespace NOL::GRIDCTRL {

class ITableBase;

// The cell at (row position, column position): the row handle of 40 and the column handle of 41; -1 for a position
// outside the order.
NGrid::SCellId cellIdAt(NGrid::KController& engine, int rowPosition, int columnPosition);
// As cellIdAt with the positions clamped to the last row and column; the invalid cell when both handles are -2.
NGrid::SCellId clampedCellIdAt(NGrid::KController& engine, int rowPosition, int columnPosition);
// The engine's current cell (65), an invalid part made -2.
NGrid::SCellId currentCellOf(NGrid::KController& engine);
// 94 of the cell at the positions.
std::string cellTextAt(NGrid::KController& engine, int rowPosition, int columnPosition);

// The selection's cells as positions (getCompactSelection of 61); false when there is no selection or no cell.
bool selectedPositions(NGrid::KController& engine, NGrid::TPositionSet& positions);
// The rectangle spanned by the selected cells, unselected cells inside it included; false with no selected cell.
bool selectionBlockText(NGrid::KController& engine, ITableBase& table, std::string& text);
// Pastes the text with each selected position not yet covered by an earlier paste as its top-left corner; false
// with no selected cell.
bool pasteText(NGrid::KController& engine, ITableBase& table, const std::string& text);
// Writes the text's pieces from the top-left position on: a tab moves one column right, a line break (a line feed,
// a carriage return, or the two together) to the next row's first column. Pieces that land outside the table are
// dropped; a line break that ends the text opens no row. Answers the farthest row and column position reached.
std::pair<int, int> pasteBlock(NGrid::KController& engine, ITableBase& table, int rowPosition, int columnPosition,
                               const std::string& text);
// Empties every selected cell; false with no selected cell.
bool clearSelectedCells(NGrid::KController& engine, ITableBase& table);
// Every cell of the order, each between double quotes, header row and column included.
std::string tableText(NGrid::KController& engine, ITableBase& table);

} // namespace NOL::GRIDCTRL
