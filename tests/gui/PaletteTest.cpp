/*
 * Tests for the colour group and palette value types. A group holds numbered colour roles that all
 * start black and can be read or written either by role number or by the numbered accessors. Roles
 * 16 and -1 fall outside the range. A palette holds three groups: active, disabled and third. The
 * copy test checks that copying or assigning either type gives an independent value, and that
 * self-assignment keeps the group unchanged.
 */
#include "gui/Palette.h"

#include <gtest/gtest.h>

namespace NOL::TEST::PaletteTest {

using namespace lt::gui;

namespace {

// The number and the accessor reach the same entry. setColor2 is read back by color(2),
// setColor(14, ...) by color14(), and setColor15 by color(15).
TEST(PaletteTest, GroupRolesStartBlackAndAreReadByNumberOrName) {
    CColorGroup group;
    // roleCount bounds the loop, and color15() is checked on its own as the highest role the
    // accessors name.
    for (int role = 0; role < CColorGroup::roleCount; ++role)
        EXPECT_EQ(group.color(role), CColor::Black) << role;
    EXPECT_EQ(group.color15(), CColor::Black);

    group.setColor2(CColor::Red);
    group.setColor(14, CColor::Blue);
    group.setColor15(CColor::Magenta);
    EXPECT_EQ(group.color(2), CColor::Red);
    EXPECT_EQ(group.color14(), CColor::Blue);
    EXPECT_EQ(group.color(15), CColor::Magenta);
    // A role nobody set stays black after its neighbours change.
    EXPECT_EQ(group.color3(), CColor::Black);

    // Out-of-range roles read black and change nothing.
    group.setColor(16, CColor::White);
    group.setColor(-1, CColor::White);
    EXPECT_EQ(group.color(16), CColor::Black);
    EXPECT_EQ(group.color(-1), CColor::Black);
}

TEST(PaletteTest, CopiesAreIndependent) {
    CColorGroup original;
    original.setColor4(CColor::Gray50);
    CColorGroup copy(original);
    copy.setColor4(CColor::Gold);
    EXPECT_EQ(original.color4(), CColor::Gray50);

    CColorGroup assigned;
    assigned = original;
    assigned.setColor0(CColor::Tan);
    EXPECT_EQ(original.color0(), CColor::Black);
    EXPECT_EQ(assigned.color4(), CColor::Gray50);

    // Assigning the group to itself through a reference must leave it as it was, so the Tan set
    // just before must survive.
    CColorGroup& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.color0(), CColor::Tan);

    CColorGroup disabled;
    disabled.setColor1(CColor::Gray70);
    // The constructor takes the active, disabled and third groups in that order.
    CPalette palette(original, disabled, CColorGroup());
    EXPECT_EQ(palette.activeGroup().color4(), CColor::Gray50);
    EXPECT_EQ(palette.disabledGroup().color1(), CColor::Gray70);
    EXPECT_EQ(palette.thirdGroup().color1(), CColor::Black);

    // Groups are changed through a value copy and a setter, so the source palette must keep its
    // Gray50 role 4 and its black third group.
    CPalette copied(palette);
    CColorGroup changed = copied.activeGroup();
    changed.setColor4(CColor::Navy);
    copied.setActiveGroup(changed);
    copied.setThirdGroup(disabled);
    EXPECT_EQ(palette.activeGroup().color4(), CColor::Gray50);
    EXPECT_EQ(palette.thirdGroup().color1(), CColor::Black);
    EXPECT_EQ(copied.activeGroup().color4(), CColor::Navy);
    EXPECT_EQ(copied.thirdGroup().color1(), CColor::Gray70);

    CPalette reassigned;
    reassigned = copied;
    copied.setDisabledGroup(CColorGroup());
    EXPECT_EQ(reassigned.disabledGroup().color1(), CColor::Gray70);
    EXPECT_EQ(copied.disabledGroup().color1(), CColor::Black);
    // In a default-made palette, the active group's role 15 also reads black.
    EXPECT_EQ(CPalette().activeGroup().color15(), CColor::Black);
}

} // namespace

} // namespace NOL::TEST::PaletteTest
