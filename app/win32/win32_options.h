#pragma once

#include <optional>
#include <string>
#include <vector>

namespace jdrank {

// The command line of the window program: --demo, --search-host HOST, --item-host HOST,
// --db FILE (the history file; demo searches are recorded only when it is given).
struct WindowOptions {
    bool demo = false;
    std::optional<std::string> db;
    std::optional<std::string> searchHost;
    std::optional<std::string> itemHost;
};

// The options in `arguments` (after the program's name, UTF-8); nullopt, with `error` set (in
// Chinese), for anything else.
std::optional<WindowOptions> ParseWindowOptions(const std::vector<std::string>& arguments,
                                                std::string& error);

inline constexpr char kWindowUsage[] =
    "用法：jdrank [--demo] [--search-host 主机] [--item-host 主机] [--db 文件]";

}  // namespace jdrank
