/*
 * Tests NGridUi's conversions from the gui library's font, pixmap and point into the grid's own
 * types. A font is checked after its original changes, a pixmap for its size, mask and a pixel
 * read after the picture is refilled, a null pixmap for converting to nothing, and a point for
 * staying equal at compile time and run time.
 */
#include "platform/ngrid/core/Convert.h"

#include "gui/NativeSystem.h"

#include <gtest/gtest.h>

namespace NOL::TEST::ConvertTest {

using namespace NGrid;

namespace {

TEST(ConvertTest, FontKeepsItsDescriptionApartFromTheOriginal) {
    lt::gui::CFont original("Arial", 9, true);
    const std::shared_ptr<IFont> converted = NGridUi::convertFont(original);
    // Changing the original after conversion must not reach the converted font.
    original.setPointSize(20);
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->font(), lt::gui::CFont("Arial", 9, true));
}

TEST(ConvertTest, PixmapSharesThePicturesPixelsAndMask) {
    lt::gui::CPixmap picture(9, 7);
    picture.fill(lt::gui::CColor(255, 0, 0));
    lt::gui::CPixmap mask(9, 7, true);
    mask.fill(lt::gui::CColor(0, 0, 0));
    picture.setMask(mask);
    const TPixmapPtr converted = NGridUi::convertPixmap(picture);
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->width(), 9);
    EXPECT_EQ(converted->height(), 7);
    EXPECT_NE(converted->pixmap().mask(), nullptr);
    picture.fill(lt::gui::CColor(0, 0, 255));
    EXPECT_EQ(lt::gui::native::getPixel(converted->pixmap().impl()->deviceContext(), 3, 3), 0xFF0000u);
}

TEST(ConvertTest, NullPixmapIsNoPicture) {
    // A default-constructed pixmap converts to a null pointer, not to an empty picture.
    EXPECT_EQ(NGridUi::convertPixmap(lt::gui::CPixmap()), nullptr);
}

TEST(ConvertTest, PointIsTheSamePoint) {
    // The static_assert requires convertPoint to be usable in constant expressions.
    static_assert(NGridUi::convertPoint(lt::gui::CPoint(3, -4)) == lt::gui::CPoint(3, -4));
    EXPECT_EQ(NGridUi::convertPoint(lt::gui::CPoint(7, 8)), lt::gui::CPoint(7, 8));
}

} // namespace

} // namespace NOL::TEST::ConvertTest
