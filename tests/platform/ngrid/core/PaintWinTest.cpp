#include "GridFixture.h"

#include "gui/NativeSystem.h"
#include "gui/Pixmap.h"
#include "platform/ngrid/core/GridLines.h"
#include "platform/ngrid/core/Renderers.h"

#include <gtest/gtest.h>

namespace NOL::TEST::PaintWinTest {

using namespace NGrid;
using lt::gui::CSize;
using NGridTest::CTestGrid;
using NGridTest::SGridShape;

namespace {

constexpr COLORREF kBody = 0xE0FFE0;
constexpr COLORREF kHeaderRow = 0xD0D0D0;
constexpr COLORREF kLine = 0xC0C0C0;

// A 3 x 3 table (header 40 x 20, cells 60 x 20) painted by GDI into a memory pixmap: colours where they are exact,
// text as ink inside its cell and none around it.
TEST(PaintWinTest, GdiPaintsBackgroundsLinesAndText) {
    SGridShape shape;
    shape.client = CSize(300, 200);
    shape.rows = 3;
    shape.cols = 3;
    shape.headerWidth = 40;
    shape.headerHeight = 20;
    shape.rowHeight = 20;
    shape.colWidth = 60;
    CTestGrid t(shape);
    KStandardRenderers renderers;
    KGridLineProvider lines;
    lines.defineBorderStyle(3, SBorderStyle(SBorderLine{NCol::black, 0, TPen()}));
    lines.defineBorderStyle(2, SBorderStyle(SBorderLine{NCol::lightGray, 1, TPen()}));
    t.engine().registerSource(&lines);
    t.engine().registerSource(&renderers);
    for (int r = 100; r <= 102; ++r)
        for (int c = 1; c <= 3; ++c)
            t.table.cells[79][SCellId(r, c)] = TBrush(TRgbColor::fromBgr(kBody));
    for (int c = -2; c <= 3; ++c)
        t.table.cells[79][SCellId(kHeaderHandle, c)] = TBrush(TRgbColor::fromBgr(kHeaderRow));
    t.table.cells[94][SCellId(101, 2)] = std::string("Wg");

    lt::gui::CPixmap pixmap(300, 200);
    pixmap.fill(lt::gui::CColor(255, 255, 255));
    {
        lt::gui::CPainter painter(&pixmap);
        t.grid.paintAll(painter);
    }
    HDC dc = pixmap.impl()->deviceContext();
    const auto at = [&](int x, int y) { return lt::gui::native::getPixel(dc, x, y); };

    // Cells at x 40, 100, 160 and y 20, 40, 60; (101, 2) holds the text.
    EXPECT_EQ(at(70, 30), kBody);
    EXPECT_EQ(at(190, 70), kBody);
    EXPECT_EQ(at(70, 10), kHeaderRow);
    EXPECT_EQ(at(20, 10), kHeaderRow);
    EXPECT_EQ(at(39, 30), 0u);    // the header column's edge
    EXPECT_EQ(at(99, 30), kLine); // between two body cells
    bool ink = false;
    for (int y = 42; y < 58; ++y)
        for (int x = 102; x < 158; ++x)
            ink = ink || at(x, y) != kBody;
    EXPECT_TRUE(ink);
    for (int y = 38; y < 62; ++y)
        for (int x = 98; x < 162; ++x) {
            const bool band = x < 100 || x >= 160 || y < 40 || y >= 60;
            if (band) {
                EXPECT_TRUE(at(x, y) == kBody || at(x, y) == kLine) << x << "," << y;
            }
        }
}

} // namespace

} // namespace NOL::TEST::PaintWinTest
