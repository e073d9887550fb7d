// The narrow and wide forms of the native build: a fixed Windows-1252 table, the ANSI code page the Windows build
// has by default, so both builds turn the same text into the same bytes.
#include "gui/StringUtils.h"

#include <array>

namespace lt {

namespace {

// Bytes 0x80 to 0x9F. The five bytes 1252 leaves unassigned stand for the control characters of the same number,
// as the system's table has them.
constexpr std::array<wchar_t, 32> highControlRow = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

wchar_t wideOf(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? highControlRow[byte - 0x80] : static_cast<wchar_t>(byte);
}

char narrowOf(wchar_t c) {
    if ((c >= 0 && c < 0x80) || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < highControlRow.size(); ++i) {
        if (highControlRow[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

std::string toNarrow(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text)
        out += narrowOf(c);
    return out;
}

std::wstring toWide(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    for (char c : text)
        out += wideOf(static_cast<unsigned char>(c));
    return out;
}

} // namespace lt
