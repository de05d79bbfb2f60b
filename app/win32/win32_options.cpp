/*
 * Parses the Win32 window program's arguments by hand. --demo is a flag, and --db, --search-host
 * and --item-host each take the next argument as their value. Parsing stops with a Chinese error
 * at the first unknown argument, or at a valued option that is last or followed by an empty
 * string.
 */
#include "win32_options.h"

namespace jdrank {

std::optional<WindowOptions> ParseWindowOptions(const std::vector<std::string>& arguments,
                                                std::string& error) {
    WindowOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Stays null for anything but the three valued options, and that is the test for an
        // unknown argument.
        std::optional<std::string>* value = nullptr;
        if (argument == "--demo") {
            options.demo = true;
            continue;
        }
        if (argument == "--db")
            value = &options.db;
        else if (argument == "--search-host")
            value = &options.searchHost;
        else if (argument == "--item-host")
            value = &options.itemHost;
        if (!value) {
            error = "未知的参数：" + argument;
            return std::nullopt;
        }
        if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
            error = argument + " 需要一个值";
            return std::nullopt;
        }
        *value = arguments[++i];
    }
    return options;
}

}  // namespace jdrank
