/*
 * Reduces a full run record to its history line by copying the run's pair, times and context, then
 * counting its hits and keeping the lowest ranks among them.
 */
#include "history/run_summary.h"

#include <algorithm>

namespace jdrank::history {

RunSummary SummaryOf(const RunRecord& run) {
    RunSummary summary{.startedAt = run.startedAt,
                       .finishedAt = run.finishedAt,
                       .keyword = run.keyword,
                       .shop = run.shop,
                       .shopId = run.shopId,
                       .sku = run.sku,
                       .pagesAsked = run.pagesAsked,
                       .complete = run.complete,
                       .source = run.source,
                       .region = run.region,
                       .browser = run.browser,
                       .loggedIn = run.loggedIn};
    for (const ItemRecord& item : run.items) {
        if (!item.hit)
            continue;
        ++summary.hits;
        // The value_or seeds the minimum with the first hit's own rank. For example, hits at ranks
        // 7 and then 3 give bestRank 7 and then 3.
        summary.bestRank = std::min(summary.bestRank.value_or(item.rank), item.rank);
        // Only non-ad hits that carry an organic rank count here, so a run whose hits are all ads
        // has no best organic rank.
        if (!item.ad && item.organicRank)
            summary.bestOrganicRank =
                std::min(summary.bestOrganicRank.value_or(*item.organicRank), *item.organicRank);
    }
    return summary;
}

}  // namespace jdrank::history
