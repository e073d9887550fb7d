/*
 * Lays out the grid's four fixed viewports over a controller's geometry, answers the engine's
 * viewport questions and actions, and paints each viewport's visible cells. layout() derives
 * header sizes, body room, scroll bars and scroll limits from the client size and the geometry's
 * totals, and it re-clamps m_scroll each time it runs, so every call that goes through it sees a
 * legal offset. originIn and sizeIn turn a viewport handle into its grid origin and its size, and
 * painting, invalidation, scrolling and visibility are all computed from those two. The controller
 * paints through the painter installed at construction, which hands a grid-coordinate area to
 * paintGrid and then to the auto-fill marker.
 */
#include "platform/ngrid/core/GridCore.h"

#include "gui/Painter.h"
#include "platform/ngrid/core/AutoFill.h"
#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/Editing.h"
#include "platform/ngrid/core/Geometry.h"
#include "platform/ngrid/core/Painter.h"
#include "platform/ngrid/core/PropertyCodes.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace NGrid {

using lt::gui::CPoint;
using lt::gui::CRect;
using lt::gui::CSize;

namespace {

constexpr int kFocusStyle = 27;
constexpr int kViewportSize = 53;
constexpr int kViewportRowPane = 54;
constexpr int kViewportColPane = 55;
constexpr int kBorderStyle = 80;
constexpr int kRepaint = 126;
constexpr int kViewportAt = 137;
constexpr int kRender = 140;
constexpr int kEnsureVisible = 146;
constexpr int kIsVisible = 147;
constexpr int kPointerViewport = 59;
constexpr int kCursor = 108;
constexpr int kFocusRegion = 3;
constexpr int kFocusWidth = 2;

// The row pane is the handle's high bit: 2 (the row-header strip) gives 1, and 1 (the
// column-header strip) gives 0.
int rowPane(int viewport) {
    return viewport / 2;
}

// The column pane is the low bit: 1 and 3 give 1, and those viewports scroll across with the body.
int colPane(int viewport) {
    return viewport % 2;
}

// Turns a grid rectangle into the coordinates of a viewport whose top-left shows the grid point
// by; with by (40, 100), a cell at (60, 120) lands at (20, 20).
CRect moved(CRect rect, const CPoint& by) {
    return rect.translate(-by.x(), -by.y());
}

// Per pass: what sources answer for the cells of an area and a ring of their neighbours, asked once each. The room
// of the last table of each kind is kept per thread and taken by the next: every paint fills tables, and asking the
// allocator for them each time costs more than filling them. A table made while another is alive (a paint within a
// paint) takes room of its own.
template <class T>
class CCellTable {
public:
    // Takes the thread's spare capacity, which is empty if an outer table still holds it, and
    // resets every slot to T(), so no value from an earlier pass survives.
    CCellTable(int firstRow, int rows, int firstCol, int cols)
        : m_firstRow(firstRow), m_firstCol(firstCol), m_cols(cols) {
        m_values.swap(spareRoom());
        m_values.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), T());
    }
    // Clearing before handing the storage back destroys the values now but keeps the capacity for
    // the next table.
    ~CCellTable() {
        m_values.clear();
        m_values.swap(spareRoom());
    }
    CCellTable(const CCellTable&) = delete;
    CCellTable& operator=(const CCellTable&) = delete;
    // Row-major with no range check, so callers must stay within the rows and columns given to the
    // constructor; with firstRow 5, firstCol 2 and 3 columns, (6, 4) is slot 1 * 3 + 2 = 5.
    T& at(int row, int col) {
        return m_values[static_cast<std::size_t>(row - m_firstRow) * static_cast<std::size_t>(m_cols) +
                        static_cast<std::size_t>(col - m_firstCol)];
    }

private:
    static std::vector<T>& spareRoom() {
        thread_local std::vector<T> room;
        return room;
    }

    int m_firstRow, m_firstCol, m_cols;
    std::vector<T> m_values;
};

