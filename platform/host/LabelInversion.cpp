/*
 * Sets, clears and tests the leading "~" inversion mark on names.
 */
#include "platform/host/LabelInversion.h"

namespace SkR {
namespace {
constexpr char mark = '~';
}

bool LabelInversionUtils::IsInverted(const std::string& name) {
    return name.size() > 1 && name.front() == mark;
}

std::string LabelInversionUtils::Set(const std::string& name, bool inverted) {
    // For example "RESET" gives "~RESET", and "~" gives "~~", since a lone "~" counts as plain.
    if (inverted)
        return name.empty() || IsInverted(name) ? name : mark + name;
    return IsInverted(name) ? name.substr(1) : name;
}

} // namespace SkR
