/*
 * Prints an Index's 64-bit form as upper-case hexadecimal with a "0x" prefix.
 */
#include "platform/quarry/QuarryValues.h"

#include <cstdio>

namespace Quarry {

std::string Index::ToString() const {
    // At most 2 + 16 digits + terminator, so 24 bytes always fit; e.g. Index(1, 0x05000002) gives
    // "0x500000200000001".
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(GetValue()));
    return buf;
}

} // namespace Quarry
