/*
 * Converts colours to and from text. One fixed table of named colours backs both directions:
 * colorToString looks a colour up in a colour-to-name map, and colorFromString looks a name up in
 * a name-to-colour map. Each map is built from the table on its first call and kept for the rest
 * of the run, with "default" added for the default colour. Colours without a name are written and
 * read as three decimal components, "r, g, b".
 */
#include "gui/Color.h"

#include "gui/StringUtils.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <vector>

namespace lt::gui {

namespace {

// DarkBlue and DarkRed have no row. DarkBlue equals Dark Slate Blue and is written under that
// name; DarkRed is written as "139, 0, 0".
constexpr std::array<SNamedColor, 72> namedColorTable = {{
    {"Black", CColor::Black},
    {"Gray10", CColor::Gray10},
    {"Gray20", CColor::Gray20},
    {"Gray30", CColor::Gray30},
    {"Gray40", CColor::Gray40},
    {"Gray50", CColor::Gray50},
    {"Gray55", CColor::Gray55},
    {"Gray60", CColor::Gray60},
    {"Gray65", CColor::Gray65},
    {"Gray70", CColor::Gray70},
    {"Gray75", CColor::Gray75},
    {"Gray80", CColor::Gray80},
    {"Gray90", CColor::Gray90},
    {"White", CColor::White},
    {"Yellow", CColor::Yellow},
    {"Gold", CColor::Gold},
    {"Khaki", CColor::Khaki},
    {"Wheat", CColor::Wheat},
    {"Tan", CColor::Tan},
    {"Goldenrod", CColor::Goldenrod},
    {"Orange", CColor::Orange},
    {"Coral", CColor::Coral},
    {"Salmon", CColor::Salmon},
    {"Orange Red", CColor::OrangeRed},
    {"Red", CColor::Red},
    {"Indian Red", CColor::IndianRed},
    {"Firebrick", CColor::Firebrick},
    {"Brown", CColor::Brown},
    {"Sienna", CColor::Sienna},
    {"Maroon", CColor::Maroon},
    {"Medium Violet Red", CColor::MediumVioletRed},
    {"Violet Red", CColor::VioletRed},
    {"Pink", CColor::Pink},
    {"Green", CColor::Green},
    {"Spring Green", CColor::SpringGreen},
    {"Medium Spring Green", CColor::MediumSpringGreen},
    {"Green Yellow", CColor::GreenYellow},
    {"Pale Green", CColor::PaleGreen},
    {"Yellow Green", CColor::YellowGreen},
    {"Lime Green", CColor::LimeGreen},
    {"Medium Sea Green", CColor::MediumSeaGreen},
    {"Sea Green", CColor::SeaGreen},
    {"Forest Green", CColor::ForestGreen},
    {"Olive Drab", CColor::OliveDrab},
    {"Dark Olive Green", CColor::DarkOliveGreen},
    {"Dark Green", CColor::DarkGreen},
    {"Dark Slate Gray", CColor::DarkSlateGray},
    {"Cadet Blue", CColor::CadetBlue},
    {"Medium Aquamarine", CColor::MediumAquamarine},
    {"Aquamarine", CColor::Aquamarine},
    {"Turquoise", CColor::Turquoise},
    {"Cyan", CColor::Cyan},
    {"Blue", CColor::Blue},
    {"Medium Blue", CColor::MediumBlue},
    {"Medium Slate Blue", CColor::MediumSlateBlue},
    {"Cornflower Blue", CColor::CornflowerBlue},
    {"Sky Blue", CColor::SkyBlue},
    {"Light Blue", CColor::LightBlue},
    {"Light Steel Blue", CColor::LightSteelBlue},
    {"Steel Blue", CColor::SteelBlue},
    {"Dark Slate Blue", CColor::DarkSlateBlue},
    {"Navy", CColor::Navy},
    {"Midnight Blue", CColor::MidnightBlue},
    {"Dark Orchid", CColor::DarkOrchid},
    {"Medium Orchid", CColor::MediumOrchid},
    {"Orchid", CColor::Orchid},
    {"Magenta", CColor::Magenta},
    {"Violet", CColor::Violet},
    {"Plum", CColor::Plum},
    {"Thistle", CColor::Thistle},
    {"Blue Violet", CColor::BlueViolet},
    {"Slate Blue", CColor::SlateBlue},
}};

constexpr const char* defaultColorName = "default";

// A whole decimal number in the int range, after optional white space; what follows the number is ignored.
bool readComponent(const std::string& part, int& value) {
    const char* begin = part.c_str();
    char* end = nullptr;
    // strtoll reports overflow only through errno, so a stale ERANGE left from an earlier call
    // would reject a valid number.
    errno = 0;
    const long long read = std::strtoll(begin, &end, 10);
    // strtoll skips leading white space and takes a sign: " 42" gives 42 and "7x" gives 7, while
    // "x" or "" leaves end at begin and fails; values past the int range fail too.
    if (end == begin || errno == ERANGE || read < INT_MIN || read > INT_MAX)
        return false;
    value = static_cast<int>(read);
    return true;
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const SNamedColor> namedColors() {
    return namedColorTable;
}

std::string colorToString(const CColor& color) {
    // std::map orders its keys by CColor's operator<=>, red first.
    static const std::map<CColor, std::string> names = [] {
        std::map<CColor, std::string> map;
        for (const SNamedColor& entry : namedColorTable)
            map.emplace(entry.color, entry.name);
        // Every table row has components from 0 to 255, so no row can collide with (-1, -1, -1).
        map.emplace(CColor::defaultColor(), defaultColorName);
        return map;
    }();
    if (const auto found = names.find(color); found != names.end())
        return found->second;
    // Components are not clamped: (300, -5, 0) gives "300, -5, 0".
    return std::to_string(color.red()) + ", " + std::to_string(color.green()) + ", " + std::to_string(color.blue());
}

bool colorFromString(const std::string& text, CColor& color) {
    // Only leading blanks are removed, so "Red " matches no name.
    const std::string stripped = trimLeft(text, " ");
    // Any first character that is not an ASCII letter selects the numeric form, and so does empty
    // text. Example: "  10, 20,30" is trimmed, split into "10", " 20" and "30", and gives (10, 20,
    // 30); "-1, -1, -1" gives the default colour.
    if (stripped.empty() || !isAsciiLetter(stripped.front())) {
        std::vector<std::string> parts;
        int components[3] = {};
        if (split(parts, stripped, ',') != 3)
            return false;
        for (std::size_t i = 0; i < 3; ++i) {
            if (!readComponent(parts[i], components[i]))
                return false;
        }
        color = CColor(components[0], components[1], components[2]);
        return true;
    }
    static const std::map<std::string, CColor> colors = [] {
        std::map<std::string, CColor> map;
        for (const SNamedColor& entry : namedColorTable)
            map.emplace(entry.name, entry.color);
        map.emplace(defaultColorName, CColor::defaultColor());
        return map;
    }();
    // The lookup is exact, so "red" fails.
    const auto found = colors.find(stripped);
    if (found == colors.end())
        return false;
    color = found->second;
    return true;
}

} // namespace lt::gui
