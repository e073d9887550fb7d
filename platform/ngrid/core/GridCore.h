#pragma once

// The grid's viewports over a fixed four-pane layout (no user split): 0 the corner, 1 the column-header strip, 2 the
// row-header strip, 3 the body; handle = 2 x row pane + column pane. The header column is as wide, and the header
// row as high, as position 0 of its axis when that is the header (0 otherwise); the panes share what the scroll
// bars leave, a bar showing when the body's content exceeds its room. The body scrolls both ways, the column strip
// follows it across, the row strip down; the corner never moves.
//
// The engine's answers it installs: 53 a viewport's size; 54 and 55 a viewport's row and column pane (int 0 or 1);
// 137 the viewport of CPoint(row pane, column pane); 147 whether a cell (grown by its margins) lies wholly inside a
// viewport as shown, on the axes whose part is neither -1 nor -2. Invalid viewports and panes are not answered.
// The engine's actions: 126 repaints cells in a viewport (-1 every viewport showing them; no cells: everything);
// 146 scrolls a viewport, along the axes it scrolls, by the least amount that shows the cell grown by its margins
// (a cell larger than the viewport by its top-left; a -1 or -2 part leaves its axis alone), then repaints what moved
// and tells the host the layout changed. A set of 65 repaints the old and the new current cell (a -1 part: the whole
// row or column). 123 and 124 open and close in-cell editors (Editing.h). A viewport's paint ends with the fill
// handle and the auto-fill marker (AutoFill.h), and the controller's update paints a viewport through the core.

#include "platform/ngrid/core/GridHost.h"
#include "platform/ngrid/core/NGridExport.h"
#include "platform/ngrid/core/Types.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lt::gui {
class CPainter;
class CKeyEvent;
class CMouseEvent;
class CMouseWheelEvent;
} // namespace lt::gui

namespace NGrid {

class KAutoFillMarker;
class KCellEditing;
class KController;
class KPainter;

namespace NViewport {
constexpr int corner = 0;
constexpr int columnHeader = 1;
constexpr int rowHeader = 2;
constexpr int body = 3;
constexpr int count = 4;
} // namespace NViewport

// Paints a grid area (grid coordinates) with the painter, whose origin shows the grid point gridOrigin: fills white
// what lies beyond the last row or column, offers 140 for each cell of the area (rows by position, then columns)
// until a source consumes it, draws each painted cell's right and bottom grid line (of 80: the lower priority of the
// cell's line and its neighbour's wins, the cell's own on a tie), and outlines, 2 pixels wide in black inside them,
// the region of the cells whose 27 is 3.
NOL_NGRID_API void paintGrid(KController& engine, KPainter& painter, const lt::gui::CRect& gridArea,
                             const lt::gui::CPoint& gridOrigin);

class NOL_NGRID_API KGridCore {
public:
    KGridCore(KController& engine, IGridHost& host);
    ~KGridCore();
    KGridCore(const KGridCore&) = delete;
    KGridCore& operator=(const KGridCore&) = delete;

    KController& engine() { return m_engine; }

    // The widget's client size and the room a scroll bar takes across.
    void resize(lt::gui::CSize client, int scrollBarExtent);
    // A viewport's place in the widget (empty for an invalid handle).
    lt::gui::CRect viewportRect(int viewport);
    bool horizontalScrollBarShown();
    bool verticalScrollBarShown();

    // The body's scroll offsets, within 0 and content - room.
    lt::gui::CPoint scrollOffset();
    lt::gui::CPoint maxScrollOffset();
    // Scrolls (clamped); what moved is repainted and the host told.
    void scrollTo(lt::gui::CPoint offset);

    // The grid point at the viewport's top-left.
    lt::gui::CPoint getOrigin(int viewport);
    lt::gui::CPoint grid2viewport(int viewport, lt::gui::CPoint point);
    lt::gui::CPoint viewport2grid(int viewport, lt::gui::CPoint point);
    lt::gui::CRect cell2rect(const SCellId& cell);

    // The layout is fixed: 1, the only value passed, is accepted and others are ignored.
    void setMaxRows(int rows);
    void setMaxColumns(int columns);

