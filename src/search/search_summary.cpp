/*
 * Builds a search's closing verdict and summary line from its result. It counts pages and lookups
 * by outcome and decides completeness. For a search that is not complete, it names the first page
 * or lookup that went wrong. Only hits inside the request's price range count as shown, both in
 * the summary and in the report lines.
 */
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
    const ReadVia via = ReadViaOf(result.source);
    std::vector<std::string> reasons;
    // Only the first page that was not ok is named, with its reason worded for the source, e.g. "第
    // 3 页: …".
    const auto page = std::find_if(result.pages.begin(), result.pages.end(),
                                   [](const PageOutcome& p) { return p.status != Outcome::Ok; });
    if (page != result.pages.end())
        reasons.push_back("第 " + std::to_string(page->page) +
                          " 页: " + ReasonText(page->reason, via));
    const auto lookup =
        std::find_if(result.items.begin(), result.items.end(), [](const ItemRow& r) {
            return r.shopStatus == Outcome::Failed || r.shopStatus == Outcome::Blocked;
        });
    if (lookup != result.items.end()) {
        // A blocked lookup reads "被拦截" and a failed one "失败"; the reason is appended only when one
        // was recorded.
        const std::string how = lookup->shopStatus == Outcome::Blocked ? "被拦截" : "失败";
        const std::string why =
            lookup->shopReason.empty() ? "" : ": " + ReasonText(lookup->shopReason, via);
        reasons.push_back("排名 " + std::to_string(lookup->index) + " 的店铺查询" + how + why);
    }
    const int scanned = static_cast<int>(result.pages.size());
    // The count of pages never reached is given only when no other reason exists and the user did
    // not stop the search. Example: 4 of 10 pages gives "只扫描了 4/10 页".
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

std::string SummaryLine(const SearchResult& result) {
    // A search read through the browser says so; plain HTTP is the long-standing way.
    return SummaryText(result) + (result.source == "browser" ? " (浏览器)" : "");
}

std::string SummaryText(const SearchResult& result) {
    const bool complete = IsComplete(result);
    std::string line = complete ? "任务完成" : result.stopped ? "已停止" : "结果不完整";
    // All six counts are always given, zeros included, ending with "。".
    line += ": 页面成功 " + std::to_string(CountPages(result, Outcome::Ok)) + ", 失败 " +
            std::to_string(CountPages(result, Outcome::Failed)) + ", 被拦截 " +
            std::to_string(CountPages(result, Outcome::Blocked)) + "; 店铺查询失败 " +
            std::to_string(CountLookups(result, Outcome::Failed)) + ", 被拦截 " +
            std::to_string(CountLookups(result, Outcome::Blocked)) + ", 未查询 " +
            std::to_string(CountLookups(result, Outcome::Skipped)) + "。";
    if (complete) {
        const std::string inRange = result.request.priceRange.Bounded() ? " (价格范围内)" : "";
        const int shown = ShownHits(result);
        // "未在前 N 页找到" uses the requested page count, not the number of pages actually scanned.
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
    // Only a result of exactly one page, blocked with the reason "cool-down", counts.
    return result.pages.size() == 1 && result.pages.front().status == Outcome::Blocked &&
           result.pages.front().reason == "cool-down";
}

}  // namespace jdrank
