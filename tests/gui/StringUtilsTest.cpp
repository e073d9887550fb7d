/*
 * Checks the string helpers in `lt` one family per test: trimming by a set of bytes, splitting,
 * repeated replacement, ASCII-only case changes and comparison, file suffixes, case-sensitive name
 * comparisons, and conversion between wide and narrow text. Most tests run a table of cases under
 * `SCOPED_TRACE`, so a failure names its input.
 */
#include "gui/StringUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace NOL::TEST::StringUtilsTest {

using namespace lt;

namespace {

// The second argument is a set of bytes, not a sequence: with "yx", both 'x' and 'y' are stripped,
// so "xyaxy" trims to "axy" on the left and "xya" on the right. An empty set changes nothing.
TEST(StringUtilsTest, TrimTakesOnlyTheGivenBytesFromTheEnds) {
    struct {
        std::string text, chars, left, right, both;
    } const cases[] = {
        {"  x  ", " ", "x  ", "  x", "x"},   {"   ", " ", "", "", ""},         {"", " ", "", "", ""},
        {"xxa", "x", "a", "xxa", "a"},       {"axx", "x", "axx", "a", "a"},    {"xyaxy", "yx", "axy", "xya", "a"},
        {"\tx ", " ", "\tx ", "\tx", "\tx"}, {"abc", "", "abc", "abc", "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("[" + c.text + "] without [" + c.chars + "]");
        EXPECT_EQ(trimLeft(c.text, c.chars), c.left);
        EXPECT_EQ(trimRight(c.text, c.chars), c.right);
        EXPECT_EQ(trim(c.text, c.chars), c.both);
    }
}

TEST(StringUtilsTest, SplitKeepsEmptyPiecesAndAppends) {
    std::vector<std::string> out{"kept"};
    // The return value is the vector's size after appending, not the number of pieces: "a,,b,"
    // gives four pieces after "kept", so it returns 5.
    EXPECT_EQ(split(out, "a,,b,", ','), 5u);
    EXPECT_EQ(out, (std::vector<std::string>{"kept", "a", "", "b", ""}));

    std::vector<std::string> none;
    // Empty input adds no piece, whereas a lone separator adds two empty pieces.
    EXPECT_EQ(split(none, "", ','), 0u);
    EXPECT_TRUE(none.empty());

    std::vector<std::string> one;
    split(one, ",", ',');
    EXPECT_EQ(one, (std::vector<std::string>{"", ""}));

    std::vector<std::string> stopsAtNul;
    // The text is six bytes long with a NUL after 'b'; splitting stops there, so the last piece,
    // "c", never appears.
    split(stopsAtNul, std::string("a;b\0;c", 6), ';');
    EXPECT_EQ(stopsAtNul, (std::vector<std::string>{"a", "b"}));
}

// In "aab", replacing "ab" gives "ab", which is replaced again to give "b". In "aaaa", removing
// "aa" twice leaves nothing, and an empty search text leaves the input unchanged.
TEST(StringUtilsTest, ReplaceAllSearchesAgainFromTheStart) {
    struct {
        std::string text, what, with, expected;
    } const cases[] = {
        {"aab", "ab", "b", "b"}, // the replacement makes a new occurrence
        {"a.b.c", ".", "::", "a::b::c"},
        {"abc", "", "x", "abc"},
        {"abc", "x", "y", "abc"},
        {"", "a", "b", ""},
        {"aaaa", "aa", "", ""},
        // A replacement holding what would loop for ever: each occurrence is replaced once.
        {"a-b", "a", "aa", "aa-b"},
        {"xx", "x", "<x>", "<x><x>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + ": " + c.what + " -> " + c.with);
        EXPECT_EQ(replaceAll(c.text, c.what, c.with), c.expected);
    }
}

TEST(StringUtilsTest, CaseFunctionsChangeOnlyAsciiLetters) {
    EXPECT_EQ(toUpper("a1b!"), "A1B!");
    EXPECT_EQ(toLower("A1B!z"), "a1b!z");
    EXPECT_EQ(toUpper("\xE9\xFF"), "\xE9\xFF"); // bytes above 127 stay in the C locale

    struct {
        std::string a, b;
        int expected;
    } const cases[] = {
        {"abc", "ABC", 0}, {"abc", "abd", -1}, {"ab", "abc", -1},     {"abc", "ab", 1},
        {"", "", 0},       {"b", "A", 1},      {"a\xE9", "A\x41", 1},
    };
    // Only the sign is compared against -1, 0 or 1. A proper prefix sorts first ("ab" before
    // "abc"), and letters compare case-folded, so "b" comes after "A".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a + " vs " + c.b);
        EXPECT_EQ(compareNoCase(c.a, c.b), c.expected);
    }
}

TEST(StringUtilsTest, SuffixAndNameComparisons) {
    // Only the text after the last dot counts; no dot, or a trailing dot, gives an empty suffix.
    EXPECT_EQ(fileSuffix("name.tar.gz"), "gz");
    EXPECT_EQ(fileSuffix("name"), "");
    EXPECT_EQ(fileSuffix("name."), "");
    EXPECT_TRUE(namesEqual("Copy", "Copy"));
    EXPECT_FALSE(namesEqual("Copy", "copy"));
    EXPECT_TRUE(namesDiffer("Copy", "copy"));
    EXPECT_TRUE(nameLess("Ab", "Abc"));
    // The comparison is case-sensitive, and in ASCII every upper-case letter sorts before every
    // lower-case one, so "B" is less than "a".
    EXPECT_TRUE(nameLess("B", "a"));
    EXPECT_FALSE(nameLess("Abc", "Abc"));
}

// The narrow form is the ANSI code page's: both builds have Windows-1252 by default.
TEST(StringUtilsTest, WideFormsGoThroughTheCodePage) {
    const std::wstring wide = L"Gr\u00FC\u00DFe \u20AC5";
    const std::string narrow = "Gr\xFC\xDF"
                               "e \x80"
                               "5";
    // Each wide character here maps to one narrow byte, and converting back restores the original
    // string exactly.
    EXPECT_EQ(toNarrow(wide), narrow);
    EXPECT_EQ(toWide(narrow), wide);
    EXPECT_EQ(toWide(toNarrow(L"plain ASCII")), L"plain ASCII");
    // No narrow form: a question mark, never the character's low byte (U+0141 would give 'A').
    EXPECT_EQ(toNarrow(L"\u0141\u00F3d\u017A"), "?\xF3"
                                                "d?");
    // A character with no narrow form becomes exactly one '?'.
    EXPECT_EQ(toNarrow(L"\u4E2D"), "?");
    EXPECT_EQ(toNarrow(L""), "");
    EXPECT_EQ(toWide(""), L"");
    // Embedded NULs travel both ways.
    EXPECT_EQ(toNarrow(std::wstring(L"a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(toWide(std::string("a\0b", 3)), std::wstring(L"a\0b", 3));
}

} // namespace

} // namespace NOL::TEST::StringUtilsTest
