/*
 * Paints the cells of one header row and turns left presses on its column headers into sort-order
 * changes. setProperty sends render requests (140) to paint, which fills the cell, draws its text
 * and adds a triangle for the sort order it reads back from the engine. Cell events (128) go to
 * sortClick, which reads the column's current order, writes the next one, announces the change and
 * asks for the header row to be repainted. The sort cycle chosen with setSortCycle decides how
 * orders step, and at 0 clicks change nothing.
 */
#include "platform/ngrid/core/HeaderProvider.h"

#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/Painter.h"
#include "platform/ngrid/core/Renderers.h"

namespace NGrid {

using lt::gui::CRect;

namespace {

constexpr int kSortOrder = 107;
constexpr int kSortChanged = 110;
constexpr int kRepaint = 126;
constexpr int kCellEvent = 128;
constexpr int kRender = 140;
constexpr int kHeaderTextFlags = NAlign::vCenter | NAlign::hCenter | NAlign::clip | NAlign::margin | NAlign::multiLine;
constexpr int kAscending = 1;
constexpr int kDescending = 2;
constexpr int kMarkWidth = 7;
constexpr int kMarkHeight = 4;
constexpr int kMarkInset = 4;

} // namespace

KHeaderProvider::KHeaderProvider(int headerHandle) : m_headerHandle(headerHandle) {}

bool KHeaderProvider::provides(KController&, int code) {
    return code == kCellEvent || code == kRender;
}

bool KHeaderProvider::setProperty(KController& engine, int code, const TVariant& argument, const TVariant& value) {
    if (code == kRender) {
        const SRenderData* data = value.getIf<SRenderData>();
        // A render for another row, or one with no valid column, answers false so that a later
        // source can paint it.
        if (!data || !data->painter || data->cell.row != m_headerHandle || data->cell.col == kInvalidHandle)
            return false;
        paint(*data);
        return true;
    }
    const SCellEventId* event = argument.getIf<SCellEventId>();
    const SCellEventData* data = value.getIf<SCellEventData>();
    if (code == kCellEvent && event && data && event->kind == eCellPress && (data->buttons & NMouse::left) &&
        event->cell.row == m_headerHandle && event->cell.col != kInvalidHandle && event->cell.col != kHeaderHandle &&
        m_sortCycle != 0)
        sortClick(engine, event->cell.col);
    // False even after a sort click, so the press still reaches the sources after this one.
    return false;
}

void KHeaderProvider::sortClick(KController& engine, int column) {
    int order = 0;
    // order keeps its 0 when no source answers, so an unsorted column starts the cycle.
    askAs(engine, kSortOrder, column, order);
    int next = 0;
    if (m_sortCycle == 1)
        next = order == kAscending ? kDescending : kAscending;
    else
        next = (order + 1) % 3;
    engine.setProperty(kSortOrder, column, next);
    engine.setProperty(kSortChanged, TVariant(), TVariant());
    auto row = std::make_shared<KCells>();
    // An invalid column part names the header row as a whole in the repaint set.
    row->insert(SCellId(m_headerHandle, kInvalidHandle));
    engine.setProperty(kRepaint, -1, TCellsPtr(std::move(row)));
}

void KHeaderProvider::paint(const SRenderData& data) {
    KController& engine = *data.engine;
    KPainter& painter = *data.painter;
    fillCell(data);
    // The colour the text was drawn in is kept and reused for the sort mark.
    const TRgbColor color = drawCellText(data, data.rect, kHeaderTextFlags);

    int order = 0;
    // The -2 column has no sort order and is never asked, so it never gets a mark.
    if (data.cell.col != kHeaderHandle)
        askAs(engine, kSortOrder, data.cell.col, order);
    if (order != kAscending && order != kDescending)
        return;
    // Row by row: 1, 3, 5, 7 pixels wide from the point down for ascending, the reverse for descending.
    const int right = data.rect.right() - kMarkInset;
    const int left = right - kMarkWidth;
    const int top = data.rect.top() + (data.rect.height() - kMarkHeight) / 2;
    const TBrush ink(color);
    for (int i = 0; i < kMarkHeight; ++i) {
        // Ascending grows half with i, so the point is on top. At centre 92, row 0 fills [92, 93)
        // and row 3 fills [89, 96).
        const int half = order == kAscending ? i : kMarkHeight - 1 - i;
        const int centre = left + kMarkWidth / 2;
        painter.fillRect(CRect(centre - half, top + i, centre + half + 1, top + i + 1), ink);
    }
}

} // namespace NGrid
