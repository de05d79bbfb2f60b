#pragma once

#include <chrono>
#include <string>

#include "history/history_types.h"

namespace jdrank::history {

// "2024-05-01T09:30:00+08:00": the time in the local time zone with its offset, to the second.
std::string IsoTime(UnixMs time);

UnixMs ToUnixMs(std::chrono::system_clock::time_point time);

}  // namespace jdrank::history
