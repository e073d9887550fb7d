/*
 * Checks the tokenizer by turning each token list into short "kind:text" strings and comparing
 * them with a table of texts, some read with name characters other than the defaults. Further
 * tests pin the default character sets, which punctuation counts as a separator, and how
 * classifyBracketPair sorts an opening and a closing text into matched, mixed or no pair.
 */
#include "interpreter/NOLInterpreterToken.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace NOL::TEST::TokenizerTest {

using namespace NOL::NOLINTERPRETER;

namespace {

// One token as "kind:text", with "/digits" for a word that ends in digits and "=value" for a number.
std::vector<std::string> describe(const CNOLInterpreterTokens& tokens) {
    std::vector<std::string> out;
    for (const CNOLInterpreterToken& token : tokens) {
        // Any kind other than word or number is written as "p:", so punctuation and blanks share
        // one prefix.
        std::string d = token.getKind() == CNOLInterpreterToken::kindWord     ? "w:"
                        : token.getKind() == CNOLInterpreterToken::kindNumber ? "n:"
                                                                              : "p:";
        d += token.getText();
        if (token.getKind() == CNOLInterpreterToken::kindWord && !token.getTrailingDigits().empty())
            d += "/" + token.getTrailingDigits();
        if (token.getKind() == CNOLInterpreterToken::kindNumber)
            d += token.isValueInRange() ? "=" + std::to_string(token.getValue()) : "=overflow";
        out.push_back(d);
    }
    return out;
}

struct TokenCase {
    const char* nameChars; // null: the default name characters
    std::string text;
    std::vector<std::string> tokens;
};

// Cases the default name characters decide: "12A" stays one word and has no digits because it ends
// in a letter, "A1B22" keeps only its last digit run 22, and "-5" is a word because "-" is a name
// character. A run of blanks comes back as one " " token while each tab stays its own token, and
// "007" reads as the value 7.
const TokenCase tokenCases[] = {
    {nullptr, "", {}},
    {nullptr, "12A", {"w:12A"}},
    {nullptr, "A12", {"w:A12/12"}},
    {nullptr, "A1B22", {"w:A1B22/22"}},
    {nullptr, "CLK- A+ D.0 -5", {"w:CLK-", "p: ", "w:A+", "p: ", "w:D.0/0", "p: ", "w:-5/5"}},
    {nullptr, "A   B", {"w:A", "p: ", "w:B"}},
    {nullptr, "A\t\tB", {"w:A", "p:\t", "p:\t", "w:B"}},
    {nullptr, "[7:0]", {"p:[", "n:7=7", "p::", "n:0=0", "p:]"}},
    {nullptr, "007", {"n:007=7"}},
    {nullptr, "2147483647", {"n:2147483647=2147483647"}},
    {nullptr, "2147483648", {"n:2147483648=overflow"}},
    {nullptr, "99999999999999999999999", {"n:99999999999999999999999=overflow"}},
    {nullptr, "A=,;", {"w:A", "p:=", "p:,", "p:;"}},
    {nullptr, std::string("A\0B", 3), {"w:A", std::string("p:\0", 3), "w:B"}},
    {nullptr,
     "\xC3\xA9t\xC3\xA9"
     "2",
     {"w:\xC3\xA9t\xC3\xA9"
      "2/2"}},
    // Without "." among the name characters, dots join up to three.
    {"_", "A...B....", {"w:A", "p:...", "w:B", "p:...", "p:."}},
    {"_", "A-B", {"w:A", "p:-", "w:B"}},
    // A blank made a name character joins words.
    {" ", "A B  C", {"w:A B  C"}},
    // A digit made a name character makes words of digit runs.
    {"5", "5", {"w:5"}},
};

class TokenTable : public testing::TestWithParam<TokenCase> {};

TEST_P(TokenTable, CutsTheTextIntoWordsNumbersAndPunctuation) {
    const TokenCase& c = GetParam();
    CNOLInterpreterCharSets charSets;
    // Only a case with its own name characters replaces the defaults; the others tokenize with a
    // freshly built set.
    if (c.nameChars)
        charSets.setNameChars(c.nameChars);
    EXPECT_EQ(describe(tokenizeText(c.text, charSets)), c.tokens);
}

INSTANTIATE_TEST_SUITE_P(Texts, TokenTable, testing::ValuesIn(tokenCases));

TEST(CharSets, DefaultsAreTheNameAndExtraCharacters) {
    CNOLInterpreterCharSets charSets;
    // The "." among these is why "D.0" in the table is one word.
    EXPECT_EQ(charSets.getNameChars(), "$_/~!@#^&|-+%.*");
    EXPECT_EQ(charSets.getExtraChars(), " ");
    charSets.setExtraChars("");
    EXPECT_EQ(charSets.getExtraChars(), "");
}

TEST(Tokens, SeparatorsAreBlankTabCommaAndSemicolon) {
    const CNOLInterpreterCharSets charSets;
    // Every character here becomes its own token, so each is checked alone: only blank, tab, comma
    // and semicolon must report being a separator.
    for (const CNOLInterpreterToken& token : tokenizeText(" \t,;:=[", charSets))
        EXPECT_EQ(token.isSeparator(), std::string(" \t,;").find(token.getText()) != std::string::npos)
            << token.getText();
}

TEST(Brackets, PairsAreMatchedMixedOrNone) {
    EXPECT_EQ(classifyBracketPair("[", "]"), bracketPairMatched);
    EXPECT_EQ(classifyBracketPair("(", ")"), bracketPairMatched);
    EXPECT_EQ(classifyBracketPair("<", ">"), bracketPairMatched);
    EXPECT_EQ(classifyBracketPair("{", "}"), bracketPairMatched);
    EXPECT_EQ(classifyBracketPair("[", ")"), bracketPairMixed);
    EXPECT_EQ(classifyBracketPair("{", ">"), bracketPairMixed);
    // Reversed brackets and a non-bracket closer make no pair; neither do empty texts or a
    // two-character opener such as "[[".
    EXPECT_EQ(classifyBracketPair("]", "["), bracketPairNone);
    EXPECT_EQ(classifyBracketPair("[", ":"), bracketPairNone);
    EXPECT_EQ(classifyBracketPair("", ""), bracketPairNone);
    EXPECT_EQ(classifyBracketPair("[[", "]"), bracketPairNone);
}

} // namespace

} // namespace NOL::TEST::TokenizerTest
