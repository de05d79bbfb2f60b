#include "search/result_page_scan.h"

#include <cstdint>
#include <mutex>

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

void ResultPageScan(RankSearch& engine, const std::string& keyword, int pageNumber) {
    ui::UiModel& ui = engine.Ui();
    const std::string page = std::to_string(pageNumber);
    ui.SetStatusText(1, "正在获取第 " + page + " 页数据...");

    const SiteHosts hosts = engine.Hosts();
    const std::int64_t secondHalf = 2 * static_cast<std::int64_t>(pageNumber);
    std::string pageText =
        FetchHalfPage(engine, HalfPageAddress(hosts.searchHost, keyword, secondHalf - 1));
    pageText += FetchHalfPage(engine, HalfPageAddress(hosts.searchHost, keyword, secondHalf));
    ui.SetStatusText(1, HasMarker(pageText) ? "成功获取第 " + page + " 页数据,正在分析数据..."
                                            : "获取第 " + page + " 页数据,失败。");

    const std::vector<ProductEntry> products = ParseSearchPage(pageText, hosts.itemHost);
    ui::ListModel& items = ui.ItemList();
    int position = 0;
    for (const ProductEntry& product : products) {
        std::lock_guard lock(engine.State().listLock);
        const int row = items.AppendRow();
        items.SetCell(row, 0, std::to_string(row + 1));
        items.SetCell(row, 1, product.name);
        items.SetCell(row, 2, product.price);
        items.SetCell(row, 3, "");  // the shop id column stays empty
        items.SetCell(row, 4, kWaitingShop);
        items.SetCell(row, 5, product.link);
        items.SetCell(row, 6, std::to_string(++position));
        engine.PostLookup(row, pageNumber);
    }
}

}  // namespace jdrank
