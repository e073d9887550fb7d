// The column header under Wine: a table whose columns form a two-level tree, in a top-level window. Its bands as
// pixels of the column header strip painted into a GDI pixmap; a border dragged and double-clicked with posted
// messages, the strip's window holding the capture while the drag lasts.

#include "TableWindow.h"

#include "grid/MulticolorHorizontalHeader.h"
#include "gui/NativeSystem.h"
#include "gui/Painter.h"
#include "gui/Pixmap.h"
#include "platform/ngrid/core/Controller.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

using NGrid::SCellId;
using NGrid::TVariant;
using NOLGridTest::CTableWindow;
using NOLGridTest::pointParam;

namespace {

namespace native = lt::gui::native;

constexpr int kColumnHeaders = NGrid::NViewport::columnHeader;
constexpr COLORREF kParentColour = 0x2080C0;
constexpr COLORREF kChildColour = 0x40A060;

// Columns 1 > 11, 12 and 2, coloured in the header row; logs the columns it is asked to fit.
class CColumnTree : public NGrid::IPropertySource {
public:
    std::vector<int> fitted;

    bool getProperty(NGrid::KController&, int code, const TVariant& argument, TVariant& result) override {
        if (code == 19) {
            const int parent = argument.get<int>();
            result = parent == NGrid::kHeaderHandle || parent == 1 ? 2u : 0u;
            return true;
        }
        if (code == 20) {
            const NGrid::SChildRef& child = argument.get<NGrid::SChildRef>();
            if (child.index > 1)
                return false;
            result = child.parent == 1 ? 11 + static_cast<int>(child.index) : 1 + static_cast<int>(child.index);
            return true;
        }
        if (code == 13) {
            result = argument.get<int>() == 1;
            return true;
        }
        if (code == 79) {
            const SCellId& cell = argument.get<SCellId>();
            if (cell.row != NGrid::kHeaderHandle || cell.col == NGrid::kHeaderHandle)
                return false;
            result = NGrid::TBrush(NGrid::TRgbColor::fromBgr(cell.col == 1 ? kParentColour : kChildColour));
            return true;
        }
        return false;
    }
    bool setProperty(NGrid::KController&, int code, const TVariant&, const TVariant& value) override {
        if (code == 133)
            fitted.push_back(value.get<int>());
        return false;
    }
    bool provides(NGrid::KController&, int code) override {
        return code == 13 || code == 19 || code == 20 || code == 79 || code == 133;
    }
};

// The plain table with the column header row in place of its sorting header, painting over the standard cells.
class CTreeColumnTable : public NOLGridTest::CRecordingTable {
public:
    explicit CTreeColumnTable(HWND parent) : CRecordingTable(parent), header(&getEngine(), this) {
        NGrid::KController& e = getEngine();
        e.unregisterSource(static_cast<NGrid::KHeaderProvider*>(this));
        e.registerSource(&tree);
        e.registerSource(&header);
        header.setHeaderHandle(NGrid::kHeaderHandle);
        header.expand(1, false);
        e.moveSourceToFront(128, &header);
        e.moveSourceToFront(140, &header);
        e.moveSourceToFront(140, static_cast<NGrid::KStandardRenderers*>(this));
        e.moveSourceToFront(79, &tree);
    }

    CColumnTree tree;
    NOL::NOLNGrid::KMulticolorHorizontalHeader header;
};

class TreeHeaderWindow : public ::testing::Test {
protected:
    TreeHeaderWindow() { w.showAndPump(); }

    void post(UINT message, WPARAM keys, int x, int y) {
        native::postMessage(w.viewport(kColumnHeaders), message, keys, pointParam(x, y));
    }
    COLORREF pixel(int x, int y) {
        NGridUi::KGridWidget& grid = *w.table;
        lt::gui::CPixmap pixmap(grid.getViewPort(kColumnHeaders)->width(), grid.getViewPort(kColumnHeaders)->height());
        pixmap.fill(lt::gui::CColor(1, 2, 3));
        lt::gui::CPainter painter(&pixmap);
        grid.paintViewport(kColumnHeaders, painter);
        return native::getPixel(pixmap.impl()->deviceContext(), x, y);
    }
    unsigned width(int column) { return w.engine().property(26, column).get<unsigned>(); }

    CTableWindow<CTreeColumnTable> w;
};

TEST_F(TreeHeaderWindow, TheLevelBandsHaveTheirAncestorsColours) {
    // Column 11 lies at 40..80: its parent's band at level 0 (y 1..3), its own at level 1 (y 5..9).
    EXPECT_EQ(pixel(60, 2), kParentColour);
    EXPECT_EQ(pixel(60, 7), kChildColour);
    // Column 1 has its expand box where its own band would be, and no band above it.
    EXPECT_EQ(pixel(5, 2), kParentColour) << "the cell's own fill";
}

TEST_F(TreeHeaderWindow, DraggingABorderResizesWithTheCaptureOnTheStrip) {
    ASSERT_EQ(width(1), 40u);
    post(WM_MOUSEMOVE, 0, 38, 10);
    post(WM_LBUTTONDOWN, MK_LBUTTON, 38, 10);
    post(WM_MOUSEMOVE, MK_LBUTTON, 58, 10);
    native::pumpMessages();
    EXPECT_TRUE(w.table->header.isResizing());
    EXPECT_EQ(native::captureWindow(), w.viewport(kColumnHeaders));
    post(WM_LBUTTONUP, 0, 58, 10);
    native::pumpMessages();
    EXPECT_FALSE(w.table->header.isResizing());
    EXPECT_NE(native::captureWindow(), w.viewport(kColumnHeaders));
    EXPECT_EQ(width(1), 60u);

    // Dragged leftwards far past it, the column keeps 5 pixels.
    post(WM_MOUSEMOVE, 0, 58, 10);
    post(WM_LBUTTONDOWN, MK_LBUTTON, 58, 10);
    post(WM_MOUSEMOVE, MK_LBUTTON, 2, 10);
    post(WM_LBUTTONUP, 0, 2, 10);
    native::pumpMessages();
    EXPECT_EQ(width(1), 5u);
}

TEST_F(TreeHeaderWindow, ADoubleClickOnABorderFitsTheColumn) {
    post(WM_MOUSEMOVE, 0, 38, 10);
    post(WM_LBUTTONDOWN, MK_LBUTTON, 38, 10);
    post(WM_LBUTTONUP, 0, 38, 10);
    post(WM_LBUTTONDBLCLK, MK_LBUTTON, 38, 10);
    post(WM_LBUTTONUP, 0, 38, 10);
    native::pumpMessages();
    EXPECT_EQ(w.table->tree.fitted, std::vector<int>{1});
    EXPECT_NE(native::captureWindow(), w.viewport(kColumnHeaders));
}

} // namespace
