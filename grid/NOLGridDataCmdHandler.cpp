// The view (and with it the data layer) before the window system's headers, whose SEVERITY_ERROR macro its error
// header would meet.
#include "views/NOLGView.h"

#include "grid/NOLGridDataCmdHandler.h"

#include "app/NOLCommands.h"
#include "datastore/NOLData.h"
#include "grid/NOLGridAdapter.h"
#include "grid/NOLGridCellInfo.h"
#include "grid/NOLGridCtrl.h"
#include "grid/SheetInfo.h"
#include "gridcmd/NOLGridEditSession.h"
#include "gridcmd/NOLGridExecutor.h"
#include "gridcmd/NOLGridSilkTestHandler.h"
#include "gui/NativeSystem.h"
#include "model/NOLDsgnPort.h"
#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/Convert.h"
#include "views/NOLGViewCell.h"
#include "views/NOLGViewFilter.h"

#include <vector>

namespace NOL::GRIDCTRL {

using NGrid::SCellId;
using NGrid::TVariant;
using NOLVIEWS::CNOLGView;
using NOLVIEWS::CNOLGViewCell;
using NOLVIEWS::CNOLGViewCellID;

namespace {

// H is the engine's header handle: a resize with it sets the widget's header band rather than a
// view head, and in editEnd a header cell on this row is not fitted to its name.
constexpr int H = NGrid::kHeaderHandle;

namespace code {
// Property codes exchanged with the engine; provides claims every code here except editArmed,
// cellAtPoint, focusedViewport and currentCell, which this file only sends to or asks of the
// engine.
constexpr int rowHeight = 25;
constexpr int columnWidth = 26;
constexpr int editArmed = 32;
constexpr int rowBehaviour = 34;
constexpr int columnBehaviour = 35;
constexpr int cellAtPoint = 52;
constexpr int focusedViewport = 58;
constexpr int currentCell = 65;
constexpr int cellText = 94;
constexpr int cellEditor = 106;
constexpr int rowResizeStart = 119;
constexpr int columnResizeStart = 120;
constexpr int rowResized = 121;
constexpr int columnResized = 122;
constexpr int editEnd = 124;
constexpr int drag = 129;
constexpr int commitPhase = 130;
constexpr int key = 131;
constexpr int autofitColumn = 133;
constexpr int autofitRow = 134;
constexpr int startEdit = 135;
constexpr int userCommand = 136;
constexpr int render = 140;
constexpr int expandRow = 141;
constexpr int expandColumn = 142;
constexpr int pinsRow = 143;
constexpr int pinsColumn = 144;
} // namespace code

// Kinds carried in SCellEventId::kind, matched in the drag case of setProperty; any other kind is
// declined.
constexpr int kDragStart = 19;
constexpr int kDragOver = 21;
constexpr int kDragDrop = 23;
// The engine passes a window's user message as its offset from the first one.
constexpr unsigned kFirstUserMessage = 1024;
// Message offsets the host sends for a drag over a cell and for a drop onto it; userCommand
// compares them with the raw data.message, before kFirstUserMessage is added.
constexpr unsigned kHostDragOver = 107;
constexpr unsigned kHostDrop = 108;

// A typed character: a code from 32 to 4095. Injected keys carry -1 and type nothing.
bool isTypedCharacter(int character) {
    return character >= NGrid::NKey::space && character < 4096;
}

} // namespace

// State behind the handler. The widget is borrowed, and the executor, edit session, view and
// adapter are fetched from it on each call, so each may be null and every caller checks it. The
// two start sizes hold a row height and a column width from the start of a resize until the
// matching resized event, when they are passed to the executor as the old size; both stay zero
// until a resize first starts.
struct CNOLGridDataCmdHandler::Impl {
    CNOLGridDataCmdHandler* source;
    CNOLGridCtrl* widget;
    unsigned columnWidthAtStart = 0;
    unsigned rowHeightAtStart = 0;

    // Each accessor follows widget, then executor, then edit session, and returns null at the
    // first missing link.
    CNOLGridExecutor* executor() const { return widget ? widget->getExecutor() : nullptr; }
    CNOLGridEditSession* session() const {
        CNOLGridExecutor* exec = executor();
        return exec ? exec->getEditSession() : nullptr;
    }
    CNOLGView* view() const { return widget ? widget->getView() : nullptr; }
    CNOLGridAdapter* adapter() const { return widget ? widget->getAdapter() : nullptr; }

