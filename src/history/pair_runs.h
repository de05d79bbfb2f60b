#pragma once

#include <optional>
#include <vector>

#include "history/history_types.h"

namespace jdrank::history {

// Whether two watch pairs have the same key: keyword, shop, region, shop id and SKU.
bool SamePair(const WatchPair& a, const WatchPair& b);

// The runs of a pair: same keyword, shop, shop id and SKU; of the pair's region when it names
// one (a pair of the default region takes the runs of any region).
RunFilter PairFilter(const WatchPair& pair);
bool Matches(const RunFilter& filter, const RunSummary& run);

// The last complete run of `runs` (oldest first) before `run` and recorded in the same region
// (a run of an unknown region compares only with runs of unknown region): two regions order
// their results differently, so a run is compared only with its own region's.
std::optional<RunSummary> PreviousInRegion(const std::vector<RunSummary>& runs,
                                           const RunSummary& run);

// A watch list row from the pair's runs, oldest first: the latest run and its change against
// the previous complete run of its region.
WatchStatus StatusOf(const WatchEntry& entry, const std::vector<RunSummary>& runs);
// The same from the latest run and the previous complete one of its region, already found.
WatchStatus StatusOf(const WatchEntry& entry, std::optional<RunSummary> latest,
                     std::optional<RunSummary> previous);

// The filter of the complete runs a run is compared with: its pair's runs in its region.
RunFilter ComparedFilter(const WatchPair& pair, const RunSummary& run);

}  // namespace jdrank::history
