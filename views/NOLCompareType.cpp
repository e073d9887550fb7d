/*
 * Implements the natural name order used by the string sorters: a case-aware character order, the
 * splitting of a trailing number, and a compare that reads one run of digits in each name as a
 * number. CNOLNaturalCompare::order finds that run with findNumber, from the trailing digits or
 * else from the interpreter's parse of an indexed name, and walks both names in step. less turns
 * the three-way result into a predicate, swapping the arguments for reverse. Parse results are
 * kept in a bounded mutable map, so one compare instance serves one thread at a time.
 */
#include "views/NOLCompareType.h"

#include <climits>

namespace NOL::NOLVIEWS {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Start of the run of digits that ends the name; name.size() when there is none.
std::size_t trailingDigits(std::string_view name) {
    std::size_t begin = name.size();
    // Steps back over digits: "A12" gives 1, "12" gives 0, and "A" gives 1, its size.
    while (begin > 0 && isDigit(name[begin - 1]))
        --begin;
    return begin;
}

// Two runs of digits by value: leading zeros dropped, then the longer run is the larger, then digit by digit.
int compareDigits(std::string_view a, std::string_view b) {
    // find_first_not_of gives npos for a run of zeros only, so the min removes the whole run;
    // "000" then compares as the empty run, equal to "0".
    a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
    b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
    // Once leading zeros are gone, a longer run is a larger value, so "10" beats "9" before any
    // digit is read, and runs of any length compare without overflow.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

char toUpperInLocale(char c, const std::locale& locale) {
    if (static_cast<unsigned char>(c) >= 0x80)
        return c;
    return std::use_facet<std::ctype<char>>(locale).toupper(c);
}

CCharLess::CCharLess(bool ignoreCase, const std::locale& locale) : m_locale(locale), m_ignoreCase(ignoreCase) {}

bool CCharLess::less(std::string_view a, std::string_view b) const {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if ((*this)(a[i], b[i]))
            return true;
        if ((*this)(b[i], a[i]))
            return false;
    }
    // When the strings are equal over the shorter length, the shorter one goes first, and equal
    // strings give false.
    return a.size() < b.size();
}

bool splitTrailingNumber(const std::string& name, int& number, std::string& prefix) {
    number = 0;
    const std::size_t begin = trailingDigits(name);
    prefix = name.substr(0, begin);
    if (begin == name.size())
        return false;
    long long value = 0;
    for (std::size_t i = begin; i < name.size(); ++i) {
        value = value * 10 + (name[i] - '0');
        // value is at most INT_MAX before each step, so value * 10 + 9 always fits in long long.
        // "Net42" gives 42, and a run of twelve nines stops at INT_MAX.
        if (value > INT_MAX) {
            value = INT_MAX;
            break;
        }
    }
    number = static_cast<int>(value);
    return true;
}

CNOLNaturalCompare::CNOLNaturalCompare(bool ignoreCase) : m_charLess(ignoreCase) {
    // The interpreter leaves its parse results in m_context, so the context must be attached
    // before findNumber parses for the first time.
    m_interpreter.setContext(&m_context);
}

void CNOLNaturalCompare::findNumber(const std::string& name, std::size_t& begin, std::size_t& end) const {
    begin = trailingDigits(name);
    end = name.size();
    // Trailing digits are used without a parse and are never cached, so only names ending in
    // something else reach the map.
    if (begin < end)
        return;
    const auto known = m_parsedNumbers.find(name);
    if (known != m_parsedNumbers.end()) {
        begin = known->second.first;
        end = known->second.second;
        return;
    }
    // A failed parse is cached as npos, npos too, so a name that is not indexed is parsed once per
    // fill of the map.
    begin = end = std::string::npos;
    // NAME[n]: the number is the last run of digits, the one inside the closing bracket.
    const std::size_t last = m_interpreter.parse(name) ? name.find_last_of("0123456789") : std::string::npos;
    if (last != std::string::npos) {
        end = last + 1;
        begin = trailingDigits(std::string_view(name).substr(0, end));
    }
    constexpr std::size_t maxParsedNumbers = 1 << 14;
    // The whole map is cleared at 16384 entries, which bounds memory; later compares parse those
    // names again.
    if (m_parsedNumbers.size() >= maxParsedNumbers)
        m_parsedNumbers.clear();
    m_parsedNumbers.emplace(name, std::make_pair(begin, end));
}

int CNOLNaturalCompare::order(const std::string& a, const std::string& b) const {
    std::size_t aNumber, aNumberEnd, bNumber, bNumberEnd;
    findNumber(a, aNumber, aNumberEnd);
    findNumber(b, bNumber, bNumberEnd);
    // A number stands where a digit would, below every character from '0' up.
    const auto numberBefore = [this](char c) { return m_charLess.key(c) >= '0'; };
    std::size_t i = 0, j = 0;
    // For "D2" and "D10": 'D' equals 'D', both names reach their numbers at 1, and
    // compareDigits("2", "10") gives -1.
    while (i < a.size() && j < b.size()) {
        const bool aIsNumber = i == aNumber, bIsNumber = j == bNumber;
        if (aIsNumber && bIsNumber) {
            const int c = compareDigits(std::string_view(a).substr(i, aNumberEnd - i),
                                        std::string_view(b).substr(j, bNumberEnd - j));
            if (c != 0)
                return c;
            i = aNumberEnd;
            j = bNumberEnd;
            continue;
        }
        // Only one side is at its number, so it counts as a digit against the other character:
        // "D2" goes before "D2x" because '2' >= '0'.
        if (aIsNumber)
            return numberBefore(b[j]) ? -1 : 1;
        if (bIsNumber)
            return numberBefore(a[i]) ? 1 : -1;
        if (m_charLess(a[i], b[j]))
            return -1;
        if (m_charLess(b[j], a[i]))
            return 1;
        ++i;
        ++j;
    }
    // The names are equal up to the end of the shorter, so the longer one goes after; "D007" and
    // "D7" end together and give 0.
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

bool CNOLNaturalCompare::less(const std::string& a, const std::string& b, bool reverse) const {
    // Swapping the arguments, rather than negating the result, keeps equivalent names false in
    // both directions.
    return reverse ? order(b, a) < 0 : order(a, b) < 0;
}

} // namespace NOL::NOLVIEWS
