/*
 * Builds the one-line JSON document that --json prints for a finished search. It holds the
 * request's fields, each page's outcome, every listed product, the hits, the reading context and
 * the log. ProductJson supplies the fields that items and hits share, and each loop then adds its
 * own. ordered_json keeps keys in the order they are set, so the document reads in a fixed order.
 */
#include "cli_report.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "history/iso_time.h"
#include "search/text_number.h"
#include "search/wanted_match.h"
#include "tools/item_page.h"

namespace jdrank::cli {

namespace {

using Json = nlohmann::ordered_json;

// A price as a number; null when the page showed none that reads as one.
Json PriceJson(const std::string& text) {
    const auto value = PriceBound(text);
    return value ? Json(*value) : Json(nullptr);
}

// ISO 8601 with the local offset, as the history writes it: 2026-12-13T18:55:02+08:00.
std::string IsoTime(std::chrono::system_clock::time_point time) {
    return history::IsoTime(history::ToUnixMs(time));
}

// What a listed product and a hit both say of the product.
template <typename Row>
Json ProductJson(const Row& row, const std::string& itemHost) {
    // "url" joins the request's item host with the row's link, so a demo or another item host
    // gives addresses on that host; "sku" is read from the same link.
    return {{"index", row.index},
            {"name", row.name},
            {"price", PriceJson(row.price)},
            {"shopId", row.shopId},
            {"shop", row.shop},
            {"link", row.link},
            {"url", ItemPageAddress(itemHost, row.link)},
            {"sku", SkuOfLink(row.link)}};
}

}  // namespace

std::string JsonReport(const SearchResult& result) {
    const std::string& itemHost = result.request.hosts.itemHost;
    Json items = Json::array();
    for (const ItemRow& row : result.items) {
        Json item = ProductJson(row, itemHost);
        item["position"] = row.position;
        item["shopStatus"] = OutcomeName(row.shopStatus);
        item["ad"] = row.ad;
        items.push_back(std::move(item));
    }
    Json pages = Json::array();
    for (const PageOutcome& page : result.pages)
        pages.push_back({{"page", page.page},
                         {"status", OutcomeName(page.status)},
                         {"reason", page.reason},
                         {"attempts", page.attempts},
                         {"products", page.products}});
    Json hits = Json::array();
    for (const HitRow& row : result.hits) {
        Json hit = ProductJson(row, itemHost);
        hit["rank"] = row.rank;
        hit["note"] = row.note;
        hit["ad"] = row.ad;
        // Ads have no organic place, so theirs is null rather than a number.
        hit["organicRank"] = row.ad ? Json(nullptr) : Json(row.organicRank);
        hits.push_back(std::move(hit));
    }

    Json report;
    report["keyword"] = result.request.keyword;
    report["shop"] = result.request.wantedShop;
    report["shopId"] = result.request.wantedShopId;
    report["sku"] = result.request.wantedSku;
    report["pages"] = result.request.pages;
    report["stopOnHit"] = result.request.stopOnHit;
    // Only pages whose status is Ok count; pages that failed still appear in pageResults. With 5
    // pages and one failed, this is 4.
    report["pagesScanned"] =
        std::count_if(result.pages.begin(), result.pages.end(),
                      [](const PageOutcome& page) { return page.status == Outcome::Ok; });
    report["complete"] = result.complete;
    report["source"] = result.source;
    const ReadingContext& context = result.context;
    // An empty region or browser becomes null, so a reader never has to tell "" from unknown.
    report["region"] = context.region.empty() ? Json(nullptr) : Json(context.region);
    report["browser"] = context.browser.empty() ? Json(nullptr) : Json(context.browser);
    // loggedIn is optional: null when the reading could not tell, distinct from false.
    report["loggedIn"] = context.loggedIn ? Json(*context.loggedIn) : Json(nullptr);
    report["coolDownUntil"] =
        context.coolDownUntil ? Json(IsoTime(*context.coolDownUntil)) : Json(nullptr);
    report["pageResults"] = std::move(pages);
    report["startedAt"] = IsoTime(result.startedAt);
    report["finishedAt"] = IsoTime(result.finishedAt);
    report["items"] = std::move(items);
    report["hits"] = std::move(hits);
    report["log"] = result.log;
    return report.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace jdrank::cli
