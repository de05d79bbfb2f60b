/*
 * Builds one chart point per run summary, copying ranks only from complete runs. It then splits
 * the rank chosen by a member pointer into unbroken lines for drawing.
 */
#include "history/chart_points.h"

namespace jdrank::history {

std::vector<ChartPoint> ChartPoints(const std::vector<RunSummary>& runs) {
    std::vector<ChartPoint> points;
    points.reserve(runs.size());
    for (const RunSummary& run : runs) {
        ChartPoint point{.time = run.startedAt, .complete = run.complete};
        // An incomplete run keeps empty ranks, so it shows as a gap rather than a drop to zero.
        if (run.complete) {
            point.bestRank = run.bestRank;
            point.bestOrganicRank = run.bestOrganicRank;
            point.listed = run.bestRank.has_value();
        }
        points.push_back(point);
    }
    return points;
}

std::vector<ChartSegment> ChartSegments(const std::vector<ChartPoint>& points,
                                        std::optional<int> ChartPoint::*rank) {
    std::vector<ChartSegment> segments;
    bool open = false;
    for (const ChartPoint& point : points) {
        const std::optional<int>& value = point.*rank;
        if (!value) {
            open = false;
            continue;
        }
        // The first point, or a point after a gap, starts a new segment; for example, ranks 3,
        // none, 4, 5 give [3] and [4, 5].
        if (!open)
            segments.emplace_back();
        open = true;
        segments.back().push_back({point.time, *value});
    }
    return segments;
}

}  // namespace jdrank::history
