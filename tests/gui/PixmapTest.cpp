/*
 * Tests CPixmap and CBitmap against the native drawing layer, reading each expected pixel back as
 * a COLORREF through native::getPixel on the pixmap's device context. The fixture replaces the
 * application's resource instance with the test resource module for each test and puts the old one
 * back afterwards, so resource ids such as iconBitmapId load from that module. Copies share one
 * native bitmap, but the small fields stay per object: tag, flags, colour key and mask object. The
 * cases cover null pixmaps, bitmap lifetime across copies, fills through the engine's raster op,
 * heuristic masks with masked drawing, and pattern brushes.
 */
#include "TestResources.h"

#include "gui/Application.h"
#include "gui/NativeSystem.h"
#include "gui/Pixmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace lt::gui::PixmapTest {
namespace {

// COLORREF keeps red in the low byte and blue in the high byte, so 0x0000FF is pure red and
// 0x00FF00 is pure green.
constexpr COLORREF red = 0x0000FF;
constexpr COLORREF green = 0x00FF00;
constexpr COLORREF white = 0xFFFFFF;

// The pixel is read through the device context of the pixmap's implementation. A point outside the
// bitmap gives CLR_INVALID, as the fill test checks.
COLORREF pixel(const CPixmap& pixmap, int x, int y) {
    return native::getPixel(pixmap.impl()->deviceContext(), x, y);
}

// Every pixel, row by row.
std::vector<COLORREF> pixels(const CPixmap& pixmap) {
    std::vector<COLORREF> all;
    for (int y = 0; y < pixmap.height(); ++y) {
        for (int x = 0; x < pixmap.width(); ++x)
            all.push_back(pixel(pixmap, x, y));
    }
    return all;
}

// True for the 2x2 block from (1,1) to (2,2) that the test icon holds in blue. The heuristic mask
// treats the border around it as background.
bool isIconInside(int x, int y) {
    return x >= 1 && x <= 2 && y >= 1 && y <= 2;
}

class PixmapTest : public ::testing::Test {
protected:
    // The current instance is saved before it is replaced, so TearDown can restore it and later
    // tests see the application's own resources.
    void SetUp() override {
        m_resources = CApplication::getResourceInstance();
        CApplication::setResourceInstance(test::resourceModule());
    }
    void TearDown() override { CApplication::setResourceInstance(m_resources); }

private:
    HINSTANCE m_resources = nullptr;
};

TEST_F(PixmapTest, NullPixmapHasNothingAndItsCallsDoNothing) {
    CPixmap null;
    EXPECT_TRUE(null.isNull());
    EXPECT_EQ(CSize(0, 0), null.size());
    EXPECT_EQ(nullptr, null.paintEngine());
    EXPECT_EQ(nullptr, null.mask());
    int value = 7;
    // colorKey on a null pixmap returns false and leaves its out-parameter untouched, so 7 stays
    // 7.
    EXPECT_FALSE(null.colorKey(&value));
    EXPECT_EQ(7, value);

    // fill, createHeuristicMask and setMask on a null pixmap must not give it a bitmap, so it is
    // still null afterwards.
    null.fill(CColor(255, 0, 0));
    EXPECT_TRUE(null.createHeuristicMask().isNull());
    null.setMask(CPixmap(4, 4, true));
    EXPECT_TRUE(null.isNull());

    // Drawing a null pixmap leaves the target as it was.
    CPixmap target(4, 4);
    target.fill(CColor(0, 255, 0));
    // Both drawPixmap forms with a null source change nothing, so all 16 pixels stay green.
    target.paintEngine()->drawPixmap(0, 0, null);
    target.paintEngine()->drawPixmap(CPoint(0, 0), null, CRect(0, 0, 4, 4));
    EXPECT_EQ(std::vector<COLORREF>(16, green), pixels(target));

    // A zero width, a negative height or a missing resource id each gives a null pixmap of size
    // 0x0 with no engine.
    for (const CPixmap& refused : {CPixmap(0, 5), CPixmap(5, -1, true), CPixmap(test::missingResourceId)}) {
        EXPECT_TRUE(refused.isNull());
        EXPECT_EQ(CSize(0, 0), refused.size());
        EXPECT_EQ(nullptr, refused.paintEngine());
    }
    EXPECT_TRUE(CBitmap(test::missingResourceId).isNull());
}

// A null pixmap holds its small fields and mask like any other: copies and assignment take them, each copy its own.
TEST_F(PixmapTest, NullPixmapFieldsAndMaskGoWithCopiesAndAssignment) {
    // A default-made null pixmap, once copied, has no bitmap, no device context and zero tag and
    // flags.
    const CPixmap bare;
    const CPixmap bareCopy(bare);
    EXPECT_TRUE(bareCopy.isNull());
    EXPECT_EQ(nullptr, bareCopy.impl()->bitmap());
    EXPECT_EQ(nullptr, bareCopy.impl()->deviceContext());
    EXPECT_EQ(0, bareCopy.tag());
    EXPECT_EQ(0, bareCopy.flags());

    const CPixmap mask(4, 4, true);
    CPixmap null;
    null.setTag(5);
    null.setFlags(6);
    // setColorKey takes six values. The read below asks only for the sixth, which the test calls
    // blueHigh.
    null.setColorKey(1, 2, 3, 4, 5, 6);
    null.setMask(mask);
    CPixmap copy(null);
    copy.setTag(7);
    CPixmap assigned(2, 2);
    // The handle is kept so the test can check that assignment frees the bitmap it replaces.
    const HBITMAP assignedOver = assigned.impl()->bitmap();
    assigned = null;
    // assigned was the only owner of its 2x2 bitmap, so taking the null pixmap's contents frees
    // that bitmap.
    EXPECT_FALSE(native::isLiveObject(assignedOver));
    // Both copy and assignment take flags 6, the colour key and a mask from the null source. Each
    // gets a mask object of its own on the same mask bitmap.
    for (const CPixmap* p : {&copy, &assigned}) {
        EXPECT_TRUE(p->isNull());
        EXPECT_EQ(nullptr, p->paintEngine());
        EXPECT_EQ(6, p->flags());
        int blueHigh = 0;
        EXPECT_TRUE(p->colorKey(nullptr, nullptr, nullptr, nullptr, nullptr, &blueHigh));
        EXPECT_EQ(6, blueHigh);
        ASSERT_NE(nullptr, p->mask());
        EXPECT_NE(null.mask(), p->mask());
        EXPECT_EQ(mask.impl()->bitmap(), p->mask()->impl()->bitmap());
    }
    // The source keeps tag 5. The copy shows the 7 set after copying, and the assigned pixmap took
    // 5 from the source.
    EXPECT_EQ(5, null.tag());
    EXPECT_EQ(7, copy.tag());
    EXPECT_EQ(5, assigned.tag());

    // Assigned its own mask, a pixmap becomes that mask; assigned a bare null pixmap, it has nothing left.
    assigned = *assigned.mask();
    // The source here is the target's own mask object. After the assignment the pixmap has the
    // mask's bitmap, with no mask and a tag of 0 of its own.
    EXPECT_EQ(mask.impl()->bitmap(), assigned.impl()->bitmap());
    EXPECT_EQ(nullptr, assigned.mask());
    EXPECT_EQ(0, assigned.tag());
    // Assigning the bare null pixmap clears the mask, the flags and the colour key that copy had
    // taken.
    copy = bare;
    EXPECT_EQ(nullptr, copy.mask());
    EXPECT_EQ(0, copy.flags());
    EXPECT_FALSE(copy.colorKey());
}

// In a 3x2 pixmap, fill reaches all six pixels. Reading at x = 3, one past the last column, gives
// CLR_INVALID.
TEST_F(PixmapTest, FillSetsEveryPixelThroughTheEngineAndItsRasterOp) {
    CPixmap pixmap(CSize(3, 2));
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(CSize(3, 2), pixmap.size());
    pixmap.fill(CColor(255, 0, 0));
    EXPECT_EQ(std::vector<COLORREF>(6, red), pixels(pixmap));
    EXPECT_EQ(CLR_INVALID, pixel(pixmap, 3, 0));

    // Xor with white inverts red to cyan.
    pixmap.paintEngine()->setRasterOp(CRasterOp::Xor);
    pixmap.fill(CColor(255, 255, 255));
    // 0x0000FF xor 0xFFFFFF is 0xFFFF00 in each of the six pixels, so fill uses the engine's
    // current raster op.
    EXPECT_EQ(std::vector<COLORREF>(6, 0xFFFF00), pixels(pixmap));
}

// Filling the copy red turns the original red too, because both share one bitmap and one paint
// engine. The original still keeps tag 3 and flags 0.
TEST_F(PixmapTest, CopiesShareTheBitmapButNotTheSmallFields) {
    CPixmap first(16, 16);
    first.fill(CColor(0, 0, 0));
    first.setTag(3);
    CPixmap copy(first);
    copy.fill(CColor(255, 0, 0));
    copy.setTag(9);
    copy.setFlags(4);
    EXPECT_EQ(red, pixel(first, 15, 15));
    EXPECT_EQ(first.impl()->bitmap(), copy.impl()->bitmap());
    EXPECT_EQ(first.paintEngine(), copy.paintEngine());
    EXPECT_EQ(3, first.tag());
    EXPECT_EQ(0, first.flags());

    // Assignment shares too, and the assigned-over bitmap outlives nothing.
    CBitmap assigned;
    assigned = CBitmap(copy);
    EXPECT_EQ(first.impl()->bitmap(), assigned.impl()->bitmap());
    // The handle is kept to follow the bitmap's lifetime as its owners let go one by one.
    HBITMAP bitmap = first.impl()->bitmap();
    {
        CPixmap last(first);
        first = CPixmap();
        copy = CPixmap();
        assigned = CBitmap();
        // first, copy and assigned have all let go, but last still holds the bitmap, so it stays
        // live and red.
        EXPECT_TRUE(native::isLiveObject(bitmap));
        EXPECT_EQ(red, pixel(last, 0, 0));
    }
    // Leaving the scope destroys last, the final owner, and that frees the bitmap.
    EXPECT_FALSE(native::isLiveObject(bitmap));
}

TEST_F(PixmapTest, ColorKeyIsHeldAndReadBack) {
    CPixmap pixmap(2, 2);
    // The six values are held as given. The read passes null for the parts it does not want, and a
    // copy carries the key, so colorKey() with no arguments returns true.
    pixmap.setColorKey(250, 255, 0, 5, 250, 255);
    int redLow = 0, blueHigh = 0;
    EXPECT_TRUE(pixmap.colorKey(&redLow, nullptr, nullptr, nullptr, nullptr, &blueHigh));
    EXPECT_EQ(250, redLow);
    EXPECT_EQ(255, blueHigh);
    EXPECT_TRUE(CPixmap(pixmap).colorKey());
}

TEST_F(PixmapTest, ResourceIconGetsItsHeuristicMaskAndMaskedDrawingLeavesNoKeyColour) {
    CBitmap icon(test::iconBitmapId);
    ASSERT_FALSE(icon.isNull());
    // The resource is a 4x4 bitmap with magenta at (0,0) and blue at (1,1).
    EXPECT_EQ(CSize(4, 4), icon.size());
    EXPECT_EQ(test::magenta, pixel(icon, 0, 0));
    EXPECT_EQ(test::blue, pixel(icon, 1, 1));

    const CPixmap mask = icon.createHeuristicMask();
    ASSERT_EQ(CSize(4, 4), mask.size());
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(isIconInside(x, y) ? 0u : white, pixel(mask, x, y)) << x << "," << y;
    }

