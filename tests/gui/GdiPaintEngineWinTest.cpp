/*
 * Tests the GDI paint engine by drawing into a 32-bit DIB section that is selected into a memory
 * device context, then reading its pixels straight from the section's memory. Each test builds a
 * CDibDevice, which creates the context, then the bitmap, then the engine, and tears them down in
 * reverse order. The test draws through the engine's IPaintEngine interface and counts the pixels
 * inside and outside an expected rectangle. GdiFlush runs before every direct read or write, so
 * batched GDI calls land first. Some tests also query the context itself to check the modes and
 * objects the engine set.
 */
#include "gui/GdiPaintEngine.h"
#include "gui/RecordingPaintEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace lt::gui::GdiPaintEngineWinTest {
namespace {

// Every device starts filled with white, so the pixel counts treat white as untouched background.
const CColor white(255, 255, 255);
const CColor red(255, 0, 0);
const CColor blue(0, 0, 255);

// A 32-bit top-down bitmap on a memory device context, its pixels read back directly, with a GDI engine on it.
class CDibDevice : public IPaintDevice {
public:
    // The engine is made last, after the bitmap is selected and filled, so it starts on a white
    // surface; valid() reports whether a pixel pointer came back from CreateDIBSection.
    CDibDevice(int width, int height) : m_width(width), m_height(height) {
        m_dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A negative height makes the DIB top-down, so row y starts at m_bits[y * width], as
        // pixel() assumes.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        // At 32 bits with BI_RGB each pixel is 0x00RRGGBB in one uint32_t, the layout that fill
        // and pixel pack and unpack.
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<std::uint32_t*>(bits);
        // The previous bitmap is kept so the destructor can select it back before deleting this
        // one.
        m_previous = SelectObject(m_dc, m_bitmap);
        fill(white);
        m_engine = std::make_unique<CGdiPaintEngine>(m_dc);
    }
    // The order matters: the engine goes first because it puts the context's own objects back,
    // then the original bitmap is reselected so the DIB is not selected when deleted, and the
    // context goes last.
    ~CDibDevice() override {
        m_engine.reset();
        SelectObject(m_dc, m_previous);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }

    const IPaintEngine* paintEngine() const override { return m_engine.get(); }
    IPaintEngine* paintEngine() override { return m_engine.get(); }
    CGdiPaintEngine& engine() { return *m_engine; }
    HDC dc() const { return m_dc; }
    bool valid() const { return m_bits != nullptr; }

