#pragma once

// The grid widget: the grid engine shown in a window of the GUI layer. It owns the engine (getEngine) and its grid
// core, and is the core's host: four viewport widgets, its children (0 the corner, 1 the column-header strip, 2 the
// row-header strip, 3 the body), and two scroll bars, placed as the core lays them out. The viewports hand their
// painting, pointer, keys, focus, wheel, tooltip, user messages (1024 and above) and drops to the core; what the core
// asks back (repaints, cursor, focus, capture) goes to them.
//
// Pointer shapes (108): 13 the horizontal size cursor, 14 the vertical one, 17 the arrow, 18 the cross, 19 and 20 the
// pointing hand. The drag distance is the system's SM_CXDRAG, 4 when the system answers 0.
//
// Painting: a viewport paints between onBeforeViewportPaint and onAfterViewportPaint, the second only after a true
// first; with painting off nothing is drawn.
//
// Input: whatever the window hands the core (the viewports' pointer, wheel, keys, focus, tooltips, user messages and
// drops, the scroll bars, a resize) runs between onBeforeInput and onAfterInput, the second only after a true first.
// The core answers input by asking its sources, which read the subclass's data: a subclass whose data another thread
// changes takes its lock there. The input is handed on whatever the first answers. The widget's own area, the box
// between the two scroll bars and what lies beside them, is filled with the button face.
//
// Destruction: an open editor is closed without a report, the viewports let go of the capture and of their drop
// registration, and only then do the viewports, the core and the engine go; nothing raised on the way reaches the
// core. Sources must be gone (or unregistered) before the widget.

#include "gui/Cursor.h"
#include "gui/Widget.h"
#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/GridCore.h"
#include "platform/ngrid/core/GridHost.h"
#include "platform/ngrid/ui/NGridUiExport.h"

#include <array>
#include <memory>

namespace NGridUi {

class KScrollBar;
class KViewport;

class NOL_NGRID_UI_API KGridWidget : public lt::gui::CFrame, private NGrid::IGridHost {
public:
    explicit KGridWidget(lt::gui::CWidget* parent);
    ~KGridWidget() override;

    // The widget's own setCursor stays reachable beside the core's.
    using lt::gui::CFrame::setCursor;

    NGrid::KController& getEngine() { return *m_engine; }
    NGrid::KGridCore& core() { return *m_core; }

    // Kept for the callers; no frame is drawn.
    void setFrameShape(lt::gui::CFrame::Shape shape) { m_frameShape = shape; }
    lt::gui::CFrame::Shape frameShape() const { return m_frameShape; }

    // Lays the viewports out and shows them (once, at the first show).
    void polish() override;
    void onPaintEvent(lt::gui::CPaintEvent* event) override;
    // The widget's own timers: the engine starts none.
    void onTimerEvent(lt::gui::CTimerEvent* event) override;
    void onResizeEvent(lt::gui::CResizeEvent* event) override;
    // A turn of the wheel over the widget's own area scrolls the body.
    void onMouseWheelEvent(lt::gui::CMouseWheelEvent* event) override;

    // Around each viewport's painting; a false answer skips it, and then the second is not called.
    virtual bool onBeforeViewportPaint(int viewport);
    virtual void onAfterViewportPaint(int viewport);
    // Around each input handed to the core; after a false answer the second is not called.
    virtual bool onBeforeInput();
    virtual void onAfterInput();

    void enablePainting(bool enable);
    void updateViews();
    // The same with the cached layout kept (KGridCore::repaintViews).
    void repaintViews();
    // The same, repainted only in the cells that changed (KGridCore::repaintChangedCells).
    void repaintChangedCells(const NGrid::KCells& body, const NGrid::KCells* rowHeaders = nullptr,
                             const NGrid::KCells* columnHeaders = nullptr);
    void setMaxRows(int rows);
    void setMaxColumns(int columns);
    void onContentsWidthChanged();
    void onContentsHeightChanged();

    // The viewport that last took the focus (58), -1 before any.
    int getFocusedViewPort();
    // The viewport's widget; null for another handle.
    lt::gui::CWidget* getViewPort(int viewport) const;
    KScrollBar& horizontalScrollBar() { return *m_horizontal; }
    KScrollBar& verticalScrollBar() { return *m_vertical; }

    lt::gui::CRect cell2rect(const NGrid::SCellId& cell);
    lt::gui::CPoint grid2viewport(int viewport, const lt::gui::CPoint& point);
    lt::gui::CPoint viewport2grid(int viewport, const lt::gui::CPoint& point);
    lt::gui::CPoint getOrigin(int viewport);

    // Paints the whole viewport through its own paint routine at the painter's origin (a pixmap, a printer).
    void paintViewport(int viewport, lt::gui::CPainter& painter);

private:
    friend class KViewport;

    // What the core asks of its host.
    void invalidate(int viewport, const lt::gui::CRect& rectInViewport) override;
    void scrollContents(int viewport, int dx, int dy, const lt::gui::CSize& size) override;
    void layoutChanged() override;
    bool beforeViewportPaint(int viewport) override;
    void afterViewportPaint(int viewport) override;
    void setCursor(NGrid::ECursorShape shape) override;
    void focusViewport(int viewport) override;
    void captureMouse(int viewport) override;
    void releaseMouse() override;
    int dragDistance() override;

    void relayout();
    void scrollStepped(bool vertical, int step);
    void horizontalStepped(int step);
    void verticalStepped(int step);
    void horizontalDragged(int value);
    void verticalDragged(int value);

    lt::gui::CFrame::Shape m_frameShape = lt::gui::CFrame::NoFrame;
    bool m_polished = false;
    std::unique_ptr<NGrid::KController> m_engine;
    std::array<std::unique_ptr<KViewport>, NGrid::NViewport::count> m_viewports;
    std::unique_ptr<KScrollBar> m_horizontal;
    std::unique_ptr<KScrollBar> m_vertical;
    std::unique_ptr<NGrid::KGridCore> m_core;
    // One cursor per shape the engine names; widgets keep cursors by reference.
    lt::gui::CCursor m_sizeHor;
    lt::gui::CCursor m_sizeVer;
    lt::gui::CCursor m_arrow;
    lt::gui::CCursor m_cross;
    lt::gui::CCursor m_hand;
};

} // namespace NGridUi
