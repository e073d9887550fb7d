/*
 * Answers position and selection questions by asking the engine for properties with askAs, and
 * moves tab-and-line-break text between the table and the selection through the table's
 * getCellText and setCellText. Positions become cells through cellIdAt, which every paste and
 * clear uses before it writes a cell. selectedPositions is the shared start of the selection
 * operations: it yields the engine's compact selection as positions, and selectionBlockText,
 * pasteText and clearSelectedCells each stop with false when it does.
 */
#include "grid/NOLTableText.h"

#include "grid/ITableBase.h"
#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/Interfaces.h"
#include "platform/ngrid/core/PropertyCodes.h"

#include <algorithm>
#include <limits>

namespace NOL::GRIDCTRL {

using NGrid::KController;
namespace NCode = NGrid::NCode;
using NGrid::SCellId;
using NGrid::TVariant;

namespace {

constexpr int kCellText = 94;

// The number of rows or columns (48, 49), as positions count them.
int countOf(KController& engine, int code) {
    // Starts at zero, so a count the engine does not answer reads as an empty axis.
    unsigned count = 0;
    NGrid::askAs(engine, code, TVariant(), count);
    // An unsigned count above the int range would turn negative when cast, so it is capped at the
    // int maximum instead.
    return static_cast<int>(std::min<unsigned>(count, std::numeric_limits<int>::max()));
}

} // namespace

SCellId cellIdAt(KController& engine, int rowPosition, int columnPosition) {
    SCellId cell;
    NGrid::askAs(engine, NCode::rowAt, rowPosition, cell.row);
    NGrid::askAs(engine, NCode::columnAt, columnPosition, cell.col);
    return cell;
}

SCellId clampedCellIdAt(KController& engine, int rowPosition, int columnPosition) {
    // Only the upper end is clamped: with 5 rows, row position 7 becomes 4, while a negative
    // position passes through unchanged. With no rows at all the position becomes -1.
    const SCellId cell = cellIdAt(engine, std::min(rowPosition, countOf(engine, NCode::rowCount) - 1),
                                  std::min(columnPosition, countOf(engine, NCode::columnCount) - 1));
    return cell.isCorner() ? SCellId() : cell;
}

SCellId currentCellOf(KController& engine) {
    // The engine holds the current cell: a get that no source answers still gives it.
    const TVariant held = engine.property(NCode::currentCell);
    // An answer of any other type gives a default-constructed cell.
    SCellId cell = held.is<SCellId>() ? held.get<SCellId>() : SCellId();
    if (cell.row == NGrid::kInvalidHandle)
        cell.row = NGrid::kHeaderHandle;
    if (cell.col == NGrid::kInvalidHandle)
        cell.col = NGrid::kHeaderHandle;
    return cell;
}

std::string cellTextAt(KController& engine, int rowPosition, int columnPosition) {
    std::string text;
    NGrid::askAs(engine, kCellText, cellIdAt(engine, rowPosition, columnPosition), text);
    return text;
}

bool selectedPositions(KController& engine, NGrid::TPositionSet& positions) {
    NGrid::ISelection* selection = nullptr;
    if (!NGrid::askAs(engine, NCode::selection, TVariant(), selection) || !selection)
        return false;
    // Cleared first so the caller never sees positions from an earlier call. An empty answer also
    // counts as failure.
    positions.clear();
    return selection->getCompactSelection(engine, positions) && !positions.empty();
}

bool selectionBlockText(KController& engine, ITableBase& table, std::string& text) {
    NGrid::TPositionSet positions;
    if (!selectedPositions(engine, positions))
        return false;
    // The bounds start from the first position and widen over all the others: positions (2,3) and
    // (4,1) give rows 2 to 4 and columns 1 to 3, a 3 by 3 block.
    int top = positions.begin()->first, bottom = top;
    int left = positions.begin()->second, right = left;
    for (const auto& [row, column] : positions) {
        top = std::min(top, row);
        bottom = std::max(bottom, row);
        left = std::min(left, column);
        right = std::max(right, column);
    }
    std::string block;
    for (int row = top; row <= bottom; ++row) {
        if (row != top)
            block += '\n';
        for (int column = left; column <= right; ++column) {
            if (column != left)
                block += '\t';
            // Read through the table by position, so unselected cells inside the rectangle are
            // copied too.
            block += table.getCellText(row, column);
        }
    }
    // The output is written only on success; on false the caller's text is left as it was.
    text = std::move(block);
    return true;
}

std::pair<int, int> pasteBlock(KController& engine, ITableBase& table, int rowPosition, int columnPosition,
                               const std::string& text) {
    int row = rowPosition;
    int column = columnPosition;
    // Starts at the top-left, so a text with no separator reports that corner.
    std::pair<int, int> reached(row, column);
    auto write = [&](std::string::size_type from, std::string::size_type to) {
        const SCellId cell = cellIdAt(engine, row, column);
        // Widened before the validity check, so pieces dropped outside the table still count
        // toward the reach.
        reached = {std::max(reached.first, row), std::max(reached.second, column)};
        if (cell.isValid())
            table.setCellText(cell, text.substr(from, to - from));
    };
    std::string::size_type start = 0;
    // Pasting the text a, TAB, b, LF, c at (1,1) writes a to (1,1), b to (1,2) and c to (2,1), and
    // answers (2,2).
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\t' && c != '\r' && c != '\n')
            continue;
        write(start, i);
        // A carriage return takes the line feed after it as part of the same break; a lone one is a break of its
        // own, so the character after it stays the next cell's.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
        if (c == '\t') {
            ++column;
        } else {
            ++row;
            column = columnPosition;
        }
    }
    // Text copied from elsewhere often ends with a line break: no row follows it, and writing the empty rest would
    // clear the cell below the block.
    const bool endsWithBreak = !text.empty() && (text.back() == '\n' || text.back() == '\r');
    // An empty text has no trailing break, so it writes an empty piece and clears the top-left
    // cell.
    if (!endsWithBreak)
        write(start, text.size());
    return reached;
}

bool pasteText(KController& engine, ITableBase& table, const std::string& text) {
    NGrid::TPositionSet positions;
    if (!selectedPositions(engine, positions))
        return false;
    // Starts below every position, so the first selected position always pastes.
    std::pair<int, int> reached(-1, -1);
    for (const auto& [row, column] : positions) {
        // Only the reach of the latest paste is compared. With positions (1,1), (1,2) and (3,1)
        // and a one-row paste reaching (1,2), the position (1,2) is skipped but (3,1) pastes
        // again.
        if (row <= reached.first && column <= reached.second)
            continue;
        reached = pasteBlock(engine, table, row, column, text);
    }
    return true;
}

bool clearSelectedCells(KController& engine, ITableBase& table) {
    NGrid::TPositionSet positions;
    if (!selectedPositions(engine, positions))
        return false;
    for (const auto& [row, column] : positions)
        if (const SCellId cell = cellIdAt(engine, row, column); cell.isValid())
            table.setCellText(cell, std::string());
    return true;
}

std::string tableText(KController& engine, ITableBase& table) {
    const int rows = countOf(engine, NCode::rowCount);
    const int columns = countOf(engine, NCode::columnCount);
    std::string text;
    for (int row = 0; row < rows; ++row) {
        if (row != 0)
            text += '\n';
        for (int column = 0; column < columns; ++column) {
            if (column != 0)
                text += '\t';
            text += '"' + table.getCellText(row, column) + '"';
        }
    }
    return text;
}

} // namespace NOL::GRIDCTRL
