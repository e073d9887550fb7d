/*
 * Checks the colour provider against an in-memory settings store. Colours stored as hex strings
 * are parsed, cut to 24 bits and returned with their outer bytes swapped. Kinds without a stored
 * value fall back to built-in defaults, and some colours stay constant whatever is stored. A
 * second test shows that swapping the store rereads nothing until load() is called.
 */
#include "tests/support/MemorySettings.h"
#include "views/NOLGViewColorsProvider.h"

#include <gtest/gtest.h>

namespace NOL::TEST::GViewColorsProviderTest {

using namespace NOL::NOLVIEWS;
using NOL::TEST::MemorySettings;

namespace {

// The keys below are this prefix plus a key name, so a value stored under any other prefix is not
// seen.
const std::string section = "Sketchor/ZELOBJECTS/";

} // namespace

TEST(GViewColors, DefaultsAndStoredColoursInTheNativeLayout) {
    MemorySettings settings;
    settings.values[section + "ZELNET"] = {"FF0000"};             // the first colour only
    settings.values[section + "ZELFUB"] = {"123456", "ABCDEF"};   // kinds 4, 5 and 6 at once
    settings.values[section + "ZELSYMBOL"] = {" 0x0000ff", "zz"}; // strtol's reading; no digits are black
    settings.values[section + "ZELEDITCELL"] = {"-1", "1234567"}; // only the low 24 bits count
    settings.values[section + "ZELPIN"] = {};                     // an empty list is no value
    settings.values[section + "PROPCELL"] = {"000000", "FFFFFF"}; // never looked up
    settings.values[section + "None"] = {"000000"};               // never looked up
    settings.values[section + "Attribute"] = {"000000"};          // never looked up
    settings.values[section + "object"] = {"000000", "000000"};   // the key name itself is not asked for
    const CNOLGViewColorsProvider stored(&settings);
    // A null settings provider gives only the defaults, listed in the emptyBack and emptyText
    // columns.
    const CNOLGViewColorsProvider empty(nullptr);

    struct Case {
        int kind;
        NOLColor back, text;           // from the stored settings
        NOLColor emptyBack, emptyText; // without a provider
    };
    // Stored strings come back with the first and last byte swapped. ZELFUB's "123456" becomes
    // back 0x563412 and "ABCDEF" becomes text 0xEFCDAB for kinds 4 to 6. The 0x0000FF of kind 12
    // and the 0xFF0000 of kinds 8, 20 and 21 are the swapped readings of "FF0000" and " 0x0000ff".
    const Case cases[] = {
        {0, 0xFFFFFF, 0, 0xFFFFFF, 0},        {1, 0xE0B080, 0, 0xE0B080, 0},
        {2, 0xC06000, 0, 0xC06000, 0},        {3, 0xC06000, 0, 0xC06000, 0},
        {4, 0x563412, 0xEFCDAB, 0xE0B080, 0}, {5, 0x563412, 0xEFCDAB, 0xE0B080, 0},
        {6, 0x563412, 0xEFCDAB, 0xE0B080, 0}, {7, 0xE0B080, 0, 0xE0B080, 0},
        {8, 0xFF0000, 0, 0xE0B080, 0},        {9, 0xE0B080, 0, 0xE0B080, 0},
        {10, 0xE0B080, 0, 0xE0B080, 0},       {11, 0xE0B080, 0, 0xE0B080, 0},
        {12, 0x0000FF, 0, 0x2020E0, 0},       {13, 0x5252FE, 0, 0x5252FE, 0},
        {14, 0x2020E0, 0, 0x2020E0, 0},       {15, 0x2020E0, 0, 0x2020E0, 0},
        {16, 0x3232FF, 0, 0x3232FF, 0},       {17, 0x00D0D0, 0, 0x00D0D0, 0},
        {18, 0x00D0D0, 0, 0x00D0D0, 0},       {19, 0x00D0D0, 0, 0x00D0D0, 0},
        {20, 0xFF0000, 0, 0xE0B080, 0},       {21, 0xFF0000, 0, 0xE0B080, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(stored.getBackColor(c.kind), c.back);
        EXPECT_EQ(stored.getTextColor(c.kind), c.text);
        EXPECT_EQ(empty.getBackColor(c.kind), c.emptyBack);
        EXPECT_EQ(empty.getTextColor(c.kind), c.emptyText);
    }
    // "-1" keeps its low 24 bits, 0xFFFFFF, which reads the same swapped. "1234567" is 0x1234567,
    // which keeps 0x234567 and swaps to 0x674523.
    EXPECT_EQ(stored.getEditCellColor(), 0xFFFFFFu);
    EXPECT_EQ(stored.getEditCellTextColor(), 0x674523u);
    // These colours ignore the store, so the PROPCELL key changes nothing. Kinds outside 0 to 21,
    // such as 22 and -1, give 0 for back and text.
    for (const CNOLGViewColorsProvider* colours : {&stored, &empty}) {
        EXPECT_EQ(colours->getPropCellColor(), 0xDDDDDDu);
        EXPECT_EQ(colours->getPropCellTextColor(), 0u);
        EXPECT_EQ(colours->getPropCellItalicTextColor(), 0x808080u);
        EXPECT_EQ(colours->getInvalidCellColor(), 0x969696u);
        EXPECT_EQ(colours->getHighlightColor(), 0xFF00FFu);
        EXPECT_EQ(colours->getBackColor(22), 0u);
        EXPECT_EQ(colours->getTextColor(-1), 0u);
    }
    // With no store the edit cell has its own default, unlike the 0xFFFFFF read from ZELEDITCELL
    // above.
    EXPECT_EQ(empty.getEditCellColor(), 0x669933u);
    EXPECT_EQ(empty.getEditCellTextColor(), 0u);
}

TEST(GViewColors, LoadReadsAgainAndANewProviderWaitsForIt) {
    MemorySettings first;
    MemorySettings second;
    second.values[section + "ZELBLOCK"] = {"010203"};
    CNOLGViewColorsProvider colours(&first);
    colours.setSettingsProvider(&second);
    // setSettingsProvider only changes the source: the colours read from the empty first store
    // stay in use, so kind 2 still shows its default.
    EXPECT_EQ(colours.getBackColor(2), 0xC06000u);
    colours.load();
    // load() reads the new store: "010203" swaps to 0x030201, and kinds 2 and 3 share that value.
    EXPECT_EQ(colours.getBackColor(2), 0x030201u);
    EXPECT_EQ(colours.getBackColor(3), 0x030201u);

    // getColor1 and getColor2 read the first and second stored colour of one key. Each returns the
    // given fallback, 7 here, when the key or that entry is absent.
    const CColorsConfigPref pref(&second);
    EXPECT_EQ(pref.getColor1("ZELBLOCK", 7), 0x030201u);
    EXPECT_EQ(pref.getColor2("ZELBLOCK", 7), 7u);
    EXPECT_EQ(pref.getColor1("ZELUNKNOWN", 7), 7u);
}

} // namespace NOL::TEST::GViewColorsProviderTest
