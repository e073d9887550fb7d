/*
 * Implements the design grid widget on top of the NGrid engine. It registers its property sources
 * and sets which of them answers cell events, painting, colours and sizes first. It binds a
 * sheet's adapter and view, and it translates between view cell ids and engine cells. Mouse hooks
 * drive selection, edit start, the context menu and pin connection, and each paint, input and
 * timer is bracketed by a data-busy request to the application. The private Impl holds the
 * handlers and the state these paths share; view refreshes reported on another thread are posted
 * to the window's thread and served there once per message.
 */
#include "grid/NOLGridCtrl.h"

#include "app/NOLApp.h"
#include "app/NOLCommands.h"
#include "datastore/NOLData.h"
#include "grid/NOLGridAdapter.h"
#include "grid/NOLGridDataCmdHandler.h"
#include "grid/NOLGridMarkersHandler.h"
#include "grid/NOLSelectionHandler.h"
#include "grid/NOLSelectionListener.h"
#include "grid/SheetInfo.h"
#include "gridcmd/NOLGridExecutor.h"
#include "gui/Event.h"
#include "gui/Font.h"
#include "gui/NativeWindow.h"
#include "gui/WidgetImpl.h"
#include "model/NOLQueryVisitors.h"
#include "model/NOLTypePredicates.h"
#include "platform/mfc/UiServices.h"
#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/Convert.h"
#include "platform/ngrid/core/PropertyCodes.h"
#include "views/NOLGViewCell.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace NOL::GRIDCTRL {

namespace NCode = NGrid::NCode;
using NGrid::SCellId;
using NGrid::TVariant;
using NOLVIEWS::CNOLGView;
using NOLVIEWS::CNOLGViewCell;
using NOLVIEWS::CNOLGViewCellID;

namespace {

constexpr int H = NGrid::kHeaderHandle;
constexpr int kInvalid = NGrid::kInvalidHandle;

// Engine property codes used below by number, each under the name of what the code asks or sets
// with it.
constexpr int kRowHidden = 7;
constexpr int kColumnHidden = 17;
constexpr int kColumnWidth = 26;
constexpr int kEditArmed = 32;
constexpr int kCellAtPoint = 52;
constexpr int kViewportRows = 54;
constexpr int kViewportColumns = 55;
constexpr int kAnchorCell = 66;
constexpr int kBackground = 79;
constexpr int kTextColour = 82;
constexpr int kEditEnd = 124;
constexpr int kCellEvent = 128;
constexpr int kKeyEvent = 131;
constexpr int kViewportAt = 137;
constexpr int kRender = 140;
constexpr int kEnsureVisible = 146;
constexpr int kRenderer = 150;
// The two size codes, column width among them, that the sizes source is moved to answer first.
constexpr int kSizes[] = {25, 26};

// The event kinds given to the replayed left press and release in onRightButtonPress.
constexpr int kPress = 2;
constexpr int kRelease = 3;

// The caption and the two warnings onAutoFillDone shows after a refused cell, chosen by whether
// the undo group could be cancelled.
constexpr const char* kAutoFillCaption = "Auto Fill";
constexpr const char* kAutoFillUndone =
    "The auto-fill stopped at a cell that could not be written. Nothing was changed; the output window says why.";
constexpr const char* kAutoFillNotUndone =
    "The auto-fill stopped at a cell that could not be written, and the cells written before it could not be taken "
    "back. The output window says why.";

// Measured widths get a margin of 4 and are never below 20.
constexpr unsigned kMeasureMargin = 4;
constexpr unsigned kMeasureMinimum = 20;

// Wraps a table field in double quotes and ends it with a tab, so the text A becomes "A" followed
// by a tab.
std::string quoted(const std::string& text) {
    return "\"" + text + "\"\t";
}

// Every head of an axis, depth first; with shownOnly a hidden head is skipped with its subtree.
void eachHead(const CNOLGView& view, bool rows, bool shownOnly,
              const std::function<void(const CNOLGViewCell&)>& visit) {
    // The view hands over the top-level heads as an iterator range from current to last; each is
    // then walked with its children in child order.
    CNOLGView::HeadIters heads;
    if (rows)
        view.getHeadsRow(heads);
    else
        view.getHeadsCol(heads);
    // The walk calls itself, so it is held in a std::function that the lambda captures by
    // reference.
    std::function<void(const CNOLGViewCell&)> walk = [&](const CNOLGViewCell& head) {
        if (shownOnly && !head.isVisible())
            return;
        visit(head);
        for (unsigned i = 0; i < head.getNumChilds(); ++i)
            if (const CNOLGViewCell* child = head.getChild(i))
                walk(*child);
    };
    for (; heads.current != heads.last; ++heads.current)
        walk(**heads.current);
}

} // namespace

// ---- Text width ----

CTextWidthMeter::CTextWidthMeter(NGrid::KController& engine)
    : m_font(NGridUi::convertFont(lt::gui::CFont("Tahoma", 8, true))) {
    // Asks the engine for a renderer of nominal size 10 by 10; without one, measure works from a
    // width of 0.
    NGrid::askAs(engine, kRenderer, lt::gui::CSize(10, 10), m_renderer);
}

unsigned CTextWidthMeter::measure(const std::string& text) const {
    const int width = m_renderer ? m_renderer->textWidth(m_font.get(), text) : 0;
    // A text 30 wide gives 34; a text 10 wide, or no renderer at all, gives the minimum 20; a
    // negative width counts as 0.
    return std::max(kMeasureMinimum, static_cast<unsigned>(std::max(width, 0)) + kMeasureMargin);
}

// ---- Walkers ----

void CNOLWalker::walk(bool rows) {
    // Only shown heads are visited, and a hidden head hides its whole subtree.
    eachHead(m_view, rows, true, [this](const CNOLGViewCell& head) { visit(head); });
}

void CNOLWalkerValues::visit(const CNOLGViewCell& head) {
    std::string text;
    // In the header column the value is each head's pure name; in any other column it is the
    // view's value for that column and the visited head. Empty texts are skipped.
    if (m_cell.col == H)
        text = head.getPureName();
    else
        m_view.getValueCellAt(m_cell.col, head.getID(), text);
    if (!text.empty())
        values.push_back(text);
}

void CNOLWalkerDefs::visit(const CNOLGViewCell& head) {
    // Only instances count, and only when their component definition UID is not null; a head
    // without data or without an object is skipped. The set drops duplicates.
    const NOLDATALAYER::CNOLData* data = m_view.getDataProvider();
    const NOLDATALAYER::CNOLDsgnObj* object = data ? data->getObject(head.getDsgnObjUID()) : nullptr;
    if (!object || !NOLDATALAYER::CNOLIsInstance(object))
        return;
    const NOLDATALAYER::CNOLObjectUID definition = NOLDATALAYER::CNOLComponentDefUID(object).getUID();
    if (!definition.isNull())
        definitions.insert(definition);
}

