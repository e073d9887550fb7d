/*
 * Implements the table base's behaviour. The hooks give passive defaults, and the cell, text and
 * clipboard work is handed to free helpers over the engine. Order and view updates compare the
 * layout stamps of the table's sources, so whole-table recalculation and geometry rebuilds are
 * skipped when nothing that lays the table out has moved. In-cell editing is driven through engine
 * properties: arming, a widget timer whose due event asks the handlers to open the line editor,
 * and edit-end sets that commit or cancel. Keyboard focus goes to the open editor, the remembered
 * viewport or a fallback viewport, in that order.
 */
#include "grid/NOLTableBase.h"

#include "grid/NOLTableStyles.h"
#include "grid/NOLTableText.h"
#include "gui/Event.h"
#include "gui/Font.h"
#include "gui/WinWrapperWidget.h"
#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/Geometry.h"
#include "platform/ngrid/ui/CellEditors.h"

namespace NOL::GRIDCTRL {

using NGrid::SCellId;
using NGrid::TVariant;

namespace {

constexpr int kEditArmed = 32;
constexpr int kPolished = 114;
constexpr int kEditEnd = 124;
constexpr int kStartEdit = 135;
constexpr int kViewportAt = 137;
// Both delays are in milliseconds and are handed to startTimer.
constexpr int kImmediateEditDelay = 1;
constexpr int kSlowEditDelay = 600;

} // namespace

CNOLTableBase::CNOLTableBase(HWND parent)
    : CWrapper(parent), KGridWidget(getWrapper()), KSystemColors(this), KRowOrder(&getEngine()),
      KColOrder(&getEngine()), KTreeVerticalHeader(&getEngine(), this),
      CNOLGridAutoFillMarker(static_cast<ITableBase&>(*this)), CNOLTableBaseHandler(static_cast<ITableBase&>(*this)) {
    setFrameShape(lt::gui::CFrame::NoFrame);
    setAlign(lt::gui::CAlign::All);
    // A single font object is set on both the line editor and the combo editor.
    const lt::gui::CFont editorFont("Tahoma", 8, true);
    m_lineEditor = NGridUi::KLineCellEditor::create(this);
    m_comboEditor = NGridUi::KComboCellEditor::create(this);
    m_lineEditor->lineEdit().setFont(editorFont);
    m_comboEditor->comboBox().setFont(editorFont);
    // Only the dark border style is defined here; the derived table defines the light one.
    defineBorderStyle(kDarkBorderHandle, darkBorderStyle());
    getEngine().registerSource(static_cast<CNOLGridAutoFillMarker*>(this));
}

CNOLTableBase::~CNOLTableBase() {
    // The editors go first: an editor the engine still holds open is closed by the grid widget, which outlives the
    // sources, without a report to them.
    m_currentEditorWidget = nullptr;
    m_lineEditor.reset();
    m_comboEditor.reset();
    // Stopping the timer here means no start-edit event can fall due after the editors are gone.
    stopEditTimer();
}

// ---- Hooks ----

bool CNOLTableBase::setCellText(const SCellId&, const std::string&) {
    // The base handler returns this answer for a cell-text set, so true counts the change as
    // consumed and a running fill goes on.
    return true;
}

std::string CNOLTableBase::getCellText(int rowPosition, int columnPosition) {
    return cellTextAt(getEngine(), rowPosition, columnPosition);
}

std::string CNOLTableBase::getTableText(bool) {
    return tableText(getEngine(), *this);
}

bool CNOLTableBase::canAutoFill() {
    return true;
}

bool CNOLTableBase::onAutoFillDone() {
    return true;
}

TMouseResult CNOLTableBase::onRightButtonPress(NGrid::KController&, const NGrid::SCellEventId&,
                                               const NGrid::SCellEventData&) {
    // A false second member makes the base handler report the click as unconsumed.
    return {true, false};
}

TMouseResult CNOLTableBase::onRightButtonRelease(NGrid::KController&, const NGrid::SCellEventId&,
                                                 const NGrid::SCellEventData&) {
    return {true, false};
}

TMouseResult CNOLTableBase::onLeftButtonPress(NGrid::KController&, const NGrid::SCellEventId&,
                                              const NGrid::SCellEventData&) {
    return {true, false};
}

TMouseResult CNOLTableBase::onLeftButtonRelease(NGrid::KController&, const NGrid::SCellEventId&,
                                                const NGrid::SCellEventData&) {
    return {true, false};
}

TMouseResult CNOLTableBase::onDoubleClick(NGrid::KController&, const NGrid::SCellEventId&,
                                          const NGrid::SCellEventData&) {
    return {true, false};
}

bool CNOLTableBase::setEditContext(int, int) {
    return true;
}

void CNOLTableBase::onRefresh() {}

std::string CNOLTableBase::incrementName(const std::string& text, int delta) {
    return incrementNumberedText(text, delta);
}

bool CNOLTableBase::splitNumberedName(const std::string& text, std::string& prefix, std::string& suffix, int& number) {
    return splitNumberedText(text, prefix, suffix, number);
}

// ---- The grid widget's own ----

void CNOLTableBase::polish() {
    KGridWidget::polish();
    getEngine().setProperty(kPolished, TVariant(), TVariant());
}

void CNOLTableBase::onTimerEvent(lt::gui::CTimerEvent* event) {
    // The widget's own timer handling runs for every event; only after it is the start-edit timer
    // checked.
    KGridWidget::onTimerEvent(event);
    // An id of 0 means no timer is running, so an event can never be matched against a stopped
    // timer.
    if (m_editTimer == 0 || event->timerId() != m_editTimer)
        return;
    // Setting the flag false reaches the base handler, which stops this timer, so the timer fires
    // once. The request to open the editor follows, and it uses the stored edit position.
    getEngine().setProperty(kEditArmed, TVariant(), false);
    getEngine().setProperty(kStartEdit, TVariant(), 1u);
}

// ---- Cells ----

SCellId CNOLTableBase::getCellId(int rowPosition, int columnPosition) {
    return cellIdAt(getEngine(), rowPosition, columnPosition);
}

SCellId CNOLTableBase::getClampedCellId(int rowPosition, int columnPosition) {
    return clampedCellIdAt(getEngine(), rowPosition, columnPosition);
}

SCellId CNOLTableBase::getCurrentCell() {
    return currentCellOf(getEngine());
}

int CNOLTableBase::getViewportAt(int x, int y) {
    // The viewport stays kInvalidHandle when the ask does not fill it.
    int viewport = NGrid::kInvalidHandle;
    NGrid::askAs(getEngine(), kViewportAt, lt::gui::CPoint(x, y), viewport);
    return viewport;
}

bool CNOLTableBase::getSelectionBlockText(std::string& text) {
    return selectionBlockText(getEngine(), *this, text);
}

bool CNOLTableBase::pasteText(const std::string& text) {
    // The namespace qualification reaches the free helper, which the member of the same name would
    // otherwise hide; the same is done for pasteBlock and clearSelectedCells.
    return GRIDCTRL::pasteText(getEngine(), *this, text);
}

std::pair<int, int> CNOLTableBase::pasteBlock(int rowPosition, int columnPosition, const std::string& text) {
    return GRIDCTRL::pasteBlock(getEngine(), *this, rowPosition, columnPosition, text);
}

bool CNOLTableBase::clearSelectedCells() {
    return GRIDCTRL::clearSelectedCells(getEngine(), *this);
}

// ---- Orders and views ----

void CNOLTableBase::recalcOrder() {
    recalcRowOrder();
    recalcColOrder();
    // Read after the walk: the sources' checks on the way belong to the order it made. The recalculation dropped
    // the geometry, which the next use builds from the same state.
    m_geometryStamps = layoutStamps();
    // The stamp is cleared first, so a table without stamps keeps none, and its next dirty check
    // always recalculates.
    m_orderStamp.reset();
    if (m_geometryStamps)
        m_orderStamp = m_geometryStamps->order;
}

bool CNOLTableBase::recalcOrderIfDirty() {
    // Example: the order stamp was 5 at the last recalculation; a stamp still at 5 keeps the order
    // and returns false, while 6 recalculates and returns true. The dirty flag is cleared in both
    // cases.
    if (!m_orderDirty)
        return false;
    m_orderDirty = false;
    const std::optional<SLayoutStamps> stamps = layoutStamps();
    if (stamps && stamps->order == m_orderStamp)
        return false;
    recalcOrder();
    return true;
}

void CNOLTableBase::refresh() {
    // A whole recalculation only when the layout may have changed (always for a table without a layout stamp).
    setOrderDirty();
    recalcOrderIfDirty();
    // The subclass hook runs last, so it sees the views already updated.
    updateViewsAfterRefresh();
    onRefresh();
}

void CNOLTableBase::updateViews() {
    updateViewsKept(false);
}

void CNOLTableBase::updateViewsAfterRefresh() {
    updateViewsKept(true);
}

void CNOLTableBase::updateViewsKept(bool afterRefresh) {
    const std::optional<SLayoutStamps> stamps = layoutStamps();
    // The vector is filled by resizedSince only when the size stamps differ; when they are equal
    // it stays empty.
    std::vector<std::pair<int, bool>> resized;
    // The geometry is kept only when both stamps exist, the order stamp is unchanged, and the
    // sizes are either unchanged or their changes can be listed.
    const bool kept = stamps && m_geometryStamps && stamps->order == m_geometryStamps->order &&
                      (stamps->sizes == m_geometryStamps->sizes || resizedSince(m_geometryStamps->sizes, resized));
    if (!kept) {
        // Otherwise the grid rebuilds its views in full and the new stamps are stored.
        KGridWidget::updateViews();
        m_geometryStamps = stamps;
        return;
    }
    bool moved = false;
    for (const auto& [handle, row] : resized)
        moved = getEngine().geometry().resized(handle, row) || moved;
    m_geometryStamps = stamps;
    // A row or column that changed its size moves every cell after it.
    if (afterRefresh && !moved)
        repaintAfterRefresh();
    else
        KGridWidget::repaintViews();
}

// ---- In-cell editing ----

void CNOLTableBase::getCellEditor(TVariant& result, bool combo) {
    // The widget of the chosen editor is remembered for focusActiveWidget; the table handler
    // always asks for the line editor.
    if (combo) {
        result = NGrid::TCellEditorPtr(m_comboEditor);
        m_currentEditorWidget = &m_comboEditor->comboBox();
    } else {
        result = NGrid::TCellEditorPtr(m_lineEditor);
        m_currentEditorWidget = &m_lineEditor->lineEdit();
    }
}

void CNOLTableBase::setEditing(bool editing) {
    m_editing = editing;
    // Once editing ends, focus falls back to a viewport instead of a closed editor.
    if (!editing)
        m_currentEditorWidget = nullptr;
}

bool CNOLTableBase::acceptEdit() {
    // Only while editing. The edit-end set with accept true leads the base handler to clear
    // m_editing, and the table handler writes the line text into the cell.
    if (!m_editing)
        return false;
    getEngine().setProperty(kEditEnd, TVariant(), NGrid::SEditEndInfo{true, false});
    return true;
}

bool CNOLTableBase::cancelEdit() {
    if (!m_editing)
        return false;
    // With accept false, the table handler writes no text and brings the auto-fill marker back
    // from hiding.
    getEngine().setProperty(kEditEnd, TVariant(), NGrid::SEditEndInfo{false, false});
    return true;
}

bool CNOLTableBase::startEditTimer(bool immediate, const SEditPosition& position) {
    const TVariant armed = getEngine().property(kEditArmed);
    // A flag that is not a bool counts as disarmed, just like false.
    if (!armed.is<bool>() || !armed.get<bool>())
        return false;
    // Disarming stops a timer still running from an earlier start.
    getEngine().setProperty(kEditArmed, TVariant(), false);
    // The new id replaces any earlier one; a due event is matched only against this id.
    m_editTimer = startTimer(immediate ? kImmediateEditDelay : kSlowEditDelay);
    m_editPosition = position;
    return true;
}

void CNOLTableBase::armEditStart() {
    // Setting true only records the flag: the base handler acts on the arm flag only when it
    // becomes false.
    getEngine().setProperty(kEditArmed, TVariant(), true);
}

void CNOLTableBase::stopEditTimer() {
    if (m_editTimer != 0)
        killTimer(m_editTimer);
    m_editTimer = 0;
}

// ---- Focus ----

void CNOLTableBase::rememberFocusedViewport() {
    m_focusedViewport = getFocusedViewPort();
}

void CNOLTableBase::focusViewport(int viewport) {
    // When the viewport has no widget, the invalid handle is remembered instead, so
    // focusActiveWidget does not try that viewport again.
    lt::gui::CWidget* widget = getViewPort(viewport);
    if (widget)
        widget->setFocus();
    m_focusedViewport = widget ? viewport : NGrid::kInvalidHandle;
}

lt::gui::CPoint CNOLTableBase::mapToScreen(int viewport, const lt::gui::CPoint& point) {
    const lt::gui::CWidget* widget = getViewPort(viewport);
    // Without a viewport widget, the point comes back unchanged.
    return widget ? widget->mapToGlobal(point) : point;
}

void CNOLTableBase::focusActiveWidget() {
    // While editing, the editor gets the focus, or nothing does if no editor widget is recorded;
    // the viewports are not tried.
    if (m_editing) {
        if (m_currentEditorWidget)
            m_currentEditorWidget->setFocus();
        return;
    }
    if (m_focusedViewport != NGrid::kInvalidHandle) {
        focusViewport(m_focusedViewport);
        return;
    }
    // The last fallback is the viewport found at the point (0, 1).
    if (const int viewport = getViewportAt(0, 1); viewport != NGrid::kInvalidHandle)
        focusViewport(viewport);
}

// ---- The editors' controls ----

void CNOLTableBase::clearComboItems() {
    m_comboEditor->comboBox().clear();
}

void CNOLTableBase::addComboItem(const std::string& text) {
    m_comboEditor->comboBox().addItem(text);
}

void CNOLTableBase::setComboText(const std::string& text) {
    m_comboEditor->comboBox().setText(text);
}

std::string CNOLTableBase::getComboText() {
    return m_comboEditor->comboBox().currentText();
}

bool CNOLTableBase::isComboEdited() {
    // This reads the combo box's own state, not the table's.
    return m_comboEditor->comboBox().hasChosenItem();
}

void CNOLTableBase::selectAllInLineEdit() {
    m_lineEditor->lineEdit().selectAll(true);
}

std::string CNOLTableBase::getLineEditText() {
    return m_lineEditor->lineEdit().text();
}

void CNOLTableBase::setLineEditText(const std::string& text) {
    m_lineEditor->lineEdit().setText(text);
}

void CNOLTableBase::moveLineEditCaretToEnd() {
    m_lineEditor->lineEdit().moveCursorToEnd();
}

void CNOLTableBase::copyInEditor() {
    // Both editors act whether or not they are open; the same holds for paste, cut and delete.
    m_lineEditor->lineEdit().copy();
    m_comboEditor->comboBox().copy();
}

void CNOLTableBase::pasteInEditor() {
    m_lineEditor->lineEdit().paste();
    m_comboEditor->comboBox().paste();
}

void CNOLTableBase::cutInEditor() {
    m_lineEditor->lineEdit().cut();
    m_comboEditor->comboBox().cut();
}

void CNOLTableBase::deleteInEditor() {
    m_lineEditor->lineEdit().deleteSelection();
    m_comboEditor->comboBox().deleteSelection();
}

} // namespace NOL::GRIDCTRL
