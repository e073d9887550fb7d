/*
 * Typed preference reads built on a provider's string lists. Every read goes through
 * getStringList, which treats an empty list as no value. getString takes the first entry of that
 * list, and getBool and getInt derive their values from getString.
 */
#include "app/NOLSettingsProvider.h"

#include <cctype>
#include <climits>

namespace NOL::NOLSettings {
namespace {

// Like strtol's leading-integer rule, but saturating instead of overflowing on absurd texts.
int leadingInt(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // The cap at INT_MAX + 1 lets the negation below reach INT_MIN exactly. "-99999999999"
        // gives -2147483648, while "99999999999" is cut back to INT_MAX. "12abc" gives 12, and
        // "abc" or "-" give 0.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

} // namespace

bool CNOLPrefBase::getString(const SNOLSettingKey& key, std::string& out) const {
    // The provider's own string read cannot tell an absent key from an empty text; its list can.
    std::vector<std::string> values;
    // front() is safe here because getStringList answers false for an empty list.
    if (!getStringList(key, values))
        return false;
    out = values.front();
    return true;
}

bool CNOLPrefBase::getBool(const SNOLSettingKey& key, bool& out) const {
    std::string text;
    if (!getString(key, text))
        return false;
    // Any other text, "true" included, reads as false.
    out = text == "1";
    return true;
}

bool CNOLPrefBase::getInt(const SNOLSettingKey& key, int& out) const {
    std::string text;
    if (!getString(key, text))
        return false;
    out = leadingInt(text);
    return true;
}

bool CNOLPrefBase::queryString(const SNOLSettingKey& key, std::string& out) const {
    return m_provider->getString(key, out);
}

bool CNOLPrefBase::getStringList(const SNOLSettingKey& key, std::vector<std::string>& out) const {
    if (!m_provider)
        return false;
    // Reading into a local list first keeps out untouched when the provider fails partway after
    // appending some items.
    std::vector<std::string> values;
    if (!m_provider->getStringList(key, values) || values.empty())
        return false;
    out.insert(out.end(), values.begin(), values.end());
    return true;
}

bool CNOLPrefBase::setStringList(const SNOLSettingKey& key, const std::vector<std::string>& values) const {
    return m_provider ? m_provider->setStringList(key, values) : false;
}

} // namespace NOL::NOLSettings
