// The native build's host text is UTF-8; wide text holds one code point per character.

#include "platform/hostapp/HostText.h"

#include <cstdint>
#include <cstring>

namespace Kestrel {

namespace {

// The code point starting at `at`, moving past it; nullopt for a malformed, overlong or surrogate sequence.
std::optional<char32_t> decode(std::string_view text, std::size_t& at) {
    // Bytes are read as unsigned, so tests on lead bytes hold where char is signed.
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    int length = 0;
    char32_t point = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    // The lead byte sets the length: 110xxxxx gives 2, 1110xxxx gives 3 and 11110xxx gives 4. A
    // continuation byte 10xxxxxx, or any byte from 0xF8 to 0xFF, is refused as a lead.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        point = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // A sequence cut off at the end of the text is refused before any byte past the end is read.
    if (at + length > text.size())
        return std::nullopt;
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return std::nullopt;
        // Each continuation byte adds six bits. For C3 A9, point starts at 0x03 and becomes (0x03
        // << 6) | 0x29 = 0xE9.
        point = (point << 6) | (byte(at + i) & 0x3F);
    }
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The minimum for each length refuses overlong forms: C0 80 decodes to 0, which is below 0x80.
    // Values above 0x10FFFF and surrogates are refused too.
    if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return std::nullopt;
    // at moves only on success; on failure the caller decides how far to skip.
    at += length;
    return point;
}

// encode takes a valid code point; hostTextFromWide turns invalid ones into '?' before calling it.
void encode(char32_t point, std::string& out) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

} // namespace

std::optional<std::string> utf8FromHostText(std::string_view text) {
    for (std::size_t at = 0; at < text.size();)
        if (!decode(text, at))
            return std::nullopt;
    // The whole text is validated, then returned unchanged.
    return std::string(text);
}

std::string hostTextFromUtf8(std::string_view utf8) {
    return std::string(utf8);
}

std::wstring wideFromHostText(std::string_view text) {
    std::wstring wide;
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<char32_t> point = decode(text, at);
        if (point) {
            wide += static_cast<wchar_t>(*point);
        } else {
            // Each undecodable byte becomes one '?' and is skipped alone, so "a\xFFb" gives
            // L"a?b".
            wide += L'?';
            ++at;
        }
    }
    return wide;
}

std::string hostTextFromWide(std::wstring_view wide) {
    std::string text;
    for (const wchar_t c : wide) {
        const auto point = static_cast<char32_t>(c);
        // Wide values above 0x10FFFF or in the surrogate range become '?'.
        encode(point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF) ? U'?' : point, text);
    }
    return text;
}

wchar_t* allocWideText(std::wstring_view wide) {
    // The copy is zero-terminated and allocated with new[], so it must be released through
    // freeWideText.
    auto* text = new wchar_t[wide.size() + 1];
    std::memcpy(text, wide.data(), wide.size() * sizeof(wchar_t));
    text[wide.size()] = L'\0';
    return text;
}

void freeWideText(wchar_t* text) {
    delete[] text;
}

} // namespace Kestrel