// ---- Implementation ----

class CNOLGridCtrl::Impl : public CNOLSelectionListener {
public:
    // The selection handler gets this Impl as its listener, while the markers and data-command
    // handlers are given the widget.
    Impl(CNOLGridCtrl& owner, bool isViewer) : widget(owner), viewer(isViewer) {
        selectionHandler = std::make_unique<CNOLSelectionHandler>(this, viewer);
        markers = std::make_unique<CNOLGridMarkersHandler>(&widget);
        dataCommand = std::make_unique<CNOLGridDataCmdHandler>(&widget);
    }
    ~Impl() {
        markers.reset();
        dataCommand.reset();
        selectionHandler.reset();
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // The executor belongs to the sheet, so with no sheet bound every call that would go through
    // it is skipped.
    CNOLGridExecutor* executor() const { return sheet ? sheet->getExecutor() : nullptr; }

    void onSelectionChanged(bool) override {
        if (CNOLGridExecutor* exec = executor())
            exec->invalidateCommandStatus(false);
    }
    // Each restart replaces the pending timer, so only the last restart within the delay reaches
    // onSelectionTimer.
    void restartSelectionTimer() override {
        stopSelectionTimer();
        selectionTimer = widget.startTimer(kSelectionDelay);
    }
    // Both handles invalid clears the engine's current and anchor cells through setCurrentCell.
    void clearCurrentCell() override { widget.setCurrentCell(SCellId(kInvalid, kInvalid)); }
    void addActivityCell(std::vector<CNOLGViewCellID>& cells) override {
        if (CNOLGridExecutor* exec = executor())
            exec->focusActivityCell(cells);
    }
    void moveCurrentCellToAnchor() override {
        CNOLGViewCellID target;
        // The current cell moves only when the selection handler names a target.
        if (selectionHandler->getCurrentCellTarget(target))
            widget.setCurrentCell(toCellId(target));
    }
    ISheetInfo* getSheet() override { return sheet; }

    // A timer id of 0 means no timer, so killTimer is called only for a live id.
    void stopSelectionTimer() {
        if (selectionTimer != 0)
            widget.killTimer(selectionTimer);
        selectionTimer = 0;
    }

    CNOLGridCtrl& widget;
    // Set only by setSheet; null while no sheet is bound.
    ISheetInfo* sheet = nullptr;
    bool viewer;
    // The cell of the last right press, which the right release shows the menu for.
    SCellId pressedCell;
    std::unique_ptr<CNOLSelectionHandler> selectionHandler;
    std::unique_ptr<CNOLGridDataCmdHandler> dataCommand;
    std::unique_ptr<CNOLGridMarkersHandler> markers;
    int selectionTimer = 0;
    SFocusCell hover;
    bool dataLocked = false;
    // The header column width and header row height last set by setHeaderSize.
    std::pair<unsigned, unsigned> headerSize{0, 0};
    // Between canAutoFill and onAutoFillDone; a refused cell marks the fill failed.
    bool filling = false;
    bool fillFailed = false;
    // The window's thread. A refresh reported on another one (the notification thread applying database events) is
    // posted to it: the engine, the selection and the window belong to this thread alone.
    std::thread::id owner = std::this_thread::get_id();
    // True while a posted refresh message is outstanding: the notifying thread sets it and
    // servePostedRefresh clears it.
    std::atomic<bool> refreshPosted{false};
    // Counts the posted refreshes actually applied, read by postedRefreshesApplied.
    std::atomic<std::uint64_t> postedRefreshes{0};
    // The cells a refresh dropped from the view's cache, compared and then freed, and the heads it touched; kept
    // with their room between refreshes, so that each refresh does not ask the allocator for them again.
    std::vector<NOLVIEWS::CNOLGViewCellCache::SDisplaced> dropped;
    std::vector<int> touchedHeads;
};

// ---- Construction and binding ----

CNOLGridCtrl::CNOLGridCtrl(HWND parent, bool viewer)
    : CNOLTableBase(parent), KMulticolorHorizontalHeader(&getEngine(), this), CNOLGridUpdateMarkerHandler(this),
      CNOLGridLayoutHandler(nullptr), m_impl(std::make_unique<Impl>(*this, viewer)) {
    // Registration needs the handlers, so it runs only after Impl is built.
    initSources();
}

CNOLGridCtrl::~CNOLGridCtrl() {
    // Edit start is disarmed and the selection timer, whose id Impl keeps, is killed before Impl
    // is released explicitly.
    setEditStartArmed(false);
    m_impl->stopSelectionTimer();
    m_impl.reset();
}

void CNOLGridCtrl::initSources() {
    NGrid::KController& engine = getEngine();
    CNOLGridDataCmdHandler* dataCommand = m_impl->dataCommand.get();
    CNOLGridMarkersHandler* markers = m_impl->markers.get();
    NGrid::IPropertySource* selection = m_impl->selectionHandler.get();
    auto* header = static_cast<NOLNGrid::KMulticolorHorizontalHeader*>(this);
    auto* tree = static_cast<NOLNGrid::KTreeVerticalHeader*>(this);
    auto* updateMarker = static_cast<CNOLGridUpdateMarkerHandler*>(this);
    auto* layout = static_cast<CNOLGridLayoutHandler*>(this);
    auto* renderers = static_cast<NGrid::KStandardRenderers*>(this);
    auto* selectionProvider = static_cast<NOLNGrid::KSelectionProvider*>(this);
    auto* sizes = static_cast<NGrid::KSizes*>(this);
    // Each source registers with the engine once, and the moves below then put chosen sources
    // first for particular codes.
    for (NGrid::IPropertySource* source : std::initializer_list<NGrid::IPropertySource*>{
             static_cast<NGrid::KStandardLayers*>(this), static_cast<NGrid::KRowOrder*>(this),
             static_cast<NGrid::KColOrder*>(this), sizes, renderers, header, tree,
             static_cast<NGrid::KGridLineProvider*>(this), selectionProvider, static_cast<CNOLTableBaseHandler*>(this),
             layout, dataCommand, selection, markers, updateMarker})
        engine.registerSource(source);
    // Each later move is asked first. For 140 the data-command source goes first: it loads the adapter's cell cache
    // that the others then read.
    for (NGrid::IPropertySource* source :
         {static_cast<NGrid::IPropertySource*>(dataCommand), static_cast<NGrid::IPropertySource*>(tree),
          static_cast<NGrid::IPropertySource*>(header), static_cast<NGrid::IPropertySource*>(markers)})
        engine.moveSourceToFront(kCellEvent, source);
    // The selection provider answers background and text colour before any other source.
    engine.moveSourceToFront(kBackground, selectionProvider);
    engine.moveSourceToFront(kTextColour, selectionProvider);
    for (NGrid::IPropertySource* source :
         {static_cast<NGrid::IPropertySource*>(markers), static_cast<NGrid::IPropertySource*>(layout),
          static_cast<NGrid::IPropertySource*>(updateMarker), static_cast<NGrid::IPropertySource*>(header),
          static_cast<NGrid::IPropertySource*>(tree), static_cast<NGrid::IPropertySource*>(renderers),
          static_cast<NGrid::IPropertySource*>(dataCommand)})
        engine.moveSourceToFront(kRender, source);
    // The sizes source answers both size codes first.
    for (int code : kSizes)
        engine.moveSourceToFront(code, sizes);
    // The header strips get their fixed size and both headers use the header handle, while the
    // other rows and columns default to a default graph cell's size.
    setHeaderSize(kHeaderWidth, kHeaderHeight);
    KMulticolorHorizontalHeader::setHeaderHandle(H);
    KTreeVerticalHeader::setHeaderHandle(H);
    const NOLVIEWS::SNOLGGraphCell defaults;
    setDefaultColWidth(static_cast<unsigned>(defaults.m_width));
    setDefaultRowHeight(static_cast<unsigned>(defaults.m_height));
    // Moved last, so the auto-fill marker is asked for cell events before the markers, header,
    // tree and data-command sources.
    engine.moveSourceToFront(kCellEvent, static_cast<CNOLGridAutoFillMarker*>(this));
}

// Binding sets the adapter and enables painting, and the order is recalculated only after the
// sheet is stored. Unbinding marks the order dirty before dropping the adapter.
void CNOLGridCtrl::setSheet(ISheetInfo* sheet) {
    if (sheet) {
        setAdapter(sheet->getGridAdapter());
        enablePainting(true);
    } else {
        setOrderDirty();
        setAdapter(nullptr);
    }
    m_impl->sheet = sheet;
    if (sheet)
        recalcOrder();
}

// Null once Impl is gone, as it is after the destructor has reset it.
ISheetInfo* CNOLGridCtrl::getSheet() const {
    return m_impl ? m_impl->sheet : nullptr;
}

bool CNOLGridCtrl::isViewer() const {
    return m_impl->viewer;
}

CNOLGView* CNOLGridCtrl::getView() const {
    ISheetInfo* sheet = getSheet();
    return sheet ? sheet->getView() : nullptr;
}

CNOLGridExecutor* CNOLGridCtrl::getExecutor() const {
    return m_impl ? m_impl->executor() : nullptr;
}

CNOLSelectionHandler* CNOLGridCtrl::getSelectionHandler() const {
    return m_impl->selectionHandler.get();
}

void CNOLGridCtrl::setDataLocked(bool locked) {
    m_impl->dataLocked = locked;
}

bool CNOLGridCtrl::isDataLocked() const {
    return m_impl->dataLocked;
}

// Only the first call acts: painting stops and any cell edit ends without accepting and without
// moving on.
void CNOLGridCtrl::shutdown() {
    if (m_closing)
        return;
    m_closing = true;
    enablePainting(false);
    endCellEdit(false, false);
}

// Activating focuses the widget. The replace-symbol handler is registered or unregistered with the
// activation only when asked.
void CNOLGridCtrl::setActive(bool active, bool registerReplaceSymbol) {
    if (CNOLGView* view = getView())
        view->setActive(active);
    if (active)
        focusActiveWidget();
    if (registerReplaceSymbol)
        if (CNOLGridExecutor* exec = getExecutor())
            exec->registerReplaceSymbolHandler(active);
}

std::pair<unsigned, unsigned> CNOLGridCtrl::getHeaderSize() const {
    return m_impl->headerSize;
}

// The height goes to the header row and the width to the header column, both under the header
// handle.
void CNOLGridCtrl::setHeaderSize(unsigned width, unsigned height) {
    m_impl->headerSize = {width, height};
    KSizes::setRowHeight(H, height);
    KSizes::setColWidth(H, width);
}

int CNOLGridCtrl::selectionTimer() const {
    return m_impl->selectionTimer;
}

const SFocusCell& CNOLGridCtrl::getHoverCell() const {
    return m_impl->hover;
}

void CNOLGridCtrl::setHoverCell(const SFocusCell& hover) {
    m_impl->hover = hover;
}

CNOLGridMarkersHandler* CNOLGridCtrl::getMarkersHandler() const {
    return m_impl->markers.get();
}

// ---- Busy bracket ----

bool CNOLGridCtrl::beginBusy(int reason) {
    // Both refuse while closing or with no application. Callers call endBusy only after a granted
    // beginBusy.
    if (m_closing || !NOLAPP::CNOLApp::exists())
        return false;
    return NOLAPP::CNOLApp::instance()->dataBusyRequest(reason);
}

bool CNOLGridCtrl::endBusy() {
    if (m_closing || !NOLAPP::CNOLApp::exists())
        return false;
    return NOLAPP::CNOLApp::instance()->dataBusyRelease();
}

// ---- Current cell, focus and selection ----

SCellId CNOLGridCtrl::toCellId(const CNOLGViewCellID& id) {
    // View ids use 0 for a header and the engine uses the header handle, so view row 0, column 5
    // becomes (H, 5).
    return SCellId(id.getRow() == 0 ? H : id.getRow(), id.getColumn() == 0 ? H : id.getColumn());
}

// The view id is built column first, as selectHeads also builds it; the header handle maps back to
// 0 on either axis.
CNOLGViewCellID CNOLGridCtrl::toViewCellId(const SCellId& cell) {
    return CNOLGViewCellID(cell.col == H ? 0 : cell.col, cell.row == H ? 0 : cell.row);
}

void CNOLGridCtrl::setCurrentCell(const SCellId& cell) {
    // The engine gets no header handle as its current cell: a header on either axis becomes
    // invalid, so (H, 5) is set as (invalid, 5). The current and anchor cells always move together
    // here.
    const SCellId current(cell.row == H ? kInvalid : cell.row, cell.col == H ? kInvalid : cell.col);
    setEngineCurrentCell(current);
    setEngineAnchorCell(current);
}

void CNOLGridCtrl::ensureVisible(int viewport, const SCellId& cell) {
    ensureCellVisible(viewport, cell);
}

void CNOLGridCtrl::setFocusCell(const SFocusCell& focus) {
    // A focus without a viewport keeps the focused one, and an invalid cell leaves the current
    // cell where it is.
    if (focus.viewport != kInvalid)
        focusViewport(focus.viewport);
    if (focus.cell.isValid())
        setCurrentCell(focus.cell);
}

bool CNOLGridCtrl::getFocusCell(SFocusCell& focus) {
    focus.cell = getCurrentCell();
    focus.viewport = getFocusedViewPort();
    // False only when the current cell is the corner.
    return !focus.cell.isCorner();
}

bool CNOLGridCtrl::orientationIsInstances() {
    const CNOLGView* view = getView();
    return view && view->getCurrView() == CNOLGView::INSTANCES_IN_COLUMNS;
}

int CNOLGridCtrl::viewportAt(int rowPane, int columnPane) {
    return getViewportAt(rowPane, columnPane);
}

// The two flags are whether the engine's row and column answers for the viewport are nonzero; an
// invalid viewport has neither.
std::pair<bool, bool> CNOLGridCtrl::viewportPanes(int viewport) {
    if (viewport == kInvalid)
        return {false, false};
    int rows = 0;
    int columns = 0;
    NGrid::askAs(getEngine(), kViewportRows, viewport, rows);
    NGrid::askAs(getEngine(), kViewportColumns, viewport, columns);
    return {rows != 0, columns != 0};
}

void CNOLGridCtrl::resolveCell(int& viewportOut, int viewportIn, bool instanceAxis) {
    if (viewportIn != kInvalid) {
        const auto [rows, columns] = viewportPanes(viewportIn);
        // keep counts how many of two conditions hold: the instance axis is asked, and the
        // viewport's lack of a column answer differs from the instances-in-columns orientation. A
        // viewport with both panes is always kept, and one with a single pane only when exactly
        // one condition holds. For example, with the instance axis asked, rows only and instances
        // in columns, keep is 1 + 0 and the viewport stays; anything else falls back to
        // getFirstVisibleCell.
        const int keep = static_cast<int>(instanceAxis) + static_cast<int>(!columns != orientationIsInstances());
        if ((rows && columns) || (rows != columns && keep == 1)) {
            viewportOut = viewportIn;
            return;
        }
    }
    getFirstVisibleCell(viewportOut, instanceAxis);
}

bool CNOLGridCtrl::normalizeCell(SFocusCell& focus) {
    const auto [rows, columns] = viewportPanes(focus.viewport);
    const SCellId& cell = focus.cell;
    // A matrix cell needs a viewport with both answers, or it moves to viewportAt(1, 1). A
    // header-column cell, the corner included, keeps its viewport only with a column answer and no
    // row answer, else it moves to viewportAt(1, 0); a header-row cell is the reverse, with
    // viewportAt(0, 1). Always true.
    if (cell.row != H && cell.col != H) {
        if (!(rows && columns))
            focus.viewport = viewportAt(1, 1);
    } else if (cell.col == H) {
        if (rows || !columns)
            focus.viewport = viewportAt(1, 0);
    } else if (!rows || columns) {
        focus.viewport = viewportAt(0, 1);
    }
    return true;
}

void CNOLGridCtrl::getFirstVisibleCell(int& viewportOut, bool instanceAxis) {
    // With instances in columns and the instance axis asked, true equals !true is false, so the
    // result is viewportAt(0, 1).
    viewportOut = instanceAxis == !orientationIsInstances() ? viewportAt(1, 0) : viewportAt(0, 1);
}

// Replaces the selection by the one cell through the handler's two changeSelection steps, the same
// as selectHeads uses, and updates the mode before the current cell moves. Always false, unlike
// selectHeads.
bool CNOLGridCtrl::selectCell(const SCellId& cell) {
    CNOLSelectionHandler& handler = *getSelectionHandler();
    handler.changeSelection(0, {});
    handler.changeSelection(1, {toViewCellId(cell)});
    updateSelectionMode();
    setCurrentCell(cell);
    updateViews();
    return false;
}

bool CNOLGridCtrl::selectHeads(const std::vector<int>& heads, bool instances, bool scroll) {
    // The heads are columns when the asked axis matches the orientation, so instance heads in an
    // instances-in-columns view become (head, 0) ids. Heads that are no longer valid are dropped
    // before the mode is updated.
    const bool columns = instances == orientationIsInstances();
    std::vector<CNOLGViewCellID> ids;
    ids.reserve(heads.size());
    for (int head : heads)
        ids.push_back(columns ? CNOLGViewCellID(head, 0) : CNOLGViewCellID(0, head));
    CNOLSelectionHandler& handler = *getSelectionHandler();
    handler.changeSelection(0, {});
    handler.changeSelection(1, ids);
    handler.removeInvalid();
    updateSelectionMode();
    if (scroll)
        scrollToCurrent();
    return true;
}

void CNOLGridCtrl::scrollToCurrent() {
    m_impl->moveCurrentCellToAnchor();
}

// Both ends of the selected column range are scrolled into viewportAt(0, 1) and both ends of the
// row range into viewportAt(1, 0), skipping hidden ones. The current cell then moves to the
// anchor.
void CNOLGridCtrl::showSelection() {
    CNOLSelectionHandler& handler = *getSelectionHandler();
    int first = 0;
    int last = 0;
    if (handler.getColumnRange(first, last)) {
        const int viewport = viewportAt(0, 1);
        ensureVisibleIfShown(viewport, SCellId(H, first));
        if (last != first)
            ensureVisibleIfShown(viewport, SCellId(H, last));
    }
    if (handler.getRowRange(first, last)) {
        const int viewport = viewportAt(1, 0);
        ensureVisibleIfShown(viewport, SCellId(first, H));
        if (last != first)
            ensureVisibleIfShown(viewport, SCellId(last, H));
    }
    updateSelectionMode();
    scrollToCurrent();
    updateViews();
}

void CNOLGridCtrl::ensureVisibleIfShown(int viewport, const SCellId& cell) {
    if (cell.row != H && isRowHidden(cell.row))
        return;
    if (cell.col != H && isColumnHidden(cell.col))
        return;
    ensureCellVisible(viewport, cell);
}

void CNOLGridCtrl::updateSelectionMode() {
    CNOLSelectionHandler& handler = *getSelectionHandler();
    int type = 0;
    handler.isSelectionType(0, type);
    // Types 3 and 6 map to column mode and 7 to row mode. Any other type, including 0 when the
    // handler leaves it unset, is cell mode, and nothing happens when the mode already matches.
    const int mode = type == 3 || type == 6 ? NOLNGrid::KSelectionProvider::kColumnMode
                     : type == 7            ? NOLNGrid::KSelectionProvider::kRowMode
                                            : NOLNGrid::KSelectionProvider::kCellMode;
    if (KSelectionProvider::currentMode() == mode)
        return;
    // The engine resets its selection when the mode changes: the model must not hear it.
    handler.setEnabled(false);
    KSelectionProvider::setMode(mode, getEngine());
    handler.setEnabled(true);
}

bool CNOLGridCtrl::isCellSelected(const SCellId& cell) {
    return getSelectionHandler()->isCellSelected(cell);
}

// ---- Values and definitions ----

bool CNOLGridCtrl::collectValues(const SCellId& cell, std::vector<std::string>& values) {
    const CNOLGView* view = getView();
    if (!view)
        return false;
    // The walk covers shown row heads depth first, so the values keep that order and may repeat.
    CNOLWalkerValues walker(*view, cell);
    walker.walk(true);
    values = std::move(walker.values);
    return !values.empty();
}

// The column heads' definitions are added to whatever the caller's set already holds.
void CNOLGridCtrl::collectDefinitions(std::set<NOLDATALAYER::CNOLObjectUID>& definitions) {
    const CNOLGView* view = getView();
    if (!view)
        return;
    CNOLWalkerDefs walker(*view, SCellId());
    walker.walk(false);
    definitions.insert(walker.definitions.begin(), walker.definitions.end());
}

// ---- Column width ----

void CNOLGridCtrl::fitColumnToName(int headId) {
    // Only widens: a column at least as wide as its measured name keeps its width. The new width
    // goes into the head's graph attributes, where getColWidth reads it later, and into the
    // engine's sizes.
    const CNOLGView* view = getView();
    const CNOLGViewCell* head = view ? view->getHeadId(headId) : nullptr;
    if (!head)
        return;
    const unsigned measured = CTextWidthMeter(getEngine()).measure(head->getPureName());
    unsigned width = 0;
    NGrid::askAs(getEngine(), kColumnWidth, headId, width);
    if (width >= measured)
        return;
    NOLVIEWS::SNOLGGraphCell graph;
    head->getGraphAttr(graph);
    graph.m_width = static_cast<std::int32_t>(measured);
    // The view owns its heads; their graph attributes are the grid's to keep.
    const_cast<CNOLGViewCell*>(head)->setGraphAttr(graph);
    KSizes::setColWidth(headId, measured);
}

// ---- Engine properties ----

int CNOLGridCtrl::getRowPosition(int row) {
    int position = kInvalid;
    NGrid::askAs(getEngine(), NCode::rowPosition, row, position);
    return position;
}

SCellId CNOLGridCtrl::getCellAtPoint(const lt::gui::CPoint& point) {
    SCellId cell;
    NGrid::askAs(getEngine(), kCellAtPoint, point, cell);
    return cell;
}

int CNOLGridCtrl::getFocusedViewport() {
    const TVariant held = getEngine().property(NCode::focusedViewport);
    // A variant of any other type counts as none: kInvalid here and a default cell in
    // getEngineCurrentCell.
    return held.is<int>() ? held.get<int>() : kInvalid;
}

bool CNOLGridCtrl::getCompactSelection(NGrid::SCompactSelectionInfo& info) {
    return NGrid::askAs(getEngine(), NCode::compactSelection, false, info);
}

SCellId CNOLGridCtrl::getEngineCurrentCell() {
    const TVariant held = getEngine().property(NCode::currentCell);
    return held.is<SCellId>() ? held.get<SCellId>() : SCellId();
}

void CNOLGridCtrl::setEngineCurrentCell(const SCellId& cell) {
    getEngine().setProperty(NCode::currentCell, TVariant(), cell);
}

void CNOLGridCtrl::setEngineAnchorCell(const SCellId& cell) {
    getEngine().setProperty(kAnchorCell, TVariant(), cell);
}

bool CNOLGridCtrl::isRowHidden(int row) {
    bool hidden = false;
    NGrid::askAs(getEngine(), kRowHidden, row, hidden);
    return hidden;
}

bool CNOLGridCtrl::isColumnHidden(int column) {
    bool hidden = false;
    NGrid::askAs(getEngine(), kColumnHidden, column, hidden);
    return hidden;
}

void CNOLGridCtrl::endCellEdit(bool accept, bool moveOn) {
    getEngine().setProperty(kEditEnd, TVariant(), NGrid::SEditEndInfo{accept, moveOn});
}

void CNOLGridCtrl::sendCellEvent(const NGrid::SCellEventId& event, const NGrid::SCellEventData& data) {
    // The event id is the property key and its data the value; onRightButtonPress replays clicks
    // through this.
    getEngine().setProperty(kCellEvent, event, data);
}

void CNOLGridCtrl::sendKeyEvent(const NGrid::SKeyEventData& key) {
    getEngine().setProperty(kKeyEvent, TVariant(), key);
}

void CNOLGridCtrl::ensureCellVisible(int viewport, const SCellId& cell) {
    getEngine().setProperty(kEnsureVisible, TVariant(), NGrid::SViewportCell{viewport, cell, 0, 0});
}

std::shared_ptr<const NGrid::IRenderer> CNOLGridCtrl::getRenderer(const lt::gui::CSize& size) {
    NGrid::TRendererPtr renderer;
    NGrid::askAs(getEngine(), kRenderer, size, renderer);
    return renderer;
}

void CNOLGridCtrl::setEditStartArmed(bool armed) {
    getEngine().setProperty(kEditArmed, TVariant(), armed);
}

// ---- Table hooks ----

bool CNOLGridCtrl::setCellText(const SCellId& cell, const std::string& text) {
    // Writes only while the busy request is granted. A refused request, a missing executor or a
    // refused write all give false, and during an auto-fill any false marks the fill failed.
    bool written = false;
    if (beginBusy(kBusyCellText)) {
        if (CNOLGridExecutor* exec = getExecutor())
            written = exec->changeConnectionCell(cell, text);
        endBusy();
    }
    if (!written && m_impl->filling)
        m_impl->fillFailed = true;
    return written;
}

// The viewer copies its selection. The editor copies the base table for shown cells only and its
// own walk when hidden ones are included.
std::string CNOLGridCtrl::getTableText(bool includeHidden) {
    if (isViewer())
        return viewerTableText();
    if (!includeHidden)
        return CNOLTableBase::getTableText(false);
    return editorTableText();
}

std::string CNOLGridCtrl::editorTableText() {
    CNOLGridAdapter* adapter = getAdapter();
    const CNOLGView* view = getView();
    // Without an adapter or a view, the base table with hidden cells is returned.
    if (!adapter || !view)
        return CNOLTableBase::getTableText(true);
    // Every column head, hidden ones included, depth first; the rows are walked the same way
    // below.
    std::vector<int> columns;
    eachHead(*view, false, false, [&](const CNOLGViewCell& head) { columns.push_back(head.getID()); });
    auto nameAt = [&](const SCellId& cell) {
        std::string text;
        if (const CNOLGViewCell* item = adapter->getCellAt(cell))
            item->getName(text);
        return text;
    };
    auto valueAt = [&](const SCellId& cell) {
        std::string text;
        if (const CNOLGViewCell* item = adapter->getCellAt(cell))
            item->getCurrValue(text);
        return text;
    };
    // With one column C and one row R of value 5, the text is a tab, "C" and a tab, a newline, "R"
    // and a tab, "5" and a tab; there is no final newline.
    std::string text = "\t";
    for (int column : columns)
        text += quoted(nameAt(SCellId(H, column)));
    eachHead(*view, true, false, [&](const CNOLGViewCell& row) {
        text += "\n" + quoted(nameAt(SCellId(row.getID(), H)));
        for (int column : columns)
            text += quoted(valueAt(SCellId(row.getID(), column)));
    });
    return text;
}

std::string CNOLGridCtrl::viewerTableText() {
    std::string text;
    // A selected block's text, when the base gives one, is returned as it is. Otherwise the shown
    // table is limited to the selected rows and columns, or includes all of an axis when none of
    // it is selected, and every line here ends with a newline.
    if (getSelectionBlockText(text))
        return text;
    // Whatever getSelectionBlockText wrote before returning false is discarded.
    text.clear();
    CNOLGridAdapter* adapter = getAdapter();
    const CNOLGView* view = getView();
    if (!adapter || !view)
        return text;
    CNOLSelectionHandler& handler = *getSelectionHandler();
    const bool someRows = handler.getSelectedRowCount() != 0;
    const bool someColumns = handler.getSelectedColumnCount() != 0;
    std::vector<int> columns;
    eachHead(*view, false, true, [&](const CNOLGViewCell& head) {
        if (!someColumns || handler.isColumnSelected(head.getID()))
            columns.push_back(head.getID());
    });
    auto textAt = [&](const SCellId& cell, bool value) {
        std::string cellText;
        if (const CNOLGViewCell* item = adapter->getCellAt(cell)) {
            if (value)
                item->getCurrValue(cellText);
            else
                item->getName(cellText);
        }
        return quoted(cellText);
    };
    text = "\t";
    for (int column : columns)
        text += textAt(SCellId(H, column), false);
    text += "\n";
    eachHead(*view, true, true, [&](const CNOLGViewCell& row) {
        if (someRows && !handler.isRowSelected(row.getID()))
            return;
        text += textAt(SCellId(row.getID(), H), false);
        for (int column : columns)
            text += textAt(SCellId(row.getID(), column), true);
        text += "\n";
    });
    return text;
}

// Opens one undo group for the whole fill and resets the failure mark; the fill is always allowed.
bool CNOLGridCtrl::canAutoFill() {
    if (CNOLGridExecutor* exec = getExecutor())
        exec->beginUndoGroup();
    m_impl->filling = true;
    m_impl->fillFailed = false;
    return true;
}

// A fill is one step of the history, whole or not at all: the cells written before a refused one are taken back.
bool CNOLGridCtrl::onAutoFillDone() {
    // Takes and clears the failure mark. A failed fill cancels the undo group and a successful one
    // closes it, and the data is refreshed either way. The warning says whether the cancel took
    // the cells back, and the result is false for a failed fill.
    const bool failed = std::exchange(m_impl->fillFailed, false);
    m_impl->filling = false;
    bool undone = true;
    if (CNOLGridExecutor* exec = getExecutor()) {
        if (failed)
            undone = exec->cancelUndoGroup();
        else
            exec->endUndoGroup();
        exec->refreshData();
    }
    if (failed)
        Mfc::uiServices().messageBox(undone ? kAutoFillUndone : kAutoFillNotUndone, kAutoFillCaption,
                                     MB_OK | MB_ICONWARNING);
    return !failed;
}

TMouseResult CNOLGridCtrl::onRightButtonPress(NGrid::KController&, const NGrid::SCellEventId& event,
                                              const NGrid::SCellEventData& data) {
    // The release shows the menu for this cell.
    m_impl->pressedCell = event.cell;
    if (!isCellSelected(event.cell)) {
        // Replayed as a left click, so that the cell is selected and made current before the menu opens.
        NGrid::SCellEventData left = data;
        // The right bit in the state is replaced by the left one, and only the left button counts
        // as held.
        left.state = (left.state & ~NGrid::NMouse::right) | NGrid::NMouse::left;
        left.buttons = NGrid::NMouse::left;
        NGrid::SCellEventId press = event;
        press.kind = kPress;
        sendCellEvent(press, left);
        NGrid::SCellEventId release = event;
        release.kind = kRelease;
        sendCellEvent(release, left);
        setEditStartArmed(false);
    }
    refresh();
    return {false, true};
}

TMouseResult CNOLGridCtrl::onRightButtonRelease(NGrid::KController&, const NGrid::SCellEventId&,
                                                const NGrid::SCellEventData& data) {
    if (CNOLGridExecutor* exec = getExecutor()) {
        const lt::gui::CWidget* viewport = getViewPort(data.viewport);
        // The menu point is the release point mapped from its viewport to the screen, or left
        // unmapped when that viewport is not found.
        const lt::gui::CPoint screen = viewport ? viewport->mapToGlobal(data.viewportPoint) : data.viewportPoint;
        exec->showContextMenu(m_impl->pressedCell, screen);
    }
    refresh();
    return {false, true};
}

TMouseResult CNOLGridCtrl::onLeftButtonRelease(NGrid::KController&, const NGrid::SCellEventId& event,
                                               const NGrid::SCellEventData& data) {
    const SCellId& cell = event.cell;
    // A release off the current cell only arms edit start. On the current cell, a read-only matrix
    // cell does nothing more. startEditTimer runs for head and matrix cells alike, but only a
    // matrix cell it reports ready starts an edit at once; the others arm edit start.
    if (cell != getCurrentCell()) {
        armEditStart();
        return {false, false};
    }
    const bool matrix = !cell.isHeader();
    CNOLGridAdapter* adapter = getAdapter();
    if (matrix && adapter && adapter->isReadOnlyCell(cell))
        return {true, false};
    const SEditPosition position{data.viewport, cell};
    if (startEditTimer(matrix, position) && matrix) {
        if (CNOLGridExecutor* exec = getExecutor())
            exec->startCellEdit(position, 0, 1, 0);
        setEditStartArmed(false);
        return {true, true};
    }
    armEditStart();
    return {false, false};
}

TMouseResult CNOLGridCtrl::onDoubleClick(NGrid::KController&, const NGrid::SCellEventId& event,
                                         const NGrid::SCellEventData&) {
    const SCellId& cell = event.cell;
    // Header and invalid cells ignore a double click.
    if (!cell.isValid() || cell.isHeader())
        return {false, false};
    CNOLGridAdapter* adapter = getAdapter();
    CNOLGridExecutor* exec = getExecutor();
    if (adapter && exec && adapter->isConnectPinCell(cell)) {
        NOLAPP::CNOLCmdConnectPin status;
        NOLAPP::CActionUpdate record;
        // The status update fills the record, and the command runs only when the record came back
        // enabled. A cell that connects no pin arms edit start instead.
        exec->update(status, &record);
        // The status walk marks its command handled: the run starts with a fresh one.
        NOLAPP::CNOLCmdConnectPin command;
        if (record.enabled)
            exec->execute(command);
    } else {
        armEditStart();
    }
    return {false, false};
}

// Selected cells the refresh made invalid are dropped first; the current cell is then pulled back
// inside the new extent.
void CNOLGridCtrl::onRefresh() {
    getSelectionHandler()->removeInvalid();
    clampCurrentCell();
}

void CNOLGridCtrl::clampCurrentCell() {
    // Nothing happens without a valid compact selection.
    NGrid::SCompactSelectionInfo info;
    if (!getCompactSelection(info) || !info.isValid())
        return;
    unsigned rowCount = 0;
    unsigned columnCount = 0;
    NGrid::askAs(getEngine(), NCode::rowCount, TVariant(), rowCount);
    NGrid::askAs(getEngine(), NCode::columnCount, TVariant(), columnCount);
    const int rows = static_cast<int>(rowCount);
    const int columns = static_cast<int>(columnCount);
    bool changed = false;
    auto clamp = [&](int& index, int count) {
        if (index >= count) {
            index = count - 1;
            changed = true;
        }
    };
    lt::gui::CPoint anchor = info.firstPosition;
    lt::gui::CPoint current = info.secondPosition;
    // Positions are x for column and y for row, and they are clamped only from above: with 5 rows,
    // an anchor at row 7 moves to row 4. The engine's cells are set only when some position
    // changed.
    for (lt::gui::CPoint* position : {&anchor, &current}) {
        int column = position->x();
        int row = position->y();
        clamp(column, columns);
        clamp(row, rows);
        *position = lt::gui::CPoint(column, row);
    }
    if (!changed)
        return;
    setEngineCurrentCell(getCellId(current.y(), current.x()));
    setEngineAnchorCell(getCellId(anchor.y(), anchor.x()));
}

// ---- Grid widget ----

void CNOLGridCtrl::onPaintEvent(lt::gui::CPaintEvent* event) {
    // Nothing is painted without a sheet or a granted busy request. A dirty order is recalculated,
    // and the views updated, before the base paints.
    if (!hasSheet() || !beginBusy(kBusyPaint))
        return;
    if (recalcOrderIfDirty())
        updateViews();
    CNOLTableBase::onPaintEvent(event);
    endBusy();
}

bool CNOLGridCtrl::onBeforeViewportPaint(int) {
    // A refused request paints nothing and releases nothing.
    if (!beginBusy(kBusyViewport))
        return false;
    // Without a sheet, painting is switched off, but the request stays held for
    // onAfterViewportPaint to release.
    if (hasSheet())
        recalcOrderIfDirty();
    else
        enablePainting(false);
    return true;
}

void CNOLGridCtrl::onAfterViewportPaint(int) {
    endBusy();
}

bool CNOLGridCtrl::onBeforeInput() {
    return beginBusy(kBusyInput);
}

void CNOLGridCtrl::onAfterInput() {
    // Not endBusy: an input that shut the grid down (closing) still gives back what it took.
    if (NOLAPP::CNOLApp::exists())
        NOLAPP::CNOLApp::instance()->dataBusyRelease();
}

void CNOLGridCtrl::onTimerEvent(lt::gui::CTimerEvent* event) {
    // The start-edit and selection timers read the view as the pointer input that started them does.
    const bool held = onBeforeInput();
    onSheetTimer(event);
    if (held)
        onAfterInput();
}

void CNOLGridCtrl::onSheetTimer(lt::gui::CTimerEvent* event) {
    CNOLTableBase::onTimerEvent(event);
    // The base handles its timers first. Only the live selection timer of a bound sheet is then
    // stopped, so it fires once, and reported to the selection handler.
    if (!hasSheet() || m_impl->selectionTimer == 0 || event->timerId() != m_impl->selectionTimer)
        return;
    m_impl->stopSelectionTimer();
    getSelectionHandler()->onSelectionTimer();
}

// ---- Sizes ----

unsigned CNOLGridCtrl::getRowHeight(int row) {
    // A body row's height comes from its view head, with a negative height counted as 0; the
    // header row and rows without a head use the sizes base.
    const CNOLGView* view = getView();
    const CNOLGViewCell* head = view && row != H ? view->getHeadId(row) : nullptr;
    if (!head)
        return KSizes::getRowHeight(row);
    return static_cast<unsigned>(std::max(head->graphAttr().m_height, 0));
}

// Columns follow rows, except that a head without a positive width gets its name measured, which
// gives at least 20.
unsigned CNOLGridCtrl::getColWidth(int column) {
    const CNOLGView* view = getView();
    const CNOLGViewCell* head = view && column != H ? view->getHeadId(column) : nullptr;
    if (!head)
        return KSizes::getColWidth(column);
    std::int32_t width = head->graphAttr().m_width;
    if (width <= 0) {
        // Measured once, then kept in the head.
        width = static_cast<std::int32_t>(CTextWidthMeter(getEngine()).measure(head->getPureName()));
        const_cast<CNOLGViewCell*>(head)->setMeasuredWidth(width);
    }
    return static_cast<unsigned>(width);
}

std::uint64_t CNOLGridCtrl::postedRefreshesApplied() const {
    return m_impl->postedRefreshes.load();
}

// There are no stamps without both a sheet and a view.
std::optional<CNOLTableBase::SLayoutStamps> CNOLGridCtrl::layoutStamps() {
    const CNOLGView* view = getView();
    if (!hasSheet() || !view)
        return std::nullopt;
    return SLayoutStamps{view->getLayoutStamp(), view->getSizeStamp()};
}

// Appends each head twice, so heads {4} give (4, true) and (4, false). False when there is no view
// or the view reports nothing since the stamp.
bool CNOLGridCtrl::resizedSince(std::uint64_t stamp, std::vector<std::pair<int, bool>>& resized) {
    const CNOLGView* view = getView();
    std::vector<int> heads;
    if (!view || !view->getResizedSince(stamp, heads))
        return false;
    // A head is a row or a column by its type and the orientation; both are measured again when that is not known.
    for (const int head : heads) {
        resized.emplace_back(head, true);
        resized.emplace_back(head, false);
    }
    return true;
}

// ---- View observer ----

void CNOLGridCtrl::onViewRefreshed(CNOLGView* view) {
    // Only the bound view's refresh counts, and on the window's thread it is applied at once.
    if (!hasSheet() || view != getView())
        return;
    if (std::this_thread::get_id() == m_impl->owner) {
        applyViewRefresh();
        return;
    }
    // One message stands for any number of refreshes before it is served.
    if (!m_impl->refreshPosted.exchange(true) &&
        !lt::gui::native::postMessage(impl()->hwnd(), WM_USER + kViewRefreshedMessage, 0, 0))
        m_impl->refreshPosted = false;
}

// The order is marked dirty so that the next paint recalculates it; selection and the current cell
// are cleaned up before the repaint.
void CNOLGridCtrl::applyViewRefresh() {
    setOrderDirty();
    onRefresh();
    updateViewsAfterRefresh();
}

namespace {

// Whether two matrix cells paint alike: everything the adapter hands the painters (see CNOLGridAdapter::getCellInfo)
// and the cell's state.
bool paintAlike(const CNOLGViewCell& a, const CNOLGViewCell& b) {
    // Each cell's graph fields are gathered with std::tie, so a single == compares all the listed
    // ones.
    NOLVIEWS::SNOLGGraphCell one;
    NOLVIEWS::SNOLGGraphCell other;
    a.getGraphAttr(one);
    b.getGraphAttr(other);
    const auto graphOf = [](const NOLVIEWS::SNOLGGraphCell& g) {
        return std::tie(g.m_iconType, g.m_font.m_face, g.m_font.m_size, g.m_font.m_bold, g.m_font.m_italic,
                        g.m_font.m_further, g.m_font.m_color, g.m_width, g.m_height, g.m_backColor, g.m_cellKind);
    };
    std::string shown;
    std::string shownBefore;
    a.getCurrValue(shownBefore);
    b.getCurrValue(shown);
    return graphOf(one) == graphOf(other) && shownBefore == shown && a.isValid() == b.isValid() &&
           a.isReadOnly() == b.isReadOnly() && a.isLocked() == b.isLocked() && a.getEditor() == b.getEditor() &&
           a.getSpecialStatus() == b.getSpecialStatus() && a.getPureName() == b.getPureName();
}

} // namespace

// Repaints only the visible cells whose painting differs from what the view's cache dropped, plus
// the header cells of touched heads. When the dropped cells are not known, every view is
// repainted; when only the heads are not known, the changed cells are repainted without header
// lists.
void CNOLGridCtrl::repaintAfterRefresh() {
    CNOLGView* view = hasSheet() ? getView() : nullptr;
    CNOLGridAdapter* adapter = getAdapter();
    if (!view || !adapter) {
        KGridWidget::repaintViews();
        return;
    }
    NGrid::KCells changed;
    NGrid::KCells rowHeaders;
    NGrid::KCells columnHeaders;
    bool known = false;
    bool headsKnown = false;
    {
        // The notification thread changes the view and its cell cache under this lock; the dropped cells go under
        // it too, as items count themselves in their view.
        const NOLDATALAYER::CNOLDataBusyRequest busy(view->getDataProvider(), kBusyPaint);
        std::vector<NOLVIEWS::CNOLGViewCellCache::SDisplaced>& dropped = m_impl->dropped;
        known = view->takeDroppedCells(dropped);
        // A touched head's header cell is repainted in its strip; the other strip has no cell of its handle.
        std::vector<int>& touched = m_impl->touchedHeads;
        headsKnown = view->takeTouchedHeads(touched);
        for (const int head : touched) {
            rowHeaders.insert(SCellId(head, NGrid::kHeaderHandle));
            columnHeaders.insert(SCellId(NGrid::kHeaderHandle, head));
        }
        touched.clear();
        NGrid::KGridCore& grid = core();
        const int body = NGrid::NViewport::body;
        const lt::gui::CSize room = grid.viewportRect(body).size();
        const lt::gui::CPoint origin = grid.getOrigin(body);
        // The cache keys a cell by its instance head, then its signal head.
        const bool instancesInColumns = adapter->isInstancesView();
        for (const NOLVIEWS::CNOLGViewCellCache::SDisplaced& before : dropped) {
            // With instances in columns, cache key (3, 8) is the cell at row 8, column 3.
            const SCellId cell =
                instancesInColumns ? SCellId(before.second, before.first) : SCellId(before.first, before.second);
            // A cell out of sight is painted afresh when it comes into sight.
            const lt::gui::CRect at = grid.cell2rect(cell);
            // A cell with no rectangle, or one lying wholly outside the body viewport's visible
            // area measured from its origin, is skipped.
            if (at.isNull() || at.right() <= origin.x() || at.bottom() <= origin.y() ||
                at.left() >= origin.x() + room.width() || at.top() >= origin.y() + room.height())
                continue;
            // A fresh cell that getCellAt fills with the view's current state, to compare with the
            // dropped one.
            CNOLGViewCell now(view, NOLDATALAYER::CNOLObjectUID(), false);
            view->getCellAt(before.first, before.second, now);
            if (!paintAlike(*before.cell, now))
                changed.insert(cell);
        }
        dropped.clear();
    }
    if (known && headsKnown)
        KGridWidget::repaintChangedCells(changed, &rowHeaders, &columnHeaders);
    else if (known)
        KGridWidget::repaintChangedCells(changed);
    else
        KGridWidget::repaintViews();
}

void CNOLGridCtrl::onUserEvent(lt::gui::CUserEvent* event) {
    // Only the view-refreshed message is taken here; every other user event goes to the base.
    if (event->message() != kViewRefreshedMessage) {
        CNOLTableBase::onUserEvent(event);
        return;
    }
    event->accept();
    servePostedRefresh();
}

bool CNOLGridCtrl::servePostedRefresh() {
    // Runs only on the window's thread and returns whether a refresh was applied. Without a sheet,
    // the pending mark is dropped so that a later refresh can post again.
    if (std::this_thread::get_id() != m_impl->owner)
        return false;
    if (!hasSheet()) {
        m_impl->refreshPosted = false;
        return false;
    }
    // The view may be changed again by the notification thread: it waits while this reads it. The mark is taken
    // under the lock, where that thread sets it, so a refresh it reports after this one posts a message of its own.
    const bool held = beginBusy(kBusyPostedRefresh);
    const bool pending = m_impl->refreshPosted.exchange(false);
    // A message whose refresh a command served already finds nothing pending.
    if (pending)
        applyViewRefresh();
    if (held)
        endBusy();
    // Counted after the busy request is released.
    if (pending)
        ++m_impl->postedRefreshes;
    return pending;
}

} // namespace NOL::GRIDCTRL
