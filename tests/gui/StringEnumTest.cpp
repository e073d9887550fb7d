/*
 * Checks the named-constant families of the GUI layer. Each constant must report its expected
 * name. A value built from that exact name must equal that constant and no other, and a value
 * built from the lower-cased name must match none. Families are separate types with no implicit
 * conversions. The helper `expectFamily` takes two parallel lists, constants and names, and every
 * test feeds it or checks the same rules directly.
 */
#include "gui/StringEnum.h"
#include "gui/Key.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace NOL::TEST::StringEnumTest {

using namespace lt::gui;

namespace {

// Every constant of a family, in its order, with the name it must carry.
template <class Family>
struct SFamily {
    // These point at the family's own static constants, so each check compares against the real
    // objects; the order must match `names` entry for entry.
    std::vector<const Family*> constants;
    std::vector<std::string> names;
};

// For each index, it checks the reported name, builds a value from that name and compares it
// against every constant in the family, so a name that resolves to the wrong constant fails as
// well.
template <class Family>
void expectFamily(const SFamily<Family>& family) {
    // This stops the helper before the loop indexes past the shorter list when the two lists
    // differ in length.
    ASSERT_EQ(family.constants.size(), family.names.size());
    for (std::size_t i = 0; i < family.constants.size(); ++i) {
        SCOPED_TRACE(family.names[i]);
        EXPECT_EQ(family.constants[i]->name(), family.names[i]);
        // Built from its name, a value equals its constant; a value built from the lower-case name equals none.
        const Family byName(family.names[i]);
        EXPECT_TRUE(byName == *family.constants[i]);
        const Family lower(lt::toLower(family.names[i]));
        for (const Family* constant : family.constants) {
            // Constants that share the name are skipped, so only genuinely different names must
            // compare unequal.
            if (constant->name() != family.names[i]) {
                EXPECT_FALSE(byName == *constant) << constant->name();
            }
            // The lower-case check applies only when lower-casing changes the name; for "NO_PEN"
            // it gives "no_pen", which must equal no constant.
            if (lower.name() != family.names[i]) {
                EXPECT_FALSE(lower == *constant) << constant->name();
            }
        }
    }
}

// Names need not follow the C++ identifiers: `CPenStyle::NoPen` carries "NO_PEN", while
// `CRasterOp::NotCopy` carries "NotCopy".
TEST(StringEnumTest, FamiliesHoldTheirNamedConstants) {
    expectFamily<CRasterOp>(
        {{&CRasterOp::Copy, &CRasterOp::Or, &CRasterOp::Xor, &CRasterOp::NotAnd, &CRasterOp::Erase, &CRasterOp::NotCopy,
          &CRasterOp::NotOr, &CRasterOp::NotXor, &CRasterOp::And, &CRasterOp::NotErase, &CRasterOp::Not,
          &CRasterOp::Clear, &CRasterOp::Set, &CRasterOp::Nop, &CRasterOp::AndNot, &CRasterOp::OrNot, &CRasterOp::Nand,
          &CRasterOp::Nor},
         {"Copy", "Or", "Xor", "NotAnd", "Erase", "NotCopy", "NotOr", "NotXor", "And", "NotErase", "Not", "Clear",
          "Set", "Nop", "AndNot", "OrNot", "Nand", "Nor"}});
    expectFamily<CAlign>({{&CAlign::None, &CAlign::Top, &CAlign::Bottom, &CAlign::Left, &CAlign::Right, &CAlign::All},
                          {"None", "Top", "Bottom", "Left", "Right", "All"}});
    expectFamily<CPenStyle>({{&CPenStyle::NoPen, &CPenStyle::Solid, &CPenStyle::Dash, &CPenStyle::Dot,
                              &CPenStyle::DashDot, &CPenStyle::DashDotDot, &CPenStyle::Mask},
                             {"NO_PEN", "SOLID", "DASH", "DOT", "DASH_DOT", "DASH_DOT_DOT", "MASK"}});
    // "MASK" and "ROUND" appear in both pen families; each helper call compares only within its
    // own family.
    expectFamily<CPenCapStyle>({{&CPenCapStyle::Flat, &CPenCapStyle::Square, &CPenCapStyle::Round, &CPenCapStyle::Mask},
                                {"FLAT", "SQUARE", "ROUND", "MASK"}});
    expectFamily<CPenJoinStyle>(
        {{&CPenJoinStyle::Miter, &CPenJoinStyle::Bevel, &CPenJoinStyle::Round, &CPenJoinStyle::Mask},
         {"MITER", "BEVEL", "ROUND", "MASK"}});
    expectFamily<CBrushStyle>(
        {{&CBrushStyle::NoBrush, &CBrushStyle::SolidPattern, &CBrushStyle::Dense1Pattern, &CBrushStyle::Dense2Pattern,
          &CBrushStyle::Dense3Pattern, &CBrushStyle::Dense4Pattern, &CBrushStyle::Dense5Pattern,
          &CBrushStyle::Dense6Pattern, &CBrushStyle::Dense7Pattern, &CBrushStyle::HorPattern, &CBrushStyle::VerPattern,
          &CBrushStyle::CrossPattern, &CBrushStyle::BDiagPattern, &CBrushStyle::FDiagPattern,
          &CBrushStyle::DiagCrossPattern, &CBrushStyle::CustomPattern},
         {"NoBrush", "SolidPattern", "Dense1Pattern", "Dense2Pattern", "Dense3Pattern", "Dense4Pattern",
          "Dense5Pattern", "Dense6Pattern", "Dense7Pattern", "HorPattern", "VerPattern", "CrossPattern", "BDiagPattern",
          "FDiagPattern", "DiagCrossPattern", "CustomPattern"}});
    expectFamily<CBGMode>({{&CBGMode::Transparent, &CBGMode::Opaque}, {"Transparent", "Opaque"}});
    expectFamily<CMouseButton>(
        {{&CMouseButton::Button, &CMouseButton::Left, &CMouseButton::Right, &CMouseButton::Middle},
         {"Button", "Left", "Right", "Middle"}});
}

// `CAlignment` mixes horizontal and vertical constants, and its two centres share the name
// "Center".
TEST(StringEnumTest, AlignmentHasTwoEqualCentres) {
    // Both centres are named "Center" and compare equal, so the across and down lists cannot tell
    // them apart.
    EXPECT_TRUE(CAlignment::HCenter == CAlignment::VCenter);
    EXPECT_EQ(CAlignment::VCenter.name(), "Center");
    const CAlignment across[] = {CAlignment::Auto, CAlignment::Left, CAlignment::Right, CAlignment::HCenter,
                                 CAlignment::Justify};
    const CAlignment down[] = {CAlignment::Top, CAlignment::Bottom, CAlignment::VCenter};
    const char* acrossNames[] = {"Auto", "Left", "Right", "Center", "Justify"};
    const char* downNames[] = {"Top", "Bottom", "Center"};
    // `std::size` bounds each loop by its constant array, so each name array must stay at least as
    // long and in the same order.
    for (std::size_t i = 0; i < std::size(across); ++i)
        EXPECT_EQ(across[i].name(), acrossNames[i]);
    for (std::size_t i = 0; i < std::size(down); ++i)
        EXPECT_EQ(down[i].name(), downNames[i]);
}

TEST(StringEnumTest, ValuesCopyAndAssignByName) {
    CRasterOp op = CRasterOp::Xor;
    EXPECT_TRUE(op == CRasterOp("Xor"));
    // Matching is case-sensitive, so "xor" gives a value that differs from the constant.
    EXPECT_FALSE(CRasterOp("xor") == CRasterOp::Xor);
    op = CRasterOp::Copy;
    EXPECT_TRUE(op == CRasterOp::Copy);
    // An unknown name still builds a value, and that value equals no constant.
    EXPECT_TRUE(CPenStyle("anything") != CPenStyle::Solid);
    // Families are types of their own: a "Left" alignment and a "Left" dock never compare.
    static_assert(!std::is_convertible_v<CAlign, CAlignment>);
    // A string cannot convert implicitly, but explicit construction from a string still works, as
    // `CRasterOp("Xor")` above shows.
    static_assert(!std::is_convertible_v<std::string, CAlign>);
}

} // namespace

} // namespace NOL::TEST::StringEnumTest