    bool editText(const SCellId& cell, TVariant& result);
    bool userCommand(NGrid::KController& engine, const NGrid::SUserCommandData& data, TVariant& result);
    void setSize(int handle, unsigned size, bool row);
    void editEnd(NGrid::KController& engine, const NGrid::SEditEndInfo& info);
    bool key(NGrid::KController& engine, const NGrid::SKeyEventData& key);
    void sendKey(NGrid::KController& engine, int keyCode);
};

// Impl is aggregate-initialised from the arguments, so both start sizes begin at zero.
CNOLGridDataCmdHandler::CNOLGridDataCmdHandler(CNOLGridCtrl* widget)
    : m_impl(std::make_unique<Impl>(Impl{this, widget})) {}

CNOLGridDataCmdHandler::~CNOLGridDataCmdHandler() = default;

// True for exactly the codes that getProperty and setProperty below act on.
bool CNOLGridDataCmdHandler::provides(NGrid::KController&, int c) {
    switch (c) {
    case code::rowHeight:
    case code::columnWidth:
    case code::rowBehaviour:
    case code::columnBehaviour:
    case code::cellText:
    case code::cellEditor:
    case code::rowResizeStart:
    case code::columnResizeStart:
    case code::rowResized:
    case code::columnResized:
    case code::editEnd:
    case code::drag:
    case code::commitPhase:
    case code::key:
    case code::autofitColumn:
    case code::autofitRow:
    case code::startEdit:
    case code::userCommand:
    case code::render:
    case code::expandRow:
    case code::expandColumn:
    case code::pinsRow:
    case code::pinsColumn:
        return true;
    default:
        return false;
    }
}

// ---- Questions ----

bool CNOLGridDataCmdHandler::getProperty(NGrid::KController& engine, int c, const TVariant& argument,
                                         TVariant& result) {
    // Every question is declined while the widget is absent or data-locked, including the ones
    // answered with a fixed value.
    if (!m_impl->widget || m_impl->widget->isDataLocked())
        return false;
    switch (c) {
    case code::rowBehaviour:
    case code::columnBehaviour:
        // Both axes answer the same fixed value 2, whatever the argument.
        result = 2;
        return true;
    case code::cellText: {
        const SCellId* cell = argument.getIf<SCellId>();
        // A missing SCellId, or a cell other than the one under edit, declines the question.
        return cell && m_impl->editText(*cell, result);
    }
    case code::cellEditor: {
        const SCellId* cell = argument.getIf<SCellId>();
        CNOLGridAdapter* adapter = m_impl->adapter();
        // An editor is only given for a cell the adapter knows. The flag is true while a session
        // exists and is not a line editor, and false when there is no session.
        if (!cell || !adapter || !adapter->getCellAt(*cell))
            return false;
        CNOLGridEditSession* session = m_impl->session();
        m_impl->widget->getCellEditor(result, session && !session->isLineEditor());
        return true;
    }
    case code::userCommand: {
        const NGrid::SUserCommandData* data = argument.getIf<NGrid::SUserCommandData>();
        if (data)
            m_impl->userCommand(engine, *data, result);
        // Reported as answered even when the argument holds no command data; result is then left
        // untouched. It is also left untouched when userCommand fails or the message matches none
        // of its cases.
        return true;
    }
    default:
        return false;
    }
}

// Gives the text the in-cell editor opens with, and only for the cell the session is editing. A
// filter-list edit shows its column's filter text, or "All" when there is none. A header cell
// shows its pure name. Any other cell shows the pin names extracted from its text with one space
// appended, so the names "A B" open as "A B ". With no pin names it opens empty, with no space
// added.
bool CNOLGridDataCmdHandler::Impl::editText(const SCellId& cell, TVariant& result) {
    CNOLGridEditSession* edit = session();
    CNOLGridAdapter* cells = adapter();
    if (!edit || !cells || !edit->isEditingCell(cell))
        return false;
    if (edit->getEditKind() == CNOLGridEditSession::kindFilterList) {
        const CNOLGView* shown = view();
        if (!shown)
            return false;
        const CNOLGViewCellID id = CNOLGridCtrl::toViewCellId(cell);
        // Filters are kept per column at row 0 of view coordinates, whatever row the edited cell
        // is on.
        const NOLVIEWS::CNOLGViewFilter* filter = shown->getFilterAt(CNOLGViewCellID(id.getColumn(), 0));
        result = filter ? filter->getText() : std::string("All");
        return true;
    }
    const CNOLGridCellInfo* info = cells->getCellInfo(cell);
    if (!info)
        return false;
    if (cell.isHeader()) {
        result = info->getPureName();
        return true;
    }
    std::string names = CNOLGridAdapter::extractPinNames(info->getText());
    if (!names.empty())
        names += " ";
    result = names;
    return true;
}

// Handles a message the host posted to a viewport. The cell under the mouse is found by reading
// the global cursor position, mapping it into the viewport, then into grid coordinates, and asking
// the engine for cellAtPoint. A test-tool message runs as a command whose handled flag becomes the
// result. A host drag-over answers whether the cell accepts a drop. A host drop passes lParam to
// dropPartAt for that cell. Fails only when the viewport or the executor is missing.
bool CNOLGridDataCmdHandler::Impl::userCommand(NGrid::KController& engine, const NGrid::SUserCommandData& data,
                                               TVariant& result) {
    const lt::gui::CWidget* viewport = widget->getViewPort(data.viewport);
    if (!viewport)
        return false;
    int x = 0;
    int y = 0;
    lt::gui::native::cursorPos(x, y);
    const lt::gui::CPoint local = viewport->mapFromGlobal(lt::gui::CPoint(x, y));
    const lt::gui::CPoint point = widget->viewport2grid(data.viewport, NGridUi::convertPoint(local));
    SCellId cell;
    NGrid::askAs(engine, code::cellAtPoint, point, cell);
    CNOLGridExecutor* exec = executor();
    if (!exec)
        return false;
    // Only the test-tool check sees the rebuilt number: an offset of 107 is tested as 1131, while
    // the drag cases below compare the raw 107.
    const unsigned message = data.message + kFirstUserMessage;
    if (CNOLGridSilkTestHandler::isSilkTestMessage(message)) {
        NOLAPP::CNOLCmdSilkTestMsg command(static_cast<int>(message), static_cast<int>(data.wParam),
                                           static_cast<int>(data.lParam), data.viewport);
        exec->execute(command);
        result = command.isHandled();
    } else if (data.message == kHostDragOver) {
        // Each drag-over message begins the drag on the executor again before the drop check.
        exec->beginDrag(1);
        result = exec->canDropAt(cell);
    } else if (data.message == kHostDrop) {
        result = exec->dropPartAt(cell, reinterpret_cast<void*>(data.lParam));
    }
    return true;
}

// ---- Events ----

bool CNOLGridDataCmdHandler::setProperty(NGrid::KController& engine, int c, const TVariant& argument,
                                         const TVariant& value) {
    // The return value varies by case. The resizes, edit end, commit phase and render cases return
    // false after acting. Autofit and expand/collapse always return true. The drag, key and
    // startEdit cases return what their handling reports.
    Impl& impl = *m_impl;
    CNOLGridCtrl* widget = impl.widget;
    if (!widget)
        return false;
    CNOLGridExecutor* exec = impl.executor();
    int handle = NGrid::kInvalidHandle;
    switch (c) {
    case code::rowHeight:
    case code::columnWidth:
        // Applied live to the header band or a view head while the drag runs; the executor is only
        // told on the resized event.
        if (argument.toInt(handle))
            if (const unsigned* size = value.getIf<unsigned>())
                impl.setSize(handle, *size, c == code::rowHeight);
        return false;
    case code::rowResizeStart:
        // Remembers the height at the start of the drag so the rowResized case can pass both the
        // old and the new size.
        if (const unsigned* size = value.getIf<unsigned>())
            impl.rowHeightAtStart = *size;
        return false;
    case code::columnResizeStart:
        if (const unsigned* size = value.getIf<unsigned>())
            impl.columnWidthAtStart = *size;
        return false;
    case code::rowResized:
        // The executor is called only when the size really changed. A start of 20 and an end of 20
        // records nothing; 20 then 32 calls resizeRow(handle, 20, 32). The content height is
        // updated either way.
        if (const unsigned* size = value.getIf<unsigned>(); size && argument.toInt(handle)) {
            if (*size != impl.rowHeightAtStart && exec)
                exec->resizeRow(handle, impl.rowHeightAtStart, *size);
            widget->onContentsHeightChanged();
        }
        return false;
    case code::columnResized:
        // Same rule as for rows, using the width remembered at columnResizeStart.
        if (const unsigned* size = value.getIf<unsigned>(); size && argument.toInt(handle)) {
            if (*size != impl.columnWidthAtStart && exec)
                exec->resizeColumn(handle, impl.columnWidthAtStart, *size);
            widget->onContentsWidthChanged();
        }
        return false;
    case code::editEnd:
        if (const NGrid::SEditEndInfo* info = value.getIf<NGrid::SEditEndInfo>())
            impl.editEnd(engine, *info);
        return false;
    case code::drag: {
        const NGrid::SCellEventId* event = argument.getIf<NGrid::SCellEventId>();
        if (!event || !exec)
            return false;
        if (event->kind == kDragStart)
            return exec->startDrag();
        if (event->kind == kDragOver) {
            // The accept answer is written into the feedback's answer object. Drag-over is
            // reported as handled even when no feedback arrives.
            if (const NGrid::SDragFeedback* feedback = value.getIf<NGrid::SDragFeedback>();
                feedback && feedback->answer)
                feedback->answer->accept = exec->canDropAt(event->cell);
            return true;
        }
        if (event->kind == kDragDrop)
            return exec->dropAt(event->cell);
        return false;
    }
    case code::commitPhase:
        if (value.toInt(handle)) {
            // Phase 9 marks a commit pending and remembers the focused viewport; phase 10 clears
            // the mark; other phases are ignored.
            if (handle == 9) {
                widget->setCommitPending(true);
                widget->rememberFocusedViewport();
            } else if (handle == 10) {
                widget->setCommitPending(false);
            }
        }
        return false;
    case code::key:
        if (const NGrid::SKeyEventData* key = value.getIf<NGrid::SKeyEventData>())
            return impl.key(engine, *key);
        return false;
    case code::autofitColumn:
        // editArmed is switched off on the engine before fitting. The content width is updated
        // even when the value holds no handle or there is no executor.
        engine.setProperty(code::editArmed, TVariant(false), false);
        if (value.toInt(handle) && exec)
            exec->autofitColumn(handle);
        widget->onContentsWidthChanged();
        return true;
    case code::autofitRow:
        // Same order for rows: disarm the edit, fit if possible, then update the content height.
        engine.setProperty(code::editArmed, TVariant(false), false);
        if (value.toInt(handle) && exec)
            exec->autofitRow(handle);
        widget->onContentsHeightChanged();
        return true;
    case code::startEdit:
        // Only the value 1 starts an edit, at the widget's edit position; any other value, or a
        // missing executor, declines.
        if (value.toInt(handle) && handle == 1 && exec) {
            exec->startCellEdit(widget->getEditPosition(), 0, 1, 0);
            return true;
        }
        return false;
    case code::render:
        if (const NGrid::SRenderData* render = value.getIf<NGrid::SRenderData>())
            if (CNOLGridAdapter* adapter = impl.adapter())
                adapter->getCellInfo(render->cell);
        return false;
    case code::expandRow:
    case code::expandColumn:
    case code::pinsRow:
    case code::pinsColumn:
        if (const bool* expand = value.getIf<bool>(); expand && argument.toInt(handle) && exec) {
            // Row and column requests pass 0 as the second argument to expand or collapse, and the
            // pins variants pass 1. The widget is refreshed after either.
            const int pins = c == code::pinsRow || c == code::pinsColumn ? 1 : 0;
            if (*expand)
                exec->expandChildren(handle, pins);
            else
                exec->collapseChildren(handle, pins);
            widget->refresh();
        }
        return true;
    default:
        return false;
    }
}

// Applies a row height or column width live. For the header handle, a row sets the second member
// of the header-size pair and a column the first, and the other member is kept. Any other handle
// sets the height or width in the graph attributes of the view head with that id. An unknown head
// or a missing view is ignored.
void CNOLGridDataCmdHandler::Impl::setSize(int handle, unsigned size, bool row) {
    if (handle == H) {
        std::pair<unsigned, unsigned> header = widget->getHeaderSize();
        (row ? header.second : header.first) = size;
        widget->setHeaderSize(header.first, header.second);
        return;
    }
    const CNOLGView* shown = view();
    const CNOLGViewCell* head = shown ? shown->getHeadId(handle) : nullptr;
    if (!head)
        return;
    NOLVIEWS::SNOLGGraphCell graph;
    head->getGraphAttr(graph);
    (row ? graph.m_height : graph.m_width) = static_cast<std::int32_t>(size);
    // The view owns its heads; their graph attributes are the grid's to keep.
    const_cast<CNOLGViewCell*>(head)->setGraphAttr(graph);
}

// Closes the open edit when the engine reports its end. The busy request stays held for the whole
// function. An empty head left open is ended before either path runs. A refused edit is cancelled,
// the data is refreshed when it was on the entry row, and the auto-fill marker comes back. An
// accepted filter edit sets or removes its column's filter. Any other accepted edit is committed
// through the executor, items the entry row created are selected and may be fitted, and finally a
// down key may follow.
void CNOLGridDataCmdHandler::Impl::editEnd(NGrid::KController& engine, const NGrid::SEditEndInfo& info) {
    CNOLGridEditSession* edit = session();
    CNOLGridExecutor* exec = executor();
    if (!edit || !exec || !edit->isActive())
        return;
    // The edit holds the data-busy lock until endEdit gives it back, and the view is read after that: Return in the
    // editor ends the edit outside the grid's input bracket, so the lock is held here for the whole end.
    const NOLDATALAYER::CNOLDataBusyRequest busy(view() ? view()->getDataProvider() : nullptr,
                                                 CNOLGridCtrl::kBusyInput);
    widget->onRefresh();
    CNOLGView* shown = view();
    // A non-zero empty head marks the entry row. The flag is kept after the head is ended, because
    // it also decides the refresh on cancel, the commit argument and the handling of new items.
    const bool entryRow = shown && shown->getEmptyHead() != 0;
    if (entryRow)
        shown->endEmptyHead();
    if (!info.accept) {
        edit->cancel();
        if (entryRow)
            exec->refreshData();
        edit->endEdit();
        widget->getAutoFillMarker().returnFromHiding(engine);
        return;
    }
    // The session is deactivated before its value, cell and kind are read; endEdit follows in each
    // path only after the filter change or the commit.
    edit->deactivate();
    const std::string value = edit->getEditedValue();
    const SCellId cell = edit->getCellId();
    const int kind = edit->getEditKind();
    if (kind == CNOLGridEditSession::kindFilterList) {
        if (shown) {
            const CNOLGViewCellID id = CNOLGridCtrl::toViewCellId(cell);
            const CNOLGViewCellID coords(id.getColumn(), 0);
            // "All" or an empty text removes the column's filter, and any other text becomes the
            // filter for row 0 of that column; filtering is switched on in both cases.
            if (value == "All" || value.empty())
                shown->removeFilterAt(coords);
            else
                shown->setFilter(NOLVIEWS::CNOLGViewFilter(shown, value, 1, coords));
            shown->setFiltersOn();
        }
        widget->refresh();
        edit->endEdit();
        widget->updateViews();
        return;
    }
    exec->commitCellEdit(cell, edit->getInitialText(), value, entryRow);
    edit->endEdit();
    widget->getAutoFillMarker().remove(engine);

    const bool autoFit = shown && shown->isAutoFit();
    // A header column is fitted to its new name only when the view auto-fits, the edit was not on
    // the entry row, and the cell is a header cell off the header row. cell.row is then the head
    // handle that gets fitted.
    if (autoFit && !entryRow && cell.isHeader() && cell.row != H)
        widget->fitColumnToName(cell.row);
    bool moveOn = info.moveOn;
    // When the entry row created items, port additions select each new visible design port. On
    // reaching the first hidden one they select its parent instead and stop. Items that are not
    // design ports are skipped. Other additions select every created head. Port, net and bus
    // additions keep the current cell instead of moving down.
    if (entryRow && shown && !shown->getRecentlyCreatedItems().empty()) {
        const std::vector<int> created = shown->getRecentlyCreatedItems();
        widget->focusViewport(edit->getCellRef().viewport);
        if (kind == CNOLGridEditSession::kindAddPort) {
            std::vector<int> ports;
            for (int id : created) {
                const CNOLGViewCell* head = shown->getHeadId(id);
                if (!head || !NOLDATALAYER::CNOLDsgnPort::isType.isUIDOfType(head->getDsgnObjUID()))
                    continue;
                if (head->isVisible()) {
                    ports.push_back(id);
                } else {
                    if (CNOLGridAdapter* cells = adapter())
                        ports.push_back(cells->getParentId(id));
                    break;
                }
            }
            widget->selectHeads(ports, true, true);
            moveOn = false;
        } else {
            widget->selectHeads(created, false, true);
            if (kind == CNOLGridEditSession::kindAddNet || kind == CNOLGridEditSession::kindAddBus)
                moveOn = false;
        }
        if (autoFit)
            for (int id : created)
                widget->fitColumnToName(id);
    }
    // The commit went through a refresh; a column given back its width moves the cells after it.
    widget->updateViewsAfterRefresh();
    // The down key goes through the engine's key property, the same code this source handles in
    // key().
    if (moveOn)
        sendKey(engine, NGrid::NKey::down);
}

// Builds a synthetic press of keyCode for the engine's focused viewport, with no character and no
// modifiers. Because its character is noCharacter, key() never takes it for a typed character.
void CNOLGridDataCmdHandler::Impl::sendKey(NGrid::KController& engine, int keyCode) {
    NGrid::SKeyEventData key;
    NGrid::askAs(engine, code::focusedViewport, TVariant(), key.viewport);
    key.character = NGrid::NKey::noCharacter;
    key.modifiers = 0;
    key.key = keyCode;
    key.pressed = true;
    engine.setProperty(code::key, TVariant(), key);
}

// Handles a key event from the engine. A release matters only for the context-menu key: it opens
// the executor's menu at the current cell's top-left corner in global coordinates, and the key is
// always consumed. Outside an edit, Enter moves down and Tab moves right, or left with Shift, by
// injecting an arrow key. A typed character without Ctrl starts an edit on a writable current cell
// and puts the key's text in it, yet still returns false. During an edit only the cancel-edit key
// is taken.
bool CNOLGridDataCmdHandler::Impl::key(NGrid::KController& engine, const NGrid::SKeyEventData& key) {
    CNOLGridEditSession* edit = session();
    const bool editing = edit && edit->isActive();
    if (!key.pressed) {
        if (key.key != NGrid::NKey::contextMenu)
            return false;
        SCellId cell;
        NGrid::askAs(engine, code::currentCell, TVariant(), cell);
        CNOLGridAdapter* cells = adapter();
        const int viewport = widget->getFocusedViewPort();
        const lt::gui::CWidget* port = widget->getViewPort(viewport);
        // If the cell cannot be completed, or the viewport or executor is missing, the release is
        // still consumed but no menu appears.
        if (cells && cells->completeCellId(cell) && port)
            if (CNOLGridExecutor* exec = executor()) {
                const lt::gui::CRect rect = widget->cell2rect(cell);
                const lt::gui::CPoint corner = widget->grid2viewport(viewport, rect.topLeft());
                exec->showContextMenu(cell, port->mapToGlobal(corner));
            }
        return true;
    }
    if (!editing) {
        if (key.key == NGrid::NKey::enter || key.key == NGrid::NKey::tab) {
            int next = NGrid::NKey::down;
            if (key.key == NGrid::NKey::tab)
                next = key.modifiers & NGrid::NKey::shiftModifier ? NGrid::NKey::left : NGrid::NKey::right;
            sendKey(engine, next);
            widget->updateViews();
            return true;
        }
        if (isTypedCharacter(key.character) && !(key.modifiers & NGrid::NKey::ctrlModifier)) {
            SCellId cell;
            NGrid::askAs(engine, code::currentCell, TVariant(), cell);
            CNOLGridAdapter* cells = adapter();
            CNOLGridExecutor* exec = executor();
            if (cells && exec && cells->completeCellId(cell) && !cells->isReadOnlyCell(cell)) {
                // Typing "a" on a writable cell starts the edit with the flag 1, then, once the
                // session is active, sets its text to "a".
                exec->startCellEdit(SEditPosition{key.viewport, cell}, 1, 0, 0);
                if (edit && edit->isActive())
                    edit->setEditText(key.text);
            }
        }
        return false;
    }
    if (key.key == NGrid::NKey::cancelEdit) {
        // The end is sent to the engine as an editEnd event carrying {false, false}, not handled
        // directly here.
        engine.setProperty(code::editEnd, TVariant(), NGrid::SEditEndInfo{false, false});
        return true;
    }
    return false;
}

} // namespace NOL::GRIDCTRL
