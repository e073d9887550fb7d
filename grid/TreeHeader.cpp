/*
 * Serves one tree-shaped header, either the row header or the column header, as an engine property
 * source. An axis table of codes and a columns flag choose which side it is. Through getProperty
 * the header answers expansion, measuring and the resize veto; through setProperty it receives
 * expansion writes and the pointer, key and render events. Painting fills the background, walks
 * the item's ancestor levels to draw bands and the expand box, and then draws the mark, picture,
 * check box and text that layOut placed. Pointer handling is a state machine over idle,
 * over-border, resizing and held: it changes the cursor, routes pointer events to the owner and
 * captures the mouse while a resize runs. CTreeHeaderSource owns a CTreeHeader, passes itself as
 * the owner, and forwards its interface to it.
 */
#include "grid/TreeHeader.h"

#include "grid/TreeHeaderSource.h"
#include "gui/Widget.h"
#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/Interfaces.h"
#include "platform/ngrid/core/Painter.h"
#include "platform/ngrid/ui/GridWidget.h"

#include <algorithm>
#include <vector>

namespace NOL::NOLNGrid {

using lt::gui::CPoint;
using lt::gui::CRect;
using lt::gui::CSize;
using NGrid::KController;
using NGrid::SCellId;
using NGrid::TVariant;

// The column header's axis, filled in the struct's field order. The leading true selects the
// column branch of every layout, zone, hit and selection test below; the other fields are engine
// codes, followed by the resize cursor and two arrow keys.
const STreeHeaderAxis kColumnHeaderAxis{true,
                                        11,
                                        12,
                                        13,
                                        14,
                                        15,
                                        16,
                                        19,
                                        20,
                                        12,
                                        26,
                                        41,
                                        42,
                                        44,
                                        47,
                                        49,
                                        118,
                                        120,
                                        122,
                                        133,
                                        142,
                                        144,
                                        NGrid::eCursorColumnResize,
                                        NGrid::NKey::up,
                                        NGrid::NKey::down};
// The row header's axis, in the same field order, with false first.
const STreeHeaderAxis kRowHeaderAxis{false,
                                     1,
                                     2,
                                     3,
                                     4,
                                     5,
                                     6,
                                     9,
                                     10,
                                     0,
                                     25,
                                     40,
                                     43,
                                     45,
                                     46,
                                     48,
                                     117,
                                     119,
                                     121,
                                     134,
                                     141,
                                     143,
                                     NGrid::eCursorRowResize,
                                     NGrid::NKey::left,
                                     NGrid::NKey::right};

namespace {

namespace code {
// Fixed engine codes, the same for both axes, that the header asks, answers or writes.
constexpr int notWhileResizing = 31;
constexpr int editArmed = 32;
constexpr int levelAt = 45;
constexpr int viewportSize = 53;
constexpr int selection = 61;
constexpr int currentCell = 65;
constexpr int markStyle = 74;
constexpr int cellExpanded = 75;
constexpr int background = 79;
constexpr int textColour = 82;
constexpr int selectedBackground = 83;
constexpr int font = 85;
constexpr int picture = 86;
constexpr int standardPixmap = 92;
constexpr int alignment = 93;
constexpr int text = 94;
constexpr int measure = 99;
constexpr int cursor = 108;
constexpr int repaint = 126;
constexpr int pointer = 128;
constexpr int key = 131;
constexpr int route = 138;
constexpr int render = 140;
constexpr int renderer = 150;
} // namespace code

constexpr int kBoxSize = 9;
constexpr int kCheckWidth = 7;
constexpr int kCheckHeight = 9;
// The smallest size a resize drag can set; resizeStep raises anything smaller to it.
constexpr int kLeastSize = 5;
constexpr int kItemGap = 5;
constexpr int kPictureGap = 10; // row header: after the picture, room for the check box
constexpr int kBandStep = 5;
constexpr int kIndent = 11;
constexpr int kUprightExtra = 4;
constexpr int kMarkFlags = 0;
constexpr int kPictureFlags = NGrid::NAlign::vCenter | NGrid::NAlign::clip;
// Measuring lays the cell out in a room that clamps nothing.
constexpr int kUnbounded = 1 << 20;

// Half-open test: a point on the right or bottom coordinate counts as outside.
bool holds(const CRect& rect, const CPoint& point) {
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() && point.y() < rect.bottom();
}

bool askBool(KController& engine, int code, const TVariant& argument) {
    return engine.property(code, argument).get<bool>();
}

// Gives 0 when the answer cannot be read as an int, so an unanswered mark style or alignment means
// none.
int askInt(KController& engine, int code, const TVariant& argument) {
    int value = 0;
    return engine.property(code, argument).toInt(value) ? value : 0;
}

NGrid::TPixmapPtr standardPixmap(KController& engine, int id) {
    NGrid::TPixmapPtr pixmap;
    // When the engine has no pixmap for the id, the pointer stays empty; callers test it before
    // drawing.
    NGrid::askAs(engine, code::standardPixmap, id, pixmap);
    return pixmap;
}

// A header cell's background: 83 when its item is selected, else 79; unanswered, the plain one, then white.
NGrid::TBrush brushOf(KController& engine, const SCellId& cell, bool selected) {
    NGrid::TBrush brush(NGrid::NCol::white);
    if (!selected || !NGrid::askAs(engine, code::selectedBackground, cell, brush))
        NGrid::askAs(engine, code::background, cell, brush);
    return brush;
}

} // namespace

// One pointer event seen along the header's axis.
struct CTreeHeader::SPointer {
    int kind;
    SCellId cell;
    // A reference into the event being handled, valid only during that pointer call.
    const NGrid::SCellEventData& data;
    int item;     // the column (row) of the cell
    int position; // its position along the axis
    int offset;   // the pointer from the cell's left (top) edge
    int size;     // the item's width (height)
    EZone zone;
};

CTreeHeader::CTreeHeader(const STreeHeaderAxis& axis, NGrid::IPropertySource& owner, KController* engine,
                         NGridUi::KGridWidget* widget)
    : m_axis(axis), m_owner(owner), m_engine(engine), m_widget(widget) {}

// Besides the axis's expanded code, only these five fixed codes are claimed. The pointer, key and
// render codes arrive through setProperty.
bool CTreeHeader::provides(int c) const {
    return c == m_axis.expanded || c == code::notWhileResizing || c == code::measure || c == code::pointer ||
           c == code::key || c == code::render;
}

bool CTreeHeader::getProperty(KController& engine, int c, const TVariant& argument, TVariant& result) {
    // Expansion is answered only for real item handles. For an invalid handle, the header handle
    // or a non-int argument the code returns false, so the question is left unanswered.
    if (c == m_axis.expanded) {
        const int* handle = argument.getIf<int>();
        if (!handle || *handle == NGrid::kInvalidHandle || *handle == NGrid::kHeaderHandle)
            return false;
        result = m_expanded.count(*handle) != 0;
        return true;
    }
    if (c == code::notWhileResizing) {
        // Outside a resize the header declines this code. During one it answers false.
        if (m_state != eResizing)
            return false;
        result = false;
        return true;
    }
    if (c == code::measure)
        if (const NGrid::SMeasureData* data = argument.getIf<NGrid::SMeasureData>())
            return measure(engine, *data, result);
    return false;
}

bool CTreeHeader::setProperty(KController& engine, int c, const TVariant& argument, const TVariant& value) {
    // Both expansion codes update m_expanded; an alsoExpanded of 0 means the axis has no second
    // code. The write still returns false, so it is not reported as handled.
    if (c == m_axis.expanded || (m_axis.alsoExpanded != 0 && c == m_axis.alsoExpanded)) {
        const int* handle = argument.getIf<int>();
        const bool* on = value.getIf<bool>();
        if (handle && on && *handle != NGrid::kInvalidHandle) {
            if (*on)
                m_expanded.insert(*handle);
            else
                m_expanded.erase(*handle);
        }
        return false;
    }
    if (c == code::pointer) {
        const NGrid::SCellEventId* id = argument.getIf<NGrid::SCellEventId>();
        const NGrid::SCellEventData* data = value.getIf<NGrid::SCellEventData>();
        return id && data && pointer(engine, *id, *data);
    }
    if (c == code::key) {
        const NGrid::SKeyEventData* event = value.getIf<NGrid::SKeyEventData>();
        return event && key(engine, *event);
    }
    // The render data may carry its own engine; that one is used in place of the caller's.
    if (c == code::render)
        if (const NGrid::SRenderData* data = value.getIf<NGrid::SRenderData>())
            paint(data->engine ? *data->engine : engine, *data);
    return false;
}

// Walks the subtree with an explicit stack rather than recursion. Only items with children are
// recorded. The header handle is walked but not recorded, so expand(kHeaderHandle, true) expands
// every top-level subtree. For example, if the header's children are 7 and 8, and 7's only child 9
// has no children, then 7 and 8 are recorded (8 only if it has children) and 9 is not.
void CTreeHeader::expand(int handle, bool recursive) {
    if (!m_engine || handle == NGrid::kInvalidHandle)
        return;
    KController& engine = *m_engine;
    // A source naming an item twice, or a loop, must not recurse for ever.
    std::set<int> seen;
    std::vector<int> pending{handle};
    while (!pending.empty()) {
        const int item = pending.back();
        pending.pop_back();
        // A handle met a second time fails the insert and is skipped, which also ends cycles.
        if (item == NGrid::kInvalidHandle || !seen.insert(item).second)
            continue;
        const unsigned children = engine.property(m_axis.childCount, item).get<unsigned>();
        if (children == 0)
            continue;
        if (item != NGrid::kHeaderHandle)
            m_expanded.insert(item);
        // A non-recursive call records at most the first item and stops there.
        if (!recursive)
            continue;
        for (unsigned index = 0; index < children; ++index)
            pending.push_back(engine.property(m_axis.child, NGrid::SChildRef{item, index}).get<int>());
    }
}

bool CTreeHeader::serves(const SCellId& cell) const {
    // A column-header cell has the header handle as its row, and a row-header cell has it as its
    // column; invalid cells are not served.
    return cell.isValid() && (m_axis.columns ? cell.row : cell.col) == m_headerHandle;
}

SCellId CTreeHeader::headerCellOf(int item) const {
    // The inverse of the above: it builds the header cell that shows the given item.
    return m_axis.columns ? SCellId(m_headerHandle, item) : SCellId(item, m_headerHandle);
}

// Splits an item's extent into near border, inside and far border. Column of size 80: offsets 0–1
// are near, 2–76 inside, 77–79 far. Row of size 20: offsets 0–1 are near, 17–19 far, the rest
// inside. The two branches test in a different order, so a size-3 column has a near zone while a
// size-3 row is all far. Size 0, as used off the header, is far on both axes.
CTreeHeader::EZone CTreeHeader::zoneOf(int offset, int size) const {
    if (m_axis.columns) {
        if (size > 2 && offset < 2)
            return eNear;
        return size > 2 && offset < size - 3 ? eInside : eFar;
    }
    if (size < 3 || offset >= size - 3)
        return eFar;
    return offset <= 1 ? eNear : eInside;
}

CRect CTreeHeader::expandBox(const CRect& cell, int levels) const {
    // Levels count from 1. In a column the box is centred across the cell and drops 5 per extra
    // level: width 50 and levels 2 give (left + 20, top + 9). In a row it steps right 11 per level
    // from left + 7 and is centred vertically.
    const int level = levels - 1;
    if (m_axis.columns)
        return CRect(CPoint(cell.left() + (cell.width() - kBoxSize) / 2, cell.top() + kBandStep * level + 4),
                     CSize(kBoxSize, kBoxSize));
    return CRect(CPoint(cell.left() + kIndent * level + 7, cell.top() + (cell.height() - kBoxSize) / 2),
                 CSize(kBoxSize, kBoxSize));
}

CRect CTreeHeader::checkBox(const CRect& cell, int levels) const {
    const int level = levels - 1;
    // In a column the x is capped at the cell's right coordinate minus 9 before the 1 is added, so
    // in narrow cells the box stays inside the cell. In a row it moves right by kIndent per level,
    // like the expand box.
    if (m_axis.columns)
        return CRect(CPoint(std::min(cell.left() + (cell.width() - 16) / 2 + 16, cell.right() - 9) + 1,
                            cell.top() + kBandStep * level + 26),
                     CSize(kCheckWidth, kCheckHeight));
    return CRect(CPoint(cell.left() + kIndent * level + 39, cell.top() + (cell.height() - 16) / 2 + 7),
                 CSize(kCheckWidth, kCheckHeight));
}

int CTreeHeader::previousItem(KController& engine, int position) const {
    // Gives the item one position earlier. The header handle there comes back as invalid, so a
    // near-border zone next to the header item does not resize it.
    const int previous = engine.property(m_axis.handleAt, position - 1).get<int>();
    return previous == NGrid::kHeaderHandle ? NGrid::kInvalidHandle : previous;
}

// ---- Layout, painting and measuring ----

SCellLayout CTreeHeader::layOut(KController& engine, const SCellId& cell, const CRect& rect, NGrid::KPainter* painter,
                                int levels, bool firstLineOnly) const {
    // Places the mark, the picture (with its check box) and the text, in that order, along the
    // stacking direction. It fills only the flags and rectangles of the parts that exist. With a
    // null painter the text is measured with the engine's renderer (150).
    SCellLayout l;
    l.rect = rect;
    l.cell = cell;
    l.engine = &engine;
    l.painter = painter;
    l.levels = levels;
    const bool columns = m_axis.columns;
    // The running coordinate along the stacking direction: y down the column header, x along the row header.
    int run = columns ? rect.top() + kBandStep * levels + 13 : rect.left() + kIndent * levels + 10;
    // An item of a size, centred across the stacking direction and clamped to the cell there (the column header's
    // text is not: it is cut when drawn).
    const auto place = [&](CSize size, bool clamp = true) {
        // Column branch: the width is clamped to the cell unless clamp is false, and the x centres
        // it. The row branch always clamps the height.
        if (columns) {
            const int width = clamp ? std::min(size.width(), rect.width()) : size.width();
            return CRect(CPoint(rect.left() + (rect.width() - width) / 2, run), CSize(width, size.height()));
        }
        const int height = std::min(size.height(), rect.height());
        return CRect(CPoint(run, rect.top() + (rect.height() - height) / 2), CSize(size.width(), height));
    };
    // Moves run past an item plus a gap. Run starts at top + 5 × levels + 13 in a column and at
    // left + 11 × levels + 10 in a row: a row at levels 2 starts at left + 32.
    const auto advance = [&](const CSize& size, int gap) { run += (columns ? size.height() : size.width()) + gap; };

    // A style of 0 means no mark, 1 picks the plain expanded or collapsed pixmap, and any other
    // value picks the alternative pair.
    const int style = askInt(engine, code::markStyle, cell);
    if (style != 0) {
        const bool expanded = askBool(engine, code::cellExpanded, cell);
        const int id = style == 1 ? (expanded ? NGrid::eMarkExpanded : NGrid::eMarkCollapsed)
                                  : (expanded ? NGrid::eMarkAltExpanded : NGrid::eMarkAltCollapsed);
        l.mark = standardPixmap(engine, id);
        if (l.mark) {
            const CSize size(l.mark->width(), l.mark->height());
            l.markRect = place(size);
            l.hasMark = true;
            advance(size, kItemGap);
        }
    }
    // A picture counts only if the engine answers and the pointer is not empty.
    if (NGrid::askAs(engine, code::picture, cell, l.picture) && l.picture) {
        const CSize size(l.picture->width(), l.picture->height());
        l.pictureRect = place(size);
        l.hasPicture = true;
        advance(size, columns ? kItemGap : kPictureGap);
        // The check box goes with the picture.
        const int item = itemOf(cell);
        // The check box is considered only for a cell that has a picture.
        if (askBool(engine, m_axis.showsCheckBox, item)) {
            l.hasCheckBox = true;
            l.checkBoxClear = !askBool(engine, m_axis.ticked, item);
        }
    }
    NGrid::askAs(engine, code::text, cell, l.text);
    // With no newline, find gives npos and substr keeps the whole text.
    if (firstLineOnly)
        l.text = l.text.substr(0, l.text.find('\n'));
    if (!l.text.empty()) {
        NGrid::askAs(engine, code::font, cell, l.font);
        CSize size;
        if (painter) {
            size = painter->textSize(l.font, l.text);
        } else {
            NGrid::TRendererPtr measurer;
            if (NGrid::askAs(engine, code::renderer, TVariant(), measurer) && measurer)
                size = measurer->textSize(l.font, l.text);
        }
        // Upright column text takes its width and height swapped and 4 added along the column.
        if (columns && (askInt(engine, code::alignment, cell) & NGrid::NAlign::upright))
            size = CSize(size.height(), size.width() + kUprightExtra);
        l.textRect = place(size, !columns);
        l.hasText = true;
        advance(size, kItemGap);
    }
    // The extent used from the cell's start, including the last gap. A row at levels 1 with only a
    // 40-wide text gives 21 + 40 + 5 = 66.
    l.contentEnd = run - (columns ? rect.top() : rect.left());
    return l;
}

void CTreeHeader::paint(KController& engine, const NGrid::SRenderData& data) {
    // Does nothing without a painter or for a cell it does not serve; paint returns nothing, so
    // setProperty reports the render as unhandled.
    if (!data.painter || !serves(data.cell))
        return;
    const int item = itemOf(data.cell);
    // With no selection answered, every header cell paints unselected.
    NGrid::ISelection* selection = engine.property(code::selection).get<NGrid::ISelection*>();
    const bool selected =
        selection && (m_axis.columns ? selection->isColumnSelected(item) : selection->isRowSelected(item));
    // The background goes first, because the bands, the expand box and the content are drawn over
    // it.
    data.painter->fillRect(data.rect, brushOf(engine, data.cell, selected));
    const int levels = walkLevels(engine, data, selected);
    drawContent(engine, layOut(engine, data.cell, data.rect, data.painter, levels, false));
}

// Walks from the cell's item up through its ancestors (47 / 46); the column header draws a band per level in the
// ancestor's colour, outermost at the top, with the expand box in place of the item's own band.
int CTreeHeader::walkLevels(KController& engine, const NGrid::SRenderData& data, bool selected) {
    // Starts at the item's own position. The continuation bit starts set and each step decides the
    // next one.
    const int item = itemOf(data.cell);
    std::vector<NGrid::TBrush> brushes;
    int position = askInt(engine, m_axis.positionOf, item);
    bool continuation = true;
    // Each step is one more level, never more than there are items: a wrong answer cannot loop for ever.
    const unsigned limit = engine.property(m_axis.count).get<unsigned>();
    while (brushes.size() < limit) {
        const unsigned step = engine.property(m_axis.walk, NGrid::SWalkStep{position, continuation}).get<unsigned>();
        // Bit 0 clear with bit 1 set ends the walk. Otherwise the step counts as a level, the
        // value shifted right by 3 is the next position, and bit 2 is the next continuation. Step
        // 41 continues to position 5 with continuation off; step 42 stops.
        if (!(step & 1u) && (step & 2u))
            break;
        if (m_axis.columns) {
            const int ancestor = engine.property(m_axis.handleAt, position).get<int>();
            brushes.push_back(brushOf(engine, headerCellOf(ancestor), selected));
        } else {
            // A row only counts levels and draws no bands, so an empty brush is enough.
            brushes.emplace_back();
        }
        position = static_cast<int>(step >> 3);
        continuation = (step & 4u) != 0;
    }
    const int levels = static_cast<int>(brushes.size());
    const CRect& r = data.rect;
    // Entry 0 is the item's own level and is drawn lowest; the last entry is level 0, at the top.
    // An expandable, non-fixed item gets its expand box there instead of its own band; otherwise a
    // column draws that band as well.
    for (int i = 0; i < levels; ++i) {
        const int level = levels - 1 - i;
        if (i == 0 && askBool(engine, m_axis.expandable, item) && !askBool(engine, m_axis.fixed, item)) {
            const bool expanded = askBool(engine, m_axis.expanded, item);
            if (NGrid::TPixmapPtr box = standardPixmap(engine, expanded ? NGrid::eBoxExpanded : NGrid::eBoxCollapsed))
                data.painter->drawPixmap(expandBox(r, levels), *box, kMarkFlags);
            continue;
        }
        if (!m_axis.columns)
            continue;
        // Level 0 is 3 thick at top + 1, and level 1 is 5 thick at top + 5 + 3 − 2 − 1 = top + 5.
        const int thickness = level == 0 ? 3 : 5;
        const int y = r.top() + kBandStep * level + 3 - thickness / 2 - 1;
        data.painter->fillRect(CRect(CPoint(r.left(), y), CSize(r.width(), thickness)), brushes[i]);
    }
    return levels;
}

// Draws the parts layOut found, in the same order. The check box takes its place from checkBox()
// on the whole cell, not from the layout.
void CTreeHeader::drawContent(KController& engine, const SCellLayout& l) {
    NGrid::KPainter& painter = *l.painter;
    if (l.hasMark)
        painter.drawPixmap(l.markRect, *l.mark, kMarkFlags);
    if (l.hasPicture)
        painter.drawPixmap(l.pictureRect, *l.picture, kPictureFlags);
    if (l.hasCheckBox)
        if (NGrid::TPixmapPtr box =
                standardPixmap(engine, l.checkBoxClear ? NGrid::eCheckBoxClear : NGrid::eCheckBoxTicked))
            painter.drawPixmap(checkBox(l.rect, l.levels), *box, kMarkFlags);
    if (!l.hasText)
        return;
    NGrid::TRgbColor colour;
    NGrid::askAs(engine, code::textColour, l.cell, colour);
    // The text's rectangle is its own size: a margin would cut its ink, so the flags lose it; what reaches past the
    // cell is cut at the cell.
    int flags = (askInt(engine, code::alignment, l.cell) & ~NGrid::NAlign::margin) | NGrid::NAlign::clip;
    // The row header drops the upright flag, so its text is never turned.
    if (!m_axis.columns)
        flags &= ~NGrid::NAlign::upright;
    // The text painter clips to the cell, intersected with the caller's clip when there is one.
    const std::optional<CRect>& outer = painter.clip();
    NGrid::KPainter clipped(painter.painter(), outer ? NGrid::intersected(l.rect, *outer) : l.rect);
    clipped.drawText(l.textRect, l.text, l.font, colour, flags);
}

bool CTreeHeader::measure(KController& engine, const NGrid::SMeasureData& data, TVariant& result) const {
    // Lays the cell out with no painter in a room too large to clamp anything, using the levels
    // the engine gives for the position. The result's extent across the stacking direction is the
    // largest of the mark, picture and text; the check box is not counted. A column at levels 1
    // with a 16 × 16 picture and 40 × 14 text gives CSize(40, 58).
    if (!serves(data.cell))
        return false;
    const int levels = askInt(engine, code::levelAt, data.position);
    const SCellLayout l = layOut(engine, data.cell, CRect(CPoint(0, 0), CSize(kUnbounded, kUnbounded)), nullptr, levels,
                                 data.firstLineOnly);
    int across = 0;
    for (const auto& [present, rect] :
         {std::pair(l.hasMark, l.markRect), std::pair(l.hasPicture, l.pictureRect), std::pair(l.hasText, l.textRect)})
        if (present)
            across = std::max(across, m_axis.columns ? rect.width() : rect.height());
    result = m_axis.columns ? CSize(across, l.contentEnd) : CSize(l.contentEnd, across);
    return true;
}

// ---- Keys ----

bool CTreeHeader::key(KController& engine, const NGrid::SKeyEventData& event) {
    // Only key presses are handled, and only once a header handle is set. The item is the current
    // cell's item along this axis.
    if (!event.pressed || m_headerHandle == NGrid::kInvalidHandle)
        return false;
    const int item = itemOf(engine.property(code::currentCell).get<SCellId>());
    if (item == NGrid::kInvalidHandle)
        return false;
    if (event.key == m_axis.collapseKey || event.key == m_axis.expandKey) {
        // The header item (a current cell in the other header) has the top-level items as its children, but it is
        // no item to expand: the arrow key must go on to move the current cell.
        if (item == NGrid::kHeaderHandle || engine.property(m_axis.childCount, item).get<unsigned>() == 0 ||
            askBool(engine, m_axis.fixed, item))
            return false;
        const bool expand = event.key == m_axis.expandKey;
        if (expand == askBool(engine, m_axis.expanded, item))
            return false;
        // The change is requested through the axis's request code; the header's own expansion
        // state is not touched here.
        engine.setProperty(m_axis.requestExpand, item, expand);
        return true;
    }
    if (event.key == NGrid::NKey::space) {
        const SCellId cell = headerCellOf(item);
        // Space flips 75 only on a cell that has a mark style, and then repaints everything.
        if (askInt(engine, code::markStyle, cell) == 0)
            return false;
        engine.setProperty(code::cellExpanded, cell, !askBool(engine, code::cellExpanded, cell));
        repaintAll(engine);
        return true;
    }
    return false;
}

// ---- Pointer ----

void CTreeHeader::setCursor(KController& engine, NGrid::ECursorShape shape) {
    engine.setProperty(code::cursor, TVariant(), shape);
}

void CTreeHeader::repaintAll(KController& engine) {
    engine.setProperty(code::repaint, NGrid::kInvalidHandle, NGrid::TCellsPtr());
}

bool CTreeHeader::pointer(KController& engine, const NGrid::SCellEventId& id, const NGrid::SCellEventData& data) {
    // Off the header, events are ignored unless a resize is running, so a drag keeps resizing past
    // the header. Leaving the header while over a border restores the default cursor.
    const bool inHeader = serves(id.cell);
    if (!inHeader && m_state != eResizing) {
        // Off the header the resize cursor means nothing.
        if (m_state == eOverBorder && (id.kind == NGrid::eCellMove || id.kind == NGrid::eCellEnter)) {
            setCursor(engine, NGrid::eCursorDefault);
            m_state = eIdle;
        }
        return false;
    }
    const int item = itemOf(id.cell);
    const int offset = along(data.cellPoint);
    // Off the header the size is 0, which zoneOf turns into the far zone.
    const int size = inHeader ? static_cast<int>(engine.property(m_axis.size, item).get<unsigned>()) : 0;
    const SPointer p{id.kind, id.cell, data, item, along(data.cellPosition), offset, size, zoneOf(offset, size)};

    switch (id.kind) {
    case NGrid::eCellMove:
    case NGrid::eCellEnter:
    case NGrid::eCellLeaveGrid:
        return hover(engine, p);
    case NGrid::eCellPress:
        return press(engine, p);
    case NGrid::eCellRelease:
        // After a resize the state returns to over-border if the pointer is still on a border
        // zone, and to idle otherwise.
        if (m_state == eResizing) {
            endResize(engine);
            if (inHeader && p.zone != eInside) {
                m_state = eOverBorder;
            } else {
                setCursor(engine, NGrid::eCursorDefault);
                m_state = eIdle;
            }
            return true;
        }
        if (m_state == eHeld) {
            // Releasing a held press clears the hold but does not consume the event.
            m_heldCell = SCellId();
            m_state = eIdle;
            return false;
        }
        // A release over an active box is consumed, matching the press that toggled it.
        return (m_state == eIdle || m_state == eOverBorder) && boxAt(engine, p) != eNoBox;
    case NGrid::eCellDoubleClick:
        return doubleClick(engine, p);
    default:
        return false;
    }
}

bool CTreeHeader::hover(KController& engine, const SPointer& p) {
    // On the idle side, entering or leaving an area hands back the crossing value, while a move
    // over the body comes back unconsumed.
    const bool crossing = p.kind != NGrid::eCellMove; // enter and leave are always consumed
    switch (m_state) {
    case eIdle: {
        if (p.kind == NGrid::eCellLeaveGrid || !serves(p.cell))
            return crossing;
        bool resizable = false;
        // The far zone resizes the item itself. The near zone resizes the previous item, and only
        // if both it and this item are resizable.
        if (p.zone == eFar) {
            resizable = askBool(engine, m_axis.resizable, p.item);
        } else if (p.zone == eNear) {
            const int previous = previousItem(engine, p.position);
            resizable = previous != NGrid::kInvalidHandle && askBool(engine, m_axis.resizable, previous) &&
                        askBool(engine, m_axis.resizable, p.item);
        }
        if (resizable) {
            setCursor(engine, m_axis.resizeCursor);
            m_state = eOverBorder;
        }
        return crossing;
    }
    case eOverBorder:
        if (p.kind == NGrid::eCellLeaveGrid || p.zone == eInside) {
            setCursor(engine, NGrid::eCursorDefault);
            m_state = eIdle;
        } else {
            setCursor(engine, m_axis.resizeCursor);
        }
        return crossing;
    case eResizing:
        // Every event except a move without the left button counts as a resize step, and is
        // consumed.
        if (p.kind != NGrid::eCellMove || (p.data.state & NGrid::NMouse::left)) {
            resizeStep(engine, p);
            return true;
        }
        // The button came up unseen: the resize ends here and the move is an idle one.
        endResize(engine);
        m_state = eIdle;
        return hover(engine, p);
    case eHeld:
        // The hold ends once a move arrives with the left button up.
        if (p.kind == NGrid::eCellMove && !(p.data.buttons & NGrid::NMouse::left))
            m_state = eIdle;
        return crossing;
    }
    return false;
}

// The active expand box or check box under the pointer, at the level the engine gives the position.
CTreeHeader::EBox CTreeHeader::boxAt(KController& engine, const SPointer& p) const {
    if (!serves(p.cell))
        return eNoBox;
    const int levels = askInt(engine, m_axis.hitLevel, p.position);
    // Only the extent along the axis places the boxes.
    const CRect cell = m_axis.columns ? CRect(CPoint(0, 0), CSize(p.size, 0)) : CRect(CPoint(0, 0), CSize(0, p.size));
    if (askBool(engine, m_axis.expandable, p.item) && !askBool(engine, m_axis.fixed, p.item) &&
        holds(expandBox(cell, levels), p.data.cellPoint))
        return eExpandBox;
    if (askBool(engine, m_axis.showsCheckBox, p.item) && holds(checkBox(cell, levels), p.data.cellPoint))
        return eCheckBox;
    return eNoBox;
}

void CTreeHeader::requestToggle(KController& engine, int item, EBox box) {
    // Asks the engine to flip the tick or the expansion through the axis's request codes instead
    // of changing state here.
    if (box == eCheckBox)
        engine.setProperty(m_axis.requestTick, item, !askBool(engine, m_axis.ticked, item));
    else
        engine.setProperty(m_axis.requestExpand, item, !askBool(engine, m_axis.expanded, item));
}

// The row header's head cells toggle their own expansion (75) by their expand-mark picture.
bool CTreeHeader::pressMarkPicture(KController& engine, const SPointer& p) {
    // Used only by the row header. It rebuilds the layout with the item's own height and an
    // unbounded width, without a painter, to find where the mark lies.
    if (m_axis.columns || !serves(p.cell))
        return false;
    const int levels = askInt(engine, m_axis.hitLevel, p.position);
    const SCellLayout l =
        layOut(engine, p.cell, CRect(CPoint(0, 0), CSize(kUnbounded, p.size)), nullptr, levels, false);
    if (!l.hasMark || !holds(l.markRect, p.data.cellPoint))
        return false;
    engine.setProperty(code::cellExpanded, p.cell, !askBool(engine, code::cellExpanded, p.cell));
    repaintAll(engine);
    return true;
}

bool CTreeHeader::press(KController& engine, const SPointer& p) {
    // The steps go in order. An active box is tested first, and only when idle. The mark picture
    // is tested next, in any state. A left press while idle then holds the cell without consuming
    // it. Finally, a press over a border starts a resize.
    if (m_state == eIdle)
        if (const EBox box = boxAt(engine, p); box != eNoBox) {
            engine.setProperty(code::editArmed, TVariant(), false);
            requestToggle(engine, p.item, box);
            return true;
        }
    if (pressMarkPicture(engine, p))
        return true;
    if (m_state == eIdle) {
        if (p.data.state & (NGrid::NMouse::right | NGrid::NMouse::middle))
            return false;
        m_heldCell = p.cell;
        m_state = eHeld;
        return false;
    }
    if (m_state != eOverBorder)
        return false;
    engine.setProperty(code::editArmed, TVariant(), false);
    // The far zone targets this item and the near zone the previous one. A press inside targets
    // nothing and is not consumed.
    const int target = p.zone == eFar    ? p.item
                       : p.zone == eNear ? previousItem(engine, p.position)
                                         : NGrid::kInvalidHandle;
    if (target == NGrid::kInvalidHandle)
        return false;
    startResize(engine, p, target);
    return true;
}

void CTreeHeader::startResize(KController& engine, const SPointer& p, int item) {
    // m_itemStart is the viewport coordinate where the resized item begins, and m_grabOffset is
    // how far the pointer sits from its end. Own item: pointer 205, offset 75 and size 78 give
    // start 130 and grab −3. Previous item of size 60, with pointer 131 and offset 1: start 70,
    // grab 1.
    const int pointer = along(p.data.viewportPoint);
    const int cellStart = pointer - p.offset;
    const int size = static_cast<int>(engine.property(m_axis.size, item).get<unsigned>());
    if (item == p.item) {
        m_itemStart = cellStart;
        m_grabOffset = pointer - (cellStart + size);
    } else {
        m_itemStart = cellStart - size;
        m_grabOffset = pointer - cellStart;
    }
    m_resizedCell = headerCellOf(item);
    m_state = eResizing;
    // Points the engine's route for pointer events (128) at the owner for as long as the resize
    // lasts; endResize clears it with null.
    engine.setProperty(code::route, code::pointer, static_cast<NGrid::IPropertySource*>(&m_owner));
    engine.setProperty(m_axis.resizeStart, item, static_cast<unsigned>(size));
    // The mouse is captured only when a widget and its viewport exist; m_captured remembers which
    // viewport to release.
    if (m_widget)
        if (lt::gui::CWidget* viewport = m_widget->getViewPort(p.data.viewport)) {
            viewport->grabMouse();
            m_captured = viewport;
        }
}

void CTreeHeader::resizeStep(KController& engine, const SPointer& p) {
    const int item = itemOf(m_resizedCell);
    const CSize room = engine.property(code::viewportSize, p.data.viewport).get<CSize>();
    // The end follows the pointer less the grab offset and stops one short of the viewport's
    // extent, and the size is at least kLeastSize. With start 130 and grab −3, a pointer at 250
    // gives 253 − 130 = 123.
    const int end =
        std::min(along(p.data.viewportPoint) - m_grabOffset, (m_axis.columns ? room.width() : room.height()) - 1);
    const unsigned size = static_cast<unsigned>(std::max(end - m_itemStart, kLeastSize));
    const unsigned old = engine.property(m_axis.size, item).get<unsigned>();
    // An unchanged size sends neither write.
    if (size == old)
        return;
    engine.setProperty(m_axis.size, item, size);
    // The new size is written first, then the resizing notice with the old size.
    engine.setProperty(m_axis.resizing, item, old);
}

void CTreeHeader::endResize(KController& engine) {
    const int item = itemOf(m_resizedCell);
    m_resizedCell = SCellId();
    // Sends the final size, then clears the route, then releases any capture.
    engine.setProperty(m_axis.resizeEnd, item, engine.property(m_axis.size, item).get<unsigned>());
    engine.setProperty(code::route, code::pointer, static_cast<NGrid::IPropertySource*>(nullptr));
    if (m_captured) {
        m_captured->releaseMouse();
        m_captured = nullptr;
    }
}

bool CTreeHeader::doubleClick(KController& engine, const SPointer& p) {
    if (!serves(p.cell))
        return false;
    // A double click on a border auto-fits the target and repaints. It is consumed even when there
    // is no previous item to fit.
    if (m_state == eOverBorder && p.zone != eInside) {
        const int target = p.zone == eFar ? p.item : previousItem(engine, p.position);
        if (target != NGrid::kInvalidHandle)
            engine.setProperty(m_axis.autoFit, false, target);
        repaintAll(engine);
        return true;
    }
    if (m_state != eIdle && m_state != eOverBorder)
        return false;
    engine.setProperty(code::editArmed, TVariant(), false);
    // An invalid item, or the column axis's header item, is consumed without a toggle.
    if (p.item == NGrid::kInvalidHandle || (m_axis.columns && p.item == NGrid::kHeaderHandle))
        return true;
    // Toggles the check box when the click lands on it; anywhere else on the cell it toggles
    // expansion.
    requestToggle(engine, p.item, boxAt(engine, p) == eCheckBox ? eCheckBox : eExpandBox);
    m_state = eIdle;
    return true;
}

} // namespace NOL::NOLNGrid

