#pragma once

#include "history/history_types.h"
#include "search/search_listener.h"

namespace jdrank::history {

// A finished search as a run to record: its request, times, completeness, page outcomes and
// every item row, each marked as a hit when the result's hit list holds its rank.
RunRecord RunFromResult(const SearchResult& result);

}  // namespace jdrank::history
