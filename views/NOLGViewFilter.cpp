/*
 * Compiles a wildcard text into anchored segments and uses it to decide which grid view cells a
 * head filter hides. CNOLWildcardPattern splits the text at stars into CNOLWildcardSegment runs of
 * CNOLWildcardClass positions. Its match finds each segment leftmost in turn and cuts the text
 * after it, so later segments only search what remains. CNOLGViewFilter compiles its text once
 * into a shared CNOLWildcardMatcher at construction. setOnItem matches a head's bare name or a
 * matrix cell's trimmed value against it and answers true for a miss.
 */
#include "views/NOLGViewFilter.h"

#include <vector>

namespace NOL::NOLVIEWS {

// One character position of a pattern: an empty set matches any character, else the character must be in the set
// (out of it with the negation flag). No pattern character opens a bracket class, so patterns make only the two
// plain forms; the flag keeps the form complete.
struct CNOLWildcardClass {
    bool negated = false;
    std::string chars;

    bool matches(char c) const {
        if (chars.empty())
            return true;
        // With the flag clear the character must be in the set; comparing against negated flips
        // that to not in the set.
        return (chars.find(c) != std::string::npos) != negated;
    }
};

// A run of character classes between stars.
struct CNOLWildcardSegment {
    std::vector<CNOLWildcardClass> classes;
    bool starBefore = false;
    bool starAfter = false;

    // Where the segment matches in text, leftmost first, under its anchoring; npos when nowhere.
    std::size_t find(std::string_view text) const {
        const std::size_t n = classes.size();
        const std::size_t length = text.size();
        // This check also keeps length - n from wrapping below zero.
        if (length < n)
            return std::string_view::npos;
        // Without stars on either side the segment must fill the text. With only a leading star it
        // must end the text (first = last = length - n). With only a trailing star it must start
        // it (first = last = 0). With both it may start anywhere from 0 to length - n. Example:
        // "ab" after a star in "xxab" is tried only at 2.
        std::size_t first = 0, last = length - n;
        if (!starBefore) {
            if (!starAfter && length != n)
                return std::string_view::npos;
            last = 0;
        }
        if (!starAfter)
            first = length - n;
        for (std::size_t at = first; at <= last; ++at)
            if (matchesAt(text, at))
                return at;
        return std::string_view::npos;
    }

private:
    bool matchesAt(std::string_view text, std::size_t at) const {
        for (std::size_t i = 0; i < classes.size(); ++i)
            if (!classes[i].matches(text[at + i]))
                return false;
        return true;
    }
};

class CNOLWildcardPattern {
public:
    explicit CNOLWildcardPattern(std::string_view text) {
        CNOLWildcardSegment segment;
        bool starSeen = false;
        // Runs of stars merge because an empty segment is never pushed. Only the first segment can
        // have starBefore false, since starSeen never resets.
        for (const char c : text) {
            if (c == '*') {
                if (!segment.classes.empty()) {
                    segment.starBefore = starSeen;
                    segment.starAfter = true;
                    m_segments.push_back(std::move(segment));
                    segment = CNOLWildcardSegment();
                }
                starSeen = true;
            } else if (c == '?') {
                // An empty class matches any one character.
                segment.classes.emplace_back();
            } else {
                segment.classes.push_back(CNOLWildcardClass{false, std::string(1, c)});
            }
        }
        // The text after the last star ends the pattern, so its segment is anchored at the end. A
        // pattern ending in '*' leaves no such segment, and the end of the text is free.
        if (!segment.classes.empty()) {
            segment.starBefore = starSeen;
            segment.starAfter = false;
            m_segments.push_back(std::move(segment));
        }
    }

    // With no segments, from an empty pattern or stars only, the loop never runs and every text
    // matches.
    bool match(std::string_view text) const {
        for (const CNOLWildcardSegment& segment : m_segments) {
            const std::size_t at = segment.find(text);
            if (at == std::string_view::npos)
                return false;
            // Skipping the matched characters keeps segments from overlapping. Example: "a*b" on
            // "acb" matches a at 0 and leaves "cb", where b, anchored at the end, sits at 1.
            text.remove_prefix(at + segment.classes.size());
        }
        return true;
    }

private:
    std::vector<CNOLWildcardSegment> m_segments;
};

CNOLWildcardMatcher::CNOLWildcardMatcher(std::string_view pattern)
    : m_pattern(std::make_unique<CNOLWildcardPattern>(pattern)) {}

// Defined here, where CNOLWildcardPattern is complete, because the unique_ptr deleter needs the
// full type.
CNOLWildcardMatcher::~CNOLWildcardMatcher() = default;

bool CNOLWildcardMatcher::match(std::string_view text) const {
    return m_pattern->match(text);
}

struct CNOLGViewFilter::Criteria {
    CNOLGViewFilter* owner;
    std::string text;
    std::uint8_t compareMode;
    CNOLGViewCellID coords;
    // The text compiled once; copies share it.
    std::shared_ptr<const CNOLWildcardMatcher> matcher;
};

// The row ID is dropped to 0 so the filter is keyed by its column alone, and the pattern is
// compiled once here rather than per cell.
CNOLGViewFilter::CNOLGViewFilter(const NOLDATALAYER::CNOLDataView* view, const std::string& text,
                                 std::uint8_t compareMode, const CNOLGViewCellID& coords)
    : CNOLViewFilterText(view), m_criteria(new Criteria{this, text, compareMode, CNOLGViewCellID(coords.getColumn(), 0),
                                                        std::make_shared<const CNOLWildcardMatcher>(text)}) {}

CNOLGViewFilter::CNOLGViewFilter(const CNOLGViewFilter& other)
    : CNOLViewFilterText(other), m_criteria(new Criteria(*other.m_criteria)) {
    // The copied Criteria shares the compiled matcher, but its owner still points at other and
    // must be reset.
    m_criteria->owner = this;
}

CNOLGViewFilter::~CNOLGViewFilter() {
    delete m_criteria;
}

// Returns a new heap object that the caller must delete.
CNOLGViewFilter* CNOLGViewFilter::copy() const {
    return new CNOLGViewFilter(*this);
}

bool CNOLGViewFilter::setOnItem(const CNOLViewItem& item) const {
    const auto* cell = dynamic_cast<const CNOLGViewCell*>(&item);
    if (!cell)
        return false;
    // A frozen filter hides nothing. The cell at its own coordinates thaws it, but that cell is
    // still let through.
    if (isFrozen()) {
        if (cell->getCoords() == m_criteria->coords)
            defreezeDuringTest();
        return false;
    }
    if (!cell->getCoords().isMatrixCell())
        return !m_criteria->matcher->match(cell->getPureName());
    std::string value;
    cell->getCurrValue(value);
    // Strips trailing spaces and tabs: "ab \t" becomes "ab". When the value is all blanks, npos +
    // 1 wraps to 0 and the whole string is erased.
    value.erase(value.find_last_not_of(" \t") + 1);
    // Inverted: a value the pattern misses returns true, so its row is filtered out.
    return !m_criteria->matcher->match(value);
}

const std::string& CNOLGViewFilter::getText() const {
    return m_criteria->text;
}

std::uint8_t CNOLGViewFilter::getCompareMode() const {
    return m_criteria->compareMode;
}

const CNOLGViewCellID& CNOLGViewFilter::getCoords() const {
    return m_criteria->coords;
}

} // namespace NOL::NOLVIEWS
