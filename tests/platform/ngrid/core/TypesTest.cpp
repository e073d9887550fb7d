/*
 * Tests for the grid core's value types. They cover colours packed with red in the low byte and
 * converted from the GUI layer's colour, and cell ids with header and corner handles and their
 * row-then-column order. They also cover the variant's typed access and integer conversion, and
 * the auto-fill range's validity and emptiness. Each test builds its values itself and shares no
 * state.
 */
#include "platform/ngrid/core/Types.h"
#include "platform/ngrid/core/Variant.h"

#include <gtest/gtest.h>

#include <limits>

namespace NOL::TEST::TypesTest {

using namespace NGrid;

namespace {

TEST(Types, ColoursTakeRedFromTheLowByte) {
    EXPECT_EQ(TRgbColor::fromBgr(0x0000FF), TRgbColor(255, 0, 0));
    EXPECT_EQ(TRgbColor::fromBgr(0xFF123456), TRgbColor(0x56, 0x34, 0x12)); // the top byte is ignored
    EXPECT_EQ(TRgbColor(0xD0, 0xD0, 0xD0).toBgr(), 0xD0D0D0u);
    // Red 1 lands in the low byte and blue 3 in the third, giving 0x030201.
    EXPECT_EQ(TRgbColor(1, 2, 3).toBgr(), 0x030201u);
    // A round trip through the packed word keeps all three components.
    EXPECT_EQ(TRgbColor::fromBgr(TRgbColor(9, 8, 7).toBgr()), TRgbColor(9, 8, 7));
}

TEST(Types, ColoursConvertToAndFromTheGuiLayersColour) {
    EXPECT_EQ(TRgbColor::fromColor(lt::gui::CColor::Red), TRgbColor(255, 0, 0));
    EXPECT_EQ(TRgbColor(10, 20, 30).toColor(), lt::gui::CColor(10, 20, 30));
    EXPECT_EQ(TRgbColor::fromColor(lt::gui::CColor(0x123456u)).toBgr(), 0x123456u);
    // Components out of a byte's range are clamped, so the GUI layer's "no colour" is black here.
    EXPECT_EQ(TRgbColor::fromColor(lt::gui::CColor(-1, 300, 128)), TRgbColor(0, 255, 128));
    EXPECT_EQ(NCol::lightGray.toBgr(), 0xC0C0C0u);
}

TEST(Types, CellsNameHeadersAndTheCorner) {
    EXPECT_FALSE(SCellId().isValid());
    EXPECT_FALSE(SCellId(3, kInvalidHandle).isValid());
    EXPECT_TRUE(SCellId(3, kHeaderHandle).isValid());
    EXPECT_TRUE(SCellId(kHeaderHandle, 4).isHeader());
    EXPECT_FALSE(SCellId(kHeaderHandle, 4).isCorner());
    EXPECT_TRUE(SCellId::corner().isCorner());
    EXPECT_LT(SCellId(1, 9), SCellId(2, 0)); // by row, then column
    KCells cells;
    cells.insert({2, 0});
    cells.insert({1, 9});
    cells.insert({1, 9});
    // The repeated insert of (1, 9) is absorbed by the set, and the lower row sorts first.
    EXPECT_EQ(cells.size(), 2u);
    EXPECT_EQ(*cells.begin(), SCellId(1, 9));
}

TEST(Variant, CarriesEnumerationsAsIntAndPositionsAsEither) {
    const TVariant mode = eEditorEditKey;
    EXPECT_TRUE(mode.is<int>());
    // The enumerator equals a variant holding int 2, so it is stored as its int value.
    EXPECT_EQ(mode, TVariant(2));
    int value = 0;
    EXPECT_TRUE(TVariant(5u).toInt(value));
    EXPECT_EQ(value, 5);
    // The largest unsigned does not fit an int, so conversion fails, and a string holding a digit
    // is not converted either.
    EXPECT_FALSE(TVariant(std::numeric_limits<unsigned>::max()).toInt(value));
    EXPECT_FALSE(TVariant("5").toInt(value));
    EXPECT_TRUE(TVariant().isEmpty());
    EXPECT_EQ(TVariant("text").get<std::string>(), "text");
    // getIf gives null when the held type differs, here a cell id asked for as int.
    EXPECT_EQ(TVariant(SCellId(1, 2)).getIf<int>(), nullptr);
}

TEST(Types, AnAutoFillIsValidWithAnOrderedSourceAndEmptyWithoutTarget) {
    SCompactSelectionExecuteInfo fill;
    EXPECT_FALSE(fill.isValid());
    fill.sourceTopLeft = {1, 1};
    fill.sourceBottomRight = {2, 1};
    fill.targetTopLeft = {3, 1};
    fill.targetBottomRight = {4, 1};
    EXPECT_TRUE(fill.isValid());
    EXPECT_FALSE(fill.isEmpty());
    // A target whose bottom row 2 lies above its top row 3 is empty.
    fill.targetBottomRight = {2, 1};
    EXPECT_TRUE(fill.isEmpty());
    // A source whose bottom row 0 lies above its top row 1 is no longer valid.
    fill.sourceBottomRight = {0, 1};
    EXPECT_FALSE(fill.isValid());
}

} // namespace

} // namespace NOL::TEST::TypesTest
