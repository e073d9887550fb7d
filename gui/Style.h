#pragma once

#include "gui/Geometry.h"
#include "gui/GuiExport.h"
#include "gui/Palette.h"

namespace lt::gui {

class CPainter;

// The layer's drawing style: the scroll-bar size and the divider bar of widgets. It has no state.
class NOL_GUI_API CStyle {
public:
    enum EMetric : int { ScrollBarExtent = 8 };
    enum EElement : int { DividerBar = 21 };
    // The divider bar lies between areas side by side, so its lines run vertically.
    static constexpr int Horizontal = 0x80;

    virtual ~CStyle() = default;

    // The scroll-bar thickness for ScrollBarExtent (the larger of the two scroll-bar sizes); 0 for every other.
    virtual int metric(int metric, const void* unused = nullptr) const;
    // Draws a divider bar into the rectangle: filled with role 2, a light line in role 3 and dark edges in role 4.
    // Every other element draws nothing; the painter's pen is as it was afterwards.
    virtual void drawElement(int element, CPainter* painter, const CRect& rect, const CColorGroup& colors,
                             int flags) const;
};

} // namespace lt::gui
