#pragma once

// The grid control: the table widget that shows one block sheet of a block window as a connectivity matrix (signal
// heads on one axis, instance heads on the other, matrix cells where they cross). It owns no design data: the sheet
// bound to it gives the adapter, the view and the command executor. It adds its own property sources to the table
// widget's, keeps the selection model, brackets its painting with the data-busy lock, answers the table's mouse and
// auto-fill hooks, and offers the operations through which the executor, the in-cell editing and the block window
// drive selection, focus, the current cell and column widths.
//
// Busy bracket: every painting of a viewport takes the engine's data-busy lock before it starts; a refused request
// skips that viewport (the widget then does not call onAfterViewportPaint), so every release of painting follows a
// granted request. After shutdown nothing is requested, released or painted.
//
// Input bracket: every input the window hands the grid engine (pointer, wheel, keys, focus, the scroll bars, a
// resize, the widget's timers) holds the engine's data-busy lock while it is answered, as painting does: a click
// that sorts, a selection by mouse, a drag or a scroll reads and changes the view, which the notification thread
// rebuilds when another client's changes arrive. Input is answered also when the request is refused (closing, no
// project); a granted request is given back even when the input shut the grid down.
//
// Destruction: 32 is set false first (the engine forgets a pending edit start), then the selection timer is stopped
// and the implementation goes with its sources (markers, data-command, selection handler), each unregistering itself,
// then the layout source, the update marker, the column header and the table widget.

// The view (and with it the data layer) before the window system's headers, whose SEVERITY_ERROR macro its error
// header would meet.
#include "views/NOLGView.h"

#include "app/NOLExport.h"
#include "grid/MulticolorHorizontalHeader.h"
#include "grid/NOLGridLayoutHandler.h"
#include "grid/NOLGridUpdateMarkerHandler.h"
#include "grid/NOLTableBase.h"
#include "model/NOLObjectUID.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace NOL {
class ISheetInfo;
}

namespace NOL::NOLVIEWS {
class CNOLGViewCell;
class CNOLGViewCellID;
} // namespace NOL::NOLVIEWS

namespace NGrid {
class IFont;
class IRenderer;
} // namespace NGrid

namespace NOL::GRIDCTRL {

class CNOLGridExecutor;
class CNOLGridMarkersHandler;
class CNOLSelectionHandler;

// A viewport and a cell in it.
struct SFocusCell {
    int viewport = NGrid::kInvalidHandle;
    NGrid::SCellId cell;
};

// Measures head names as the header draws them: the engine's renderer (150 asked with 10 x 10) and "Tahoma" 8 bold.
class NOL_ENGINE_API CTextWidthMeter {
public:
    explicit CTextWidthMeter(NGrid::KController& engine);
    // The text's width plus 4, and at least 20.
    unsigned measure(const std::string& text) const;

private:
    std::shared_ptr<const NGrid::IRenderer> m_renderer;
    std::shared_ptr<NGrid::IFont> m_font;
};

// Visits the shown heads of one axis, depth first; a hidden head is skipped with its subtree.
class CNOLWalker {
public:
    CNOLWalker(const NOLVIEWS::CNOLGView& view, const NGrid::SCellId& cell) : m_view(view), m_cell(cell) {}
    virtual ~CNOLWalker() = default;
    CNOLWalker(const CNOLWalker&) = delete;
    CNOLWalker& operator=(const CNOLWalker&) = delete;

