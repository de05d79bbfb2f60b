#include "history/chart_points.h"

namespace jdrank::history {

std::vector<ChartPoint> ChartPoints(const std::vector<RunSummary>& runs) {
    std::vector<ChartPoint> points;
    points.reserve(runs.size());
    for (const RunSummary& run : runs) {
        ChartPoint point{.time = run.startedAt, .complete = run.complete};
        if (run.complete) {
            point.bestRank = run.bestRank;
            point.bestOrganicRank = run.bestOrganicRank;
            point.listed = run.bestRank.has_value();
        }
        points.push_back(point);
    }
    return points;
}

}  // namespace jdrank::history
