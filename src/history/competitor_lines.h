#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "history/chart_points.h"
#include "history/history_types.h"
#include "history/result.h"

namespace jdrank::history {

class Store;

// One shop's line on the 竞品 chart: its best rank in each of the pair's runs, oldest first. A
// run where the shop had no product, or that was incomplete, has no rank there (a gap).
struct ShopRankLine {
    std::string shop{};
    bool wanted = false;  // the pair's own shop
    std::vector<ChartPoint> points{};

    bool operator==(const ShopRankLine&) const = default;
};

// The lines of `runs` (one pair's, oldest first): the `top` best shops of the latest complete run
// other than the wanted one, in the order of its competitor table, then the wanted shop. No
// lines without a complete run.
std::vector<ShopRankLine> CompetitorLines(const std::vector<RunRecord>& runs, std::size_t top = 5);

// The lines of the last `count` runs of the pair.
Result<std::vector<ShopRankLine>> LoadCompetitorLines(Store& store, const std::string& keyword,
                                                      const std::string& shop,
                                                      std::size_t count = 30);
// The same over the runs the filter takes (a watched pair's: PairFilter).
Result<std::vector<ShopRankLine>> LoadCompetitorLines(Store& store, const RunFilter& filter,
                                                      std::size_t count = 30);

}  // namespace jdrank::history
