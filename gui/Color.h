#pragma once

#include "gui/GuiExport.h"
#include <cstdint>
#include <span>
#include <string>

namespace lt::gui {

// A colour as three integer components, red, green and blue, with no alpha. Nothing clamps the components; the
// value (-1, -1, -1) is the default colour, a colour not chosen, whose packed form has all 32 bits set (the native
// system's invalid colour).
class CColor {
public:
    // Black.
    constexpr CColor() = default;
    constexpr CColor(int red, int green, int blue) : m_red(red), m_green(green), m_blue(blue) {}
    // From a native colour reference 0x00BBGGRR; the top byte is ignored.
    constexpr explicit CColor(std::uint32_t packed)
        : m_red(static_cast<int>(packed & 0xFF)), m_green(static_cast<int>((packed >> 8) & 0xFF)),
          m_blue(static_cast<int>((packed >> 16) & 0xFF)) {}

    constexpr int red() const { return m_red; }
    constexpr int green() const { return m_green; }
    constexpr int blue() const { return m_blue; }
    // blue << 16 | green << 8 | red without masking: for components 0 to 255 the native 0x00BBGGRR form;
    // components out of that range spill into the neighbouring bytes.
    constexpr std::uint32_t rgb() const {
        return static_cast<std::uint32_t>(m_blue) << 16 | static_cast<std::uint32_t>(m_green) << 8 |
               static_cast<std::uint32_t>(m_red);
    }

    static constexpr CColor defaultColor() { return {-1, -1, -1}; }

    friend constexpr bool operator==(const CColor&, const CColor&) = default;
    // By red, then green, then blue.
    friend constexpr auto operator<=>(const CColor&, const CColor&) = default;

