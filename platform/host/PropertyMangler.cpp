/*
 * Converts between a (name, type) pair and its stored name. Mangle writes the stored form, and
 * Unmangle reads it back, treating anything not in Mangle's exact form as a plain type-0 name.
 */
#include "platform/host/PropertyMangler.h"

#include <charconv>

namespace SkR::Utils {
namespace {

constexpr char marker = '~';

} // namespace

void CPropertyMangler::Mangle(const std::string& name, int type, std::string& stored) {
    if (type == 0 && (name.empty() || name.front() != marker)) {
        stored = name;
        return;
    }
    stored = marker + std::to_string(type) + marker + name;
}

int CPropertyMangler::Unmangle(const std::string& stored, std::string& name) {
    if (stored.size() >= 3 && stored.front() == marker) {
        const char* first = stored.data() + 1;
        const char* last = stored.data() + stored.size();
        int type = 0;
        const auto [end, error] = std::from_chars(first, last, type);
        // Only the decimal form Mangle writes counts: no "+", no leading zeros, no "-0", within int.
        const bool canonical = error == std::errc() && end != first && !(end - first > 1 && first[0] == '0') &&
                               !(first[0] == '-' && (end - first == 1 || first[1] == '0'));
        // "~5~DIFF_PAIR" gives type 5 and "DIFF_PAIR"; "~05~x" is not canonical and reads whole as
        // a type-0 name.
        if (canonical && end != last && *end == marker) {
            name.assign(end + 1, last);
            return type;
        }
    }
    name = stored;
    return 0;
}

} // namespace SkR::Utils
