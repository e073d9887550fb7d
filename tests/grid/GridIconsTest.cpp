// The icon table over the engine's bitmaps as the headless system holds them: every listed bitmap with its size,
// the kinds, overlays and standard pictures, the printing names, and composition with overlays.

#include "grid/NOLGridBitmaps.h"
#include "grid/NOLGridIcons.h"
#include "gui/NativeSystem.h"
#include "gui/Painter.h"

#include <gtest/gtest.h>

#include <string>

namespace NOL::TEST::GridIconsTest {

using lt::gui::CPixmap;
using NOL::GRIDCTRL::CNOLGridIcons;
using NOL::GRIDCTRL::gridBitmaps;

namespace {

// Reads one pixel through the native device context behind the pixmap, so results compare directly
// with the COLORREF constants below.
COLORREF pixel(const CPixmap& pixmap, int x, int y) {
    return lt::gui::native::getPixel(pixmap.impl()->deviceContext(), x, y);
}

// Magenta is the background of every listed bitmap; the tests compare mask pixels only with white
// and black.
constexpr COLORREF kMagenta = 0xFF00FF;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0;

class GridIcons : public testing::Test {
protected:
    // Runs once before any test of the suite: registration must report one bitmap per table entry
    // before the tests load pixmaps by id.
    static void SetUpTestSuite() { ASSERT_EQ(NOL::GRIDCTRL::registerGridBitmaps(), int(gridBitmaps.size())); }