// The line of a shared edge: the lower priority wins, the cell's own on a tie; none without a style.
const SBorderLine* winningLine(const std::optional<SBorderStyle>& own, int ownLine,
                               const std::optional<SBorderStyle>* neighbour, int neighbourLine) {
    const SBorderLine* mine = own ? &own->lines[static_cast<std::size_t>(ownLine)] : nullptr;
    const SBorderLine* theirs =
        neighbour && *neighbour ? &(*neighbour)->lines[static_cast<std::size_t>(neighbourLine)] : nullptr;
    if (!mine)
        return theirs;
    // Strict less-than keeps the cell's own line on equal priority; with priorities 2 (own) and 1
    // (neighbour), the neighbour's line is drawn.
    return theirs && theirs->priority < mine->priority ? theirs : mine;
}

} // namespace

void paintGrid(KController& engine, KPainter& painter, const CRect& area, const CPoint& origin) {
    if (isEmptyArea(area))
        return;
    KGridGeometry& g = engine.geometry();
    const int totalWidth = g.totalWidth();
    const int totalHeight = g.totalHeight();
    const TBrush white(NCol::white);
    // Beyond the table, a strip right of the last column is filled over the area's full height,
    // then the part below the last row only up to the table's right, so the corner is not filled
    // twice. Area (0, 0, 500, 400) over a 300 x 200 table fills (300, 0, 500, 400) and (0, 200,
    // 300, 400).
    if (area.right() > totalWidth)
        painter.fillRect(
            moved(CRect(std::max(area.left(), totalWidth), area.top(), area.right(), area.bottom()), origin), white);
    if (area.bottom() > totalHeight)
        painter.fillRect(moved(CRect(area.left(), std::max(area.top(), totalHeight), std::min(area.right(), totalWidth),
                                     area.bottom()),
                               origin),
                         white);

    const int rows = g.rowCount();
    const int cols = g.colCount();
    // r0..r1 and c0..c1 are the half-open ranges of positions overlapping the area; an area wholly
    // past the table leaves them empty, and nothing more is drawn.
    const int r0 = g.firstRowEndingAfter(area.top());
    const int c0 = g.firstColEndingAfter(area.left());
    int r1 = r0;
    while (r1 < rows && g.rowTop(r1) < area.bottom())
        ++r1;
    int c1 = c0;
    while (c1 < cols && g.colLeft(c1) < area.right())
        ++c1;
    if (r0 >= r1 || c0 >= c1)
        return;

    // 1. The cells, in row-major order.
    SRenderData data;
    data.painter = &painter;
    data.engine = &engine;
    // One argument variant and one value variant serve every cell; only the record's cell and rect
    // change, while its painter and engine stay as set above.
    TVariant argument = SCellId();
    TVariant value = data;
    for (int r = r0; r < r1; ++r) {
        // A zero height (or width) is a hidden row (or column) and gets no render offer.
        if (g.rowHeight(r) == 0)
            continue;
        for (int c = c0; c < c1; ++c) {
            if (g.colWidth(c) == 0)
                continue;
            const SCellId cell(g.rowHandle(r), g.colHandle(c));
            // colLeft(c + 1) and rowTop(r + 1) are valid for the last position too, because the
            // offsets hold one entry more than the handles.
            const CRect rect(g.colLeft(c), g.rowTop(r), g.colLeft(c + 1), g.rowTop(r + 1));
            argument = cell;
            SRenderData& record = *value.getIf<SRenderData>();
            record.cell = cell;
            record.rect = moved(rect, origin);
            engine.setProperty(kRender, argument, value);
        }
    }

    // 2. Grid lines, of the painted cells and their right and lower neighbours.
    TVariant answer;
    // The table reaches one row and column past the painted range when the table has them, so each
    // painted cell's right and lower neighbour is asked for its style once; a failed get leaves
    // nullopt.
    const int lineRows = std::min(r1 + 1, rows);
    const int lineCols = std::min(c1 + 1, cols);
    CCellTable<std::optional<SBorderStyle>> styles(r0, lineRows - r0, c0, lineCols - c0);
    for (int r = r0; r < lineRows; ++r)
        for (int c = c0; c < lineCols; ++c) {
            argument = SCellId(g.rowHandle(r), g.colHandle(c));
            if (engine.getProperty(kBorderStyle, argument, answer))
                styles.at(r, c) = answer.get<SBorderStyle>();
        }
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c) {
            const CRect rect = moved(CRect(g.colLeft(c), g.rowTop(r), g.colLeft(c + 1), g.rowTop(r + 1)), origin);
            if (isEmptyArea(rect))
                continue;
            const auto& own = styles.at(r, c);
            // At the table's last column (or row) there is no neighbour, and the cell's own line
            // alone decides. Lines sit on the cell's last pixel column or row, which the half-open
            // rectangle counts as the cell's own.
            if (const SBorderLine* line = winningLine(own, 2, c + 1 < cols ? &styles.at(r, c + 1) : nullptr, 0))
                painter.drawLine(CPoint(rect.right() - 1, rect.top()), CPoint(rect.right() - 1, rect.bottom() - 1),
                                 line->color, line->pen);
            if (const SBorderLine* line = winningLine(own, 3, r + 1 < rows ? &styles.at(r + 1, c) : nullptr, 1))
                painter.drawLine(CPoint(rect.left(), rect.bottom() - 1), CPoint(rect.right() - 1, rect.bottom() - 1),
                                 line->color, line->pen);
        }

    // 3. The focus outline: every edge between a cell of the region and one outside it (or the table's edge).
    const int fr0 = std::max(r0 - 1, 0);
    // The flags start one row and column before the painted range (but not before 0) so each
    // painted cell can see its upper and left neighbour; with lineRows and lineCols, every index
    // inRegion reaches is either in the table or rejected by its range check.
    const int fc0 = std::max(c0 - 1, 0);
    CCellTable<char> focused(fr0, lineRows - fr0, fc0, lineCols - fc0);
    for (int r = fr0; r < lineRows; ++r)
        for (int c = fc0; c < lineCols; ++c) {
            argument = SCellId(g.rowHandle(r), g.colHandle(c));
            int style = 0;
            focused.at(r, c) = static_cast<char>(engine.getProperty(kFocusStyle, argument, answer) &&
                                                 answer.toInt(style) && style == kFocusRegion);
        }
    // Positions outside the table count as outside the region, so the outline closes along the
    // table's edge.
    const auto inRegion = [&](int r, int c) { return r >= 0 && r < rows && c >= 0 && c < cols && focused.at(r, c); };
    const TBrush black(NCol::black);
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c) {
            if (!focused.at(r, c))
                continue;
            const CRect rect = moved(CRect(g.colLeft(c), g.rowTop(r), g.colLeft(c + 1), g.rowTop(r + 1)), origin);
            // Each outside edge gets a black bar kFocusWidth pixels thick drawn inside the cell,
            // so two adjacent region cells show no line between them.
            if (!inRegion(r, c - 1))
                painter.fillRect(CRect(rect.left(), rect.top(), rect.left() + kFocusWidth, rect.bottom()), black);
            if (!inRegion(r, c + 1))
                painter.fillRect(CRect(rect.right() - kFocusWidth, rect.top(), rect.right(), rect.bottom()), black);
            if (!inRegion(r - 1, c))
                painter.fillRect(CRect(rect.left(), rect.top(), rect.right(), rect.top() + kFocusWidth), black);
            if (!inRegion(r + 1, c))
                painter.fillRect(CRect(rect.left(), rect.bottom() - kFocusWidth, rect.right(), rect.bottom()), black);
        }
}

