#pragma once

// The table widget every table of the system is built on: the grid widget placed into a foreign parent window,
// joined with the engine's standard property sources and the table's own (the tree row header, the selection-mode
// provider, the auto-fill marker and the table base handler). It adds the two in-cell editors with one font, the
// delayed start of in-cell editing, the keyboard focus, the selected block's text (copy, paste, clear), the whole
// table as text, and the hooks through which a subclass gives cell text and hears mouse clicks.
//
// It builds its sources but registers only the auto-fill marker: a subclass registers the others in its own order.
// It is the ITableBase its handlers and the marker hold.
//
// The delayed edit start: property 32 is the arm flag. startEditTimer runs only when it is set; it clears it and
// starts a widget timer of 1 ms (immediate) or 600 ms. When the timer falls due, 32 is set false (which stops the
// timer through the base handler) and 135 is set to 1, on which the table handler opens the line editor.
//
// Destruction: the editors are released first (an open editor is closed by the grid widget without a report), the
// start-edit timer is stopped, then the sources go, each unregistering itself, then the grid widget and last the
// wrapped parent window.

#include "grid/ITableBase.h"
#include "grid/NOLGridAutoFillMarker.h"
#include "grid/NOLTableBaseHandler.h"
#include "grid/SelectionProvider.h"
#include "grid/TreeVerticalHeader.h"
#include "grid/Wrapper.h"
#include "platform/ngrid/core/GridLines.h"
#include "platform/ngrid/core/Order.h"
#include "platform/ngrid/core/Renderers.h"
#include "platform/ngrid/core/Sizes.h"
#include "platform/ngrid/core/StandardLayers.h"
#include "platform/ngrid/ui/GridWidget.h"
#include "platform/ngrid/ui/SystemColors.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace NGridUi {
class KComboCellEditor;
class KLineCellEditor;
} // namespace NGridUi

