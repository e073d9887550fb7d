/*
 * Draws a rectangular frame around a cell whose head info carries the kFlagged status bit,
 * whenever the engine sets the kRender property on this source. The frame uses the view's
 * highlight colour and a two-pixel pen. The handler reads the grid's adapter and view on each
 * call, and keeps no state besides the grid pointer.
 */
#include "grid/NOLGridUpdateMarkerHandler.h"

#include "grid/NOLGridAdapter.h"
#include "grid/NOLGridCtrl.h"
#include "platform/ngrid/core/Painter.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"

namespace NOL::GRIDCTRL {

namespace {

constexpr int kRender = 140;
constexpr int kFlagged = NOLVIEWS::CNOLGViewCell::STATUS_OUT_OF_DATE;
constexpr int kPenWidth = 2;

} // namespace

bool CNOLGridUpdateMarkerHandler::provides(NGrid::KController&, int code) {
    return code == kRender;
}

bool CNOLGridUpdateMarkerHandler::setProperty(NGrid::KController&, int code, const NGrid::TVariant&,
                                              const NGrid::TVariant& value) {
    // Any other code, or a payload that is not SRenderData, leaves data null, so the call ends
    // with false and draws nothing.
    const NGrid::SRenderData* data = code == kRender ? value.getIf<NGrid::SRenderData>() : nullptr;
    if (!data || !data->painter || !grid)
        return false;
    CNOLGridAdapter* adapter = grid->getAdapter();
    const NOLVIEWS::CNOLGView* view = grid->getView();
    const CNOLGridCellInfo* info = adapter ? adapter->getCellInfo(data->cell) : nullptr;
    // Corner cells and cells without the kFlagged bit are never framed.
    if (!info || !view || info->isCorner() || (info->getSpecialStatus() & kFlagged) == 0)
        return false;
    // The colour is packed as 0xRRGGBB, and each cast keeps only the low byte of its shift. For
    // example, 0x336699 gives red 0x33, green 0x66 and blue 0x99.
    const unsigned rgb = view->getHighlightCellColor();
    const NGrid::TRgbColor colour(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                  static_cast<std::uint8_t>(rgb));
    // Not cosmetic: a cosmetic pen stays one pixel wide.
    NGrid::TPen pen;
    pen.width = kPenWidth;
    pen.cosmetic = false;
    const lt::gui::CRect& cell = data->rect;
    const int left = cell.left() + 1;
    const int top = cell.top() + 1;
    // The frame is inset by one pixel. A cell at left 10 with width 20 gives left 11 and right 29;
    // in a header column, right is 30.
    const int right = left + cell.width() - (info->isInHeaderColumn() ? 1 : 2);
    const int bottom = top + cell.height() - (info->isInHeaderRow() ? 1 : 2);
    const lt::gui::CPoint corners[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    // The modulo closes the frame: edge 3 runs from bottom-left back to top-left.
    for (int edge = 0; edge < 4; ++edge)
        data->painter->drawLine(corners[edge], corners[(edge + 1) % 4], colour, pen);
    return false;
}

} // namespace NOL::GRIDCTRL
