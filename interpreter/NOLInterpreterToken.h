#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace NOL::NOLINTERPRETER {

// Which characters make words. ASCII letters always do, and so does every byte above 127, so the bytes of a
// UTF-8 character stay together in one word; the name characters are the further ones a caller chooses.
class CNOLInterpreterCharSets {
public:
    static constexpr const char* defaultNameChars = "$_/~!@#^&|-+%.*";
    static constexpr const char* defaultExtraChars = " ";

    const std::string& getNameChars() const { return m_nameChars; }
    // Replaces the name characters; texts parsed and patterns added afterwards are cut with the new set.
    void setNameChars(const std::string& chars) { m_nameChars = chars; }
    // The extra characters are kept for callers that set them; cutting and matching never read them.
    const std::string& getExtraChars() const { return m_extraChars; }
    void setExtraChars(const std::string& chars) { m_extraChars = chars; }

    bool isNameChar(char c) const;
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

private:
    std::string m_nameChars = defaultNameChars;
    std::string m_extraChars = defaultExtraChars;
};

// One token of a text, and also one element of a compiled pattern. Texts give the first three kinds; the
// others are the directives of a pattern (their text is empty).
class CNOLInterpreterToken {
public:
    enum enumKind {
        kindPunctuation = 0,
        kindWord = 1,              // also "%s" and any literal word of a pattern, which matches every word
        kindNumber = 2,            // also "%i" and any literal number of a pattern, which matches every number
        kindNothing = 3,           // "%x": matches no token
        kindOptionalSeparator = 4, // "%w"
        kindOpenBracket = 5,       // "%B"
        kindCloseBracket = 6,      // "%E"
        kindRangePunctuation = 7,  // "%S": ":", "-" or ".."
    };

    CNOLInterpreterToken() = default;
    CNOLInterpreterToken(enumKind kind, std::string text) : m_kind(kind), m_text(std::move(text)) {}

    enumKind getKind() const { return m_kind; }
    // The characters of the token; a run of blanks is kept as one blank.
    const std::string& getText() const { return m_text; }
    // For a word: the decimal digits that end it, empty when it ends in another character.
    const std::string& getTrailingDigits() const { return m_trailingDigits; }
    // For a number: its decimal value; 0 for other kinds. A number too large for an int keeps the largest int
    // here and answers false to isValueInRange: no pattern matches it, so such a text is refused, never misread.
    int getValue() const { return m_value; }
    bool isValueInRange() const { return m_valueInRange; }
    // A blank (run), a tab, "," or ";": what splits a text into items.
    bool isSeparator() const;

    // Offers the next character of the text; false when the character begins the next token instead.
    bool take(char c, const CNOLInterpreterCharSets& charSets);
    // Sets the value of a number once its last digit was taken.
    void finish();

private:
    enumKind m_kind = kindPunctuation;
    std::string m_text;
    std::string m_trailingDigits;
    int m_value = 0;
    bool m_valueInRange = true;
};

using CNOLInterpreterTokens = std::vector<CNOLInterpreterToken>;

// The texts a range directive ("%S") takes between two bounds: ":", "-" or "..".
bool isRangeMark(std::string_view text);

// Cuts a text into words, numbers and punctuation under the character sets. Never fails: every character
// ends up in some token.
CNOLInterpreterTokens tokenizeText(std::string_view text, const CNOLInterpreterCharSets& charSets);

// How an opening and a closing bracket text pair up: "[]", "()", "<>" and "{}" match; one of "[(<{" with a
// different one of "])>}" (as in "[)") is a mixed pair, still accepted; anything else is no pair at all.
enum enumBracketPair { bracketPairNone = 0, bracketPairMixed = 1, bracketPairMatched = 2 };
enumBracketPair classifyBracketPair(std::string_view open, std::string_view close);

} // namespace NOL::NOLINTERPRETER
