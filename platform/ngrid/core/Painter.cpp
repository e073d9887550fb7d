/*
 * Draws grid content through the GUI layer's painter. KPainter wraps a CPainter with an optional
 * clip rectangle and skips any fill, line, pixmap or text that falls wholly outside it. NAlign
 * flags pick where content sits in a rectangle, which can be shrunk by a margin, and decide
 * clipping, line breaks and upright text. Calls that change the painter's state save it first and
 * restore it before returning.
 */
#include "platform/ngrid/core/Painter.h"

#include "gui/Painter.h"
#include "gui/Pixmap.h"
#include "platform/ngrid/core/Interfaces.h"

#include <algorithm>

namespace NGrid {

using lt::gui::CAlignment;
using lt::gui::CPoint;
using lt::gui::CRect;
using lt::gui::CSize;

namespace {

// Where a box of an extent starts within [from, from + room): the start, the centre or the end.
int place(int from, int room, int extent, bool centre, bool end) {
    // Centre takes precedence over end. With from 10, room 100 and extent 30, centre gives 45, end
    // gives 80 and neither gives 10.
    if (centre)
        return from + (room - extent) / 2;
    return end ? from + room - extent : from;
}

// The rectangle shrinks by kMargin on every side, but only when the margin flag is set.
CRect inner(const CRect& rect, int align) {
    CRect area = rect;
    if (align & NAlign::margin)
        area.inflate(-NAlign::kMargin, -NAlign::kMargin);
    return area;
}

} // namespace

CRect intersected(const CRect& a, const CRect& b) {
    const int left = std::max(a.left(), b.left());
    const int top = std::max(a.top(), b.top());
    const int right = std::min(a.right(), b.right());
    const int bottom = std::min(a.bottom(), b.bottom());
    // Rectangles that only touch, or do not overlap, give an empty rectangle.
    if (right <= left || bottom <= top)
        return {};
    return CRect(left, top, right, bottom);
}

bool isEmptyArea(const CRect& rect) {
    return rect.width() <= 0 || rect.height() <= 0;
}

// The font is left set on the painter, which is why textSize wraps this in save and restore. Each
// line between newlines is measured on its own: the width is the widest line and the height is the
// sum of the lines' heights, so a trailing newline adds one empty line's height.
CSize measureText(lt::gui::CPainter& painter, const IFont* font, const std::string& text) {
    painter.setFont(font ? font->font() : lt::gui::CFont());
    int width = 0;
    int height = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const CRect box = painter.boundingRect(0, 0, 0, 0, 0, 0, 0, line);
        width = std::max(width, box.width());
        height += box.height();
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return CSize(width, height);
}

KPainter::KPainter(lt::gui::CPainter& painter, std::optional<CRect> clip) : m_painter(painter), m_clip(clip) {}

// The painter is saved only when true is returned, so a caller must restore only in that case.
bool KPainter::beginClipped(const CRect& rect) {
    const CRect clip = m_clip ? intersected(rect, *m_clip) : rect;
    if (isEmptyArea(clip))
        return false;
    m_painter.save();
    m_painter.setClipRect(clip);
    return true;
}

bool KPainter::shows(const CRect& rect) const {
    return !isEmptyArea(m_clip ? intersected(rect, *m_clip) : rect);
}

void KPainter::fillRect(const CRect& rect, const TBrush& brush) {
    if (!shows(rect))
        return;
    if (brush.pixmap)
        m_painter.fillRect(rect, lt::gui::CBrush(brush.color.toColor(), brush.pixmap->pixmap()));
    else
        m_painter.fillRect(rect, lt::gui::CBrush(brush.color.toColor(), lt::gui::CBrushStyle::SolidPattern));
}

void KPainter::drawLine(CPoint from, CPoint to, TRgbColor color, const TPen& pen) {
    // The span is grown by one pixel so that a purely horizontal or vertical line still has area
    // to test against the clip.
    CRect span(from, from);
    span.include(to);
    if (!shows(span.inflate(0, 0, 1, 1)))
        return;
    // The GUI layer's pen of width 1 is the cosmetic one; other widths scale with the zoom.
    const int width = pen.cosmetic ? 1 : pen.width;
    // A style of 1 draws dotted and any other value draws solid.
    const lt::gui::CPenStyle& style = pen.style == 1 ? lt::gui::CPenStyle::Dot : lt::gui::CPenStyle::Solid;
    m_painter.setPen(lt::gui::CPen(color.toColor(), width, style));
    m_painter.drawLine(from, to);
}

void KPainter::drawPixmap(const CRect& rect, const IPixmap& pixmap, int align) {
    drawPixmap(rect, pixmap.pixmap(), align);
}

void KPainter::drawPixmap(const CRect& rect, const lt::gui::CPixmap& pixmap, int align) {
    if (pixmap.isNull())
        return;
    const CRect area = inner(rect, align);
    // Horizontal centring takes precedence over right, and vertical centring over bottom.
    const int x = place(area.left(), area.width(), pixmap.width(), align & NAlign::hCenter, align & NAlign::right);
    const int y = place(area.top(), area.height(), pixmap.height(), align & NAlign::vCenter, align & NAlign::bottom);
    CRect target(CPoint(x, y), pixmap.size());
    if (align & NAlign::clip)
        target = intersected(target, area);
    if (!shows(target))
        return;
    // The source offset is the part of the pixmap that clipping cut off. For example, with x at 5
    // and the area's left at 10, the target starts at 10 and the pixmap is read from 5.
    m_painter.drawPixmap(CPoint(target.left() - x, target.top() - y), pixmap, target);
}

void KPainter::drawText(const CRect& rect, const std::string& text, const IFont* font, TRgbColor color, int align) {
    if (text.empty())
        return;
    // The text is copied because single-line drawing replaces its line breaks with spaces.
    std::string shown = text;
    int flags = 0;
    if (!(align & NAlign::multiLine)) {
        std::replace(shown.begin(), shown.end(), '\n', ' ');
        std::replace(shown.begin(), shown.end(), '\r', ' ');
        flags = lt::gui::TextSingleLine;
    }
    // Both branches leave exactly one save, which is undone by the restore below or the early
    // restore when the area shows nothing.
    if (align & NAlign::clip) {
        if (!beginClipped(rect))
            return;
    } else {
        m_painter.save();
    }
    const CRect area = inner(rect, align);
    // This also covers an area emptied by the margin.
    if (!shows(area)) {
        m_painter.restore();
        return;
    }
    m_painter.setFont(font ? font->font() : lt::gui::CFont());
    m_painter.setTextColor(color.toColor());
    m_painter.setBackgroundMode(lt::gui::CBGMode::Transparent);
    // The text's height is placed across the area's width, and its width along the area's height.
    // The end flag is inverted because the text starts at the bottom. For example, in an area with
    // top 0 and height 100, a 40-wide text without the right flag gets top 60; the origin goes to
    // y 100, and the text runs up to 60.
    if (align & NAlign::upright) {
        // Turned a quarter counter-clockwise: the text runs up from its start, its top faces left. The flags keep
        // their meaning along the text: its start is at the bottom, its top at the left.
        const CSize size = measureText(m_painter, font, shown);
        const int left =
            place(area.left(), area.width(), size.height(), align & NAlign::vCenter, align & NAlign::bottom);
        const int top =
            place(area.top(), area.height(), size.width(), align & NAlign::hCenter, !(align & NAlign::right));
        m_painter.translate(left, top + size.width());
        m_painter.rotate(-90.0);
        m_painter.drawText(CRect(CPoint(0, 0), size), CAlignment::Left, CAlignment::Top, flags, shown);
        // The rotation is the engine's own and outlives a restore.
        m_painter.rotate(90.0);
    } else {
        const CAlignment& horizontal = align & NAlign::hCenter ? CAlignment::HCenter
                                       : align & NAlign::right ? CAlignment::Right
                                                               : CAlignment::Left;
        const CAlignment& vertical = align & NAlign::vCenter  ? CAlignment::VCenter
                                     : align & NAlign::bottom ? CAlignment::Bottom
                                                              : CAlignment::Top;
        m_painter.drawText(area, horizontal, vertical, flags, shown);
    }
    m_painter.restore();
}

// The painter is saved and restored so that measureText's font change does not reach later
// drawing.
CSize KPainter::textSize(const IFont* font, const std::string& text) {
    m_painter.save();
    const CSize size = measureText(m_painter, font, text);
    m_painter.restore();
    return size;
}

} // namespace NGrid
