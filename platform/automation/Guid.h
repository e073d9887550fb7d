#pragma once

// A GUID as a plain value: interface and class identifiers in tables, maps and sets, in both builds. Its fields
// have the layout of the Windows GUID, so the COM bridge converts it member by member.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Automation {

struct Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    // Reads "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hexadecimal digits in any case; the braces may be left off
    // together). Anything else, surrounding spaces included, is refused.
    static std::optional<Guid> parse(std::string_view text);
    // The braced form with upper-case digits.
    std::string toString() const;

    bool isNull() const { return *this == Guid{}; }

    friend bool operator==(const Guid&, const Guid&) = default;
    friend auto operator<=>(const Guid&, const Guid&) = default;
};

// For identifiers written in the source: refuses malformed text by stopping the program at start-up, where a
// typing slip shows at once. Outside input goes through Guid::parse.
Guid guidOf(std::string_view text);

struct GuidHash {
    std::size_t operator()(const Guid& guid) const noexcept;
};

} // namespace Automation
