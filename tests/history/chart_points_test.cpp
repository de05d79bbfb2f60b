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

TEST(ChartPointsTest, SegmentsBreakAtEveryPointWithoutTheRank) {
    const std::vector<ChartPoint> points = {
        {.time = 1, .bestRank = 7, .bestOrganicRank = 5, .complete = true, .listed = true},
        {.time = 2, .bestRank = 6, .complete = true, .listed = true},  // an ad only
        {.time = 3, .complete = false},
        {.time = 4, .complete = true, .listed = false},
        {.time = 5, .bestRank = 1, .bestOrganicRank = 1, .complete = true, .listed = true},
        {.time = 6, .bestRank = 2, .bestOrganicRank = 2, .complete = true, .listed = true},
    };
    EXPECT_EQ(ChartSegments(points, &ChartPoint::bestRank),
              (std::vector<ChartSegment>{{{1, 7}, {2, 6}}, {{5, 1}, {6, 2}}}));
    EXPECT_EQ(ChartSegments(points, &ChartPoint::bestOrganicRank),
              (std::vector<ChartSegment>{{{1, 5}}, {{5, 1}, {6, 2}}}));
    EXPECT_TRUE(ChartSegments({}, &ChartPoint::bestRank).empty());
    EXPECT_TRUE(ChartSegments({points[2], points[3]}, &ChartPoint::bestRank).empty());
}

}  // namespace
}  // namespace jdrank::history
