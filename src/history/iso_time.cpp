/*
 * Formats Unix milliseconds as ISO 8601 local time with a ±hh:mm offset, and converts system_clock
 * times to milliseconds.
 */
#include "history/iso_time.h"

#include <cstdio>
#include <ctime>

namespace jdrank::history {

namespace {

// Local calendar time of `seconds` and its offset from UTC in seconds.
std::tm LocalTime(std::time_t seconds, long& offset) {
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
    std::tm utc{};
    gmtime_s(&utc, &seconds);
    // With the same DST flag, mktime reads both structs as local time. Their difference is then
    // the UTC offset, for example 28800 seconds for UTC+8.
    utc.tm_isdst = local.tm_isdst;
    offset = static_cast<long>(std::difftime(std::mktime(&local), std::mktime(&utc)));
#else
    localtime_r(&seconds, &local);
    offset = local.tm_gmtoff;
#endif
    return local;
}

}  // namespace

// For example, -1 ms gives -((1 + 999) / 1000), which is second -1, not second 0.
std::string IsoTime(UnixMs time) {
    // Floor division so that times before 1970 keep their second.
    const std::time_t seconds =
        static_cast<std::time_t>(time >= 0 ? time / 1000 : -((-time + 999) / 1000));
    long offset = 0;
    const std::tm local = LocalTime(seconds, offset);
    const char sign = offset < 0 ? '-' : '+';
    // An offset of -12600 seconds gives 210 minutes, written as "-03:30".
    const long minutes = (offset < 0 ? -offset : offset) / 60;
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, sign, minutes / 60, minutes % 60);
    return text;
}

UnixMs ToUnixMs(std::chrono::system_clock::time_point time) {
    // duration_cast truncates toward zero, so sub-millisecond parts are dropped.
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

}  // namespace jdrank::history
