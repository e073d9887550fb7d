#pragma once

#include "app/NOLSettingsProvider.h"

#include <cstdint>
#include <string>

namespace NOL::NOLVIEWS {

// A colour as the views hold it: 0x00BBGGRR, red in the low byte.
using NOLColor = std::uint32_t;

// The object colours in the host's settings: section "Sketchor/ZELOBJECTS", asked for under the object kind's key
// (key name "object", the kind's key as alternative name), a list whose first entry is the first colour and whose
// second is the second, each as six hexadecimal digits RRGGBB. Only keys beginning with "ZEL" are stored there;
// any other key always answers its default.
class CColorsConfigPref : public NOLSettings::CNOLPrefBase {
public:
    explicit CColorsConfigPref(NOLSettings::CNOLSettingsProvider* provider) : CNOLPrefBase(provider) {}

    // The stored colour, or the default when the key is not looked up or holds no such entry. A text that is no
    // hexadecimal number reads as black.
    NOLColor getColor1(const std::string& key, NOLColor defaultColor) const;
    NOLColor getColor2(const std::string& key, NOLColor defaultColor) const;

private:
    NOLColor getColor(const std::string& key, std::size_t entry, NOLColor defaultColor) const;
};

// The colours of the grid views: a background and a text colour for each icon kind of a head, and the colours of
// property cells, the edit cell, invalid cells and the highlight layer. Read at construction and by load; between
// loads they do not change. The settings provider is not owned and may be null (every colour is its default).
class CNOLGViewColorsProvider {
public:
    static constexpr int numIconKinds = 22;

    explicit CNOLGViewColorsProvider(NOLSettings::CNOLSettingsProvider* provider);
    ~CNOLGViewColorsProvider();
    CNOLGViewColorsProvider(const CNOLGViewColorsProvider&) = delete;
    CNOLGViewColorsProvider& operator=(const CNOLGViewColorsProvider&) = delete;

    void load();
    // Takes another provider without reading it.
    void setSettingsProvider(NOLSettings::CNOLSettingsProvider* provider);

    // Of an icon kind 0 to 21; black for any other.
    NOLColor getBackColor(int iconKind) const;
    NOLColor getTextColor(int iconKind) const;
    NOLColor getPropCellColor() const;
    NOLColor getPropCellTextColor() const;
    NOLColor getPropCellItalicTextColor() const;
    NOLColor getEditCellColor() const;
    NOLColor getEditCellTextColor() const;
    NOLColor getInvalidCellColor() const;
    NOLColor getHighlightColor() const;

private:
    class Impl;
    Impl* m_impl;
};

} // namespace NOL::NOLVIEWS
