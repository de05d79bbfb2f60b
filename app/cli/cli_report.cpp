#include "cli_report.h"

#include <nlohmann/json.hpp>

#include "search/text_number.h"

namespace jdrank::cli {

namespace {

using Json = nlohmann::ordered_json;

// A row as an object: one key per cell, in column order.
Json RowObject(const std::vector<std::string>& row, const std::vector<std::string_view>& keys) {
    Json object = Json::object();
    for (std::size_t column = 0; column < keys.size() && column < row.size(); ++column) {
        object[std::string(keys[column])] = row[column];
    }
    return object;
}

}  // namespace

std::vector<std::string> LogLines(std::string_view logText) {
    std::vector<std::string> lines;
    while (!logText.empty()) {
        const auto end = logText.find("\r\n");
        lines.emplace_back(logText.substr(0, end));
        if (end == std::string_view::npos)
            break;
        logText.remove_prefix(end + 2);
    }
    return lines;
}

std::string JsonReport(const CliOptions& options, const SearchOutcome& outcome) {
    // Item list columns: 序号 商品名称 价格 店铺ID 店铺名称 链接 wz.
    Json items = Json::array();
    for (const auto& row : outcome.items)
        items.push_back(
            RowObject(row, {"index", "name", "price", "shopId", "shop", "link", "position"}));
    // Hit list columns: 序号 商品名称 价格 店铺ID 店铺名称 链接 排名 备注.
    Json hits = Json::array();
    for (const auto& row : outcome.hits)
        hits.push_back(
            RowObject(row, {"index", "name", "price", "shopId", "shop", "link", "rank", "note"}));

    Json report;
    report["keyword"] = options.keyword;
    report["shop"] = options.shop;
    report["pages"] = TextToCount(options.pages);
    report["stopOnHit"] = options.stopOnHit;
    report["pagesScanned"] = outcome.pagesScanned;
    report["items"] = std::move(items);
    report["hits"] = std::move(hits);
    report["log"] = outcome.log;
    return report.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace jdrank::cli
