/*
 * Cuts text into tokens one character at a time: tokenizeText offers each character to the current
 * token's take, and when take refuses, it finishes that token, stores it and starts a new token
 * with the same character. Letters and digits keep merging into one word or number token.
 * Punctuation stays one character per token, except runs of blanks and up to three dots. finish
 * turns a number's digits into an int value, saturating at INT_MAX. isRangeMark and
 * classifyBracketPair judge token texts that patterns compare against.
 */
#include "interpreter/NOLInterpreterToken.h"

#include <climits>

namespace NOL::NOLINTERPRETER {

bool CNOLInterpreterCharSets::isNameChar(char c) const {
    // The cast to unsigned char keeps bytes above 127 from comparing as negative, so they count as
    // letters.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte >= 0x80)
        return true;
    return m_nameChars.find(c) != std::string::npos;
}

bool CNOLInterpreterToken::isSeparator() const {
    return m_kind == kindPunctuation && (m_text == " " || m_text == "\t" || m_text == "," || m_text == ";");
}

bool CNOLInterpreterToken::take(char c, const CNOLInterpreterCharSets& charSets) {
    const bool nameChar = charSets.isNameChar(c);
    // A character in the name set is never taken as a digit, so a digit added to the name
    // characters joins words like a letter and clears the trailing digits.
    const bool digit = !nameChar && CNOLInterpreterCharSets::isDigit(c);
    if (m_text.empty()) {
        m_text.assign(1, c);
        m_kind = nameChar ? kindWord : digit ? kindNumber : kindPunctuation;
        if (digit)
            m_trailingDigits.assign(1, c);
        return true;
    }
    // "D12": D starts a word, then 1 and 2 append and become its trailing digits "12"; a later
    // letter clears them. A number followed by a letter turns into a word, so "12AB" is one word
    // with no trailing digits.
    if ((nameChar || digit) && (m_kind == kindWord || m_kind == kindNumber)) {
        m_text.push_back(c);
        if (nameChar) {
            m_kind = kindWord;
            m_trailingDigits.clear();
        } else {
            m_trailingDigits.push_back(c);
        }
        return true;
    }
    // Every other case ends the token: punctuation never merges with letters or digits, and a word
    // or number ends at punctuation.
    if (nameChar || digit || m_kind != kindPunctuation)
        return false;
    // A run of blanks is one token.
    if (c == ' ' && m_text[0] == ' ')
        return true;
    // Dots join up to three (only when "." was taken out of the name characters).
    if (c == '.' && (m_text == "." || m_text == "..")) {
        // A fourth dot fails the test above and starts a new token, so "...." gives "..." and ".".
        m_text.push_back(c);
        return true;
    }
    return false;
}

void CNOLInterpreterToken::finish() {
    if (m_kind != kindNumber)
        return;
    long long value = 0;
    for (const char c : m_text) {
        value = value * 10 + (c - '0');
        // Checking after every digit keeps value at most INT_MAX*10+9, well inside long long
        // however long the text is; "99999999999" stops at INT_MAX.
        if (value > INT_MAX) {
            m_value = INT_MAX;
            m_valueInRange = false;
            return;
        }
    }
    m_value = static_cast<int>(value);
}

bool isRangeMark(std::string_view text) {
    return text == ":" || text == "-" || text == "..";
}

CNOLInterpreterTokens tokenizeText(std::string_view text, const CNOLInterpreterCharSets& charSets) {
    CNOLInterpreterTokens tokens;
    CNOLInterpreterToken current;
    for (const char c : text) {
        if (current.take(c, charSets))
            continue;
        current.finish();
        tokens.push_back(std::move(current));
        current = CNOLInterpreterToken();
        current.take(c, charSets); // an empty token takes every character
    }
    // An empty text yields no tokens at all.
    if (!current.getText().empty()) {
        current.finish();
        tokens.push_back(std::move(current));
    }
    return tokens;
}

enumBracketPair classifyBracketPair(std::string_view open, std::string_view close) {
    static constexpr std::string_view opening = "[(<{";
    static constexpr std::string_view closing = "])>}";
    // Only single-character texts can pair, so "" or "[[" is no pair.
    if (open.size() != 1 || close.size() != 1)
        return bracketPairNone;
    const auto o = opening.find(open[0]);
    const auto c = closing.find(close[0]);
    if (o == std::string_view::npos || c == std::string_view::npos)
        return bracketPairNone;
    // Equal positions match: "[" and "]" are both at 0; "[" with ")" gives 0 and 1, a mixed pair.
    return o == c ? bracketPairMatched : bracketPairMixed;
}

} // namespace NOL::NOLINTERPRETER
