#pragma once

#include "history/history_types.h"

namespace jdrank::history {

// A run's history line: its pair, times, completeness, hit count and best ranks (the lowest rank
// among its hits, and the lowest organic rank among its hits that are not ads).
RunSummary SummaryOf(const RunRecord& run);

}  // namespace jdrank::history