namespace NOL::NOLNGrid {

// ---- The sources' face ----

CTreeHeaderSource::CTreeHeaderSource(const STreeHeaderAxis& axis, NGrid::KController* engine,
                                     NGridUi::KGridWidget* widget)
    : m_impl(std::make_unique<CTreeHeader>(axis, *this, engine, widget)) {}

CTreeHeaderSource::~CTreeHeaderSource() = default;

// Each member of the source passes its arguments unchanged to the owned CTreeHeader.
bool CTreeHeaderSource::getProperty(KController& engine, int code, const TVariant& argument, TVariant& result) {
    return m_impl->getProperty(engine, code, argument, result);
}

bool CTreeHeaderSource::setProperty(KController& engine, int code, const TVariant& argument, const TVariant& value) {
    return m_impl->setProperty(engine, code, argument, value);
}

bool CTreeHeaderSource::provides(KController&, int code) {
    return m_impl->provides(code);
}

bool CTreeHeaderSource::isConstant(KController&, int code) {
    return m_impl->isConstant(code);
}

void CTreeHeaderSource::setHeaderHandle(int handle) {
    m_impl->setHeaderHandle(handle);
}

int CTreeHeaderSource::headerHandle() const {
    return m_impl->headerHandle();
}

void CTreeHeaderSource::expand(int handle, bool recursive) {
    m_impl->expand(handle, recursive);
}

void CTreeHeaderSource::expandAll() {
    m_impl->expandAll();
}

bool CTreeHeaderSource::isResizing() const {
    return m_impl->isResizing();
}

} // namespace NOL::NOLNGrid
