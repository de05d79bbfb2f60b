#include "cli_report.h"

#include <nlohmann/json.hpp>

#include "search/row_cells.h"
#include "search/text_number.h"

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

}  // namespace

std::string JsonReport(const CliOptions& options, const SearchResult& result) {
    Json items = Json::array();
    for (const ItemRow& row : result.items)
        items.push_back(RowObject(
            ItemCells(row), {"index", "name", "price", "shopId", "shop", "link", "position"}));
    Json hits = Json::array();
    for (const HitRow& row : result.hits)
        hits.push_back(RowObject(
            HitCells(row), {"index", "name", "price", "shopId", "shop", "link", "rank", "note"}));

    Json report;
    report["keyword"] = options.keyword;
    report["shop"] = options.shop;
    report["pages"] = TextToCount(options.pages);
    report["stopOnHit"] = options.stopOnHit;
    report["pagesScanned"] = result.pages.size();
    report["items"] = std::move(items);
    report["hits"] = std::move(hits);
    report["log"] = result.log;
    return report.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace jdrank::cli