// Answers are installed before the editing and auto-fill helpers are made, and the viewport
// painter last, once m_autoFill exists for paintViewport to use.
KGridCore::KGridCore(KController& engine, IGridHost& host) : m_engine(engine), m_host(host) {
    installAnswers();
    m_editing = std::make_unique<KCellEditing>(m_engine, *this, m_host);
    m_autoFill = std::make_unique<KAutoFillMarker>(m_engine, *this, m_host);
    m_engine.setViewportPainter([this](int viewport, lt::gui::CPainter& painter, const CRect& area) {
        paintViewport(viewport, painter, area);
    });
}

KGridCore::~KGridCore() {
    // The painter is dropped first, so no paint can reach m_autoFill after it is reset; then every
    // answer and action that installAnswers set is cleared.
    m_engine.setViewportPainter({});
    m_autoFill.reset();
    m_editing.reset();
    for (int code : {kViewportSize, kViewportRowPane, kViewportColPane, kViewportAt, kIsVisible, kPointerViewport})
        m_engine.setEngineAnswer(code, {});
    for (int code : {kRepaint, kEnsureVisible, kCursor, NCode::focusedViewport, NCode::currentCell})
        m_engine.setEngineAction(code, {});
}

void KGridCore::installAnswers() {
    // Accepts only an int argument naming one of the four viewports; anything else leaves the code
    // unanswered.
    const auto viewportOf = [](const TVariant& argument, int& viewport) {
        return argument.toInt(viewport) && isViewport(viewport);
    };
    m_engine.setEngineAnswer(kViewportSize, [this, viewportOf](KController&, const TVariant& a, TVariant& result) {
        int v = 0;
        if (!viewportOf(a, v))
            return false;
        result = sizeIn(layout(), v);
        return true;
    });
    m_engine.setEngineAnswer(kViewportRowPane, [viewportOf](KController&, const TVariant& a, TVariant& result) {
        int v = 0;
        if (!viewportOf(a, v))
            return false;
        result = rowPane(v);
        return true;
    });
    m_engine.setEngineAnswer(kViewportColPane, [viewportOf](KController&, const TVariant& a, TVariant& result) {
        int v = 0;
        if (!viewportOf(a, v))
            return false;
        result = colPane(v);
        return true;
    });
    m_engine.setEngineAnswer(kViewportAt, [](KController&, const TVariant& a, TVariant& result) {
        const CPoint* panes = a.getIf<CPoint>();
        if (!panes || panes->x() < 0 || panes->x() > 1 || panes->y() < 0 || panes->y() > 1)
            return false;
        // The point is (row pane, column pane), so CPoint(1, 0) gives 2, the row-header strip;
        // components outside 0..1 go unanswered.
        result = 2 * panes->x() + panes->y();
        return true;
    });
    m_engine.setEngineAnswer(kIsVisible, [this](KController&, const TVariant& a, TVariant& result) {
        const SViewportCell* target = a.getIf<SViewportCell>();
        if (!target || !isViewport(target->viewport))
            return false;
        result = isVisible(*target);
        return true;
    });
    m_engine.setEngineAction(kRepaint, [this](KController&, const TVariant& a, const TVariant& value) {
        // A non-int argument means every viewport, and a value not holding a TCellsPtr means whole
        // viewports rather than single cells.
        int viewport = -1;
        if (!a.toInt(viewport))
            viewport = -1;
        const TCellsPtr* cells = value.getIf<TCellsPtr>();
        invalidateCells(viewport, cells ? cells->get() : nullptr);
    });
    m_engine.setEngineAction(kEnsureVisible, [this](KController&, const TVariant&, const TVariant& value) {
        if (const SViewportCell* target = value.getIf<SViewportCell>())
            ensureVisible(*target);
    });
    m_engine.setEngineAnswer(kPointerViewport, [this](KController&, const TVariant&, TVariant& result) {
        // While the pointer is captured, the viewport holding the capture is reported even when
        // the pointer is over another.
        result = m_captured ? m_captureViewport : m_pointerViewport;
        return true;
    });
    // The engine never sets 108 itself; a shape it does not know shows the default pointer.
    m_engine.setEngineAction(kCursor, [this](KController&, const TVariant&, const TVariant& value) {
        int shape = eCursorDefault;
        value.toInt(shape);
        switch (shape) {
        case eCursorColumnResize:
        case eCursorRowResize:
        case eCursorDefault:
        case eCursorFillHandle:
        case eCursorSortAscending:
        case eCursorSortDescending:
            break;
        default:
            shape = eCursorDefault;
        }
        m_host.setCursor(static_cast<ECursorShape>(shape));
    });
    // A source focusing a viewport has the host focus it; the focus coming back sets nothing, the value being held.
    m_engine.setEngineAction(NCode::focusedViewport, [this](KController&, const TVariant&, const TVariant& value) {
        int viewport = kInvalidHandle;
        // While m_focusing is set, the host is not asked to focus, so a focus change the core is
        // reporting does not come back as a new request.
        if (!m_focusing && value.toInt(viewport) && isViewport(viewport))
            m_host.focusViewport(viewport);
    });
    // The focus outline follows the current cell: the old and the new one are repainted.
    m_engine.setEngineAction(NCode::currentCell, [this](KController&, const TVariant&, const TVariant& value) {
        const SCellId* now = value.getIf<SCellId>();
        KCells cells;
        // The old and the new cell go into one set, so a cell that did not change is repainted
        // once; a cell with both parts -1 is left out.
        for (const SCellId& cell : {m_current, now ? *now : SCellId()})
            if (cell.row != kInvalidHandle || cell.col != kInvalidHandle)
                cells.insert(cell);
        m_current = now ? *now : SCellId();
        if (!cells.empty())
            invalidateCells(-1, &cells);
    });
}

