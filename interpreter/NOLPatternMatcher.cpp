/*
 * Compiles pattern text into lists of element tokens and covers an input text with them. compile
 * cuts a pattern with the same character sets as the text, so pattern elements and text tokens are
 * cut alike, and turns each "%" plus letter into a directive element. match cuts the text and
 * turns each separator token into a separator marker. At any other position, findLongest picks a
 * pattern and a stretch, and build passes the chosen tokens to that pattern's builder. An
 * uncovered position or a refusing builder clears every result, and a full cover ends with an end
 * marker.
 */
#include "interpreter/NOLPatternMatcher.h"

#include <algorithm>
#include <cassert>

namespace NOL::NOLINTERPRETER {

namespace {

using Kind = CNOLInterpreterToken::enumKind;

// "%" becomes this control character before a pattern is cut, because "%" is a name character by default.
constexpr char directiveMark = '\x1F';

// Exact comparison: a longer word after the mark, as "%sx" gives when x is a name character, is no
// directive, and compile fails.
bool directiveKind(const std::string& letter, Kind& kind) {
    static constexpr std::pair<const char*, Kind> directives[] = {
        {"s", CNOLInterpreterToken::kindWord},
        {"i", CNOLInterpreterToken::kindNumber},
        {"x", CNOLInterpreterToken::kindNothing},
        {"w", CNOLInterpreterToken::kindOptionalSeparator},
        {"B", CNOLInterpreterToken::kindOpenBracket},
        {"E", CNOLInterpreterToken::kindCloseBracket},
        {"S", CNOLInterpreterToken::kindRangePunctuation},
    };
    for (const auto& [text, k] : directives)
        if (letter == text) {
            kind = k;
            return true;
        }
    return false;
}

// Order matters: a separator token fills %w whatever its kind, and punctuation fills %B or %E
// whichever bracket it is. After that the kinds must agree. Literal punctuation must have the same
// text, and words match on kind alone.
bool matchesElement(const CNOLInterpreterToken& token, const CNOLInterpreterToken& element) {
    const Kind kind = token.getKind();
    if (element.getKind() == CNOLInterpreterToken::kindOptionalSeparator && token.isSeparator())
        return true;
    if (kind == CNOLInterpreterToken::kindPunctuation) {
        switch (element.getKind()) {
        case CNOLInterpreterToken::kindOpenBracket:
        case CNOLInterpreterToken::kindCloseBracket:
            return true; // the pairing is tested by the stretch
        case CNOLInterpreterToken::kindRangePunctuation:
            return isRangeMark(token.getText());
        default:
            break;
        }
    }
    if (kind != element.getKind())
        return false;
    if (kind == CNOLInterpreterToken::kindPunctuation)
        return token.getText() == element.getText();
    // A number fills a number element only when the token reports its value in range.
    if (kind == CNOLInterpreterToken::kindNumber)
        return token.isValueInRange();
    return true;
}

} // namespace

bool CNOLInterpreterPattern::compile(std::string_view pattern, CNOLParserBuilder builder,
                                     const CNOLInterpreterCharSets& charSets, CNOLInterpreterPattern& out) {
    std::string marked(pattern);
    // The tokenizer then cuts the mark off as a punctuation token of its own instead of gluing it
    // to the following letter.
    std::replace(marked.begin(), marked.end(), '%', directiveMark);
    const CNOLInterpreterTokens tokens = tokenizeText(marked, charSets);

    CNOLInterpreterPattern compiled;
    compiled.m_builder = builder;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const CNOLInterpreterToken& token = tokens[i];
        // Anything but the mark is a literal element, kept with its text for matchesElement.
        if (token.getKind() != CNOLInterpreterToken::kindPunctuation ||
            token.getText() != std::string(1, directiveMark)) {
            compiled.m_elements.push_back(token);
            continue;
        }
        Kind kind{};
        // A mark at the end of the pattern, or followed by a number or an unknown letter, fails
        // the compile and leaves out untouched.
        if (i + 1 == tokens.size() || tokens[i + 1].getKind() != CNOLInterpreterToken::kindWord ||
            !directiveKind(tokens[i + 1].getText(), kind))
            return false;
        // A directive element carries its meaning in the kind; its text stays empty.
        compiled.m_elements.emplace_back(kind, std::string());
        ++i;
    }
    // Example: "%s%w=%w" gives the elements word, optional separator, "=", optional separator, so
    // 4 elements and at least 2 tokens.
    compiled.m_fewestTokens =
        std::count_if(compiled.m_elements.begin(), compiled.m_elements.end(), [](const CNOLInterpreterToken& e) {
            return e.getKind() != CNOLInterpreterToken::kindOptionalSeparator;
        });
    out = std::move(compiled);
    return true;
}

