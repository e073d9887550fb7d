// The standalone block document as the host uses it under Wine: a program linked to the engine DLL makes the document
// over a design the host holds open, opens TOP and prints its first page through GDI into a memory bitmap.

// The data layer's headers come before the Windows headers, whose macros would replace its names.
#include "platform/quarry/Quarry.h"
#include "tests/services/HostDesignWin.h"

#include "app/NOLApp.h"
#include "app/NOLEntry.h"
#include "gui/GdiPaintEngine.h"
#include "gui/Geometry.h"
#include "services/NOLDocumentOutput.h"
#include "services/NOLIndZEL.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <windows.h>

#include <objbase.h>

namespace NOL::TEST::IndZELWinTest {

namespace {

using NOL::TEST::SHostDesign;

// A 32-bit memory bitmap filled with one colour, selected into a memory context.
class MemoryBitmap {
public:
    MemoryBitmap(int width, int height, COLORREF fill) : m_width(width), m_height(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
        m_old = SelectObject(m_dc, m_bitmap);
        const RECT all{0, 0, width, height};
        HBRUSH brush = CreateSolidBrush(fill);
        FillRect(m_dc, &all, brush);
        DeleteObject(brush);
    }
    ~MemoryBitmap() {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    MemoryBitmap(const MemoryBitmap&) = delete;
    MemoryBitmap& operator=(const MemoryBitmap&) = delete;

    HDC dc() const { return m_dc; }
    bool valid() const { return m_dc && m_bitmap && m_bits; }
    COLORREF pixel(int x, int y) const {
        GdiFlush();
        const std::uint32_t value = static_cast<const std::uint32_t*>(m_bits)[y * m_width + x];
        return RGB((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
    }

private:
    int m_width;
    int m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    void* m_bits = nullptr;
};

class IndZELWinTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override {
        destroyIndZEL();
        NOL::NOLAPP::CNOLApp::destroy();
        CoUninitialize();
    }
};

TEST_F(IndZELWinTest, TheFirstPageOfTopIsPaintedThroughGdiIntoAMemoryBitmap) {
    SHostDesign design("indzel-win-" + std::to_string(GetCurrentProcessId()));
    ASSERT_TRUE(design.created);
    NOL::IND::CNOLIndZEL* document = createIndZEL("", design.name, "main");
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->openBlock("TOP", {}, false));

    constexpr int width = 800, height = 600;
    const COLORREF background = RGB(0x12, 0x34, 0x56);
    MemoryBitmap bitmap(width, height, background);
    ASSERT_TRUE(bitmap.valid());
    {
        lt::gui::CGdiPaintEngine engine(bitmap.dc());
        NOL::IDocumentOutput* output = document->prepareDocument(&engine, lt::gui::CSize(width, height));
        ASSERT_NE(output, nullptr);
        EXPECT_GE(output->getPageCount(), 1);
        output->printPage(1);
    }
    // The header column is 200 units wide: right of the corner, the first column's band at the top of the header
    // row is the block TOP's, in the first colour of ZELBLOCK's built-in default (0x0060c0).
    const COLORREF blockBand = RGB(0x00, 0x60, 0xC0);
    EXPECT_EQ(bitmap.pixel(NOL::NOLAPP::CSuperCtrlHandler::kHeaderColumnWidth + 5, 2), blockBand);
    destroyIndZEL();
}

} // namespace

} // namespace NOL::TEST::IndZELWinTest