KGridCore::SLayout KGridCore::layout() {
    KGridGeometry& g = m_engine.geometry();
    SLayout l;
    l.headerWidth = g.headerColWidth();
    l.headerHeight = g.headerRowHeight();
    const int contentWidth = g.totalWidth() - l.headerWidth;
    const int contentHeight = g.totalHeight() - l.headerHeight;
    const int roomWidth = m_client.width() - l.headerWidth;
    const int roomHeight = m_client.height() - l.headerHeight;
    // A bar showing takes room from the other direction, which may then need its bar too.
    l.horizontalBar = contentWidth > roomWidth;
    l.verticalBar = contentHeight > roomHeight;
    // Two passes settle the bars. With client 400 x 300, no headers, content 390 x 310 and bars 15
    // thick, only the vertical bar shows at first; then 390 > 385 adds the horizontal bar and 310
    // > 285 keeps the vertical one, giving width 385, height 285, maxX 5 and maxY 25.
    for (int pass = 0; pass < 2; ++pass) {
        l.horizontalBar = contentWidth > roomWidth - (l.verticalBar ? m_scrollBarExtent : 0);
        l.verticalBar = contentHeight > roomHeight - (l.horizontalBar ? m_scrollBarExtent : 0);
    }
    // The room goes negative when the client is smaller than the headers, so it is floored at 0.
    l.width = std::max(0, roomWidth - (l.verticalBar ? m_scrollBarExtent : 0));
    l.height = std::max(0, roomHeight - (l.horizontalBar ? m_scrollBarExtent : 0));
    l.maxX = std::max(0, contentWidth - l.width);
    l.maxY = std::max(0, contentHeight - l.height);
    // Each layout call clamps the stored offset, so a smaller client or table pulls the scroll
    // back within range.
    m_scroll = CPoint(std::clamp(m_scroll.x(), 0, l.maxX), std::clamp(m_scroll.y(), 0, l.maxY));
    return l;
}

