#pragma once

// The engine's painter, handed to the sources in a render record (code 140), over a painter of the GUI layer.

#include "platform/ngrid/core/NGridExport.h"
#include "platform/ngrid/core/Types.h"

#include <optional>
#include <string>

namespace lt::gui {
class CPainter;
class CPixmap;
} // namespace lt::gui

namespace NGrid {

class IFont;
class IPixmap;

// Alignment flags of text and pictures, both for code 93 and for the painter's align arguments. So 13 is body text
// (middle, left, clipped, margin), 47 header-row text (centred, clipped, margin, several lines), 15 a picture centred
// and clipped, 0 a picture at the rectangle's top-left, 5 a picture centred vertically and clipped.
namespace NAlign {
constexpr int vCenter = 0x01;   // else top
constexpr int hCenter = 0x02;   // else left
constexpr int clip = 0x04;      // nothing drawn outside the rectangle
constexpr int margin = 0x08;    // 2 pixels kept free inside the rectangle
constexpr int right = 0x10;     // without hCenter
constexpr int multiLine = 0x20; // lines break at line feeds; without it line feeds are drawn as blanks
constexpr int bottom = 0x40;    // without vCenter
constexpr int upright = 0x100;  // turned a quarter, reading upward
constexpr int kMargin = 2;
} // namespace NAlign

class NOL_NGRID_API KPainter {
public:
    // Draws through the painter; clip is the clip the painter already has (the viewport's), if any, which clipping
    // to a rectangle narrows rather than replaces.
    explicit KPainter(lt::gui::CPainter& painter, std::optional<lt::gui::CRect> clip = std::nullopt);
    KPainter(const KPainter&) = delete;
    KPainter& operator=(const KPainter&) = delete;

    void fillRect(const lt::gui::CRect& rect, const TBrush& brush);
    // A line through both end points. A cosmetic pen stays one device pixel wide at any zoom.
    void drawLine(lt::gui::CPoint from, lt::gui::CPoint to, TRgbColor color, const TPen& pen);
    // The picture placed in the rectangle by the alignment flags (never stretched); a null picture draws nothing.
    void drawPixmap(const lt::gui::CRect& rect, const IPixmap& pixmap, int align);
    void drawPixmap(const lt::gui::CRect& rect, const lt::gui::CPixmap& pixmap, int align);
    // Text in the font (null: the default font) and colour, on a transparent background, placed by the flags.
    void drawText(const lt::gui::CRect& rect, const std::string& text, const IFont* font, TRgbColor color, int align);
    // The room the text takes in the font, measured on this painter's device: widest line by all lines.
    lt::gui::CSize textSize(const IFont* font, const std::string& text);

    lt::gui::CPainter& painter() { return m_painter; }
    // The clip it was given, in which a narrower painter over the same device may draw.
    const std::optional<lt::gui::CRect>& clip() const { return m_clip; }

private:
    // Whether any of the rectangle lies within the clip.
    bool shows(const lt::gui::CRect& rect) const;
    // Saves the painter's state and clips to the rectangle within the current clip; false when nothing shows.
    bool beginClipped(const lt::gui::CRect& rect);

    lt::gui::CPainter& m_painter;
    std::optional<lt::gui::CRect> m_clip;
};

// The common part of two rectangles; an empty rectangle when they do not overlap.
NOL_NGRID_API lt::gui::CRect intersected(const lt::gui::CRect& a, const lt::gui::CRect& b);
// The rectangle holds no pixel.
NOL_NGRID_API bool isEmptyArea(const lt::gui::CRect& rect);
// The room a text takes, measured by a paint engine's bounding rectangles line by line.
NOL_NGRID_API lt::gui::CSize measureText(lt::gui::CPainter& painter, const IFont* font, const std::string& text);

} // namespace NGrid
