/*
 * Byte-wise string helpers for case, trimming, replacement, splitting and names. Each returns a
 * new string and leaves its input untouched, except split, which appends to the caller's vector.
 * Case mapping goes through the C library, so bytes above 127 map according to the current C
 * locale. The exact, case-sensitive name comparisons back CStringEnum equality.
 */
#include "gui/StringUtils.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace lt {

namespace {

// The C library's case functions take an unsigned char value; a plain char above 127 would be negative.
int upper(char c) {
    return std::toupper(static_cast<unsigned char>(c));
}

std::string mapBytes(const std::string& text, int (*map)(int)) {
    std::string out = text;
    for (char& c : out)
        c = static_cast<char>(map(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

std::string toUpper(const std::string& text) {
    return mapBytes(text, [](int c) { return std::toupper(c); });
}

std::string toLower(const std::string& text) {
    return mapBytes(text, [](int c) { return std::tolower(c); });
}

// A text made only of characters from the set gives an empty string.
std::string trimLeft(const std::string& text, const std::string& chars) {
    const std::size_t first = text.find_first_not_of(chars);
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string trimRight(const std::string& text, const std::string& chars) {
    const std::size_t last = text.find_last_not_of(chars);
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// Trims both ends with the same set: trim("--a-b--", "-") gives "a-b".
std::string trim(const std::string& text, const std::string& chars) {
    return trimLeft(trimRight(text, chars), chars);
}

// Compares upper-cased bytes up to the shorter length; if those match, the shorter string is less.
// So "abc" against "ABD" gives -1 and "ab" against "AB" gives 0.
int compareNoCase(const std::string& a, const std::string& b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int ua = upper(a[i]);
        const int ub = upper(b[i]);
        if (ua != ub)
            return ua < ub ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::string replaceAll(const std::string& text, const std::string& what, const std::string& with) {
    // An empty pattern would match everywhere, so the text comes back unchanged.
    if (what.empty())
        return text;
    std::string out = text;
    if (with.find(what) != std::string::npos) {
        // Searching from the start again would find the replacement itself for ever: one pass over the text.
        for (std::size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + with.size()))
            out.replace(at, what.size(), with);
        return out;
    }
    // Each search restarts at the beginning, so matches formed by a replacement are replaced too:
    // "aabb" with "ab" replaced by "" becomes "".
    for (std::size_t at = out.find(what); at != std::string::npos; at = out.find(what))
        out.replace(at, what.size(), with);
    return out;
}

std::size_t split(std::vector<std::string>& out, const std::string& text, char separator) {
    // The length stops at the first embedded null byte, so anything after it is not split.
    const std::size_t length = std::strlen(text.c_str());
    if (length == 0)
        return out.size();
    std::size_t start = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] == separator) {
            // Adjacent separators give an empty element between them, and "a," yields "a" and then
            // "".
            out.emplace_back(text, start, i - start);
            start = i + 1;
        }
    }
    out.emplace_back(text, start, length - start);
    // Returns the vector's total size, including elements it held before the call.
    return out.size();
}

std::string fileSuffix(const std::string& fileName) {
    // Takes the text after the last dot, so "archive.tar.gz" gives "gz" and a name without a dot
    // gives "".
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
}

bool namesEqual(const std::string& a, const std::string& b) {
    return a == b;
}

bool namesDiffer(const std::string& a, const std::string& b) {
    return !namesEqual(a, b);
}

bool nameLess(const std::string& a, const std::string& b) {
    return a < b;
}

} // namespace lt
