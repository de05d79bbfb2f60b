#include "search/result_page_scan.h"

#include <cstdint>

#include "search/item_page_parser.h"
#include "search/rank_search.h"
#include "search/search_page_parser.h"
#include "web/text_encodings.h"
#include "web/web_request.h"

namespace jdrank {

namespace {

constexpr int kHalfPageRetries = 4;
constexpr std::string_view kWaitingShop = "等待获取...";

bool HasMarker(const std::string& text) {
    return text.find(kSiteMarker) != std::string::npos;
}

// One half page as text, requested again while it lacks the site's marker.
std::string FetchHalfPage(const RankSearch& engine, const std::string& address) {
    std::string text = DecodeUtf8(WebRequest(address));
    for (int retry = 0; retry < kHalfPageRetries && !HasMarker(text) && !engine.Cancelled();
         ++retry)
        text = DecodeUtf8(WebRequest(address));
    return text;
}

}  // namespace

std::string HalfPageAddress(const std::string& searchHost, const std::string& keyword,
                            std::int64_t halfPage) {
    return "http://" + searchHost + "/Search?keyword=" + EncodeKeyword(keyword) +
           "&enc=utf-8&page=" + std::to_string(halfPage);
}

PageOutcome ResultPageScan(RankSearch& engine, int pageNumber) {
    const SearchRequest& request = engine.Request();
    SearchListener& listener = engine.Listener();
    const std::string page = std::to_string(pageNumber);
    listener.OnStatus("正在获取第 " + page + " 页数据...");

    const std::int64_t secondHalf = 2 * static_cast<std::int64_t>(pageNumber);
    const std::string& host = request.hosts.searchHost;
    std::string pageText =
        FetchHalfPage(engine, HalfPageAddress(host, request.keyword, secondHalf - 1));
    pageText += FetchHalfPage(engine, HalfPageAddress(host, request.keyword, secondHalf));
    const bool received = HasMarker(pageText);
    listener.OnStatus(received ? "成功获取第 " + page + " 页数据,正在分析数据..."
                               : "获取第 " + page + " 页数据,失败。");

    const std::vector<ProductEntry> products = ParseSearchPage(pageText, request.hosts.itemHost);
    int position = 0;
    for (const ProductEntry& product : products) {
        engine.ListProduct({.name = product.name,
                            .price = product.price,
                            .shop = std::string(kWaitingShop),
                            .link = product.link,
                            .position = ++position,
                            .page = pageNumber});
    }
    return {.page = pageNumber, .received = received, .products = position};
}

}  // namespace jdrank
