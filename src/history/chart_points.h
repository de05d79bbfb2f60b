#pragma once

#include <optional>
#include <vector>

#include "history/history_types.h"

namespace jdrank::history {

// One run on a pair's rank chart. A rank that is not known is a gap in its line, never a zero:
// an incomplete run has no ranks; a complete run without a hit has none either but is `listed`
// false so the chart can mark it as not found.
struct ChartPoint {
    UnixMs time = 0;
    std::optional<int> bestRank{};
    std::optional<int> bestOrganicRank{};
    bool complete = false;
    bool listed = false;  // complete with a hit

    bool operator==(const ChartPoint&) const = default;
};

// The chart's points of a pair's runs, in the runs' order.
std::vector<ChartPoint> ChartPoints(const std::vector<RunSummary>& runs);

// One rank's line on the chart: the (time, rank) points of consecutive runs with that rank.
struct ChartSample {
    UnixMs time = 0;
    int rank = 0;

    bool operator==(const ChartSample&) const = default;
};
using ChartSegment = std::vector<ChartSample>;

// The lines of one rank (`rank` picks bestRank or bestOrganicRank): a point without that rank
// ends the line before it, so incomplete runs and runs without a hit are gaps.
std::vector<ChartSegment> ChartSegments(const std::vector<ChartPoint>& points,
                                        std::optional<int> ChartPoint::*rank);

}  // namespace jdrank::history
