// The column header's bands under Wine: pixels of the column header strip of a table whose columns form a two-level
// tree, painted into a GDI pixmap.

#include "TreeHeaderWindow.h"

#include "gui/NativeSystem.h"
#include "gui/Painter.h"
#include "gui/Pixmap.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace NOL::TEST::TreeHeaderWinTest {

namespace {

namespace native = lt::gui::native;

using NOLGridTest::kChildColour;
using NOLGridTest::kParentColour;

class TreeHeaderPixels : public ::testing::Test, protected NOLGridTest::CTreeHeaderWindow {
protected:
    COLORREF pixel(int x, int y) {
        NGridUi::KGridWidget& grid = *w.table;
        lt::gui::CWidget& strip = *grid.getViewPort(NGrid::NViewport::columnHeader);
        lt::gui::CPixmap pixmap(strip.width(), strip.height());
        pixmap.fill(lt::gui::CColor(1, 2, 3));
        lt::gui::CPainter painter(&pixmap);
        grid.paintViewport(NGrid::NViewport::columnHeader, painter);
        return native::getPixel(pixmap.impl()->deviceContext(), x, y);
    }
};

TEST_F(TreeHeaderPixels, TheLevelBandsHaveTheirAncestorsColours) {
    // Column 11 lies at 40..80: its parent's band at level 0 (y 1..3), its own at level 1 (y 5..9).
    EXPECT_EQ(pixel(60, 2), kParentColour);
    EXPECT_EQ(pixel(60, 7), kChildColour);
    // Column 1 has its expand box where its own band would be, and no band above it.
    EXPECT_EQ(pixel(5, 2), kParentColour) << "the cell's own fill";
}

} // namespace

} // namespace NOL::TEST::TreeHeaderWinTest
