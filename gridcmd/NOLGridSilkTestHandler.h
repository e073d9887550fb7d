#pragma once

// The grid's answers to a GUI test tool. The tool sends a grid viewport one of the window messages 1024 to 1037 with
// two integer parameters; the grid's data-command source turns it into a CNOLCmdSilkTestMsg and the executor hands
// it here. The handler reads or changes the grid and answers through the system clipboard as plain text; its result
// is the message's result.
//
// Cells are named by row number and column number: 0 is the header row or header column, k above 0 the k-th row or
// column of the engine's order. The table's counts leave the header out.
//
//   1024 nothing                                      true
//   1025 p1 0: the column count; else the visible descendants of the column head at p1
//   1026 the same for rows                            one integer; false when p1 names no head
//   1027 the cell's rectangle in the message's viewport, after it was scrolled into view there: left;top;right;bottom
//        in the client coordinates of that viewport's window, right and bottom exclusive (as a window rectangle is
//        given), so that the centre of the answer lies inside the cell on screen
//   1028 1 when the cell is selected (a header cell: its head), else 0
//   1029 the cell's text
//   1030 / 1031 expands / collapses the cell's head (not its children), then refreshes; false without a head or when
//        it cannot expand
//   1032 1 always expanded, 0 expandable, -1 neither; false without a head
//   1033 the whole table, header row and column first: fields by TAB, each row ended by CR LF, "?" for a position
//        without a cell or text, a line feed shown as " / " and carriage returns dropped
//   1034 0 when the current cell has a context menu, -1 when not (the clipboard's text is read first)
//   1035 / 1036 shows / hides the pins (expand-child type 4) of a head that offers them; a collapsed head's ordinary
//        children go too; then refreshes; false without a head or when it offers no pins
//   1037 the viewer's tab at index p1 becomes the active one
// Any other code is true without action. A message naming a cell or head that does not exist answers false and
// leaves the clipboard as it was; so does an empty answer (the clipboard takes no empty text).

#include "app/NOLExport.h"
#include "platform/ngrid/core/Types.h"

#include <string>
#include <vector>

namespace NOL::NOLAPP {
class CNOLCmdSilkTestMsg;
}
namespace NOL::NOLVIEWS {
class CNOLGViewCell;
}

namespace NOL::GRIDCTRL {

class CNOLGridAdapter;
class CNOLGridContextMenu;
class CNOLGridCtrl;

class NOL_ENGINE_API CNOLGridSilkTestHandler {
public:
    enum { firstMessage = 1024, lastMessage = 1037 };
    enum enumAxis { AXIS_ROWS = 0, AXIS_COLUMNS = 1 };

    // Nothing is owned; any part may be null (an executor over nothing), and then every message naming a cell or a
    // head answers false.
    CNOLGridSilkTestHandler(CNOLGridCtrl* gridCtrl, CNOLGridContextMenu* contextMenu, CNOLGridAdapter* adapter);

    static bool isSilkTestMessage(unsigned message) { return message >= firstMessage && message <= lastMessage; }

    bool handleTestMessage(const NOLAPP::CNOLCmdSilkTestMsg& command);

    // The answer put on the clipboard; true, also when the clipboard kept what it held (an empty text).
    static bool answerText(const std::string& text);
    // The numbers in decimal joined by ";".
    static bool answerInts(const std::vector<int>& values);
    static bool answerInt(int value);

    // The visible heads below the head on the axis, each below an expanded head or one showing its pins, a hidden
    // head skipped with its subtree; head 0: every visible head of the axis with its own.
    int countVisibleDescendants(int headId, int axis) const;

private:
    // The engine handle of a row or column number; -1 when there is none.
    int handleAt(int number, bool rows) const;
    int count(bool rows) const;
    NGrid::SCellId cellAt(int row, int column) const;
    // The head of a header cell at the numbers; null for a matrix cell, the corner or a missing head.
    NOLVIEWS::CNOLGViewCell* headAt(int row, int column) const;
    int countBelow(const NOLVIEWS::CNOLGViewCell& head) const;

    bool countHeads(int number, bool rows);
    bool answerRectangle(const NOLAPP::CNOLCmdSilkTestMsg& command);
    bool answerSelected(int row, int column);
    bool answerCellText(int row, int column);
    bool changeExpansion(int row, int column, bool expand);
    bool answerExpandState(int row, int column);
    bool answerTableText();
    bool answerContextMenu();
    bool changePins(int row, int column, bool show);
    bool activateViewerTab(int index);

    CNOLGridCtrl* m_grid;
    CNOLGridContextMenu* m_contextMenu;
    CNOLGridAdapter* m_adapter;
};

} // namespace NOL::GRIDCTRL