CPoint KGridCore::originIn(const SLayout& l, int viewport) const {
    // Only a scrolling pane adds the header size and the scroll; a header pane starts at grid 0 on
    // its fixed axis.
    const int x = colPane(viewport) ? l.headerWidth + m_scroll.x() : 0;
    const int y = rowPane(viewport) ? l.headerHeight + m_scroll.y() : 0;
    return CPoint(x, y);
}

CSize KGridCore::sizeIn(const SLayout& l, int viewport) const {
    // A header strip is as wide (or high) as the header, cut to the client when the client is
    // smaller.
    const int width = colPane(viewport) ? l.width : std::max(0, std::min(l.headerWidth, m_client.width()));
    const int height = rowPane(viewport) ? l.height : std::max(0, std::min(l.headerHeight, m_client.height()));
    return CSize(width, height);
}

void KGridCore::resize(CSize client, int scrollBarExtent) {
    m_client = client;
    m_scrollBarExtent = std::max(0, scrollBarExtent);
    layout();
    m_host.layoutChanged();
    followEditor();
    invalidateAll();
}

CRect KGridCore::viewportRect(int viewport) {
    if (!isViewport(viewport))
        return {};
    const SLayout l = layout();
    const CPoint topLeft(colPane(viewport) ? l.headerWidth : 0, rowPane(viewport) ? l.headerHeight : 0);
    return CRect(topLeft, sizeIn(l, viewport));
}

bool KGridCore::horizontalScrollBarShown() {
    return layout().horizontalBar;
}

