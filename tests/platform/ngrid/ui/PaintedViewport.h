// A grid widget's viewport painted through its own paint routine into a GDI memory pixmap (the null display driver
// of Wine reads no window back), for the Windows pixel tests of the grid widget and of the tables on it.
#pragma once

#include "gui/NativeSystem.h"
#include "gui/Painter.h"
#include "gui/Pixmap.h"
#include "platform/ngrid/ui/GridWidget.h"

#include <windows.h>

namespace NGridUiTest {

// One viewport painted into a memory pixmap of its size, first filled with a colour no grid paints; pixels in the
// viewport's coordinates.
class CPaintedViewport {
public:
    CPaintedViewport(NGridUi::KGridWidget& grid, int viewport)
        : m_pixmap(grid.getViewPort(viewport)->width(), grid.getViewPort(viewport)->height()) {
        m_pixmap.fill(lt::gui::CColor(1, 2, 3));
        lt::gui::CPainter painter(&m_pixmap);
        grid.paintViewport(viewport, painter);
    }
    COLORREF operator()(int x, int y) { return lt::gui::native::getPixel(m_pixmap.impl()->deviceContext(), x, y); }

private:
    lt::gui::CPixmap m_pixmap;
};

} // namespace NGridUiTest
