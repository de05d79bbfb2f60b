#include "cli_report.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "history/iso_time.h"
#include "search/row_cells.h"

namespace jdrank::cli {

namespace {

using Json = nlohmann::ordered_json;

// A row as an object: one key per list cell, in column order, each a text as the list shows it.
Json RowObject(const Cells& cells, const std::vector<std::string_view>& keys) {
    Json object = Json::object();
    for (std::size_t column = 0; column < keys.size() && column < cells.size(); ++column)
        object[std::string(keys[column])] = cells[column];
    return object;
}

// ISO 8601 with the local offset, as the history writes it: 2026-12-13T18:55:02+08:00.
std::string IsoTime(std::chrono::system_clock::time_point time) {
    return history::IsoTime(history::ToUnixMs(time));
}

}  // namespace

std::string JsonReport(const SearchResult& result) {
    Json items = Json::array();
    for (const ItemRow& row : result.items) {
        Json item = RowObject(ItemCells(row),
                              {"index", "name", "price", "shopId", "shop", "link", "position"});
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
        Json hit = RowObject(HitCells(row),
                             {"index", "name", "price", "shopId", "shop", "link", "rank", "note"});
        hit["ad"] = row.ad;
        hit["organicRank"] = row.ad ? Json(nullptr) : Json(row.organicRank);
        hits.push_back(std::move(hit));
    }

    Json report;
    report["keyword"] = result.request.keyword;
    report["shop"] = result.request.wantedShop;
    report["pages"] = result.request.pages;
    report["stopOnHit"] = result.request.stopOnHit;
    report["pagesScanned"] =
        std::count_if(result.pages.begin(), result.pages.end(),
                      [](const PageOutcome& page) { return page.status == Outcome::Ok; });
    report["complete"] = result.complete;
    report["source"] = result.source;
    const ReadingContext& context = result.context;
    report["region"] = context.region.empty() ? Json(nullptr) : Json(context.region);
    report["browser"] = context.browser.empty() ? Json(nullptr) : Json(context.browser);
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