    // Unmasked, the key colour is copied.
    CPixmap plain(6, 6);
    plain.fill(CColor(0, 255, 0));
    plain.paintEngine()->drawPixmap(1, 1, icon);
    EXPECT_EQ(test::magenta, pixel(plain, 1, 1));

    // setMask stores a mask object of its own that shares the argument's bitmap, not the
    // argument's address.
    icon.setMask(mask);
    ASSERT_NE(nullptr, icon.mask());
    EXPECT_NE(&mask, icon.mask());
    EXPECT_EQ(mask.impl()->bitmap(), icon.mask()->impl()->bitmap());
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(isIconInside(x, y) ? test::blue : 0u, pixel(icon, x, y)) << x << "," << y;
    }

    // A copy gets a mask object of its own on the same mask bitmap.
    const CPixmap copy(icon);
    ASSERT_NE(nullptr, copy.mask());
    EXPECT_NE(icon.mask(), copy.mask());
    EXPECT_EQ(icon.mask()->impl()->bitmap(), copy.mask()->impl()->bitmap());

    // Masked: the opaque part lands, the transparent part keeps the target; the engine's colours come back.
    CPixmap target(6, 6);
    target.fill(CColor(0, 255, 0));
    target.paintEngine()->setTextColor(CColor(255, 0, 0));
    // copy is drawn at (1,1), so target point (x,y) shows icon pixel (x-1,y-1): blue at (2,2) to
    // (3,3) and green everywhere else.
    target.paintEngine()->drawPixmap(1, 1, copy);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            EXPECT_NE(test::magenta, pixel(target, x, y));
            EXPECT_EQ(isIconInside(x - 1, y - 1) ? test::blue : green, pixel(target, x, y)) << x << "," << y;
        }
    }
    // setTextColor returns the previous colour. Getting red back shows the masked draw put the
    // engine's red text colour back after using it.
    EXPECT_EQ(red, native::setTextColor(target.impl()->deviceContext(), red));

    // The rectangle form takes the source point and the target's size, without stretching.
    CPixmap part(6, 6);
    part.fill(CColor(0, 255, 0));
    // Source point (1,1) goes to target corner (0,0), so part's (0,0) gets the icon's blue. The
    // 1x1 rectangle limits the copy, so (1,1) keeps green.
    part.paintEngine()->drawPixmap(CPoint(1, 1), copy, CRect(0, 0, 1, 1));
    EXPECT_EQ(test::blue, pixel(part, 0, 0));
    EXPECT_EQ(green, pixel(part, 1, 1));
}

