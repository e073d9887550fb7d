/*
 * Reads the grid views' colours from the host settings into a table indexed by icon kind, plus
 * seven cell colours, and hands them out unchanged until the next load. CColorsConfigPref turns a
 * key into one stored RRGGBB entry, or the given default when it has none. fromStored and rgb swap
 * that byte order into NOLColor's 0x00BBGGRR. load walks kindColors, reads both colours of each
 * entry once and copies them into every icon kind the entry lists. The provider must be set before
 * load, which the constructor does first.
 */
#include "views/NOLGViewColorsProvider.h"

#include <cstdlib>
#include <vector>

namespace NOL::NOLVIEWS {
namespace {

const char* const colorsSection = "Sketchor/ZELOBJECTS";
const char* const colorsKeyName = "object";
const char* const storedKeyPrefix = "ZEL";

// A stored RRGGBB as 0x00BBGGRR. strtol's reading: leading blanks, a sign and "0x" pass, reading stops at the first
// character that is no hexadecimal digit, no digits give 0; only the low 24 bits count.
NOLColor fromStored(const std::string& text) {
    // Example: "80B0E0" gives 0x80B0E0, and the swap below makes 0xE0B080. The mask clears the top
    // byte that a negative or too long number would set.
    const auto value = static_cast<std::uint32_t>(std::strtol(text.c_str(), nullptr, 16)) & 0xFFFFFFu;
    return ((value & 0xFFu) << 16) | (value & 0xFF00u) | (value >> 16);
}

// A colour written as the store writes it, RRGGBB, for the defaults below.
constexpr NOLColor rgb(std::uint32_t stored) {
    // The same swap as fromStored, done at compile time: rgb(0x0060C0) is 0xC06000.
    return ((stored & 0xFFu) << 16) | (stored & 0xFF00u) | ((stored >> 16) & 0xFFu);
}

constexpr NOLColor black = rgb(0x000000);

// Where a kind's colours go: the icon kinds that take them (-1 ends the list).
struct SKindColors {
    const char* key1; // the key of the first colour
    const char* key2; // the key of the second colour
    NOLColor back;
    NOLColor text;
    // Icon kinds that take this entry's colours, ended by -1. With four slots an entry can name at
    // most three kinds. Each kind must be below numIconKinds, because load indexes the arrays with
    // it unchecked.
    int kinds[4];
};

// Icon kinds 1, 3, 7, 9 and 18 are not produced by any object, but coloured all the same.
const SKindColors kindColors[] = {
    {"None", "None", rgb(0xFFFFFF), black, {0, -1}},
    {"ZELCOMPONENT", "ZELCOMPONENT", rgb(0x80B0E0), black, {1, -1}},
    {"ZELBLOCK", "ZELBLOCK", rgb(0x0060C0), black, {2, 3, -1}},
    {"ZELFUB", "ZELFUB", rgb(0x80B0E0), black, {4, 5, 6, -1}},
    {"FracSub", "FracSub", rgb(0x80B0E0), black, {7, -1}},
    {"ZELSYMBOL", "ZELSYMBOL", rgb(0x80B0E0), black, {8, 20, 21, -1}},
    {"FracSymbol", "FracSymbol", rgb(0x80B0E0), black, {9, -1}},
    {"ZELFPGA", "ZELFPGA", rgb(0x80B0E0), black, {10, -1}},
    {"ZELPORT", "ZELPORT", rgb(0x80B0E0), black, {11, -1}},
    {"ZELNET", "ZELNET", rgb(0xE02020), black, {12, -1}},
    {"ZELNETS", "ZELNETS", rgb(0xFE5252), black, {13, -1}},
    {"ZELBUS", "ZELBUS", rgb(0xE02020), black, {14, -1}},
    {"ZELDIFFPAIR", "ZELDIFFPAIR", rgb(0xE02020), black, {15, -1}},
    {"ZELGROUP", "ZELGROUP", rgb(0xFF3232), black, {16, -1}},
    {"Attribute", "ATTRIBUTE", rgb(0xD0D000), black, {17, 18, -1}},
    {"ZELPIN", "ZELPIN", rgb(0xD0D000), black, {19, -1}},
};

} // namespace

NOLColor CColorsConfigPref::getColor(const std::string& key, std::size_t entry, NOLColor defaultColor) const {
    // Only keys starting with ZEL are looked up. A key shorter than three characters compares
    // unequal and also gets the default, as do PROPCELL and PROPCELL_ITALIC in load.
    if (key.compare(0, 3, storedKeyPrefix) != 0)
        return defaultColor;
    std::vector<std::string> values;
    // Entry 0 is the first colour and entry 1 the second. A failed lookup, or a one-value list
    // asked for entry 1, falls back to the default rather than indexing past the end.
    if (!getStringList({colorsSection, colorsKeyName, key}, values) || values.size() <= entry)
        return defaultColor;
    return fromStored(values[entry]);
}

NOLColor CColorsConfigPref::getColor1(const std::string& key, NOLColor defaultColor) const {
    return getColor(key, 0, defaultColor);
}

NOLColor CColorsConfigPref::getColor2(const std::string& key, NOLColor defaultColor) const {
    return getColor(key, 1, defaultColor);
}

class CNOLGViewColorsProvider::Impl {
public:
    // Indexed by icon kind and zeroed, so the arrays hold black until load fills them.
    NOLColor m_back[numIconKinds] = {};
    NOLColor m_text[numIconKinds] = {};
    // Not owned; load reads through it on every call, so it has to stay valid for as long as load
    // may be called.
    NOLSettings::CNOLSettingsProvider* m_provider = nullptr;
    NOLColor m_propCell = 0;
    NOLColor m_editCell = 0;
    NOLColor m_invalidCell = 0;
    NOLColor m_propCellText = 0;
    NOLColor m_propCellItalicText = 0;
    NOLColor m_editCellText = 0;
    NOLColor m_highlight = 0;
};

CNOLGViewColorsProvider::CNOLGViewColorsProvider(NOLSettings::CNOLSettingsProvider* provider) : m_impl(new Impl) {
    m_impl->m_provider = provider;
    // m_provider is set before load because load builds its CColorsConfigPref from it.
    load();
}

CNOLGViewColorsProvider::~CNOLGViewColorsProvider() {
    // Copying is deleted in the header, so each Impl has a single owner and this delete runs once
    // for it.
    delete m_impl;
}

void CNOLGViewColorsProvider::load() {
    const CColorsConfigPref pref(m_impl->m_provider);
    // The table names each of the 22 kinds exactly once, so every slot of m_back and m_text is
    // written on each load. Keys not starting with ZEL (None, FracSub, FracSymbol, Attribute,
    // ATTRIBUTE) always yield the table's defaults.
    for (const SKindColors& kind : kindColors) {
        const NOLColor back = pref.getColor1(kind.key1, kind.back);
        const NOLColor text = pref.getColor2(kind.key2, kind.text);
        for (const int* icon = kind.kinds; *icon >= 0; ++icon) {
            m_impl->m_back[*icon] = back;
            m_impl->m_text[*icon] = text;
        }
    }
    // Cell colours share keys: ZELEDITCELL and PROPCELL give their first entry as background and
    // their second as text.
    m_impl->m_editCell = pref.getColor1("ZELEDITCELL", rgb(0x339966));
    m_impl->m_editCellText = pref.getColor2("ZELEDITCELL", black);
    m_impl->m_highlight = pref.getColor1("ZELHIGHLIGHT_LAYER", rgb(0xFF00FF));
    m_impl->m_invalidCell = pref.getColor1("ZELINVALIDCELL", rgb(0x969696));
    m_impl->m_propCell = pref.getColor1("PROPCELL", rgb(0xDDDDDD));
    m_impl->m_propCellText = pref.getColor2("PROPCELL", black);
    m_impl->m_propCellItalicText = pref.getColor2("PROPCELL_ITALIC", rgb(0x808080));
}

void CNOLGViewColorsProvider::setSettingsProvider(NOLSettings::CNOLSettingsProvider* provider) {
    // No reload happens here: the colours keep the old provider's values until load is called
    // again.
    m_impl->m_provider = provider;
}

NOLColor CNOLGViewColorsProvider::getBackColor(int iconKind) const {
    // Kinds outside 0 to 21 answer black instead of reading past the arrays; -1 and 22 both give
    // 0.
    return iconKind >= 0 && iconKind < numIconKinds ? m_impl->m_back[iconKind] : black;
}

NOLColor CNOLGViewColorsProvider::getTextColor(int iconKind) const {
    return iconKind >= 0 && iconKind < numIconKinds ? m_impl->m_text[iconKind] : black;
}

NOLColor CNOLGViewColorsProvider::getPropCellColor() const {
    return m_impl->m_propCell;
}

NOLColor CNOLGViewColorsProvider::getPropCellTextColor() const {
    return m_impl->m_propCellText;
}

NOLColor CNOLGViewColorsProvider::getPropCellItalicTextColor() const {
    return m_impl->m_propCellItalicText;
}

NOLColor CNOLGViewColorsProvider::getEditCellColor() const {
    return m_impl->m_editCell;
}

NOLColor CNOLGViewColorsProvider::getEditCellTextColor() const {
    return m_impl->m_editCellText;
}

NOLColor CNOLGViewColorsProvider::getInvalidCellColor() const {
    return m_impl->m_invalidCell;
}

NOLColor CNOLGViewColorsProvider::getHighlightColor() const {
    return m_impl->m_highlight;
}

} // namespace NOL::NOLVIEWS
