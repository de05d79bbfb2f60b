#include "history/chart_points.h"

#include <gtest/gtest.h>

namespace jdrank::history {
namespace {

TEST(ChartPointsTest, IncompleteRunsAreGapsNotZeros) {
    const std::vector<RunSummary> runs = {
        {.startedAt = 1, .complete = true, .bestRank = 7, .bestOrganicRank = 5, .hits = 2},
        {.startedAt = 2, .complete = false, .bestRank = 3, .bestOrganicRank = 3, .hits = 1},
        {.startedAt = 3, .complete = true},
        {.startedAt = 4, .complete = true, .bestRank = 1, .hits = 1},  // an ad only
    };
    const std::vector<ChartPoint> expected = {
        {.time = 1, .bestRank = 7, .bestOrganicRank = 5, .complete = true, .listed = true},
        {.time = 2, .complete = false},
        {.time = 3, .complete = true, .listed = false},
        {.time = 4, .bestRank = 1, .complete = true, .listed = true},
    };
    EXPECT_EQ(ChartPoints(runs), expected);
}

}  // namespace
}  // namespace jdrank::history
