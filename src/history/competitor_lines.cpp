/*
 * Builds the competitor chart's shop lines from one pair's runs. It ranks the latest complete
 * run's shops through CompetitorRows, keeps the best few other than the wanted shop and appends
 * the wanted shop. Each line then gets one point per run, with a rank only from complete runs. The
 * loaders read the filtered summaries, keep the last `count` and load each full record first.
 */
#include "history/competitor_lines.h"

#include <algorithm>

#include "history/competitors.h"
#include "history/store.h"

namespace jdrank::history {

namespace {

// The shop's best rank in the run; none when it had no product there. The wanted shop's
// products are its hits too.
std::optional<int> BestRankIn(const RunRecord& run, const std::string& shop, bool wanted) {
    std::optional<int> best;
    for (const ItemRecord& item : run.items) {
        // The wanted line also takes hits, so a wanted product listed under another shop name
        // still sets its rank.
        if (item.shop == shop || (wanted && item.hit))
            best = best ? std::min(*best, item.rank) : item.rank;
    }
    return best;
}

}  // namespace

std::vector<ShopRankLine> CompetitorLines(const std::vector<RunRecord>& runs, std::size_t top) {
    const auto latest =
        std::find_if(runs.rbegin(), runs.rend(), [](const RunRecord& run) { return run.complete; });
    if (latest == runs.rend())
        return {};
    std::vector<ShopRankLine> lines;
    for (const CompetitorRow& row : CompetitorRows(*latest, nullptr)) {
        // Rows come ordered by best rank, so the first `top` non-wanted rows are the strongest
        // competitors; the wanted row is skipped here because it is appended last.
        if (!row.wanted && lines.size() < top)
            lines.push_back({.shop = row.shop});
    }
    lines.push_back({.shop = latest->shop, .wanted = true});
    for (ShopRankLine& line : lines) {
        for (const RunRecord& run : runs) {
            ChartPoint point{.time = run.startedAt, .complete = run.complete};
            if (run.complete)
                point.bestRank = BestRankIn(run, line.shop, line.wanted);
            point.listed = point.bestRank.has_value();
            line.points.push_back(point);
        }
    }
    return lines;
}

Result<std::vector<ShopRankLine>> LoadCompetitorLines(Store& store, const std::string& keyword,
                                                      const std::string& shop, std::size_t count) {
    return LoadCompetitorLines(store, RunFilter{.keyword = keyword, .shop = shop}, count);
}

Result<std::vector<ShopRankLine>> LoadCompetitorLines(Store& store, const RunFilter& filter,
                                                      std::size_t count) {
    using R = Result<std::vector<ShopRankLine>>;
    const auto runs = store.Runs(filter);
    if (!runs)
        return R::Fail(runs.error());
    // Keeps the tail of the list: 45 runs with count 30 start at index 15, and 10 runs start at 0.
    const std::size_t first = runs->size() > count ? runs->size() - count : 0;
    std::vector<RunRecord> records;
    for (std::size_t i = first; i < runs->size(); ++i) {
        auto run = store.Run((*runs)[i].id);
        if (!run)
            return R::Fail(run.error());
        records.push_back(std::move(run.value()));
    }
    return CompetitorLines(records);
}

}  // namespace jdrank::history