    void fill(const CColor& color) {
        // Queued GDI drawing is flushed before memory is written directly, so it cannot land over
        // the fill afterwards.
        GdiFlush();
        for (int i = 0; i < m_width * m_height; ++i)
            m_bits[i] = static_cast<std::uint32_t>(color.red() << 16 | color.green() << 8 | color.blue());
    }
    CColor pixel(int x, int y) const {
        GdiFlush();
        // The index is row-major: (3, 2) on a 20-wide device is m_bits[43]. There is no bounds
        // check, so callers keep x and y inside the device.
        const std::uint32_t v = m_bits[y * m_width + x];
        // Red is stored as 0x00FF0000, so shifting right by 16 and masking gives 255, and the
        // other two channels give 0.
        return CColor(static_cast<int>(v >> 16 & 0xFF), static_cast<int>(v >> 8 & 0xFF), static_cast<int>(v & 0xFF));
    }
    // Pixels of the area (right and bottom excluded) that are not the colour.
    int countOther(const CRect& area, const CColor& color) const {
        int count = 0;
        // The area is half-open: CRect(2, 3, 12, 8) visits columns 2 to 11 and rows 3 to 7, 50
        // pixels in all.
        for (int y = area.top(); y < area.bottom(); ++y) {
            for (int x = area.left(); x < area.right(); ++x)
                count += pixel(x, y) != color ? 1 : 0;
        }
        return count;
    }
    // Pixels outside the area that are not the colour.
    int countOtherOutside(const CRect& area, const CColor& color) const {
        // This subtracts the in-area count from the whole-device count, so it assumes the area
        // lies inside the device.
        return countOther(CRect(0, 0, m_width, m_height), color) - countOther(area, color);
    }

private:
    int m_width;
    int m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    std::uint32_t* m_bits = nullptr;
    // The engine is owned here and is destroyed before the context in the destructor.
    std::unique_ptr<CGdiPaintEngine> m_engine;
};

// A fresh engine leaves the context in transparent background mode and advanced graphics mode, the
// mode that allows world transforms, with no rotation.
TEST(GdiPaintEngineTest, NewEngineDrawsTransparentWithWorldTransforms) {
    CDibDevice device(8, 8);
    ASSERT_TRUE(device.valid());
    EXPECT_EQ(GetBkMode(device.dc()), TRANSPARENT);
    EXPECT_EQ(GetGraphicsMode(device.dc()), GM_ADVANCED);
    EXPECT_EQ(device.engine().rotation(), 0.0);
    EXPECT_TRUE(device.engine().supportsMasks());
}

TEST(GdiPaintEngineTest, SolidFillCoversItsRectangleOnly) {
    CDibDevice device(20, 20);
    // fillRect takes x, y, width and height, so (2, 3, 10, 5) is the same area as CRect(2, 3, 12,
    // 8).
    device.engine().fillRect(2, 3, 10, 5, CBrush(red, CBrushStyle::SolidPattern));
    EXPECT_EQ(device.countOther(CRect(2, 3, 12, 8), red), 0);
    EXPECT_EQ(device.countOtherOutside(CRect(2, 3, 12, 8), white), 0);
}

// A brush without a native brush fills and frames nothing, rather than with whatever brush the context holds.
TEST(GdiPaintEngineTest, BrushWithoutNativeBrushDrawsNothing) {
    CDibDevice device(20, 20);
    IPaintEngine& e = device.engine();
    e.setBrush(CBrush(red, CBrushStyle::SolidPattern));
    // Here Dense4Pattern and CustomPattern get no native brush; the red brush set just before must
    // not fill in for them, so the surface stays white.
    e.fillRect(0, 0, 20, 20, CBrush(blue, CBrushStyle::Dense4Pattern));
    e.frameRect(CRect(0, 0, 20, 20), CBrush(blue, CBrushStyle::CustomPattern));
    EXPECT_EQ(device.countOther(CRect(0, 0, 20, 20), white), 0);
    // A hatch draws its lines and leaves the gaps.
    e.fillRect(0, 0, 20, 20, CBrush(blue, CBrushStyle::CrossPattern));
    // A cross hatch leaves both non-white line pixels and non-blue gap pixels, so both counts are
    // above zero.
    EXPECT_GT(device.countOther(CRect(0, 0, 20, 20), white), 0);
    EXPECT_GT(device.countOther(CRect(0, 0, 20, 20), blue), 0);
}

TEST(GdiPaintEngineTest, XorFillTwiceRestores) {
    CDibDevice device(20, 20);
    IPaintEngine& e = device.engine();
    e.fillRect(0, 0, 10, 20, CBrush(red, CBrushStyle::SolidPattern));
    // setRasterOp returns the earlier mode as the raw ROP2 value, which is copy pen on a fresh
    // engine.
    EXPECT_EQ(e.setRasterOp(CRasterOp::Xor), R2_COPYPEN);
    EXPECT_EQ(GetROP2(device.dc()), R2_XORPEN);
    const CBrush brush(CColor(0, 255, 255), CBrushStyle::SolidPattern);
    // The fill covers (5, 5) to (14, 14): half lies over the red strip in columns 0 to 9 and half
    // over white.
    e.fillRect(5, 5, 10, 10, brush);
    EXPECT_EQ(device.pixel(7, 7), white);              // red ^ cyan
    EXPECT_EQ(device.pixel(12, 7), CColor(255, 0, 0)); // white ^ cyan
    // The same XOR applied again cancels the first, leaving red on the left and white on the
    // right.
    e.fillRect(5, 5, 10, 10, brush);
    EXPECT_EQ(device.countOther(CRect(0, 0, 10, 20), red), 0);
    EXPECT_EQ(device.countOtherOutside(CRect(0, 0, 10, 20), white), 0);
    e.setRasterOp(CRasterOp::Copy);
    EXPECT_EQ(GetROP2(device.dc()), R2_COPYPEN);
}

// Drawing and clipping share one scale, also for fractional zooms and zooms below 1.
TEST(GdiPaintEngineTest, ClipWithOriginAndFractionalZoom) {
    CDibDevice device(60, 60);
    IPaintEngine& e = device.engine();
    // Logical point (100, 50) maps to the device's top-left pixel.
    e.setOrigin(CPoint(100, 50));
    e.setZoom(2.5);
    SIZE window{};
    SIZE viewport{};
    GetWindowExtEx(device.dc(), &window);
    GetViewportExtEx(device.dc(), &viewport);
    // Whatever integer extents the engine picks, their ratio times 1000 must be 2500, so the scale
    // is exactly 2.5.
    EXPECT_EQ(viewport.cx * 1000 / window.cx, 2500);

    // Ten logical units from the origin span 25 pixels, and so does the clip.
    e.fillRect(100, 50, 10, 10, CBrush(blue, CBrushStyle::SolidPattern));
    // Logical (100, 50) to (110, 60), less the origin, is (0, 0) to (10, 10); times 2.5 that is 25
    // by 25 pixels.
    EXPECT_EQ(device.countOther(CRect(0, 0, 25, 25), blue), 0);
    EXPECT_EQ(device.countOtherOutside(CRect(0, 0, 25, 25), white), 0);

    device.fill(white);
    // The clip spans the same 10 units, so the 20-unit fill is cut to the same 25 pixels.
    e.setClipRect(CRect(100, 50, 110, 60));
    e.fillRect(100, 50, 20, 20, CBrush(red, CBrushStyle::SolidPattern));
    EXPECT_EQ(device.countOther(CRect(0, 0, 25, 25), red), 0);
    EXPECT_EQ(device.countOtherOutside(CRect(0, 0, 25, 25), white), 0);

    // The clip is cleared so that the last fill is not limited by it.
    e.clearClip();
    device.fill(white);
    e.setOrigin(CPoint(0, 0));
    e.setZoom(0.5);
    // At zoom 0.5, 20 units span 10 pixels.
    e.fillRect(0, 0, 20, 20, CBrush(red, CBrushStyle::SolidPattern));
    EXPECT_EQ(device.countOther(CRect(0, 0, 10, 10), red), 0);
    EXPECT_EQ(device.countOtherOutside(CRect(0, 0, 10, 10), white), 0);
}

TEST(GdiPaintEngineTest, FrameIsOneUnitInsideTheRectangle) {
    CDibDevice device(20, 20);
    const CRect frame(2, 2, 12, 10);
    device.engine().frameRect(frame, CBrush(blue, CBrushStyle::SolidPattern));
    CRect inner(frame);
    inner.inflate(-1, -1);
    // Frame (2, 2, 12, 10) holds 80 pixels and the inner rectangle (3, 3, 11, 9) holds 48. Exactly
    // those 48 are non-blue, so the blue ring is one pixel wide and lies inside the frame.
    EXPECT_EQ(device.countOther(frame, blue), inner.width() * inner.height());
    EXPECT_EQ(device.countOther(inner, white), 0);
    EXPECT_EQ(device.countOtherOutside(frame, white), 0);
}

TEST(GdiPaintEngineTest, TextInkStaysInsideItsRectangle) {
    CDibDevice device(200, 60);
    IPaintEngine& e = device.engine();
    const CFont font("Arial", 12, true);
    e.setFont(font);
    e.setPen(CPen(CColor(0, 128, 0), 1, CPenStyle::Solid));
    // A text length of -1 measures the whole string, here "Hello" placed at (20, 10).
    const CRect box = e.boundingRect(20, 10, 0, 0, 0, 0, 0, "Hello", -1);
    ASSERT_GT(box.width(), 0);
    ASSERT_GT(box.height(), 0);
    // A length of 3 stops before the newline, so only "Hel" is measured.
    EXPECT_EQ(e.boundingRect(20, 10, 0, 0, 0, 0, 0, "Hel\nlo", 3), e.boundingRect(20, 10, 0, 0, 0, 0, 0, "Hel", -1));
    // Two lines measure twice one line's height, so a newline starts a new line as tall as
    // "Hello".
    EXPECT_EQ(e.boundingRect(0, 0, 0, 0, 0, 0, 0, "ab\ncd", -1).height(), 2 * box.height());
    e.drawText(box, CAlignment::Left, CAlignment::Top, 0, "Hello");
    EXPECT_GT(device.countOther(box, white), 0);
    // No ink falls outside the measured box, so boundingRect bounds what drawText paints.
    EXPECT_EQ(device.countOtherOutside(box, white), 0);
    // The pen's colour is the text's.
    bool green = false;
    // Both loops stop at the first green pixel found.
    for (int y = box.top(); y < box.bottom() && !green; ++y) {
        for (int x = box.left(); x < box.right() && !green; ++x)
            green = device.pixel(x, y) == CColor(0, 128, 0);
    }
    EXPECT_TRUE(green);
}

TEST(GdiPaintEngineTest, WideTextAtAPointAndInARectangle) {
    CDibDevice device(200, 60);
    IPaintEngine& e = device.engine();
    e.setFont(CFont("Arial", 12));
    e.setTextColor(blue);
    // Ink from the wide-string overload must stay inside the rectangle it is given.
    e.drawText(CRect(10, 5, 190, 25), L"Wide \u00e9", CAlignment::HCenter, CAlignment::Top);
    EXPECT_GT(device.countOther(CRect(10, 5, 190, 25), white), 0);
    EXPECT_EQ(device.countOtherOutside(CRect(10, 5, 190, 25), white), 0);
    device.fill(white);
    // No ink lands above row 30 or left of column 10, so the point overload draws below and to the
    // right of (10, 30).
    e.drawText(10, 30, L"Point");
    EXPECT_GT(device.countOther(CRect(10, 30, 200, 60), white), 0);
    EXPECT_EQ(device.countOtherOutside(CRect(10, 30, 200, 60), white), 0);
}

// The engine holds a share of what it selected, so a font or pen that goes while selected is not deleted under the
// device context; the shares go with the engine, which puts the context's own objects back.
TEST(GdiPaintEngineTest, SelectedObjectsLiveAsLongAsTheEngineHoldsThem) {
    CDibDevice device(8, 8);
    // The context's own pen before this engine selects anything, kept to compare with after the
    // restore and the destruction.
    HGDIOBJ ownPen = GetCurrentObject(device.dc(), OBJ_PEN);
    HPEN pen = nullptr;
    HFONT font = nullptr;
    {
        // A second engine on the same context, destroyed at the end of the block so the test can
        // check what its destruction releases.
        auto engine = std::make_unique<CGdiPaintEngine>(device.dc());
        {
            CPen p(red, 2, CPenStyle::Dash);
            CFont f("Arial", 9);
            // save comes before the selections, so restore later brings back the pen that was
            // current at this point.
            engine->save();
            engine->setPen(p);
            engine->setFont(f);
            // The handles are read now so their liveness can be checked after p and f are gone.
            pen = p.realize().handle().get();
            font = f.realize().handle().get();
        }
        // p is out of scope, yet its pen stays live because the engine still holds a share of it.
        EXPECT_TRUE(native::isLiveObject(pen));
        EXPECT_EQ(GetCurrentObject(device.dc(), OBJ_PEN), pen);
        // After the restore the context has its earlier pen again, and the engine lets the dashed one go.
        EXPECT_NE(engine->restore(), 0);
        EXPECT_EQ(GetCurrentObject(device.dc(), OBJ_PEN), ownPen);
        EXPECT_FALSE(native::isLiveObject(pen));
        // Selecting a new font drops the engine's share of the old one, the last share now that f
        // is gone.
        engine->setFont(CFont("Arial", 10));
        EXPECT_FALSE(native::isLiveObject(font));
        // The new font's handle, which only the engine holds now.
        font = static_cast<HFONT>(GetCurrentObject(device.dc(), OBJ_FONT));
        EXPECT_TRUE(native::isLiveObject(font));
    }
    // Destroying the engine releases that font and puts the context's own pen back.
    EXPECT_FALSE(native::isLiveObject(font));
    EXPECT_EQ(GetCurrentObject(device.dc(), OBJ_PEN), ownPen);
}

TEST(GdiPaintEngineTest, BitBltCopiesBetweenDevices) {
    CDibDevice from(10, 10);
    CDibDevice to(10, 10);
    from.fill(red);
    // The 4 by 4 source lands at (3, 3) and covers (3, 3) to (6, 6).
    bitBlt(&from, CRect(0, 0, 4, 4), &to, CPoint(3, 3), CRasterOp::Copy);
    EXPECT_EQ(to.countOther(CRect(3, 3, 7, 7), red), 0);
    EXPECT_EQ(to.countOtherOutside(CRect(3, 3, 7, 7), white), 0);
    // And keeps the common bits: red and blue have none.
    from.fill(blue);
    // Blue 0x0000FF and red 0xFF0000 share no bits, so AND gives black.
    bitBlt(&from, CRect(0, 0, 2, 2), &to, CPoint(3, 3), CRasterOp::And);
    EXPECT_EQ(to.pixel(3, 3), CColor(0, 0, 0));
    // A source of another kind is ignored.
    CDibDevice other(2, 2);
    // Neither this engine-less device nor the recording engine below is a GDI source, so nothing
    // is copied and (0, 0) stays white.
    class CNoEngineDevice : public IPaintDevice {
    public:
        const IPaintEngine* paintEngine() const override { return nullptr; }
        IPaintEngine* paintEngine() override { return nullptr; }
    } none;
    bitBlt(&none, CRect(0, 0, 4, 4), &to, CPoint(0, 0), CRasterOp::Copy);
    CRecordingPaintEngine recording;
    to.engine().bitBlt(&recording, CRect(0, 0, 4, 4), CPoint(0, 0), CRasterOp::Copy);
    EXPECT_EQ(to.pixel(0, 0), white);
}

TEST(GdiPaintEngineTest, RectangleOutlineInPenAndInsideInBrush) {
    CDibDevice device(20, 20);
    IPaintEngine& e = device.engine();
    e.setPen(CPen(blue, 1, CPenStyle::Solid));
    e.setBrush(CBrush(red, CBrushStyle::SolidPattern));
    // The pen outlines (2, 2) to (12, 10) inclusive, one pixel beyond width and height; the brush
    // fills (3, 3) to (11, 9).
    e.drawRect(2, 2, 10, 8);
    // Advanced graphics mode takes the right and bottom edges in.
    EXPECT_EQ(device.pixel(2, 2), blue);
    EXPECT_EQ(device.pixel(12, 10), blue);
    EXPECT_EQ(device.countOther(CRect(3, 3, 12, 10), red), 0);
    EXPECT_EQ(device.countOtherOutside(CRect(2, 2, 13, 11), white), 0);
    // A line is a polygon of two points.
    device.fill(white);
    // Two points give a single pen line along row 15.
    e.drawPolygon({CPoint(0, 15), CPoint(10, 15)});
    EXPECT_EQ(device.pixel(5, 15), blue);
    // Channels above 255 keep their low 8 bits: 256 gives 0 and 384 gives 128.
    e.drawPoint(18, 18, CColor(256, 256 + 128, 255));
    EXPECT_EQ(device.pixel(18, 18), CColor(0, 128, 255));
}

} // namespace
} // namespace lt::gui::GdiPaintEngineWinTest
