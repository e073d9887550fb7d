#include "GridFixture.h"

#include "gui/NativeSystem.h"
#include "gui/Pixmap.h"
#include "platform/ngrid/core/Repainter.h"

#include <gtest/gtest.h>

namespace NOL::TEST::RepainterWinTest {

using namespace NGrid;
using lt::gui::CPoint;
using lt::gui::CRect;
using NGridTest::CPaperGrid;

namespace {

constexpr COLORREF kBody = 0xE0FFE0;

// A printed page's header band and body painted by GDI into a memory pixmap at zoom 2, the page's origin at grid
// (80, 0): grid x maps to device 2 (x - 80), grid y to 2 y.
TEST(RepainterWinTest, WidgetlessPageOnAGdiPixmap) {
    CPaperGrid paper;
    for (int r = 100; r <= 102; ++r)
        for (int c = 1; c <= 3; ++c)
            paper.table.cells[79][SCellId(r, c)] = TBrush(TRgbColor::fromBgr(kBody));
    paper.table.cells[94][SCellId(101, 2)] = std::string("Wg");

    lt::gui::CPixmap pixmap(600, 400);
    pixmap.fill(lt::gui::CColor(255, 255, 255));
    {
        lt::gui::CPainter painter(&pixmap);
        painter.setZoom(2.0);
        painter.setOrigin(CPoint(80, 0));
        for (const CRect& area : {CRect(200, 0, 380, 100), CRect(200, 100, 380, 166)}) {
            KRepainter repainter(painter, area);
            paper.engine.update(repainter);
        }
        // The mapping is the pixmap's own and outlives the painter: put back, so that pixels are read by device.
        painter.setZoom(1.0);
        painter.setOrigin(CPoint(0, 0));
    }
    HDC dc = pixmap.impl()->deviceContext();
    const auto at = [&](int x, int y) { return lt::gui::native::getPixel(dc, x, y); };

    // The centre of (100, 1), grid (230, 111).
    EXPECT_EQ(at(300, 222), kBody);
    // The line between columns 1 and 2 at grid x 259, one device pixel wide.
    EXPECT_EQ(at(358, 222), 0u);
    EXPECT_EQ(at(356, 222), kBody);
    // (101, 2) at grid (260, 122)-(320, 144) holds the text: ink inside, clear of its lines.
    bool ink = false;
    for (int y = 248; y < 284; ++y)
        for (int x = 364; x < 476; ++x)
            ink = ink || at(x, y) != kBody;
    EXPECT_TRUE(ink);
    // Nothing left of the bands: the page's corner stays blank.
    EXPECT_EQ(at(100, 100), 0xFFFFFFu);
}

} // namespace

} // namespace NOL::TEST::RepainterWinTest
