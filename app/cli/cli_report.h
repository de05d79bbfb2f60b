#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli_options.h"

namespace jdrank::cli {

// What a finished search left in the window's state.
struct SearchOutcome {
    std::vector<std::vector<std::string>> items;  // 超级列表框1 in list order
    std::vector<std::vector<std::string>> hits;   // 超级列表框2 in list order
    std::vector<std::string> log;                 // the hit report lines, without line ends
    int pagesScanned = 0;
};

// The report lines of the log box 编辑框4, without their line ends.
std::vector<std::string> LogLines(std::string_view logText);

// The --json document, one line.
std::string JsonReport(const CliOptions& options, const SearchOutcome& outcome);

}  // namespace jdrank::cli
