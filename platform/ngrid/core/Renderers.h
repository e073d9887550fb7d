#pragma once

// Cell painting and measuring: the engine's standard renderer, the room a cell's and a column's text need (98 and
// 96), and the standard renderers' source.

#include "platform/ngrid/core/NGridExport.h"
#include "platform/ngrid/core/PropertySource.h"

namespace NGrid {

// The renderer the engine answers 150 with when no source does: it measures through the build's own paint engine
// (GDI on Windows, the recording engine natively) on a private 1 by 1 pixmap, so widths agree with what the same
// build paints on the screen. One for the whole process.
NOL_NGRID_API TRendererPtr standardRenderer();

// 98: the room a cell's text needs: the size of 94 in font 85 (turned under the upright flag of 93), plus its
// picture's (86) width and 2 when it has one, plus a 2-pixel margin on each side and 1 above and below. Measured
// with the renderer of 150.
NOL_NGRID_API lt::gui::CSize cellTextExtent(KController& engine, const SCellId& cell);
// 96: the widest 98 over a column's rows in the order; the header row's cell takes 99 instead when a source answers
// it.
NOL_NGRID_API unsigned columnTextExtent(KController& engine, int column);

// Fills a cell's rectangle with 79 (white when unanswered).
NOL_NGRID_API void fillCell(const SRenderData& data);
// Draws 94 in font 85 with colour 82 (black when unanswered) and flags 93 (the default flags when unanswered) in the
// area; answers the colour.
NOL_NGRID_API TRgbColor drawCellText(const SRenderData& data, const lt::gui::CRect& area, int defaultFlags);

// The standard cell painting (provides 140 and 150). For a cell with no -1 part it fills the rectangle with 79
// (white when unanswered), draws the picture of 86 two pixels in from the left, centred vertically, and the text of
// 94 in font 85 with colour 82 (black when unanswered) and flags 93 (13 when unanswered) beside it. It never
// consumes the cell, so later sources paint over it; on 150 it answers the standard renderer.
class NOL_NGRID_API KStandardRenderers : public IPropertySource {
public:
    bool getProperty(KController& engine, int code, const TVariant& argument, TVariant& result) override;
    bool setProperty(KController& engine, int code, const TVariant& argument, const TVariant& value) override;
    bool provides(KController& engine, int code) override;
};

} // namespace NGrid
