/*
 * Turns a finished search result into a run record for storage. It copies the request, the
 * browsing context, the times and the completeness flag, converts each page outcome, and converts
 * each item row, marking it as a hit when its index is among the result's hit ranks. A result
 * whose start time is the default time point is stamped with the time of conversion instead.
 */
#include "history/run_from_result.h"

#include <algorithm>
#include <set>

#include "history/iso_time.h"
#include "search/outcome.h"

namespace jdrank::history {

namespace {

PageRecord PageFrom(const PageOutcome& page) {
    return {.page = page.page,
            .status = std::string(OutcomeName(page.status)),
            .reason = page.reason,
            .attempts = page.attempts,
            .products = page.products};
}

ItemRecord ItemFrom(const ItemRow& row, bool hit) {
    ItemRecord item{.rank = row.index,
                    .page = row.page,
                    .position = row.position,
                    .ad = row.ad,
                    .hit = hit,
                    .shop = row.shop,
                    .shopId = row.shopId,
                    .shopStatus = std::string(OutcomeName(row.shopStatus)),
                    .price = row.price,
                    .name = row.name,
                    .link = row.link};
    // Only non-ad rows with a positive organic rank keep it, so 0 means "none". For example,
    // organicRank 3 on a non-ad row is kept, and organicRank 0, or any rank on an ad, leaves the
    // field unset.
    if (!row.ad && row.organicRank > 0)
        item.organicRank = row.organicRank;
    return item;
}

}  // namespace

RunRecord RunFromResult(const SearchResult& result) {
    RunRecord run{.startedAt = ToUnixMs(result.startedAt),
                  .finishedAt = ToUnixMs(result.finishedAt),
                  .keyword = result.request.keyword,
                  .shop = result.request.wantedShop,
                  .shopId = result.request.wantedShopId,
                  .sku = result.request.wantedSku,
                  .pagesAsked = result.request.pages,
                  .stopOnHit = result.request.stopOnHit,
                  .complete = result.complete,
                  .source = result.source,
                  .region = result.context.region,
                  .browser = result.context.browser,
                  .loggedIn = result.context.loggedIn};
    // A result that carries no times is recorded at the time it is converted.
    if (result.startedAt == std::chrono::system_clock::time_point{}) {
        // The end time is raised to at least the new start, so that a finish left earlier than it,
        // such as one also left unset, never comes before the start.
        run.startedAt = ToUnixMs(std::chrono::system_clock::now());
        run.finishedAt = std::max(run.finishedAt, run.startedAt);
    }
    for (const PageOutcome& page : result.pages)
        run.pages.push_back(PageFrom(page));
    // A set gives a quick lookup for each item, and repeated hit ranks collapse into one. An item
    // is matched by its index against these ranks, so both must count the same way.
    std::set<int> hitRanks;
    for (const HitRow& hit : result.hits)
        hitRanks.insert(hit.rank);
    // Each row yields exactly one item, so reserving the size up front avoids regrowth.
    run.items.reserve(result.items.size());
    for (const ItemRow& row : result.items)
        run.items.push_back(ItemFrom(row, hitRanks.contains(row.index)));
    return run;
}

}  // namespace jdrank::history