    virtual void visit(const NOLVIEWS::CNOLGViewCell& head) = 0;
    // Walks the row heads (rows) or the column heads.
    void walk(bool rows);

protected:
    const NOLVIEWS::CNOLGView& m_view;
    NGrid::SCellId m_cell;
};

// The texts of the shown row heads at a cell's column: the names for the header column, else the matrix values;
// empty texts are left out.
class CNOLWalkerValues : public CNOLWalker {
public:
    using CNOLWalker::CNOLWalker;
    void visit(const NOLVIEWS::CNOLGViewCell& head) override;
    std::vector<std::string> values;
};

// The definitions of the shown column heads that are instances.
class CNOLWalkerDefs : public CNOLWalker {
public:
    using CNOLWalker::CNOLWalker;
    void visit(const NOLVIEWS::CNOLGViewCell& head) override;
    std::set<NOLDATALAYER::CNOLObjectUID> definitions;
};

class NOL_ENGINE_API CNOLGridCtrl : public CNOLTableBase,
                                    public NOLNGrid::KMulticolorHorizontalHeader,
                                    public CNOLGridUpdateMarkerHandler,
                                    public CNOLGridLayoutHandler,
                                    public NOLVIEWS::CNOLViewObserver {
public:
    class Impl;

    static constexpr int kBusyPaint = 3;
    static constexpr int kBusyViewport = 4;
    static constexpr int kBusyCellText = 5;
    static constexpr int kBusyPostedRefresh = 6;
    static constexpr int kBusyInput = 7;
    static constexpr unsigned kHeaderWidth = 135;
    static constexpr unsigned kHeaderHeight = 60;
    static constexpr int kSelectionDelay = 100;

    CNOLGridCtrl(HWND parent, bool viewer);
    ~CNOLGridCtrl() override;

    // Binding.
    void setSheet(ISheetInfo* sheet);
    ISheetInfo* getSheet() const;
    bool hasSheet() const { return getSheet() != nullptr; }
    bool isViewer() const;
    // The sheet's view and executor; null without a sheet.
    NOLVIEWS::CNOLGView* getView() const;
    CNOLGridExecutor* getExecutor() const;
    CNOLSelectionHandler* getSelectionHandler() const;
    void setDataLocked(bool locked);
    bool isDataLocked() const;
    // Only the first call acts: closing, painting off, an open in-cell edit ended without keeping it.
    void shutdown();
    bool isClosing() const { return m_closing; }
    void setActive(bool active, bool registerReplaceSymbol);
    // The header column's width and the header row's height.
    std::pair<unsigned, unsigned> getHeaderSize() const;
    void setHeaderSize(unsigned width, unsigned height);
    // The running selection timer's id, 0 when none runs.
    int selectionTimer() const;

    // The cell under the mouse, as the markers saw it enter, and its viewport; invalid when none.
    const SFocusCell& getHoverCell() const;
    void setHoverCell(const SFocusCell& hover);
    CNOLGridMarkersHandler* getMarkersHandler() const;

    // Busy bracket over the engine's data-busy lock; false while closing.
    bool beginBusy(int reason);
    bool endBusy();

    // Current cell, focus and selection.
    static NGrid::SCellId toCellId(const NOLVIEWS::CNOLGViewCellID& id);
    static NOLVIEWS::CNOLGViewCellID toViewCellId(const NGrid::SCellId& cell);
    void setCurrentCell(const NGrid::SCellId& cell);
    void ensureVisible(int viewport, const NGrid::SCellId& cell);
    void setFocusCell(const SFocusCell& focus);
    bool getFocusCell(SFocusCell& focus);
    void resolveCell(int& viewportOut, int viewportIn, bool instanceAxis);
    bool normalizeCell(SFocusCell& focus);
    void getFirstVisibleCell(int& viewportOut, bool instanceAxis);
    bool selectCell(const NGrid::SCellId& cell);
    bool selectHeads(const std::vector<int>& heads, bool instances, bool scroll);
    void scrollToCurrent();
    void showSelection();
    void ensureVisibleIfShown(int viewport, const NGrid::SCellId& cell);
    void updateSelectionMode();
    bool isCellSelected(const NGrid::SCellId& cell);

    // Values and definitions of the shown heads.
    bool collectValues(const NGrid::SCellId& cell, std::vector<std::string>& values);
    void collectDefinitions(std::set<NOLDATALAYER::CNOLObjectUID>& definitions);

    // Widens the column of the head to its name; never narrows.
    void fitColumnToName(int headId);

    // The engine's properties the grid's classes use.
    int getRowPosition(int row);
    NGrid::SCellId getCellAtPoint(const lt::gui::CPoint& point);
    int getFocusedViewport();
    bool getCompactSelection(NGrid::SCompactSelectionInfo& info);
    NGrid::SCellId getEngineCurrentCell();
    void setEngineCurrentCell(const NGrid::SCellId& cell);
    void setEngineAnchorCell(const NGrid::SCellId& cell);
    bool isRowHidden(int row);
    bool isColumnHidden(int column);
    void endCellEdit(bool accept, bool moveOn);
    void sendCellEvent(const NGrid::SCellEventId& event, const NGrid::SCellEventData& data);
    void sendKeyEvent(const NGrid::SKeyEventData& key);
    void ensureCellVisible(int viewport, const NGrid::SCellId& cell);
    std::shared_ptr<const NGrid::IRenderer> getRenderer(const lt::gui::CSize& size);
    void setEditStartArmed(bool armed);

    // The table widget's hooks.
    // False when the busy state or the design refused the text; inside a fill the refusal marks the fill failed.
    bool setCellText(const NGrid::SCellId& cell, const std::string& text) override;
    std::string getTableText(bool includeHidden) override;
    bool canAutoFill() override;
    bool onAutoFillDone() override;
    TMouseResult onRightButtonPress(NGrid::KController& engine, const NGrid::SCellEventId& event,
                                    const NGrid::SCellEventData& data) override;
    TMouseResult onRightButtonRelease(NGrid::KController& engine, const NGrid::SCellEventId& event,
                                      const NGrid::SCellEventData& data) override;
    TMouseResult onLeftButtonRelease(NGrid::KController& engine, const NGrid::SCellEventId& event,
                                     const NGrid::SCellEventData& data) override;
    TMouseResult onDoubleClick(NGrid::KController& engine, const NGrid::SCellEventId& event,
                               const NGrid::SCellEventData& data) override;
    void onRefresh() override;

    // The grid widget's.
    void onPaintEvent(lt::gui::CPaintEvent* event) override;
    bool onBeforeViewportPaint(int viewport) override;
    void onAfterViewportPaint(int viewport) override;
    bool onBeforeInput() override;
    void onAfterInput() override;
    void onTimerEvent(lt::gui::CTimerEvent* event) override;

    // The sizes': from the heads' graph attributes.
    unsigned getRowHeight(int row) override;
    unsigned getColWidth(int column) override;

    // The view's: the matrix was refreshed. On another thread than the window's, the refresh is posted to the
    // window (kViewRefreshedMessage) and applied there.
    void onViewRefreshed(NOLVIEWS::CNOLGView* view) override;
    void onUserEvent(lt::gui::CUserEvent* event) override;
    // The user message (offset from WM_USER) that brings a refresh of the view to the window's thread.
    static constexpr int kViewRefreshedMessage = 0x300;
    // How many refreshes posted from another thread the window has applied: one who changed the design watches it
    // move to know that the database's report of the change, applied on the notification thread, reached the grid.
    std::uint64_t postedRefreshesApplied() const;
    // Applies at once, on the window's thread, a refresh posted from another thread and not yet served: the
    // notification thread drops heads from the view and only the refresh drops them from the selection, so what
    // reads the selection (a command) serves it first. Its message, served later, finds nothing to do. False when
    // none was pending (or on another thread).
    bool servePostedRefresh();

protected:
    // The sheet's view's layout and size stamps: its rows, columns and their sizes are laid out from the view alone.
    std::optional<SLayoutStamps> layoutStamps() override;
    bool resizedSince(std::uint64_t stamp, std::vector<std::pair<int, bool>>& resized) override;
    // The body repainted in the cells whose look the refresh changed: each cell the view dropped from its cell cache
    // since the last repaint is built again and compared with what it was.
    void repaintAfterRefresh() override;

private:
    void initSources();
    std::string editorTableText();
    std::string viewerTableText();
    void clampCurrentCell();
    void applyViewRefresh();
    // The timers' work, inside the input bracket.
    void onSheetTimer(lt::gui::CTimerEvent* event);
    bool orientationIsInstances();
    int viewportAt(int rowPane, int columnPane);
    std::pair<bool, bool> viewportPanes(int viewport);

    bool m_closing = false;
    std::unique_ptr<Impl> m_impl;
};

} // namespace NOL::GRIDCTRL
