// The self-contained table under Wine: its viewports painted into a GDI memory pixmap (the null display driver reads
// no window back), Ctrl+C onto the system clipboard, and the slow edit start on the real 600 ms timer.

#include "TableWindow.h"
#include "tests/platform/ngrid/ui/PaintedViewport.h"

#include "gui/NativeSystem.h"
#include "tests/gridcmd/ClipboardSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstring>

namespace NOL::TEST::NOLTableWinTest {

using NGrid::SCellId;
using NGrid::TVariant;
using NGridUiTest::CPaintedViewport;
using NOLGridTest::CTableWindow;

namespace {

namespace native = lt::gui::native;

constexpr int kBody = NGrid::NViewport::body;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kHeaderGrey = 0xD0D0D0;
constexpr COLORREF kLightLine = 0xC0C0C0;

// White, and only (101, 1) has text, so that ink around it could only be its own.
class COneTextTable : public NOL::GRIDCTRL::CNOLTable {
public:
    using CNOLTable::CNOLTable;
    std::string getCellText(const SCellId& cell) override {
        return cell == SCellId(101, 1) ? CNOLTable::getCellText(cell) : std::string();
    }
};

TEST(NOLTablePixels, HeaderRowIsGreyBodyWhiteAndTextStaysInsideItsCell) {
    {
        CTableWindow w;
        w.showAndPump();
        CPaintedViewport columns(*w.table, 1);
        CPaintedViewport body(*w.table, kBody);
        // (-2, 1) and (100, 1) at 0..40 by 0..20, their text centred or from the left: the top right corner is clear.
        EXPECT_EQ(columns(36, 3), kHeaderGrey);
        EXPECT_EQ(body(36, 3), kWhite);
    }
    CTableWindow<COneTextTable> w;
    w.showAndPump();
    CPaintedViewport body(*w.table, kBody);
    // (101, 1) at 0..40 by 20..40 in the body.
    bool ink = false;
    for (int y = 21; y < 39; ++y)
        for (int x = 1; x < 39; ++x)
            ink = ink || body(x, y) != kWhite;
    EXPECT_TRUE(ink);
    for (int y = 18; y < 42; ++y)
        for (int x = 0; x < 42; ++x) {
            const bool band = x >= 40 || y < 20 || y >= 40;
            if (band) {
                EXPECT_TRUE(body(x, y) == kWhite || body(x, y) == kLightLine) << x << "," << y;
            }
        }
}

class NOLTableClipboard : public NOL::TEST::CClipboardTest {};

TEST_F(NOLTableClipboard, CtrlCPutsTheSelectedBlockOnTheSystemClipboardAsText) {
    CTableWindow w;
    w.table->selectCells({{100, 1}, {101, 2}});
    NGrid::SKeyEventData copy;
    copy.viewport = kBody;
    copy.key = 'C';
    copy.character = 'C';
    copy.modifiers = NGrid::NKey::ctrlModifier;
    ASSERT_TRUE(w.engine().setProperty(131, TVariant(), copy));
    ASSERT_TRUE(OpenClipboard(nullptr));
    std::string text;
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(GlobalLock(block));
        GlobalUnlock(block);
    }
    CloseClipboard();
    EXPECT_EQ(text, "empty\tempty\nempty\tempty");
}

TEST(NOLTableTimer, ASlowSecondClickOpensTheEditorOnceTheReal600MsTimerHasRun) {
    CTableWindow w;
    w.showAndPump();
    w.engine().setProperty(65, TVariant(), SCellId(101, 1));
    // (101, 1) at 0..40 by 20..40 in the body.
    native::postMessage(w.viewport(kBody), WM_LBUTTONDOWN, MK_LBUTTON, NOLGridTest::pointParam(20, 30));
    native::postMessage(w.viewport(kBody), WM_LBUTTONUP, 0, NOLGridTest::pointParam(20, 30));
    const auto started = std::chrono::steady_clock::now();
    const auto deadline = started + std::chrono::seconds(2);
    while (!w.lineEdit().isVisible() && std::chrono::steady_clock::now() < deadline) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(5);
    }
    ASSERT_TRUE(w.lineEdit().isVisible());
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(550));
    EXPECT_EQ(w.table->getEditPosition().cell, SCellId(101, 1));
}

} // namespace

} // namespace NOL::TEST::NOLTableWinTest
