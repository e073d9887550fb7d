/*
 * Checks the colour value type and its text forms: the table of named colours, the named
 * constants, the conversion to text and the parsing of names or three comma-separated integers. It
 * also covers the packed 32-bit form and the ordering used by std::set. Each parse starts from a
 * sentinel colour, so a failed read can be seen to leave the colour untouched.
 */
#include "gui/Color.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace NOL::TEST::ColorTest {

using namespace lt::gui;

namespace {

TEST(ColorTest, NamedTableHoldsEveryColourOnceAndRoundTrips) {
    // Colours and names are each inserted into a set, so any duplicate in the table fails the
    // insert.
    const auto table = namedColors();
    ASSERT_EQ(table.size(), 72u);
    EXPECT_STREQ(table.front().name, "Black");
    EXPECT_STREQ(table.back().name, "Slate Blue");
    std::set<CColor> colors;
    std::set<std::string> names;
    for (const SNamedColor& entry : table) {
        SCOPED_TRACE(entry.name);
        EXPECT_TRUE(colors.insert(entry.color).second);
        EXPECT_TRUE(names.insert(entry.name).second);
        EXPECT_EQ(colorToString(entry.color), entry.name);
        // Starts from a value no table entry is expected to have, so a parse that silently does
        // nothing shows up as a mismatch.
        CColor read(1, 2, 3);
        EXPECT_TRUE(colorFromString(entry.name, read));
        EXPECT_EQ(read, entry.color);
    }
}

TEST(ColorTest, ConstantsMatchTheirNames) {
    // A constant's identifier need not match its text: DarkBlue has the value the table calls Dark
    // Slate Blue, so that is the name it prints as.
    struct {
        CColor constant;
        const char* name;
        CColor expected;
    } const cases[] = {
        {CColor::Black, "Black", {0, 0, 0}},
        {CColor::Gray55, "Gray55", {120, 120, 120}},
        {CColor::White, "White", {255, 255, 255}},
        {CColor::OrangeRed, "Orange Red", {255, 69, 0}},
        {CColor::MediumVioletRed, "Medium Violet Red", {199, 21, 133}},
        {CColor::DarkSlateGray, "Dark Slate Gray", {47, 79, 79}},
        {CColor::Blue, "Blue", {0, 0, 255}},
        {CColor::Magenta, "Magenta", {255, 0, 255}},
        {CColor::SlateBlue, "Slate Blue", {106, 90, 205}},
        {CColor::DarkBlue, "Dark Slate Blue", {72, 61, 139}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.constant, c.expected);
        EXPECT_EQ(colorToString(c.constant), c.name);
    }
    EXPECT_EQ(CColor::DarkRed, CColor(139, 0, 0));
    // A value missing from the table prints as its three components, separated by a comma and a
    // space.
    EXPECT_EQ(colorToString(CColor::DarkRed), "139, 0, 0");
}

TEST(ColorTest, TextFormOfUnnamedAndDefaultColours) {
    EXPECT_EQ(colorToString(CColor(255, 0, 0)), "Red");
    EXPECT_EQ(colorToString(CColor::defaultColor()), "default");
    // Only an exact match with a table entry gives a name; changing one component falls back to
    // numbers.
    EXPECT_EQ(colorToString(CColor(255, 0, 1)), "255, 0, 1");
    // Components outside 0 to 255 are printed exactly as stored.
    EXPECT_EQ(colorToString(CColor(300, -5, 0)), "300, -5, 0");
}

TEST(ColorTest, ColourFromTextReadsNamesAndNumbers) {
    struct {
        std::string text;
        bool read;
        CColor expected; // what the colour holds afterwards; (7, 7, 7) is its value before
    } const cases[] = {
        {"Red", true, {255, 0, 0}},
        {"  Red", true, {255, 0, 0}},
        {"red", false, {7, 7, 7}},
        {"Red ", false, {7, 7, 7}},
        {"\tRed", false, {7, 7, 7}}, // only blanks are stripped; a tab makes it a list of numbers
        {"Dark Slate Gray", true, {47, 79, 79}},
        {"default", true, {-1, -1, -1}},
        {"Default", false, {7, 7, 7}},
        {"10, 20, 30", true, {10, 20, 30}},
        {" 10,20,30", true, {10, 20, 30}},
        {"-1, 300, 5", true, {-1, 300, 5}},
        {"1x, 2 y, +3", true, {1, 2, 3}},
        {"10, 20", false, {7, 7, 7}},
        {"1, 2, 3, 4", false, {7, 7, 7}},
        {"1,,3", false, {7, 7, 7}},
        {"1, 2, x", false, {7, 7, 7}},
        {"", false, {7, 7, 7}},
        {"   ", false, {7, 7, 7}},
        {"1, 2, 99999999999", false, {7, 7, 7}}, // out of the int range
        {"1, 2, -2147483648", true, {1, 2, -2147483647 - 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("[" + c.text + "]");
        // Reset for every case, so a rejected text must leave exactly (7, 7, 7).
        CColor color(7, 7, 7);
        EXPECT_EQ(colorFromString(c.text, color), c.read);
        EXPECT_EQ(color, c.expected);
    }
}

TEST(ColorTest, PackedFormAndOrder) {
    // Red sits in the lowest byte, then green, then blue: (1, 2, 3) packs to 0x00030201.
    EXPECT_EQ(CColor(1, 2, 3).rgb(), 0x00030201u);
    EXPECT_EQ(CColor(0x7F030201u), CColor(1, 2, 3)); // the top byte is ignored
    EXPECT_EQ(CColor(CColor::Coral.rgb()), CColor::Coral);
    // The default colour's -1 components pack to all bits set.
    EXPECT_EQ(CColor::defaultColor().rgb(), 0xFFFFFFFFu);
    // Red 256 carries into the green byte, giving 0x100 instead of a clamped value.
    EXPECT_EQ(CColor(256, 0, 0).rgb(), 0x100u); // components out of range spill over
    EXPECT_EQ(CColor(), CColor::Black);

    // These cases order red above any green, and green above any blue; the components are compared
    // as signed values, so the default's -1s sort below Black.
    EXPECT_LT(CColor(0, 0, 0), CColor(0, 0, 1));
    EXPECT_LT(CColor(0, 0, 1), CColor(0, 1, 0));
    EXPECT_LT(CColor(0, 1, 0), CColor(1, 0, 0));
    EXPECT_LT(CColor::defaultColor(), CColor::Black);
    EXPECT_NE(CColor(1, 2, 3), CColor(1, 2, 4));
}

} // namespace

} // namespace NOL::TEST::ColorTest
