#include "history/run_from_result.h"

#include <algorithm>
#include <map>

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

ItemRecord ItemFrom(const ItemRow& row, const HitRow* hit) {
    ItemRecord item{.rank = row.index,
                    .page = row.page,
                    .position = row.position,
                    .shop = row.shop,
                    .shopId = row.shopId,
                    .price = row.price,
                    .name = row.name,
                    .link = row.link};
    // The hit row carries the ad mark and the organic rank.
    if (hit) {
        item.hit = true;
        item.ad = hit->ad;
        if (!hit->ad && hit->organicRank > 0)
            item.organicRank = hit->organicRank;
    }
    return item;
}

}  // namespace

RunRecord RunFromResult(const SearchResult& result) {
    RunRecord run{.startedAt = ToUnixMs(result.startedAt),
                  .finishedAt = ToUnixMs(result.finishedAt),
                  .keyword = result.request.keyword,
                  .shop = result.request.wantedShop,
                  .pagesAsked = result.request.pages,
                  .stopOnHit = result.request.stopOnHit,
                  .complete = result.complete};
    // A result that carries no times is recorded at the time it is converted.
    if (result.startedAt == std::chrono::system_clock::time_point{}) {
        run.startedAt = ToUnixMs(std::chrono::system_clock::now());
        run.finishedAt = std::max(run.finishedAt, run.startedAt);
    }
    for (const PageOutcome& page : result.pages)
        run.pages.push_back(PageFrom(page));
    std::map<int, const HitRow*> hitsByRank;
    for (const HitRow& hit : result.hits)
        hitsByRank.emplace(hit.rank, &hit);
    run.items.reserve(result.items.size());
    for (const ItemRow& row : result.items) {
        const auto hit = hitsByRank.find(row.index);
        run.items.push_back(ItemFrom(row, hit == hitsByRank.end() ? nullptr : hit->second));
    }
    return run;
}

}  // namespace jdrank::history
