/*
 * Runs one in-cell edit on the grid. startList or startLine resets the state and takes the locks
 * through begin, and a list editor is filled first. open then switches the engine into edit mode,
 * widens the column and takes the busy state. getEditedValue reads the result from the grid
 * control's line or combo editor. cancel or releaseLocksForCommit may free the locks early, and
 * endEdit, the last call, restores width, focus and busy state; m_finished and m_releasedForCommit
 * tell later steps which unlocks already happened.
 */
#include "gridcmd/NOLGridEditSession.h"

#include "app/NOLApp.h"
#include "controller/NOLController.h"
#include "controller/NOLCtrlConfig.h"
#include "grid/NOLGridAdapter.h"
#include "grid/NOLGridCtrl.h"
#include "gui/NativeSystem.h"
#include "platform/mfc/UiServices.h"
#include "views/NOLGViewSettings.h"

#include <algorithm>
#include <utility>

namespace NOL::GRIDCTRL {

using NGrid::SCellId;
using NGrid::TVariant;

namespace {

// Engine property identifiers passed to setProperty and askAs.
constexpr int kEditorMode = 63;
constexpr int kEditArmed = 32;
constexpr int kBeginEdit = 123;
constexpr int kCellText = 94;
constexpr int kColumnWidth = 26;
constexpr int kContentWidth = 96;
// The width of a scroll bar's thumb: the list editor's drop button.
constexpr int kThumbMetric = 10;

// The names of a cell's text, the direction and number left out: the adapter keeps a name's colon ("B:") where the
// direction is hidden, which would be compared and typed on as part of the name.
std::string cellNames(const std::string& text) {
    std::string names = CNOLGridAdapter::formatCellValue(text, true, false, false, false);
    // Removes each colon that ends the text or precedes a space and keeps the others: "B:" becomes
    // "B", "A: x" becomes "A x", "A:B" stays. After an erase the search resumes at the same index,
    // which now holds the next character.
    for (std::string::size_type at = names.find(':'); at != std::string::npos; at = names.find(':', at)) {
        if (at + 1 == names.size() || names[at + 1] == ' ')
            names.erase(at, 1);
        else
            ++at;
    }
    return names;
}

} // namespace

CNOLGridEditSession::CNOLGridEditSession(NGrid::KController* engine, NOLCTRL::CNOLController* controller,
                                         CNOLGridAdapter* adapter, CNOLGridCtrl* gridCtrl)
    : m_engine(engine), m_controller(controller), m_adapter(adapter), m_gridCtrl(gridCtrl) {}

// Gives back the busy state if the session dies holding it; locks are not touched here.
CNOLGridEditSession::~CNOLGridEditSession() {
    releaseBusy();
}

// ---- Starting ----

bool CNOLGridEditSession::startList(const SEditPosition& cell, int kind, const std::vector<std::string>& values) {
    if (!begin(cell, kind))
        return false;
    // Must run before open: widenColumn sizes a list's column from m_widestEntry, which fillList
    // sets.
    fillList(values);
    return open(false);
}

bool CNOLGridEditSession::startLine(const SEditPosition& cell, int kind, bool wholeText, const std::string& text) {
    if (!begin(cell, kind))
        return false;
    m_openingText = text;
    return open(wholeText);
}

bool CNOLGridEditSession::begin(const SEditPosition& cell, int kind) {
    // Zeroed so a previous list's widest entry never sizes this edit's column.
    m_widestEntry = 0;
    m_kind = kind;
    m_active = false;
    m_finished = false;
    m_cell = cell;
    return lockObjects();
}

bool CNOLGridEditSession::open(bool wholeText) {
    const bool list = isListKind(m_kind);
    if (m_engine) {
        // Mode 2 for a list editor or a whole-text line edit, else 1; endEdit sets it back to 0.
        m_engine->setProperty(kEditorMode, TVariant(), list || wholeText ? 2 : 1);
        m_engine->setProperty(kEditArmed, TVariant(), false);
    }
    if (m_gridCtrl)
        m_gridCtrl->ensureVisible(m_cell.viewport, m_cell.cell);
    m_active = true;
    widenColumn();
    // Asked only when not already held; a refused request leaves m_busyHeld false, so releaseBusy
    // frees nothing.
    if (m_gridCtrl && !m_busyHeld)
        m_busyHeld = m_gridCtrl->beginBusy(kBusyEdit);
    // The locks went through a refresh; a widened column moves the cells after it.
    if (m_gridCtrl)
        m_gridCtrl->updateViewsAfterRefresh();
    if (m_engine)
        m_engine->setProperty(kBeginEdit, m_cell.viewport, m_cell.cell);
    if (!list && m_gridCtrl)
        m_gridCtrl->selectAllInLineEdit();
    // Always true: a refused busy state does not stop the edit.
    return true;
}

// ---- Locks ----

bool CNOLGridEditSession::lockObjects() {
    m_locksHeld = false;
    m_releasedForCommit = false;
    // Kinds that lock nothing succeed with no locks and no refresh.
    if (!locksObjects(m_kind))
        return true;
    m_firstLocked = {};
    m_secondLocked = {};
    if (!m_controller || !m_adapter)
        return false;
    // A header cell locks one object; any other cell locks the two objects that meet in it.
    if (m_cell.cell.isHeader()) {
        m_adapter->getHeaderUIDAt(m_firstLocked, m_cell.cell);
        if (!m_controller->lockObject(m_firstLocked))
            return false;
    } else {
        m_adapter->getCellUIDs(m_cell.cell, m_firstLocked, m_secondLocked);
        if (!m_controller->lockObject(m_firstLocked))
            return false;
        // The first lock is undone when the second fails, so a failed lockObjects holds nothing.
        if (!m_controller->lockObject(m_secondLocked)) {
            m_controller->unlockObject(m_firstLocked);
            return false;
        }
    }
    m_locksHeld = true;
    m_controller->RefreshData();
    return true;
}

bool CNOLGridEditSession::releaseLocks() {
    // Objects deleted during the edit are skipped. A failed first unlock leaves the second still
    // locked; callers have checked the controller and adapter.
    if (m_adapter->objectExists(m_firstLocked) && !m_controller->unlockObject(m_firstLocked))
        return false;
    if (!m_cell.cell.isHeader() && m_adapter->objectExists(m_secondLocked) &&
        !m_controller->unlockObject(m_secondLocked))
        return false;
    m_locksHeld = false;
    return true;
}

bool CNOLGridEditSession::unlockObjects() {
    if (!locksObjects(m_kind))
        return true;
    // The commit's refresh already showed the unlock.
    if (std::exchange(m_releasedForCommit, false))
        return true;
    if (!m_controller || !m_adapter)
        return false;
    if (!releaseLocks())
        return false;
    m_controller->RefreshData();
    return true;
}

void CNOLGridEditSession::releaseLocksForCommit() {
    // Acts only between deactivate and endEdit of an edit that holds locks. The result of
    // releaseLocks is ignored, and the flag then makes unlockObjects skip its unlock and refresh.
    if (m_active || m_finished || !m_locksHeld || !locksObjects(m_kind) || !m_controller || !m_adapter)
        return;
    releaseLocks();
    m_locksHeld = false;
    m_releasedForCommit = true;
}

// ---- The list ----

void CNOLGridEditSession::fillList(const std::vector<std::string>& values) {
    if (!m_gridCtrl || !m_engine)
        return;
    m_gridCtrl->clearComboItems();
    std::string text;
    NGrid::askAs(*m_engine, kCellText, m_cell.cell, text);
    const std::string current = cellNames(text);
    const CTextWidthMeter meter(*m_engine);
    bool showDirection = false;
    bool showNumber = false;
    if (const NOLVIEWS::CNOLGView* view = m_gridCtrl->getView()) {
        const NOLVIEWS::CNOLGViewSettings& settings = const_cast<NOLVIEWS::CNOLGView*>(view)->getSettings();
        showDirection = settings.isPinsDropDownListShowDirection();
        showNumber = settings.isPinsDropDownListShowPinNumber();
    }
    for (const std::string& value : values) {
        // Filter lists keep every value; other lists drop the entry whose names equal what the
        // cell already holds.
        if (m_kind != kindFilterList && cellNames(value) == current)
            continue;
        const std::string shown = CNOLGridAdapter::formatCellValue(value, true, showDirection, showNumber, true);
        m_widestEntry = std::max(m_widestEntry, static_cast<int>(meter.measure(shown)));
        m_gridCtrl->addComboItem(shown);
    }
    // The combo opens on the cell's current names, which also become the opening text that
    // getEditedValue may prepend.
    m_gridCtrl->setComboText(current);
    m_openingText = current;
}

// ---- Column width ----

int CNOLGridEditSession::columnWidth(int column) const {
    unsigned width = 0;
    if (m_engine)
        NGrid::askAs(*m_engine, kColumnWidth, column, width);
    // 0 when there is no engine.
    return static_cast<int>(width);
}

void CNOLGridEditSession::setColumnWidth(int column, int width) {
    if (m_engine)
        m_engine->setProperty(kColumnWidth, column, static_cast<unsigned>(width));
}

void CNOLGridEditSession::widenColumn() {
    m_columnWidened = false;
    const int column = m_cell.cell.col;
    if (column == NGrid::kHeaderHandle)
        return;
    m_savedWidth = columnWidth(column);
    const int wanted =
        isListKind(m_kind) ? m_widestEntry + lt::gui::native::systemMetric(kThumbMetric) + 8 : kLineEditorWidth;
    // Only widens, never narrows. With a saved width of 50, a widest entry of 70 and a metric of
    // 17, wanted is 95, so the column becomes 95 and m_columnWidened is set; a saved width of 120
    // stays.
    const int width = std::max(wanted, m_savedWidth);
    if (width != m_savedWidth) {
        m_columnWidened = true;
        setColumnWidth(column, width);
    }
}

// ---- The value and the end ----

std::string CNOLGridEditSession::getEditedValue() {
    if (!m_gridCtrl)
        return {};
    if (isLineEditor())
        return m_gridCtrl->getLineEditText();
    std::string value = m_gridCtrl->getComboText();
    // Text from the first " : " on is cut, so "A : B" gives "A".
    const std::string::size_type cut = value.find(" : ");
    if (cut != std::string::npos)
        value.erase(cut);
    // For kind 5 with an edited combo the result joins the opening text: "A" and "B" give "A B".
    if (m_kind == kindValueList && m_gridCtrl->isComboEdited())
        return m_openingText + " " + value;
    return value;
}

bool CNOLGridEditSession::cancel() {
    // A failed unlock returns false and leaves the edit as it was.
    if (!unlockObjects())
        return false;
    m_active = false;
    // Tells endEdit the locks are already released.
    m_finished = true;
    if (m_previousFocus.viewport != NGrid::kInvalidHandle)
        m_cell = m_previousFocus;
    return true;
}

void CNOLGridEditSession::endEdit() {
    if (m_controller)
        m_controller->getConfig().setValueIndex(0);
    if (m_engine)
        m_engine->setProperty(kEditorMode, TVariant(), 0);
    // A cancelled edit skips the unlock and the checks for vanished heads.
    if (!m_finished) {
        unlockObjects();
        const SCellId& cell = m_cell.cell;
        const bool columnKnown = m_adapter && m_adapter->getHead(cell.col) != nullptr;
        const bool rowKnown = m_adapter && m_adapter->getHead(cell.row) != nullptr;
        if (!cell.isHeader()) {
            // If the cell's row or column vanished, only the busy state is released; width and
            // focus are left alone.
            if (!columnKnown || !rowKnown) {
                releaseBusy();
                return;
            }
        } else {
            // If a header cell's row and column both vanished, focus goes back to the previous
            // cell.
            if (!columnKnown && !rowKnown) {
                if (m_previousFocus.viewport != NGrid::kInvalidHandle)
                    m_cell = m_previousFocus;
                if (m_gridCtrl)
                    m_gridCtrl->setFocusCell(SFocusCell{m_cell.viewport, m_cell.cell});
                releaseBusy();
                return;
            }
            const NOLVIEWS::CNOLGView* view = m_gridCtrl ? m_gridCtrl->getView() : nullptr;
            // With auto-fit, a plain header edit restores to at least the content width, so a
            // renamed head still fits.
            if (m_kind == kindPlain && cell.col != NGrid::kHeaderHandle && view && view->isAutoFit()) {
                m_columnWidened = true;
                unsigned content = 0;
                if (m_engine)
                    NGrid::askAs(*m_engine, kContentWidth, cell.col, content);
                m_savedWidth = std::max(m_savedWidth, static_cast<int>(content));
            }
        }
    }
    // Kinds 1 to 4 keep a widened column.
    if (m_columnWidened && restoresWidth(m_kind))
        setColumnWidth(m_cell.cell.col, m_savedWidth);
    if (m_gridCtrl)
        m_gridCtrl->setFocusCell(SFocusCell{m_previousFocus.viewport, SCellId()});
    releaseBusy();
}

void CNOLGridEditSession::releaseBusy() {
    if (!m_busyHeld)
        return;
    // Cleared before the release, so a second call does nothing.
    m_busyHeld = false;
    if (NOLAPP::CNOLApp::exists())
        NOLAPP::CNOLApp::instance()->dataBusyRelease();
}

bool CNOLGridEditSession::setEditText(const std::string& text) {
    // List editors refuse; a missing grid control also fails.
    if (!isLineEditor() || !m_gridCtrl)
        return false;
    m_gridCtrl->setLineEditText(text);
    m_gridCtrl->moveLineEditCaretToEnd();
    return true;
}

void CNOLGridEditSession::showWaitCursor() {
    Mfc::uiServices().showWaitCursor();
}

void CNOLGridEditSession::showArrowCursor() {
    Mfc::uiServices().showArrowCursor();
}

} // namespace NOL::GRIDCTRL
