#pragma once

#include <string>

#include "cli_options.h"
#include "search/search_listener.h"

namespace jdrank::cli {

// The --json document of a finished search, one line.
std::string JsonReport(const CliOptions& options, const SearchResult& result);

}  // namespace jdrank::cli