bool CNOLInterpreterPattern::matchStretch(const CNOLInterpreterToken* stretch, std::size_t count,
                                          std::vector<std::size_t>& elementOf,
                                          std::vector<const CNOLInterpreterToken*>& openBrackets) const {
    // With the example above, only stretches of 2 to 4 tokens are walked.
    if (count < m_fewestTokens || count > m_elements.size())
        return false;
    elementOf.assign(count, 0);
    openBrackets.clear();
    std::size_t e = 0;
    std::size_t t = 0;
    // Greedy and without backtracking: an optional separator takes a separator token whenever one
    // stands there.
    while (e < m_elements.size() && t < count) {
        const CNOLInterpreterToken& element = m_elements[e];
        const CNOLInterpreterToken& token = stretch[t];
        if (!matchesElement(token, element)) {
            if (element.getKind() != CNOLInterpreterToken::kindOptionalSeparator)
                return false;
            ++e; // an optional separator that is not there: the same token meets the next element
            continue;
        }
        // Open brackets stack up, so a closing bracket must pair with the innermost open one as
        // classifyBracketPair judges.
        if (element.getKind() == CNOLInterpreterToken::kindOpenBracket) {
            openBrackets.push_back(&token);
        } else if (element.getKind() == CNOLInterpreterToken::kindCloseBracket) {
            if (openBrackets.empty() ||
                classifyBracketPair(openBrackets.back()->getText(), token.getText()) == bracketPairNone)
                return false;
            openBrackets.pop_back();
        }
        // build reads this to tell directive punctuation from literal punctuation.
        elementOf[t] = e;
        ++e;
        ++t;
    }
    // A trailing optional separator is not skipped: such a pattern needs a separator at its end.
    return openBrackets.empty() && e == m_elements.size() && t == count;
}

bool CNOLPatternMatcher::addPattern(std::string_view pattern, CNOLParserBuilder builder) {
    // Debug builds stop here. The check below still refuses a null builder in release builds and
    // registers nothing.
    assert(builder && "a pattern needs a builder");
    CNOLInterpreterPattern compiled;
    if (!builder || !CNOLInterpreterPattern::compile(pattern, builder, m_charSets, compiled))
        return false;
    addCompiled(compiled);
    return true;
}

void CNOLPatternMatcher::addCompiled(const CNOLInterpreterPattern& compiled) {
    m_longestPattern = std::max(m_longestPattern, compiled.getElements().size());
    m_patterns.push_back(compiled);
}

CNOLParserObjectPtr CNOLPatternMatcher::build(const CNOLInterpreterPattern& pattern,
                                              const CNOLInterpreterToken* stretch, std::size_t count,
                                              const std::vector<std::size_t>& elementOf) const {
    // Example: "DATA[7:0]" under "%s%B%i%S%i%E" gives DATA, 7, 0, then "[", ":", "]", the fixed
    // order the builders read.
    CNOLInterpreterTokens selected;
    for (std::size_t k = 0; k < count; ++k)
        if (stretch[k].getKind() != CNOLInterpreterToken::kindPunctuation)
            selected.push_back(stretch[k]);
    for (std::size_t k = 0; k < count; ++k) {
        if (stretch[k].getKind() != CNOLInterpreterToken::kindPunctuation)
            continue;
        // Punctuation that matched a literal element, such as "=", is left out of what the builder
        // sees.
        switch (pattern.getElements()[elementOf[k]].getKind()) {
        case CNOLInterpreterToken::kindOpenBracket:
        case CNOLInterpreterToken::kindCloseBracket:
        case CNOLInterpreterToken::kindRangePunctuation:
            selected.push_back(stretch[k]);
            break;
        default:
            break;
        }
    }
    return pattern.getBuilder()(selected);
}

const CNOLInterpreterPattern*
CNOLPatternMatcher::findLongest(const CNOLInterpreterTokens& tokens, std::size_t start, std::size_t& length,
                                std::vector<std::size_t>& elementOf,
                                std::vector<const CNOLInterpreterToken*>& openBrackets) const {
    // Lengths go from longest down, and at each length the patterns go in registration order. The
    // first hit is therefore the longest stretch, earliest pattern. With no patterns registered,
    // no length is tried.
    for (length = std::min(tokens.size() - start, m_longestPattern); length > 0; --length)
        for (const CNOLInterpreterPattern& pattern : m_patterns)
            if (pattern.matchStretch(&tokens[start], length, elementOf, openBrackets))
                return &pattern;
    return nullptr;
}

bool CNOLPatternMatcher::match(std::string_view text) {
    m_results.clear();
    const CNOLInterpreterTokens tokens = tokenizeText(text, m_charSets);
    const std::size_t n = tokens.size();
    std::vector<std::size_t> elementOf;
    std::vector<const CNOLInterpreterToken*> openBrackets;
    std::size_t i = 0;
    while (i < n) {
        // Separators between items never start a pattern; a separator inside a pattern is taken
        // only through %w.
        if (tokens[i].isSeparator()) {
            m_results.push_back(std::make_unique<CNOLParser_Marker>(tokens[i].getText()));
            ++i;
            continue;
        }
        std::size_t length = 0;
        const CNOLInterpreterPattern* found = findLongest(tokens, i, length, elementOf, openBrackets);
        CNOLParserObjectPtr object = found ? build(*found, &tokens[i], length, elementOf) : nullptr;
        // Either no pattern covers this position or the builder returned null: the whole text is
        // refused, and getResults is empty.
        if (!object) {
            m_results.clear();
            return false;
        }
        m_results.push_back(std::move(object));
        i += length;
    }
    m_results.push_back(std::make_unique<CNOLParser_Marker>());
    return true;
}

} // namespace NOL::NOLINTERPRETER
