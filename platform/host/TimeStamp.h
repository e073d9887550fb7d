#pragma once

// Time stamps that name savepoints: "2024-05-17T09:41:07.123456Z" in UTC, the same without "Z" in local time.
// They hold no blank, comma, "=", "$" or bracket, so a savepoint name keeps them as one field, and they sort in
// time order as text (UTC ones always, local ones outside clock changes). Stamps handed out by one process strictly
// increase: two calls within the same microsecond (or across a clock step back) still give two different stamps.

#include "platform/host/HostExport.h"

#include <chrono>
#include <string>

namespace SkR::Utils::time_stamp {

inline constexpr int localZone = 0;
inline constexpr int utcZone = 1;

// The stamp of now; zone localZone gives local time, any other value UTC. Empty only when the C library cannot
// give the local time of the moment.
NOL_HOST_API std::string current(int zone);

// The stamp of a moment (microseconds are kept, finer parts dropped). For tests and for reading stamps back.
NOL_HOST_API std::string format(std::chrono::system_clock::time_point moment, int zone);

} // namespace SkR::Utils::time_stamp
