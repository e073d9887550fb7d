/*
 * Checks CPropertyMangler::Mangle and Unmangle as a pair. Every listed name and type round-trips,
 * and no two pairings give the same stored string. Type 0 leaves a name unchanged. Strings that
 * Mangle never produced read back as type 0 with their text unchanged.
 */
#include "platform/host/PropertyMangler.h"

#include <climits>
#include <gtest/gtest.h>
#include <set>

namespace NOL::TEST::PropertyManglerTest {

using SkR::Utils::CPropertyMangler;

namespace {

// Names that look like stored forms, hold the marker anywhere, or are empty, next to ordinary ones.
const std::string names[] = {"",
                             "DIFF_PAIR",
                             "ReuseBlock",
                             "Design_Name",
                             "__ReadOnlySheet",
                             "Pin Number",
                             "~",
                             "~~",
                             "~x",
                             "~5~DIFF_PAIR",
                             "~0~",
                             "~-3~x",
                             "~05~y",
                             "a~b",
                             "x~",
                             "\xc3\xbc"
                             "ber",
                             std::string("nul\0in", 7)};
// A negative type and both int extremes are included, so the stored form has to carry any int and
// not just small positive ones.
const int types[] = {0, 1, 2, 3, 4, 5, -1, INT_MAX, INT_MIN};

} // namespace

TEST(PropertyMangler, UnmangleGivesBackTheNameAndTypeThatWereMangled) {
    for (const std::string& name : names)
        for (const int type : types) {
            SCOPED_TRACE("name \"" + name + "\", type " + std::to_string(type));
            std::string stored;
            CPropertyMangler::Mangle(name, type, stored);
            // Seeded with other text, so a pass shows that Unmangle replaces the output rather
            // than leaving it as it was or appending to it.
            std::string plain = "left over";
            EXPECT_EQ(CPropertyMangler::Unmangle(stored, plain), type);
            EXPECT_EQ(plain, name);
        }
}

TEST(PropertyMangler, EveryNameAndTypeHasItsOwnStoredForm) {
    std::set<std::string> seen;
    for (const std::string& name : names)
        for (const int type : types) {
            std::string stored;
            CPropertyMangler::Mangle(name, type, stored);
            // insert's second member is false when the string is already in the set, so a repeat
            // means two different name and type pairs collided.
            EXPECT_TRUE(seen.insert(stored).second) << "\"" << stored << "\" made twice";
        }
}

TEST(PropertyMangler, PlainNamesOfTypeZeroAreStoredAsTheyAre) {
    // The names kept unchanged include one holding the marker and the empty name.
    for (const char* name : {"VALUE", "DIFF_PAIR", "a~b", ""}) {
        std::string stored;
        CPropertyMangler::Mangle(name, 0, stored);
        EXPECT_EQ(stored, name);
    }
    std::string stored;
    CPropertyMangler::Mangle("DIFF_PAIR", 5, stored);
    // A nonzero type has to change the stored form, or it could not be read back.
    EXPECT_NE(stored, "DIFF_PAIR");
}

TEST(PropertyMangler, NamesThatWereNeverMangledReadAsPlainNames) {
    // Each string starts with the marker but breaks the pattern in some way. They lack a closing
    // marker, hold a non-digit, a leading zero, a plus sign, a space, negative zero, or a number
    // that is empty or too long. All must come back as type 0 with their text unchanged.
    for (const char* stored : {"VALUE", "Pin Number", "~", "~~", "~abc", "~5", "~5x~y", "~05~y", "~+5~y", "~-0~y",
                               "~-~y", "~99999999999~y", "~ 5~y"}) {
        SCOPED_TRACE(stored);
        std::string plain;
        EXPECT_EQ(CPropertyMangler::Unmangle(stored, plain), 0);
        EXPECT_EQ(plain, stored);
    }
}

} // namespace NOL::TEST::PropertyManglerTest
