#include "search/search_summary.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "search/row_cells.h"

namespace jdrank {

namespace {

int CountPages(const SearchResult& result, Outcome outcome) {
    return static_cast<int>(
        std::count_if(result.pages.begin(), result.pages.end(),
                      [outcome](const PageOutcome& page) { return page.status == outcome; }));
}

int CountLookups(const SearchResult& result, Outcome outcome) {
    return static_cast<int>(
        std::count_if(result.items.begin(), result.items.end(),
                      [outcome](const ItemRow& row) { return row.shopStatus == outcome; }));
}

// The hits the user asked to see: those in the request's price range.
int ShownHits(const SearchResult& result) {
    const PriceRange& range = result.request.priceRange;
    return static_cast<int>(
        std::count_if(result.hits.begin(), result.hits.end(),
                      [&](const HitRow& hit) { return range.Contains(hit.price); }));
}

// Why a search is incomplete: its first page that was not ok, its first lookup that failed or
// was blocked, or the pages it never reached.
std::vector<std::string> IncompleteReasons(const SearchResult& result) {
    std::vector<std::string> reasons;
    const auto page = std::find_if(result.pages.begin(), result.pages.end(),
                                   [](const PageOutcome& p) { return p.status != Outcome::Ok; });
    if (page != result.pages.end())
        reasons.push_back("第 " + std::to_string(page->page) + " 页: " + ReasonText(page->reason));
    const auto lookup =
        std::find_if(result.items.begin(), result.items.end(), [](const ItemRow& r) {
            return r.shopStatus == Outcome::Failed || r.shopStatus == Outcome::Blocked;
        });
    if (lookup != result.items.end()) {
        const std::string how = lookup->shopStatus == Outcome::Blocked ? "被拦截" : "失败";
        const std::string why =
            lookup->shopReason.empty() ? "" : ": " + ReasonText(lookup->shopReason);
        reasons.push_back("排名 " + std::to_string(lookup->index) + " 的店铺查询" + how + why);
    }
    const int scanned = static_cast<int>(result.pages.size());
    if (reasons.empty() && !result.stopped && scanned < result.request.pages)
        reasons.push_back("只扫描了 " + std::to_string(scanned) + "/" +
                          std::to_string(result.request.pages) + " 页");
    return reasons;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string joined;
    for (const std::string& part : parts)
        joined += (joined.empty() ? "" : ", ") + part;
    return joined;
}

}  // namespace

bool IsComplete(const SearchResult& result) {
    const bool pagesOk = std::all_of(result.pages.begin(), result.pages.end(),
                                     [](const PageOutcome& p) { return p.status == Outcome::Ok; });
    const bool lookupsOk =
        std::all_of(result.items.begin(), result.items.end(),
                    [](const ItemRow& r) { return r.shopStatus == Outcome::Ok; });
    // A stop at the first hit in the price range ends early by design; any other search covers
    // every page.
    const bool stoppedAtHit = result.request.stopOnHit && ShownHits(result) > 0;
    const bool allPages =
        stoppedAtHit || static_cast<int>(result.pages.size()) == result.request.pages;
    return !result.stopped && pagesOk && allPages && lookupsOk;
}

std::string ReasonText(const std::string& reason) {
    // The codes stay in JSON and the history file; people read these words.
    static constexpr std::pair<std::string_view, std::string_view> kWords[] = {
        {"login", "需要登录，请用已登录的 Cookie 文件重试"},
        {"verify", "网站要求验证"},
        {"rate-limited", "访问频繁，被网站限制"},
        {"list-refused", "网站拒绝了商品列表请求 (浏览器特征不符)"},
        {"cool-down", "浏览器配置冷却中，未发送请求"},
        {"match-limit", "部分商品超出正则匹配上限，未能读取"},
        {"needs-browser",
         "网站的搜索页由浏览器中的脚本生成，请改用浏览器模式 (--source "
         "browser，或在设置中选择浏览器)"},
        {"no-products", "页面中没有读到任何商品"},
        {"timeout", "超时"},
        {"refused", "连接被拒绝"},
        {"stopped", "已停止"},
        {"reset", "连接被重置"},
        {"too-large", "页面过大"},
        {"tls", "安全连接失败"},
        {"resolve", "找不到服务器"},
        {"downgrade", "拒绝从 https 转到 http"},
        {"too-many-redirects", "重定向次数过多"},
        {"redirect", "被转到了别的网站"},
        {"no-marker", "页面不是京东的页面"},
        {"no-shop", "商品页上没有店铺信息"},
        {"other", "网络错误"},
        {"browser-start", "浏览器未能启动"},
        {"browser-exited", "浏览器已退出"},
        {"browser-crashed", "浏览器的页面崩溃了"},
        {"wrong-page", "网站显示的不是要读的那一页"},
        {"implausible", "页面上的商品多于一页能有的 60 个，不可信"},
    };
    for (const auto& [code, words] : kWords) {
        if (reason == code)
            return std::string(words);
    }
    if (reason.starts_with("http-")) {
        const std::string status = reason.substr(5);
        return (status.starts_with('5') ? "服务器错误 " : "服务器拒绝请求 ") + status;
    }
    return reason;
}

std::string SummaryLine(const SearchResult& result) {
    // A search read through the browser says so; plain HTTP is the long-standing way.
    return SummaryText(result) + (result.source == "browser" ? " (浏览器)" : "");
}

std::string SummaryText(const SearchResult& result) {
    const bool complete = IsComplete(result);
    std::string line = complete ? "任务完成" : result.stopped ? "已停止" : "结果不完整";
    line += ": 页面成功 " + std::to_string(CountPages(result, Outcome::Ok)) + ", 失败 " +
            std::to_string(CountPages(result, Outcome::Failed)) + ", 被拦截 " +
            std::to_string(CountPages(result, Outcome::Blocked)) + "; 店铺查询失败 " +
            std::to_string(CountLookups(result, Outcome::Failed)) + ", 被拦截 " +
            std::to_string(CountLookups(result, Outcome::Blocked)) + ", 未查询 " +
            std::to_string(CountLookups(result, Outcome::Skipped)) + "。";
    if (complete) {
        const std::string inRange = result.request.priceRange.Bounded() ? " (价格范围内)" : "";
        const int shown = ShownHits(result);
        line += shown == 0 ? "未在前 " + std::to_string(result.request.pages) + " 页找到"
                           : "找到 " + std::to_string(shown) + " 个";
        return line + inRange;
    }
    // The line starts with "结果不完整" unless it was stopped; the word is never said twice.
    const std::string reasons = Joined(IncompleteReasons(result));
    if (result.stopped)
        return line + "结果不完整" + (reasons.empty() ? "" : ", " + reasons);
    return line + reasons;
}

std::vector<std::string> HitReportLines(const SearchResult& result) {
    std::vector<std::string> lines;
    for (const HitRow& hit : result.hits) {
        if (result.request.priceRange.Contains(hit.price))
            lines.push_back(HitReportLine(result.items.at(static_cast<std::size_t>(hit.rank - 1)),
                                          result.request.wantedShop));
    }
    return lines;
}

bool SentNothingWhileResting(const SearchResult& result) {
    return result.pages.size() == 1 && result.pages.front().status == Outcome::Blocked &&
           result.pages.front().reason == "cool-down";
}

}  // namespace jdrank