namespace NOL::GRIDCTRL {

class CNOLTableBase : public CWrapper,
                      public NGridUi::KGridWidget,
                      public NGridUi::KSystemColors,
                      public NGrid::KStandardLayers,
                      public NGrid::KRowOrder,
                      public NGrid::KColOrder,
                      public NGrid::KSizes,
                      public NGrid::KStandardRenderers,
                      public NOLNGrid::KTreeVerticalHeader,
                      public NGrid::KColumnWidthSynchronizer,
                      public NGrid::KGridLineProvider,
                      public NOLNGrid::KSelectionProvider,
                      public CNOLGridAutoFillMarker,
                      public CNOLTableBaseHandler,
                      public ITableBase {
public:
    explicit CNOLTableBase(HWND parent);
    ~CNOLTableBase() override;

    // The hooks, in their slot order.
    // Does nothing (and answers true): the base keeps no cells.
    bool setCellText(const NGrid::SCellId& cell, const std::string& text) override;
    // 94 of the cell at the positions.
    std::string getCellText(int rowPosition, int columnPosition) override;
    // Every cell between double quotes, cells by tabs, rows by line feeds; the flag is not used.
    virtual std::string getTableText(bool includeHidden);
    // Every fill runs, and nothing follows it.
    bool canAutoFill() override;
    bool onAutoFillDone() override;
    // The base passes every click on: (true, false).
    TMouseResult onRightButtonPress(NGrid::KController& engine, const NGrid::SCellEventId& event,
                                    const NGrid::SCellEventData& data) override;
    TMouseResult onRightButtonRelease(NGrid::KController& engine, const NGrid::SCellEventId& event,
                                      const NGrid::SCellEventData& data) override;
    TMouseResult onLeftButtonPress(NGrid::KController& engine, const NGrid::SCellEventId& event,
                                   const NGrid::SCellEventData& data) override;
    TMouseResult onLeftButtonRelease(NGrid::KController& engine, const NGrid::SCellEventId& event,
                                     const NGrid::SCellEventData& data) override;
    TMouseResult onDoubleClick(NGrid::KController& engine, const NGrid::SCellEventId& event,
                               const NGrid::SCellEventData& data) override;
    bool setEditContext(int handle, int value) override;
    virtual void onRefresh();
    // The numbered names of NOLGridAutoFillMarker.h.
    std::string incrementName(const std::string& text, int delta) override;
    bool splitNumberedName(const std::string& text, std::string& prefix, std::string& suffix, int& number) override;

    // The grid widget's own: the engine's polish, then 114 set with neither argument nor value; the engine's timer
    // handling, then the start-edit timer.
    void polish() override;
    void onTimerEvent(lt::gui::CTimerEvent* event) override;

    // Cells by position.
    NGrid::SCellId getCellId(int rowPosition, int columnPosition);
    NGrid::SCellId getClampedCellId(int rowPosition, int columnPosition);
    NGrid::SCellId getCurrentCell() override;
    // 137 of the point: the viewport there.
    int getViewportAt(int x, int y);

    // The selected block and the clipboard's text (false without a compact selection).
    bool getSelectionBlockText(std::string& text) override;
    bool pasteText(const std::string& text) override;
    std::pair<int, int> pasteBlock(int rowPosition, int columnPosition, const std::string& text);
    bool clearSelectedCells() override;

    // Orders and views.
    void recalcOrder();
    bool recalcOrderIfDirty();
    void refresh();
    void updateViews() override;
    // updateViews where what changed went through a refresh of the table's sources, which can tell what it changed:
    // with the layout kept and no row or column that changed its size, only that is repainted.
    void updateViewsAfterRefresh();

    // In-cell editing.
    bool isEditActive() const { return m_commitPending || m_editing; }
    void setCommitPending(bool pending) { m_commitPending = pending; }
    void getCellEditor(NGrid::TVariant& result, bool combo) override;
    void setEditing(bool editing) override;
    bool isEditing() override { return m_editing; }
    bool acceptEdit() override;
    bool cancelEdit();
    bool startEditTimer(bool immediate, const SEditPosition& position) override;
    void armEditStart() override;
    void stopEditTimer() override;
    void setEditPosition(const SEditPosition& position) override { m_editPosition = position; }
    SEditPosition getEditPosition() override { return m_editPosition; }
    // The running start-edit timer's id, 0 when none runs.
    int editTimer() const { return m_editTimer; }

    // Focus. focusViewport also serves the grid widget when the engine hands the focus back to a viewport.
    void rememberFocusedViewport();
    void focusViewport(int viewport) override;
    lt::gui::CPoint mapToScreen(int viewport, const lt::gui::CPoint& point) override;
    void focusActiveWidget();
    int focusedViewport() const { return m_focusedViewport; }

    // The combo editor's box and the line editor's field.
    void clearComboItems();
    void addComboItem(const std::string& text);
    void setComboText(const std::string& text);
    std::string getComboText();
    // The user chose an item from the dropped list since the text was last set.
    bool isComboEdited();
    void selectAllInLineEdit() override;
    std::string getLineEditText() override;
    void setLineEditText(const std::string& text) override;
    void moveLineEditCaretToEnd() override;
    // On both editors, the line editor first.
    void copyInEditor();
    void pasteInEditor();
    void cutInEditor();
    void deleteInEditor();
    NGridUi::KLineCellEditor& lineEditor() { return *m_lineEditor; }
    NGridUi::KComboCellEditor& comboEditor() { return *m_comboEditor; }

    CNOLGridAutoFillMarker& getAutoFillMarker() override { return *this; }

protected:
    // Rows or columns changed while painting was off: recalcOrderIfDirty recalculates.
    void setOrderDirty() { m_orderDirty = true; }
    // The stamps of what the table's rows and columns (order) and their sizes (sizes) are laid out by, when its
    // sources keep them (none here). A dirty order whose stamp has not moved since the last recalculation is kept,
    // and so is the grid's geometry on updateViews, where only the rows and columns resized since are measured
    // again: the whole-table passes run only when the table's order may have changed.
    struct SLayoutStamps {
        std::uint64_t order = 0;
        std::uint64_t sizes = 0;
    };
    virtual std::optional<SLayoutStamps> layoutStamps() { return std::nullopt; }
    // The heads resized since the size stamp, as handles and whether each is a row; false when that is not known.
    virtual bool resizedSince(std::uint64_t, std::vector<std::pair<int, bool>>&) { return false; }
    // After a refresh that kept the layout and the sizes: repaints what the refresh changed, when the table's
    // sources can tell; here everything.
    virtual void repaintAfterRefresh() { KGridWidget::repaintViews(); }

private:
    void updateViewsKept(bool afterRefresh);

    int m_focusedViewport = NGrid::kInvalidHandle;
    bool m_orderDirty = false;
    // The stamps the order and the geometry were last built at.
    std::optional<std::uint64_t> m_orderStamp;
    std::optional<SLayoutStamps> m_geometryStamps;
    bool m_commitPending = false;
    int m_editTimer = 0;
    SEditPosition m_editPosition;
    bool m_editing = false;
    std::shared_ptr<NGridUi::KComboCellEditor> m_comboEditor;
    std::shared_ptr<NGridUi::KLineCellEditor> m_lineEditor;
    lt::gui::CWidget* m_currentEditorWidget = nullptr;
};

} // namespace NOL::GRIDCTRL
