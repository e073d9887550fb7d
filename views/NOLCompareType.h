#pragma once

#include "interpreter/NOLInterpreter.h"
#include "interpreter/NOLInterpreterContexts.h"

#include <locale>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace NOL::NOLVIEWS {

// The comparator interface of every sorter of the views: compare(a, b) is true when a goes before b. The reverse
// flag is set by the sorter's user before sorting; each sorter decides what it reverses.
template <class T>
class CCompareType {
public:
    CCompareType() = default;
    CCompareType(const CCompareType&) = default;
    CCompareType& operator=(const CCompareType&) = default;
    virtual ~CCompareType() = default;

    virtual bool compare(const T& a, const T& b) const = 0;

    bool m_reverse = false;
};

// The character upper-cased with the locale's character classes. Bytes outside ASCII are left as they are: the
// C runtime of one of our platforms reads its tables out of bounds for negative characters.
char toUpperInLocale(char c, const std::locale& locale);

// The order of two characters: as signed 8-bit values, so a byte of 128 or above goes before every ASCII
// character; with ignore case, the upper-case forms under the locale are compared instead.
class CCharLess {
public:
    explicit CCharLess(bool ignoreCase, const std::locale& locale = std::locale());

    bool operator()(char a, char b) const { return key(a) < key(b); }
    void setIgnoreCase(bool ignoreCase) { m_ignoreCase = ignoreCase; }
    // The value a character is ordered by. Inline: the sorts call it for every character they compare.
    signed char key(char c) const { return static_cast<signed char>(m_ignoreCase ? toUpperInLocale(c, m_locale) : c); }
    // Lexicographic over this order: the first differing position decides, a proper prefix goes first.
    bool less(std::string_view a, std::string_view b) const;

private:
    std::locale m_locale;
    bool m_ignoreCase;
};

// Splits the trailing decimal digits off a name: prefix = the name without them, number = their value, true. A
// name without trailing digits gives false, the whole name as prefix and 0. A value too large for an int gives the
// largest int; the natural compare itself reads the digits as text and never overflows.
bool splitTrailingNumber(const std::string& name, int& number, std::string& prefix);

// The natural name compare, shared by every string sorter: D2 before D10, D[2] before D[10].
//
// A name is read as a sequence of characters in which one run of digits counts as a single number: its trailing
// digits, or for an indexed name NAME[n] (as the name interpreter reads it) the digits of n. Numbers compare by
// value (D007 and D7 are equivalent, however long the run), characters by CCharLess, and a number sorts where a
// digit would, above the characters below '0' and below '0' and everything above it (so D2 goes before D[10] and
// D2x, and the numbered names of one base stay together). Sequences compare lexicographically, so the order is a
// strict weak order, which the standard sorts need: comparing whole names whenever the bases differ, as a simpler
// rule would, lets D9 < D10 < D5x < D9 go round in a circle.
class CNOLNaturalCompare {
public:
    explicit CNOLNaturalCompare(bool ignoreCase);
    CNOLNaturalCompare(const CNOLNaturalCompare&) = delete;
    CNOLNaturalCompare& operator=(const CNOLNaturalCompare&) = delete;

    // a before b; with reverse, b before a. Equivalent names answer false both ways.
    bool less(const std::string& a, const std::string& b, bool reverse) const;
    const CCharLess& getCharLess() const { return m_charLess; }
    void setIgnoreCase(bool ignoreCase) { m_charLess.setIgnoreCase(ignoreCase); }

private:
    // Where the number of the name starts and ends (npos, npos when it has none).
    void findNumber(const std::string& name, std::size_t& begin, std::size_t& end) const;
    // -1, 0 or 1 for a before, equivalent to, after b.
    int order(const std::string& a, const std::string& b) const;

    CCharLess m_charLess;
    // Parsing leaves its results in the context, so they are scratch state of a const compare.
    mutable NOLINTERPRETER::CNOLInterpreterContextGetNumberFromBrackets m_context;
    mutable NOLINTERPRETER::CNOLInterpreter m_interpreter;
    // The numbers of the names that took a parse: a sort meets each name about 2 log n times. Bounded; emptied
    // when full.
    mutable std::unordered_map<std::string, std::pair<std::size_t, std::size_t>> m_parsedNumbers;
};

// The base of the string sorters of the views and the grid: the natural name compare over names taken from the
// compared values by the derived sorter. Not copyable (it holds a name interpreter); standard algorithms take it
// through a small function object that refers to it. One sorter serves one thread at a time: the compare parses
// with its own interpreter.
template <class T>
class CSortTypeByString : public CCompareType<T> {
public:
    explicit CSortTypeByString(bool ignoreCase) : m_natural(ignoreCase) {}
    CSortTypeByString(const CSortTypeByString&) = delete;
    CSortTypeByString& operator=(const CSortTypeByString&) = delete;

    // a before b in the natural order, reversed when the reverse flag is set.
    bool compareStrings(const std::string& a, const std::string& b) const {
        return m_natural.less(a, b, this->m_reverse);
    }

protected:
    void setNaturalIgnoreCase(bool ignoreCase) { m_natural.setIgnoreCase(ignoreCase); }

private:
    CNOLNaturalCompare m_natural;
};

// Lets a standard algorithm call a comparer it does not own.
template <class T>
class CCompareTypeRef {
public:
    explicit CCompareTypeRef(const CCompareType<T>* comparer) : m_comparer(comparer) {}
    bool operator()(const T& a, const T& b) const { return m_comparer->compare(a, b); }

private:
    const CCompareType<T>* m_comparer;
};

} // namespace NOL::NOLVIEWS
