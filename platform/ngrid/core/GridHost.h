#pragma once

#include "platform/ngrid/core/NGridExport.h"
#include "platform/ngrid/core/Types.h"

namespace NGrid {

// What the grid core asks of the widget that shows it. Viewports are 0 the corner, 1 the column-header strip, 2 the
// row-header strip, 3 the body; rectangles are in the viewport's own coordinates.
class NOL_NGRID_API IGridHost {
public:
    // The part of a viewport to paint again.
    virtual void invalidate(int viewport, const lt::gui::CRect& rectInViewport) = 0;
    // The content of a viewport moved by (dx, dy) pixels (the offset decreased by them): what it showed moves along
    // and only what comes into view needs painting. By default the whole viewport is painted again.
    virtual void scrollContents(int viewport, int /*dx*/, int /*dy*/, const lt::gui::CSize& size) {
        invalidate(viewport, lt::gui::CRect(lt::gui::CPoint(0, 0), size));
    }
    // Pane sizes, scroll ranges or offsets changed: the scroll bars and the panes' places follow.
    virtual void layoutChanged() = 0;
    // Called before a viewport paints; painting is skipped when it answers false.
    virtual bool beforeViewportPaint(int viewport) = 0;
    // Called after a viewport painted, only when beforeViewportPaint answered true.
    virtual void afterViewportPaint(int viewport) = 0;
    // Shows the pointer shape over the grid.
    virtual void setCursor(ECursorShape shape) = 0;
    // Gives the keyboard focus to a viewport.
    virtual void focusViewport(int viewport) = 0;
    // Keeps the pointer's events on a viewport while a button is held, points outside it included; released by
    // releaseMouse, which is harmless when nothing is captured.
    virtual void captureMouse(int viewport) = 0;
    virtual void releaseMouse() = 0;
    // How far the pointer moves, in pixels either way, with the left button held before a drag starts.
    virtual int dragDistance() = 0;

protected:
    ~IGridHost() = default;
};

} // namespace NGrid