    // Built with true, the table gives pictures with masks and composes overlays into them; plain,
    // built with false, gives no mask and only records an overlay's flag.
    CNOLGridIcons masked{true};
    CNOLGridIcons plain{false};
};

TEST_F(GridIcons, EveryListedBitmapLoadsInItsSize) {
    // The count is fixed so that any change to the table shows up here as well as in the
    // per-bitmap checks.
    EXPECT_EQ(gridBitmaps.size(), 41u);
    for (const auto& bitmap : gridBitmaps) {
        const CPixmap pixmap(bitmap.id);
        ASSERT_FALSE(pixmap.isNull()) << bitmap.id;
        EXPECT_EQ(pixmap.width(), bitmap.width) << bitmap.id;
        EXPECT_EQ(pixmap.height(), bitmap.height) << bitmap.id;
        EXPECT_EQ(pixel(pixmap, 0, 0), kMagenta) << bitmap.id << ": the top-left pixel is the background";
    }
}

TEST_F(GridIcons, ObjectPixmapsByIconType) {
    struct Case {
        int iconType;
        int flags;
        bool found;
        int kind;
    };
    // Each case gives icon type, flags, whether a picture comes back and the tag it must carry:
    // flag 2 turns type 2's kind 34 into 35 without being kept in the pixmap's flags, and types 3
    // and 22 give nothing.
    const Case cases[] = {{2, 2, true, 35}, {2, 0, true, 34}, {12, 0, true, 20}, {3, 0, false, 0}, {22, 0, false, 0}};
    for (const Case& c : cases) {
        CPixmap pixmap;
        ASSERT_EQ(masked.getObjectPixmap(pixmap, c.iconType, c.flags), c.found) << c.iconType << "/" << c.flags;
        if (!c.found)
            continue;
        EXPECT_EQ(pixmap.tag(), c.kind) << c.iconType;
        EXPECT_EQ(pixmap.flags(), 0) << "flag 2 is dropped";
        int redLow = 0, redHigh = 0, greenLow = 0, greenHigh = 0, blueLow = 0, blueHigh = 0;
        // colorKey reports low and high bounds per channel; red and blue 250 to 255 with green 0
        // to 5 is a narrow band around the magenta background.
        ASSERT_TRUE(pixmap.colorKey(&redLow, &redHigh, &greenLow, &greenHigh, &blueLow, &blueHigh));
        EXPECT_EQ((std::vector<int>{redLow, redHigh, greenLow, greenHigh, blueLow, blueHigh}),
                  (std::vector<int>{250, 255, 0, 5, 250, 255}));
        EXPECT_NE(pixmap.mask(), nullptr);
    }
    // Kinds 1, 5 and 6 have no picture in the table, so getPixmap answers false for them.
    for (int kind : {1, 5, 6}) {
        CPixmap pixmap;
        EXPECT_FALSE(masked.getPixmap(pixmap, kind, 0)) << kind;
    }
}

TEST_F(GridIcons, ImageNamesOfPrinting) {
    // Each input is a (kind, flags) pair; an empty name means no printing image, as for (0, 0) and
    // (2, 0), while kinds 18 and 19 share one name.
    const std::pair<std::pair<int, int>, const char*> cases[] = {{{0, 8}, "skzel_ovr_notconnected.jpg"},
                                                                 {{0, 0}, ""},
                                                                 {{18, 0}, "skzel_property.jpg"},
                                                                 {{19, 0}, "skzel_property.jpg"},
                                                                 {{36, 0}, "skzel_group.jpg"},
                                                                 {{2, 0}, ""},
                                                                 {{25, 4}, "skzel_pin.jpg"}};
    for (const auto& [input, name] : cases)
        EXPECT_EQ(CNOLGridIcons::getImageName(input.first, input.second), name) << input.first;
}

TEST_F(GridIcons, StandardPixmapsZeroToSeven) {
    // Expected widths by standard number; only 0 to 7 exist, and 8 or -1 give a null pointer.
    const int sizes[8] = {11, 11, 12, 12, 9, 9, 7, 7};
    for (int i = 0; i < 8; ++i) {
        const NGrid::TPixmapPtr pixmap = masked.getStandardPixmap(i);
        ASSERT_NE(pixmap, nullptr) << i;
        EXPECT_EQ(pixmap->width(), sizes[i]) << i;
    }
    EXPECT_EQ(masked.getStandardPixmap(8), nullptr);
    EXPECT_EQ(masked.getStandardPixmap(-1), nullptr);
}

TEST_F(GridIcons, OverlaysGrowThePictureAndCentreBoth) {
    struct Case {
        int kind;
        int flags;
        int width;
        int height;
    };
    // Pin 17 x 17 under the 17 x 17 overlay; net 16 x 16 under it; bus 18 x 17 under the 16 x 16 lock; all three.
    const Case cases[] = {{25, 8, 17, 17}, {20, 8, 17, 17}, {22, 4, 18, 17}, {20, 14, 17, 17}};
    for (const Case& c : cases) {
        CPixmap pixmap;
        ASSERT_TRUE(masked.getPixmap(pixmap, c.kind, c.flags));
        // Each side is the larger of base and overlay: the bus with the lock is max(18, 16) by
        // max(17, 16), that is 18 x 17.
        EXPECT_EQ(pixmap.width(), c.width) << c.kind;
        EXPECT_EQ(pixmap.height(), c.height) << c.kind;
        // The requested flags are kept whole, so 14 keeps all three overlays.
        EXPECT_EQ(pixmap.flags(), c.flags) << c.kind;
        EXPECT_EQ(pixmap.tag(), c.kind) << "the tag stays the base's";
    }
}

TEST_F(GridIcons, ComposedMaskIsOpaqueWhereEitherPictureIs) {
    // The bus (18 x 17) with the lock (16 x 16) drawn at (1, 0): the lock's red disc covers (11, 14) of its own
    // picture, where the bus is background; the bus's tap at (4, 12) lies outside the disc.
    CPixmap bus;
    ASSERT_TRUE(masked.getPixmap(bus, 22, 0));
    CPixmap composed;
    ASSERT_TRUE(masked.getPixmap(composed, 22, 4));
    const CPixmap* mask = composed.mask();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(pixel(*bus.mask(), 12, 14), kWhite) << "the bus is background there";
    // Centring shifts the 16 x 16 lock by (18 - 16) / 2 = 1 across and (17 - 16) / 2 = 0 down,
    // which moves its (11, 14) to (12, 14).
    EXPECT_EQ(pixel(composed, 12, 14), 0x0000DCu) << "the lock's red, moved by (1, 0)";
    EXPECT_EQ(pixel(*mask, 12, 14), kBlack);
    EXPECT_EQ(pixel(composed, 4, 12), pixel(bus, 4, 12));
    // Black here, where only the bus is drawn, shows the composed mask is the union of both
    // pictures.
    EXPECT_EQ(pixel(*mask, 4, 12), kBlack);
    EXPECT_EQ(pixel(*mask, 0, 0), kWhite) << "neither picture is there";
}

TEST_F(GridIcons, OverlayWithoutMaskOnlyAddsItsFlag) {
    CPixmap net;
    // With no mask in this table there is nothing to compose into, so only the flag changes and
    // the base's size and pixels stay.
    ASSERT_TRUE(plain.getPixmap(net, 20, 0));
    CPixmap flagged;
    ASSERT_TRUE(plain.getPixmap(flagged, 20, 8));
    EXPECT_EQ(flagged.size(), net.size());
    EXPECT_EQ(flagged.flags(), 8);
    EXPECT_EQ(flagged.mask(), nullptr);
    EXPECT_EQ(pixel(flagged, 0, 0), kMagenta) << "the base picture, untouched";
}

TEST_F(GridIcons, MaskedIconsLeaveNoMagentaOnWhite) {
    // Every kind from 0 to 36, bare and with flags 14; kinds with no picture are skipped.
    for (int kind = 0; kind <= 36; ++kind) {
        for (int flags : {0, 14}) {
            CPixmap icon;
            if (!masked.getPixmap(icon, kind, flags))
                continue;
            CPixmap target(icon.width(), icon.height());
            // The icon is drawn on white, so any magenta left means the mask let background pixels
            // through.
            target.fill(lt::gui::CColor(255, 255, 255));
            {
                lt::gui::CPainter painter(&target);
                painter.drawPixmap(0, 0, icon);
            }
            for (int y = 0; y < icon.height(); ++y)
                for (int x = 0; x < icon.width(); ++x)
                    ASSERT_NE(pixel(target, x, y), kMagenta) << kind << "/" << flags << " at " << x << "," << y;
        }
    }
}

} // namespace

} // namespace NOL::TEST::GridIconsTest