bool KGridCore::verticalScrollBarShown() {
    return layout().verticalBar;
}

CPoint KGridCore::scrollOffset() {
    layout();
    return m_scroll;
}

CPoint KGridCore::maxScrollOffset() {
    const SLayout l = layout();
    return CPoint(l.maxX, l.maxY);
}

void KGridCore::scrollTo(CPoint offset) {
    // Both readings go through layout, so before is the clamped old offset and after the clamped
    // new one; a request that clamps to the same place does nothing.
    const CPoint before = scrollOffset();
    m_scroll = offset;
    const CPoint after = scrollOffset();
    if (after == before)
        return;
    const SLayout l = layout();
    // Viewport 0 is skipped because the corner never scrolls. Scrolling from (0, 40) to (0, 10)
    // gives dy 30 to the body and the row-header strip and leaves the column-header strip alone.
    for (int v = 1; v < NViewport::count; ++v) {
        const int dx = colPane(v) ? before.x() - after.x() : 0;
        const int dy = rowPane(v) ? before.y() - after.y() : 0;
        if (dx != 0 || dy != 0)
            m_host.scrollContents(v, dx, dy, sizeIn(l, v));
    }
    m_host.layoutChanged();
    followEditor();
}

CPoint KGridCore::getOrigin(int viewport) {
    if (!isViewport(viewport))
        return {};
    return originIn(layout(), viewport);
}

CPoint KGridCore::grid2viewport(int viewport, CPoint point) {
    const CPoint origin = getOrigin(viewport);
    return CPoint(point.x() - origin.x(), point.y() - origin.y());
}

CPoint KGridCore::viewport2grid(int viewport, CPoint point) {
    const CPoint origin = getOrigin(viewport);
    return CPoint(point.x() + origin.x(), point.y() + origin.y());
}

CRect KGridCore::cell2rect(const SCellId& cell) {
    return m_engine.geometry().cellRect(cell);
}

// Both setters ignore their value; the layout is always the four fixed panes.
void KGridCore::setMaxRows(int) {}

void KGridCore::setMaxColumns(int) {}

void KGridCore::enablePainting(bool enable) {
    const bool was = m_paintingEnabled;
    m_paintingEnabled = enable;
    // Only a change from off to on repaints; turning painting on when it is already on does
    // nothing.
    if (enable && !was)
        invalidateAll();
}

void KGridCore::updateViews() {
    // Unlike contentsChanged, this does not tell the host that the layout changed.
    m_engine.invalidateLayout();
    repaintViews();
}

void KGridCore::repaintViews() {
    invalidateAll();
    followEditor();
}

void KGridCore::repaintChangedCells(const KCells& body, const KCells* rowHeaders, const KCells* columnHeaders) {
    // The corner always repaints whole, and a null header set repaints its whole strip.
    invalidateCells(NViewport::corner, nullptr);
    invalidateCells(NViewport::columnHeader, columnHeaders);
    invalidateCells(NViewport::rowHeader, rowHeaders);
    invalidateCells(NViewport::body, &body);
    followEditor();
}

void KGridCore::followEditor() {
    if (m_editing)
        m_editing->follow();
}

void KGridCore::contentsChanged() {
    m_engine.invalidateLayout();
    layout();
    m_host.layoutChanged();
    followEditor();
    invalidateAll();
}

void KGridCore::invalidateAll() {
    const SLayout l = layout();
    for (int v = 0; v < NViewport::count; ++v)
        m_host.invalidate(v, CRect(CPoint(0, 0), sizeIn(l, v)));
}

void KGridCore::paintViewport(int viewport, lt::gui::CPainter& painter, const CRect& dirty) {
    if (!m_paintingEnabled || !isViewport(viewport))
        return;
    // dirty is cut to the viewport's shown size; if the host's before hook declines, nothing is
    // painted and the after hook is not called.
    const SLayout l = layout();
    const CRect area = intersected(dirty, CRect(CPoint(0, 0), sizeIn(l, viewport)));
    if (isEmptyArea(area) || !m_host.beforeViewportPaint(viewport))
        return;
    const CPoint origin = originIn(l, viewport);
    painter.save();
    painter.setClipRect(area);
    KPainter cellPainter(painter, area);
    // The area is moved into grid coordinates by the origin, and the auto-fill marker paints after
    // the cells, so it lies over them.
    paintGrid(m_engine, cellPainter, CRect(area).translate(origin), origin);
    m_autoFill->paint(viewport, cellPainter, origin);
    painter.restore();
    m_host.afterViewportPaint(viewport);
}