    // Off, painting does nothing; back on, everything is repainted.
    void enablePainting(bool enable);
    bool paintingEnabled() const { return m_paintingEnabled; }
    // Drops the cached layout and repaints every viewport.
    void updateViews();
    // Repaints every viewport and keeps the cached layout: for a host that knows its rows, columns and sizes
    // are as they were.
    void repaintViews();
    // The same for a host that also knows which cells changed: the corner is repainted whole, the body only in the
    // cells given, and the header strips only in the header cells of the rows and columns given (the header parts
    // of the handles: (row, -2) and (-2, column)); without a header set a strip is repainted whole.
    void repaintChangedCells(const KCells& body, const KCells* rowHeaders = nullptr,
                             const KCells* columnHeaders = nullptr);
    // Drops the cached layout, lays out again and repaints.
    void contentsChanged();
    void onContentsWidthChanged() { contentsChanged(); }
    void onContentsHeightChanged() { contentsChanged(); }

    // Paints the viewport's visible area within dirty (viewport coordinates) between the host's before and after
    // hooks, clipped to it: the cells, then the fill handle and the auto-fill marker.
    void paintViewport(int viewport, lt::gui::CPainter& painter, const lt::gui::CRect& dirty);
    // Has the host repaint the visible part of each cell (a -1 part: the whole row or column) in the viewport, or
    // in every viewport for -1; null cells: all of it.
    void invalidateCells(int viewport, const KCells* cells);

    // Input from the host (rules in Input.h); points are in the viewport's coordinates.
    void mousePress(int viewport, const lt::gui::CMouseEvent& event);
    void mouseRelease(int viewport, const lt::gui::CMouseEvent& event);
    void mouseDoubleClick(int viewport, const lt::gui::CMouseEvent& event);
    void mouseMove(int viewport, const lt::gui::CMouseEvent& event);
    void mouseLeave(int viewport);
    void wheel(int viewport, const lt::gui::CMouseWheelEvent& event);
    // Offered as 131 for the focused viewport (58); true when a source consumed it.
    bool keyEvent(const lt::gui::CKeyEvent& event);
    // A viewport taking the focus sets 58 when it differs from the value held; focus going elsewhere changes
    // nothing.
    void focusIn(int viewport);
    void focusOut(int viewport);
    // A drop target's events (129 kinds 21 and 23): whether a source accepts the drag; whether one took the drop.
    bool dragEnter(int viewport, lt::gui::CPoint point);
    bool dragMove(int viewport, lt::gui::CPoint point);
    void dragLeave(int viewport);
    bool drop(int viewport, lt::gui::CPoint point);
    // A window message of 1024 and above: a get of 136; a bool answer gives 1 or 0, an int or unsigned its value,
    // anything else 0.
    std::intptr_t userMessage(int viewport, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    // 95 of the cell under the point; empty for no tip.
    std::string toolTipText(int viewport, lt::gui::CPoint point);

private:
    struct SLayout {
        int headerWidth = 0;
        int headerHeight = 0;
        int width = 0; // the body's room
        int height = 0;
        bool horizontalBar = false;
        bool verticalBar = false;
        int maxX = 0;
        int maxY = 0;
    };

    SLayout layout();
    static bool isViewport(int viewport) { return viewport >= 0 && viewport < NViewport::count; }
    lt::gui::CPoint originIn(const SLayout& l, int viewport) const;
    lt::gui::CSize sizeIn(const SLayout& l, int viewport) const;
    void invalidateAll();
    void ensureVisible(const SViewportCell& target);
    bool isVisible(const SViewportCell& target);
    void installAnswers();
    SCellId cellAt(int viewport, lt::gui::CPoint point);
    void offerPointer(int kind, int viewport, lt::gui::CPoint point, const SCellId& cell, int state, int buttons);
    bool offerDrag(int kind, int viewport, lt::gui::CPoint point, const SCellId& cell, SDragAnswer* answer);
    void releaseCapture();
    void followEditor();

    KController& m_engine;
    IGridHost& m_host;
    lt::gui::CSize m_client;
    int m_scrollBarExtent = 0;
    lt::gui::CPoint m_scroll;
    bool m_paintingEnabled = true;

    // Pointer state.
    int m_held = 0; // NMouse button bits
    bool m_captured = false;
    int m_captureViewport = kInvalidHandle;
    int m_pointerViewport = kInvalidHandle;
    SCellId m_lastCell;
    lt::gui::CPoint m_lastPoint;
    // The left press a drag may start from.
    bool m_pressArmed = false;
    bool m_dragOffered = false;
    bool m_swallowLeftRelease = false;
    SCellId m_pressCell;
    lt::gui::CPoint m_pressPoint;
    int m_pressViewport = kInvalidHandle;
    bool m_focusing = false;
    // The current cell (65) as last set, so that its old place is repainted too.
    SCellId m_current;
    std::unique_ptr<KCellEditing> m_editing;
    std::unique_ptr<KAutoFillMarker> m_autoFill;
};

} // namespace NGrid
