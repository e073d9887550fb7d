#pragma once

// The interpreter's own machinery; other subsystems include NOLInterpreter.h.

#include "interpreter/NOLParserObject.h"

#include <string_view>
#include <vector>

namespace NOL::NOLINTERPRETER {

// A compiled pattern: its elements (tokens, directives among them) and the builder of what it matches.
class CNOLInterpreterPattern {
public:
    // Compiles the %-language under the character sets; false when a directive is not one of %s, %i, %x, %w,
    // %B, %E, %S standing alone (so "%s%w+=" does not compile while "+" is a name character).
    static bool compile(std::string_view pattern, CNOLParserBuilder builder, const CNOLInterpreterCharSets& charSets,
                        CNOLInterpreterPattern& out);

    const CNOLInterpreterTokens& getElements() const { return m_elements; }
    CNOLParserBuilder getBuilder() const { return m_builder; }

    // Whether the pattern covers exactly the stretch of tokens; on success elementOf[k] is the element that the
    // k-th token of the stretch matched. openBrackets is scratch space, passed in so that trying many stretches
    // allocates nothing.
    bool matchStretch(const CNOLInterpreterToken* stretch, std::size_t count, std::vector<std::size_t>& elementOf,
                      std::vector<const CNOLInterpreterToken*>& openBrackets) const;

private:
    CNOLInterpreterTokens m_elements;
    // Every element takes one token except an optional separator, which may take none.
    std::size_t m_fewestTokens = 0;
    CNOLParserBuilder m_builder = nullptr;
};

// Covers a token list with the registered patterns, left to right, longest stretch first, earliest pattern
// first among those that match one stretch. Owns the parsed objects of the last match.
class CNOLPatternMatcher {
public:
    explicit CNOLPatternMatcher(const CNOLInterpreterCharSets& charSets) : m_charSets(charSets) {}

    bool addPattern(std::string_view pattern, CNOLParserBuilder builder);
    // Registers a pattern compiled before (under the same character sets).
    void addCompiled(const CNOLInterpreterPattern& compiled);
    // Replaces the parsed objects with those of the text; false (and no objects) when some position of the text
    // is covered by no pattern.
    bool match(std::string_view text);
    const std::vector<CNOLParserObjectPtr>& getResults() const { return m_results; }

private:
    // The earliest registered pattern that covers the longest stretch from start, and that stretch's length.
    const CNOLInterpreterPattern* findLongest(const CNOLInterpreterTokens& tokens, std::size_t start,
                                              std::size_t& length, std::vector<std::size_t>& elementOf,
                                              std::vector<const CNOLInterpreterToken*>& openBrackets) const;
    // The object the stretch's builder makes: words and numbers in text order, then the punctuation that
    // matched bracket and range directives.
    CNOLParserObjectPtr build(const CNOLInterpreterPattern& pattern, const CNOLInterpreterToken* stretch,
                              std::size_t count, const std::vector<std::size_t>& elementOf) const;

    const CNOLInterpreterCharSets& m_charSets;
    std::vector<CNOLInterpreterPattern> m_patterns;
    // Each element takes at most one token, so no stretch longer than the longest pattern can match.
    std::size_t m_longestPattern = 0;
    std::vector<CNOLParserObjectPtr> m_results;
};

} // namespace NOL::NOLINTERPRETER
