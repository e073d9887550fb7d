/*
 * Formats moments as stamps with microseconds, and hands out strictly increasing stamps of now.
 * UTC comes from the chrono calendar and local time from the C library. current reads the clock,
 * moves it past the last stamp it handed out under a lock, and passes it to format. format splits
 * the moment into whole seconds and a microsecond fraction before it picks the zone.
 */
#include "platform/host/TimeStamp.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace SkR::Utils::time_stamp {
namespace {

using Micro = std::chrono::microseconds;

struct SParts {
    int year, month, day, hour, minute, second;
};

// UTC by the calendar, so that every moment (also before 1970) has its stamp on both platforms.
SParts utcParts(std::chrono::sys_seconds seconds) {
    // floor, not truncation, so a moment before 1970 lands on its own day: -1 s gives day
    // 1969-12-31 and time 23:59:59.
    const auto day = std::chrono::floor<std::chrono::days>(seconds);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss time(seconds - day);
    return {static_cast<int>(date.year()),
            static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())),
            static_cast<int>(time.hours().count()),
            static_cast<int>(time.minutes().count()),
            static_cast<int>(time.seconds().count())};
}

// Local time needs the C library's zone rules; their thread-safe forms differ between the platforms.
bool localParts(std::chrono::sys_seconds seconds, SParts& out) {
    const std::time_t time = std::chrono::system_clock::to_time_t(seconds);
    std::tm parts{};
#ifdef _WIN32
    if (localtime_s(&parts, &time) != 0)
        return false;
#else
    if (!localtime_r(&time, &parts))
        return false;
#endif
    out = {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
    return true;
}

} // namespace

std::string format(std::chrono::system_clock::time_point moment, int zone) {
    const auto micros = std::chrono::floor<Micro>(moment);
    const auto seconds = std::chrono::floor<std::chrono::seconds>(micros);
    // Always 0 to 999999 because seconds is floored from micros; for example 1.5 s gives 500000.
    const long long fraction = (micros - seconds).count();
    const bool local = zone == localZone;
    SParts parts{};
    if (local) {
        if (!localParts(seconds, parts))
            return {};
    } else {
        parts = utcParts(seconds);
    }
    char text[64];
    const int length =
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%06d%s", parts.year, parts.month, parts.day,
                      parts.hour, parts.minute, parts.second, static_cast<int>(fraction), local ? "" : "Z");
    return length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string();
}

std::string current(int zone) {
    static std::mutex mutex;
    static Micro last{0};
    Micro now = std::chrono::floor<Micro>(std::chrono::system_clock::now()).time_since_epoch();
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // A clock step back, or a second call in the same microsecond, gives last plus 1 µs: last
        // 100 and now 100 give 101.
        if (now <= last)
            now = last + Micro(1);
        last = now;
    }
    return format(std::chrono::system_clock::time_point(now), zone);
}

} // namespace SkR::Utils::time_stamp