void KGridCore::invalidateCells(int viewport, const KCells* cells) {
    // -1 means every viewport; any other invalid handle is ignored.
    if (viewport != -1 && !isViewport(viewport))
        return;
    const SLayout l = layout();
    KGridGeometry& g = m_engine.geometry();
    for (int v = 0; v < NViewport::count; ++v) {
        if (viewport != -1 && v != viewport)
            continue;
        const CRect shown(CPoint(0, 0), sizeIn(l, v));
        if (!cells) {
            m_host.invalidate(v, shown);
            continue;
        }
        const CPoint origin = originIn(l, v);
        for (const SCellId& cell : *cells) {
            // cellRect gives grid coordinates, which are moved into the viewport and cut to what
            // it shows; a cell lying in another pane falls outside and is skipped.
            const CRect part = intersected(moved(g.cellRect(cell), origin), shown);
            if (!isEmptyArea(part))
                m_host.invalidate(v, part);
        }
    }
}

namespace {

// The new start of a scrolled axis: the least move that shows [from, to) within [start, start + room), or from
// when the span is larger than the room.
int scrolledStart(int start, int room, int from, int to) {
    // With start 100 and room 200, [50, 80) gives 50; [250, 350) gives 150, so the span ends at
    // the room's edge; [80, 400) is larger than the room and gives 80.
    if (to - from > room || from < start)
        return from;
    if (to > start + room)
        return to - room;
    return start;
}

// A -1 or -2 part leaves its axis alone in ensureVisible and isVisible.
bool spans(int part) {
    return part != kInvalidHandle && part != kHeaderHandle;
}

} // namespace

void KGridCore::ensureVisible(const SViewportCell& target) {
    if (!isViewport(target.viewport))
        return;
    const SLayout l = layout();
    const CRect cell = cell2rect(target.cell);
    CPoint offset = m_scroll;
    // Only the axes this viewport scrolls can move, and an unknown handle's null rectangle moves
    // nothing.
    if (colPane(target.viewport) && spans(target.cell.col) && !cell.isNull()) {
        // The start is in grid coordinates past the header, and subtracting headerWidth turns the
        // result back into a scroll offset. With header 40, scroll 0, room 200 and cell [300,
        // 360), start is 40 and the result 160, so the offset is 120 and the body shows grid x 160
        // to 360.
        const int start = l.headerWidth + m_scroll.x();
        offset =
            CPoint(scrolledStart(start, l.width, cell.left() - target.dx, cell.right() + target.dx) - l.headerWidth,
                   offset.y());
    }
    if (rowPane(target.viewport) && spans(target.cell.row) && !cell.isNull()) {
        const int start = l.headerHeight + m_scroll.y();
        offset = CPoint(offset.x(), scrolledStart(start, l.height, cell.top() - target.dy, cell.bottom() + target.dy) -
                                        l.headerHeight);
    }
    // scrollTo clamps the offset and repaints only if it changed.
    scrollTo(offset);
}

bool KGridCore::isVisible(const SViewportCell& target) {
    const SLayout l = layout();
    const CRect cell = cell2rect(target.cell);
    const CPoint origin = originIn(l, target.viewport);
    const CSize size = sizeIn(l, target.viewport);
    // A cell whose parts are both -1 or -2 is always reported visible.
    if ((spans(target.cell.row) || spans(target.cell.col)) && cell.isNull())
        return false; // an unknown row or column is nowhere
    if (spans(target.cell.col) &&
        (cell.left() - target.dx < origin.x() || cell.right() + target.dx > origin.x() + size.width()))
        return false;
    if (spans(target.cell.row) &&
        (cell.top() - target.dy < origin.y() || cell.bottom() + target.dy > origin.y() + size.height()))
        return false;
    return true;
}

} // namespace NGrid
