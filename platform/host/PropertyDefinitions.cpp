/*
 * Checks property values against their declared types. CPropertyDefinitions maps each property
 * name to its definition; isValidValue looks the name up and passes the value to fitsDefinition,
 * which picks the check by type.
 */
#include "platform/host/PropertyDefinitions.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace SkR {
namespace {

// At most one leading sign is skipped. A lone sign or an empty string fails because no digit
// follows: "-12" passes and "+" fails. Digits of any length pass.
bool isInteger(const std::string& value) {
    std::size_t i = value.empty() || (value[0] != '+' && value[0] != '-') ? 0 : 1;
    if (i == value.size())
        return false;
    return std::all_of(value.begin() + static_cast<std::ptrdiff_t>(i), value.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

bool isReal(const std::string& value) {
    const char* first = value.data();
    const char* last = first + value.size();
    if (first != last && *first == '+')
        ++first;
    // from_chars takes no "+" of its own; a second sign after the skipped one must still fail.
    if (first == last || *first == '+' || (*first == '-' && value[0] == '+'))
        return false;
    double number = 0;
    // from_chars also reads "inf" and "nan", which isfinite refuses; end == last refuses trailing
    // text such as "1.5x".
    const auto [end, error] = std::from_chars(first, last, number);
    return error == std::errc() && end == last && std::isfinite(number);
}

} // namespace

bool fitsDefinition(const SPropertyDefinition& definition, const std::string& value) {
    switch (definition.type) {
    case EPropertyValueType::text:
        return true;
    case EPropertyValueType::integer:
        return isInteger(value);
    case EPropertyValueType::real:
        return isReal(value);
    case EPropertyValueType::choice:
        return std::find(definition.choices.begin(), definition.choices.end(), value) != definition.choices.end();
    }
    return false;
}

// emplace keeps an existing entry, so .second is false for a duplicate name.
bool CPropertyDefinitions::define(const std::string& propertyName, const SPropertyDefinition& definition) {
    return m_definitions.emplace(propertyName, definition).second;
}

bool CPropertyDefinitions::isValidValue(const std::string& propertyName, const std::string& value) const {
    const auto it = m_definitions.find(propertyName);
    return it != m_definitions.end() && fitsDefinition(it->second, value);
}

} // namespace SkR