TEST_F(PixmapTest, PatternBrushIsMadeFromThePixmapWhateverItsStyle) {
    CPixmap pattern(8, 8);
    pattern.fill(CColor(0, 0, 255));
    CBrush brush(CColor(255, 0, 0), pattern);
    // The brush keeps the pixmap's bitmap rather than a new one.
    EXPECT_EQ(pattern.impl()->bitmap(), brush.pixmap().impl()->bitmap());
    brush.setStyle(CBrushStyle::NoBrush);
    const std::optional<native::SBrushDesc> desc = brushDescription(brush);
    ASSERT_TRUE(desc.has_value());
    // With a pattern set, the description is BS_PATTERN on the pixmap's bitmap even though the
    // style was just set to NoBrush.
    EXPECT_EQ(BS_PATTERN, desc->style);
    EXPECT_EQ(pattern.impl()->bitmap(), desc->pattern);

    // realize builds the native brush, and describeBrush reads its style back from that handle.
    const CCountedHandle<HBRUSH> made = brush.realize().handle();
    ASSERT_TRUE(made.isValid());
    native::SBrushDesc read;
    ASSERT_TRUE(native::describeBrush(made.get(), read));
    EXPECT_EQ(BS_PATTERN, read.style);
    // Unchanged, the same native brush; a copy keeps the pattern; without it, the style decides again.
    EXPECT_EQ(made.get(), brush.realize().handle().get());
    EXPECT_EQ(pattern.impl()->bitmap(), CBrush(brush).pixmap().impl()->bitmap());
    brush.setPixmap(CPixmap());
    EXPECT_EQ(BS_NULL, brushDescription(brush)->style);
}

} // namespace
} // namespace lt::gui::PixmapTest