    // One constant per named colour (the name without its blanks), and two more.
    static const CColor Black;
    static const CColor Gray10;
    static const CColor Gray20;
    static const CColor Gray30;
    static const CColor Gray40;
    static const CColor Gray50;
    static const CColor Gray55;
    static const CColor Gray60;
    static const CColor Gray65;
    static const CColor Gray70;
    static const CColor Gray75;
    static const CColor Gray80;
    static const CColor Gray90;
    static const CColor White;
    static const CColor Yellow;
    static const CColor Gold;
    static const CColor Khaki;
    static const CColor Wheat;
    static const CColor Tan;
    static const CColor Goldenrod;
    static const CColor Orange;
    static const CColor Coral;
    static const CColor Salmon;
    static const CColor OrangeRed;
    static const CColor Red;
    static const CColor IndianRed;
    static const CColor Firebrick;
    static const CColor Brown;
    static const CColor Sienna;
    static const CColor Maroon;
    static const CColor MediumVioletRed;
    static const CColor VioletRed;
    static const CColor Pink;
    static const CColor Green;
    static const CColor SpringGreen;
    static const CColor MediumSpringGreen;
    static const CColor GreenYellow;
    static const CColor PaleGreen;
    static const CColor YellowGreen;
    static const CColor LimeGreen;
    static const CColor MediumSeaGreen;
    static const CColor SeaGreen;
    static const CColor ForestGreen;
    static const CColor OliveDrab;
    static const CColor DarkOliveGreen;
    static const CColor DarkGreen;
    static const CColor DarkSlateGray;
    static const CColor CadetBlue;
    static const CColor MediumAquamarine;
    static const CColor Aquamarine;
    static const CColor Turquoise;
    static const CColor Cyan;
    static const CColor Blue;
    static const CColor MediumBlue;
    static const CColor MediumSlateBlue;
    static const CColor CornflowerBlue;
    static const CColor SkyBlue;
    static const CColor LightBlue;
    static const CColor LightSteelBlue;
    static const CColor SteelBlue;
    static const CColor DarkSlateBlue;
    static const CColor Navy;
    static const CColor MidnightBlue;
    static const CColor DarkOrchid;
    static const CColor MediumOrchid;
    static const CColor Orchid;
    static const CColor Magenta;
    static const CColor Violet;
    static const CColor Plum;
    static const CColor Thistle;
    static const CColor BlueViolet;
    static const CColor SlateBlue;
    static const CColor DarkBlue; // the colour of Dark Slate Blue
    static const CColor DarkRed;

private:
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
};

inline constexpr CColor CColor::Black{0, 0, 0};
inline constexpr CColor CColor::Gray10{20, 20, 20};
inline constexpr CColor CColor::Gray20{40, 40, 40};
inline constexpr CColor CColor::Gray30{60, 60, 60};
inline constexpr CColor CColor::Gray40{80, 80, 80};
inline constexpr CColor CColor::Gray50{100, 100, 100};
inline constexpr CColor CColor::Gray55{120, 120, 120};
inline constexpr CColor CColor::Gray60{140, 140, 140};
inline constexpr CColor CColor::Gray65{160, 160, 160};
inline constexpr CColor CColor::Gray70{180, 180, 180};
inline constexpr CColor CColor::Gray75{200, 200, 200};
inline constexpr CColor CColor::Gray80{220, 220, 220};
inline constexpr CColor CColor::Gray90{240, 240, 240};
inline constexpr CColor CColor::White{255, 255, 255};
inline constexpr CColor CColor::Yellow{255, 255, 0};
inline constexpr CColor CColor::Gold{255, 215, 0};
inline constexpr CColor CColor::Khaki{240, 230, 140};
inline constexpr CColor CColor::Wheat{245, 222, 179};
inline constexpr CColor CColor::Tan{210, 180, 140};
inline constexpr CColor CColor::Goldenrod{218, 165, 32};
inline constexpr CColor CColor::Orange{255, 165, 0};
inline constexpr CColor CColor::Coral{255, 127, 80};
inline constexpr CColor CColor::Salmon{250, 128, 114};
inline constexpr CColor CColor::OrangeRed{255, 69, 0};
inline constexpr CColor CColor::Red{255, 0, 0};
inline constexpr CColor CColor::IndianRed{205, 92, 92};
inline constexpr CColor CColor::Firebrick{178, 34, 34};
inline constexpr CColor CColor::Brown{165, 42, 42};
inline constexpr CColor CColor::Sienna{160, 82, 45};
inline constexpr CColor CColor::Maroon{176, 48, 96};
inline constexpr CColor CColor::MediumVioletRed{199, 21, 133};
inline constexpr CColor CColor::VioletRed{208, 32, 144};
inline constexpr CColor CColor::Pink{255, 192, 203};
inline constexpr CColor CColor::Green{0, 255, 0};
inline constexpr CColor CColor::SpringGreen{0, 255, 127};
inline constexpr CColor CColor::MediumSpringGreen{0, 250, 154};
inline constexpr CColor CColor::GreenYellow{173, 255, 47};
inline constexpr CColor CColor::PaleGreen{152, 251, 152};
inline constexpr CColor CColor::YellowGreen{154, 205, 50};
inline constexpr CColor CColor::LimeGreen{50, 205, 50};
inline constexpr CColor CColor::MediumSeaGreen{60, 179, 113};
inline constexpr CColor CColor::SeaGreen{46, 139, 87};
inline constexpr CColor CColor::ForestGreen{34, 139, 34};
inline constexpr CColor CColor::OliveDrab{107, 142, 35};
inline constexpr CColor CColor::DarkOliveGreen{85, 107, 47};
inline constexpr CColor CColor::DarkGreen{0, 100, 0};
inline constexpr CColor CColor::DarkSlateGray{47, 79, 79};
inline constexpr CColor CColor::CadetBlue{95, 158, 160};
inline constexpr CColor CColor::MediumAquamarine{102, 205, 170};
inline constexpr CColor CColor::Aquamarine{127, 255, 212};
inline constexpr CColor CColor::Turquoise{64, 224, 208};
inline constexpr CColor CColor::Cyan{0, 255, 255};
inline constexpr CColor CColor::Blue{0, 0, 255};
inline constexpr CColor CColor::MediumBlue{0, 0, 205};
inline constexpr CColor CColor::MediumSlateBlue{123, 104, 238};
inline constexpr CColor CColor::CornflowerBlue{100, 149, 237};
inline constexpr CColor CColor::SkyBlue{135, 206, 235};
inline constexpr CColor CColor::LightBlue{173, 216, 230};
inline constexpr CColor CColor::LightSteelBlue{176, 196, 222};
inline constexpr CColor CColor::SteelBlue{70, 130, 180};
inline constexpr CColor CColor::DarkSlateBlue{72, 61, 139};
inline constexpr CColor CColor::Navy{0, 0, 128};
inline constexpr CColor CColor::MidnightBlue{25, 25, 112};
inline constexpr CColor CColor::DarkOrchid{153, 50, 204};
inline constexpr CColor CColor::MediumOrchid{186, 85, 211};
inline constexpr CColor CColor::Orchid{218, 112, 214};
inline constexpr CColor CColor::Magenta{255, 0, 255};
inline constexpr CColor CColor::Violet{238, 130, 238};
inline constexpr CColor CColor::Plum{221, 160, 221};
inline constexpr CColor CColor::Thistle{216, 191, 216};
inline constexpr CColor CColor::BlueViolet{138, 43, 226};
inline constexpr CColor CColor::SlateBlue{106, 90, 205};
inline constexpr CColor CColor::DarkBlue{72, 61, 139};
inline constexpr CColor CColor::DarkRed{139, 0, 0};

struct SNamedColor {
    const char* name;
    CColor color;
};

// The 72 named colours in their fixed order; no colour occurs twice.
NOL_GUI_API std::span<const SNamedColor> namedColors();

// The colour's name ("Red"; "default" for the default colour), or its components as "r, g, b" when it has none.
NOL_GUI_API std::string colorToString(const CColor& color);

// Reads a name (exact and case-sensitive, "default" included) or three comma-separated decimal integers, after
// leading blanks. Answers false and leaves the colour as it was for anything else, a number out of the int range
// included.
NOL_GUI_API bool colorFromString(const std::string& text, CColor& color);

} // namespace lt::gui
