#pragma once

#include <string>

#include "search/search_listener.h"

namespace jdrank::cli {

// The --json document of a finished search, one line.
std::string JsonReport(const SearchResult& result);

}  // namespace jdrank::cli
