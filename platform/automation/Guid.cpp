/*
 * Converts GUIDs between their 36- or 38-character text form and the four fields, and hashes them.
 * parse checks the length, the braces and the hyphen positions before reading any digit, and that
 * check is what keeps readHex's indexes inside the text. guidOf wraps parse for identifiers
 * written in the source and ends the program on bad text.
 */
#include "platform/automation/Guid.h"

#include <cstdio>
#include <cstdlib>

namespace Automation {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads `digits` hexadecimal digits at `pos`; false on anything else.
bool readHex(std::string_view text, std::size_t pos, std::size_t digits, std::uint64_t& out) {
    // Digits accumulate most significant first, so "1A" gives 0x1A; the caller must ensure that
    // pos + digits lies within the text.
    out = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const int digit = hexDigit(text[pos + i]);
        if (digit < 0)
            return false;
        out = out << 4 | static_cast<std::uint64_t>(digit);
    }
    return true;
}

} // namespace

std::optional<Guid> Guid::parse(std::string_view text) {
    if (text.size() == 38) {
        if (text.front() != '{' || text.back() != '}')
            return std::nullopt;
        text = text.substr(1, 36);
    }
    // Hyphens at 8, 13, 18 and 23 split the text into groups of 8, 4, 4, 4 and 12 digits.
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        return std::nullopt;
    Guid guid;
    std::uint64_t value = 0;
    if (!readHex(text, 0, 8, value))
        return std::nullopt;
    guid.data1 = static_cast<std::uint32_t>(value);
    if (!readHex(text, 9, 4, value))
        return std::nullopt;
    guid.data2 = static_cast<std::uint16_t>(value);
    if (!readHex(text, 14, 4, value))
        return std::nullopt;
    guid.data3 = static_cast<std::uint16_t>(value);
    // The last two groups are the eight bytes of data4, in text order.
    static constexpr std::size_t bytePositions[8] = {19, 21, 24, 26, 28, 30, 32, 34};
    // The pairs at 19 and 21 come from the fourth group and the rest from the fifth, past the
    // hyphen at 23; a fourth group of "89AB" gives data4[0] = 0x89 and data4[1] = 0xAB.
    for (std::size_t i = 0; i < 8; ++i) {
        if (!readHex(text, bytePositions[i], 2, value))
            return std::nullopt;
        guid.data4[i] = static_cast<std::uint8_t>(value);
    }
    return guid;
}

std::string Guid::toString() const {
    char text[39];
    // The 38 characters plus the terminator fill the buffer exactly.
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", data1, data2, data3,
                  data4[0], data4[1], data4[2], data4[3], data4[4], data4[5], data4[6], data4[7]);
    return text;
}

Guid guidOf(std::string_view text) {
    const std::optional<Guid> guid = Guid::parse(text);
    if (!guid) {
        std::fprintf(stderr, "malformed identifier in the program: %.*s\n", static_cast<int>(text.size()), text.data());
        std::abort();
    }
    return *guid;
}

std::size_t GuidHash::operator()(const Guid& guid) const noexcept {
    // FNV-1a over the sixteen bytes.
    std::uint64_t hash = 14695981039346656037ull;
    // Each field is fed by value, low byte first, so data1 = 0x12345678 mixes 0x78, 0x56, 0x34,
    // 0x12, and the hash does not depend on the machine's byte order.
    const auto mix = [&hash](std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            hash ^= (value >> (8 * i)) & 0xFF;
            hash *= 1099511628211ull;
        }
    };
    mix(guid.data1, 4);
    mix(guid.data2, 2);
    mix(guid.data3, 2);
    for (const std::uint8_t byte : guid.data4)
        mix(byte, 1);
    return static_cast<std::size_t>(hash);
}

} // namespace Automation
