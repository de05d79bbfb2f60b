#pragma once

#include <QStringList>
#include <optional>
#include <string>

namespace jdrank {

// The command line of the window program: --demo, --search-host HOST, --item-host HOST,
// --db FILE (the history file; demo searches are recorded only when it is given).
struct GuiOptions {
    bool demo = false;
    std::optional<std::string> db;
    std::optional<std::string> searchHost;
    std::optional<std::string> itemHost;
};

// The options in `arguments` (the program's name first); nullopt, with `error` set, for
// anything else on the command line.
std::optional<GuiOptions> ParseGuiOptions(const QStringList& arguments, std::string& error);

}  // namespace jdrank
