// The grid widget under Wine: its viewports painted through their own paint routine into a GDI memory pixmap (the
// null display driver reads no window back), and a drop through a viewport's OLE drop target.

#include "PaintedViewport.h"
#include "WidgetFixture.h"

#include "gui/DragDrop.h"
#include "gui/NativeSystem.h"

#include <gtest/gtest.h>

#include <ole2.h>
#include <windows.h>

namespace NOL::TEST::GridWidgetWinTest {

using namespace NGrid;
using namespace NGridUiTest;
using lt::gui::CPoint;
using lt::gui::CRect;

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kLightLine = 0xC0C0C0;

TEST(GridWidgetPixelTest, ViewportsPaintColoursLinesAndTextWhereTheyBelong) {
    CGridWindow w;
    w.showAndPump();
    CPaintedViewport body(*w.grid, kBody);
    CPaintedViewport columns(*w.grid, 1);
    CPaintedViewport rows(*w.grid, 2);
    // In the body: (102, 4) at 120..160 by 40..60, (102, 5) beside it.
    EXPECT_EQ(body(180, 50), kWhite);
    EXPECT_EQ(columns(20, 10), kHeaderRow);
    EXPECT_EQ(body(39, 10), kLightLine) << "between two body cells";
    EXPECT_EQ(rows(39, 10), 0u) << "between the header column and the body";
    bool ink = false;
    for (int y = 41; y < 59; ++y)
        for (int x = 121; x < 159; ++x)
            ink = ink || body(x, y) != kWhite;
    EXPECT_TRUE(ink);
    // The band on the left is (102, 3)'s, whose own text may reach its edge.
    for (int y = 38; y < 62; ++y)
        for (int x = 120; x < 162; ++x) {
            const bool band = x >= 160 || y < 40 || y >= 60;
            if (band) {
                EXPECT_TRUE(body(x, y) == kWhite || body(x, y) == kLightLine) << x << "," << y;
            }
        }
}

// The drop target OLE registered for the window.
IDropTarget* dropTargetOf(HWND window) {
    return static_cast<IDropTarget*>(GetPropA(window, "OleDropTargetInterface"));
}

TEST(GridWidgetDropTest, ADropThroughTheViewportsOleTargetIsOfferedOnItsCell) {
    CGridWindow w;
    w.showAndPump();
    IDropTarget* target = dropTargetOf(w.window(kBody));
    ASSERT_NE(target, nullptr) << "the body registered a drop target";
    const SCellId accepting(101, 2);
    acceptDragsOn(w.table(), accepting);
    IDataObject* data = lt::gui::native::createTextDataObject();
    const auto over = [&](const CPoint& inBody) {
        const CPoint screen = w.viewport(kBody).mapToGlobal(inBody);
        const POINTL point{screen.x(), screen.y()};
        DWORD effect = DROPEFFECT_MOVE;
        target->DragEnter(data, MK_LBUTTON, point, &effect);
        effect = DROPEFFECT_MOVE;
        target->DragOver(MK_LBUTTON, point, &effect);
        return std::make_pair(point, effect);
    };
    // (101, 3): offered, refused.
    const auto [besidePoint, besideEffect] = over(CPoint(100, 30));
    EXPECT_EQ(besideEffect, static_cast<DWORD>(DROPEFFECT_NONE));
    target->DragLeave();
    // (101, 2): accepted and dropped.
    w.table().heard.clear();
    const auto [point, effect] = over(CPoint(60, 30));
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_MOVE));
    DWORD dropEffect = DROPEFFECT_MOVE;
    target->Drop(data, 0, point, &dropEffect);
    lt::gui::native::releaseDataObject(data);
    const auto offers = dragOffers(w.table());
    ASSERT_FALSE(offers.empty());
    EXPECT_EQ(offers.front(), std::make_pair(21, accepting));
    EXPECT_EQ(offers.back(), std::make_pair(23, accepting));
}

} // namespace

} // namespace NOL::TEST::GridWidgetWinTest
