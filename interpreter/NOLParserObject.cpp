/*
 * Builds each parser object from the tokens a pattern matched, and hands it back to an interpreter
 * context by double dispatch: accept calls the context overload for the object's exact type. The
 * build functions read tokens by fixed position, so they depend on the shape of the matching
 * pattern; Range and Bus return null when the tokens do not fit that shape. NameWithBrackets and
 * Bus return false from accept without calling the context when their two bracket texts are no
 * pair under classifyBracketPair.
 */
#include "interpreter/NOLParserObject.h"

#include "interpreter/NOLInterpreterContext.h"

#include <array>
#include <utility>

namespace NOL::NOLINTERPRETER {

namespace {

// A position past the end gives a shared empty string instead of reading outside the vector.
const std::string& textAt(const CNOLInterpreterTokens& tokens, std::size_t i) {
    static const std::string empty;
    return i < tokens.size() ? tokens[i].getText() : empty;
}

// Only the first token counts: its text and its trailing digits; no tokens give an empty name.
CNOLParser_Name nameFrom(const CNOLInterpreterTokens& tokens) {
    if (tokens.empty())
        return CNOLParser_Name(std::string(), std::string());
    return CNOLParser_Name(tokens.front().getText(), tokens.front().getTrailingDigits());
}

bool bracketsPair(const std::string& open, const std::string& close) {
    return classifyBracketPair(open, close) != bracketPairNone;
}

} // namespace

// ---- Direction -------------------------------------------------------------------------------------------------

int CNOLParser_Direction::directionOf(std::string_view word) {
    // Exact, case-sensitive comparison: "in" or "INPUT" gives directionNone, as does an empty
    // token list.
    static constexpr std::array<std::pair<std::string_view, int>, 7> keywords{{
        {"ANALOG", directionAnalog},
        {"IN", directionIn},
        {"OUT", directionOut},
        {"TRI", directionTri},
        {"BI", directionBi},
        {"OCL", directionOpenCollector},
        {"OEM", directionOpenEmitter},
    }};
    for (const auto& [keyword, code] : keywords)
        if (keyword == word)
            return code;
    return directionNone;
}

CNOLParserObjectPtr CNOLParser_Direction::build(const CNOLInterpreterTokens& tokens) {
    return std::make_unique<CNOLParser_Direction>(tokens.empty() ? directionNone : directionOf(tokens[0].getText()));
}

bool CNOLParser_Direction::accept(CNOLInterpreterContext& context) const {
    return context.acceptParserObject(*this);
}

// ---- Names -----------------------------------------------------------------------------------------------------

CNOLParserObjectPtr CNOLParser_Name::build(const CNOLInterpreterTokens& tokens) {
    return std::make_unique<CNOLParser_Name>(nameFrom(tokens));
}

bool CNOLParser_Name::accept(CNOLInterpreterContext& context) const {
    return context.acceptParserObject(*this);
}

CNOLParserObjectPtr CNOLParser_Assign::build(const CNOLInterpreterTokens& tokens) {
    // The three assignment kinds take their name exactly as CNOLParser_Name does.
    const CNOLParser_Name name = nameFrom(tokens);
    return std::make_unique<CNOLParser_Assign>(name.getName(), name.getTrailingDigits());
}

bool CNOLParser_Assign::accept(CNOLInterpreterContext& context) const {
    return context.acceptParserObject(*this);
}

CNOLParserObjectPtr CNOLParser_AdditionAssign::build(const CNOLInterpreterTokens& tokens) {
    const CNOLParser_Name name = nameFrom(tokens);
    return std::make_unique<CNOLParser_AdditionAssign>(name.getName(), name.getTrailingDigits());
}

bool CNOLParser_AdditionAssign::accept(CNOLInterpreterContext& context) const {
    return context.acceptParserObject(*this);
}

CNOLParserObjectPtr CNOLParser_SubtractAssign::build(const CNOLInterpreterTokens& tokens) {
    const CNOLParser_Name name = nameFrom(tokens);
    return std::make_unique<CNOLParser_SubtractAssign>(name.getName(), name.getTrailingDigits());
}

bool CNOLParser_SubtractAssign::accept(CNOLInterpreterContext& context) const {
    return context.acceptParserObject(*this);
}

CNOLParserObjectPtr CNOLParser_NameWithBrackets::build(const CNOLInterpreterTokens& tokens) {
    // Tokens are read by position: 1 gives the index value (0 for a non-number token), 2 and 3 the
    // brackets. Any count but four leaves the brackets empty, which accept then rejects.
    const bool withBrackets = tokens.size() == 4;
    return std::make_unique<CNOLParser_NameWithBrackets>(
        textAt(tokens, 0), tokens.size() >= 2 ? tokens[1].getValue() : 0,
        withBrackets ? tokens[2].getText() : std::string(), withBrackets ? tokens[3].getText() : std::string());
}

bool CNOLParser_NameWithBrackets::accept(CNOLInterpreterContext& context) const {
    // The bracket test comes first and short-circuits, so the context never sees a name whose
    // brackets do not pair; "<" with "]" is mixed and still passes.
    return bracketsPair(m_openBracket, m_closeBracket) && context.acceptParserObject(*this);
}

// ---- Ranges and buses ------------------------------------------------------------------------------------------

std::string CNOLParser_Range::getBoundsText() const {
    return std::to_string(getFirstWritten()) + ":" + std::to_string(getSecondWritten());
}

std::optional<CNOLParser_Range> CNOLParser_Range::fromTokens(const CNOLInterpreterTokens& tokens, std::size_t offset) {
    // The bounds are the numbers that lead; the punctuation after them is the brackets, with a range mark between
    // them when the pattern took one ("%S").
    if (offset > tokens.size())
        return std::nullopt;
    // Counts the numbers that lead from offset; every token after them must be punctuation.
    std::size_t bounds = 0;
    while (offset + bounds < tokens.size() && tokens[offset + bounds].getKind() == CNOLInterpreterToken::kindNumber)
        ++bounds;
    const std::size_t marks = tokens.size() - offset - bounds;
    for (std::size_t k = offset + bounds; k < tokens.size(); ++k)
        if (tokens[k].getKind() != CNOLInterpreterToken::kindPunctuation)
            return std::nullopt;
    // Two shapes fit: one or two bounds then open and close ("5 [ ]" gives low = high = 5), or two
    // bounds then open, a range mark and close.
    const bool plain = (bounds == 1 || bounds == 2) && marks == 2;
    const bool withMark = bounds == 2 && marks == 3 && isRangeMark(tokens[offset + 3].getText());
    if (!plain && !withMark)
        return std::nullopt;
    // With one bound, low and high read the same token.
    const int low = tokens[offset].getValue();
    const int high = tokens[offset + bounds - 1].getValue();
    const std::string& open = tokens[offset + bounds].getText();
    const std::string& close = tokens.back().getText();
    // Tokens 7, 0, "[", ":", "]" give low 7 and high 0, so the range stores 0 and 7 in ascending
    // order with the flag set to true, recording the descending text.
    if (high < low)
        return CNOLParser_Range(high, low, true, open, close);
    return CNOLParser_Range(low, high, false, open, close);
}

CNOLParserObjectPtr CNOLParser_Range::build(const CNOLInterpreterTokens& tokens) {
    std::optional<CNOLParser_Range> range = fromTokens(tokens, 0);
    return range ? std::make_unique<CNOLParser_Range>(std::move(*range)) : nullptr;
}

bool CNOLParser_Range::accept(CNOLInterpreterContext& context) const {
    return context.acceptParserObject(*this);
}

CNOLParserObjectPtr CNOLParser_Bus::build(const CNOLInterpreterTokens& tokens) {
    // A bus is a name token followed by the range shape from position 1; its name keeps the name
    // token's trailing digits.
    const std::optional<CNOLParser_Range> range = CNOLParser_Range::fromTokens(tokens, 1);
    return range ? std::make_unique<CNOLParser_Bus>(nameFrom(tokens), *range) : nullptr;
}

bool CNOLParser_Bus::accept(CNOLInterpreterContext& context) const {
    // The same bracket test as for indexed names guards the context.
    return bracketsPair(getOpenBracket(), getCloseBracket()) && context.acceptParserObject(*this);
}

// ---- Markers and numbers ---------------------------------------------------------------------------------------

CNOLParserObjectPtr CNOLParser_Marker::build(const CNOLInterpreterTokens& tokens) {
    // A separator token gives a marker carrying its text; anything else, including no tokens,
    // gives a default-constructed marker.
    if (!tokens.empty() && tokens[0].isSeparator())
        return std::make_unique<CNOLParser_Marker>(tokens[0].getText());
    return std::make_unique<CNOLParser_Marker>();
}

bool CNOLParser_Marker::accept(CNOLInterpreterContext& context) const {
    return context.acceptParserObject(*this);
}

CNOLParserObjectPtr CNOLParser_Number::build(const CNOLInterpreterTokens& tokens) {
    // Exactly one token gives its value (INT_MAX when it was too large, 0 when it is no number);
    // any other count gives 0.
    return std::make_unique<CNOLParser_Number>(tokens.size() == 1 ? tokens[0].getValue() : 0);
}

bool CNOLParser_Number::accept(CNOLInterpreterContext& context) const {
    return context.acceptParserObject(*this);
}

} // namespace NOL::NOLINTERPRETER
