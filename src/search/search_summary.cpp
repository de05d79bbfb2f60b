#include "search/search_summary.h"

#include <algorithm>

namespace jdrank {

namespace {

int CountPages(const SearchResult& result, Outcome outcome) {
    return static_cast<int>(
        std::count_if(result.pages.begin(), result.pages.end(),
                      [outcome](const PageOutcome& page) { return page.status == outcome; }));
}

int FailedLookups(const SearchResult& result) {
    return static_cast<int>(
        std::count_if(result.items.begin(), result.items.end(),
                      [](const ItemRow& row) { return row.shopStatus != Outcome::Ok; }));
}

}  // namespace

bool IsComplete(const SearchResult& result) {
    const bool pagesOk = std::all_of(result.pages.begin(), result.pages.end(),
                                     [](const PageOutcome& p) { return p.status == Outcome::Ok; });
    // A stop at the first hit ends early by design; any other search covers every page.
    const bool stoppedAtHit = result.request.stopOnHit && !result.hits.empty();
    const bool allPages =
        stoppedAtHit || static_cast<int>(result.pages.size()) == result.request.pages;
    return !result.stopped && pagesOk && allPages && FailedLookups(result) == 0;
}

std::string ReasonText(const std::string& reason) {
    if (reason == "login")
        return "需要登录，请用已登录的 Cookie 文件重试";
    if (reason == "verify")
        return "网站要求验证";
    if (reason == "rate-limited")
        return "访问频繁，被网站限制";
    if (reason == "needs-browser")
        return "网站的搜索页由浏览器中的脚本生成，请改用浏览器模式 (--source "
               "browser，或在设置中选择浏览器)";
    if (reason == "no-products")
        return "页面中没有读到任何商品";
    if (reason == "match-limit")
        return "部分商品超出正则匹配上限，未能读取";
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
            std::to_string(FailedLookups(result)) + "。";
    if (complete) {
        line += result.hits.empty() ? "未在前 " + std::to_string(result.request.pages) + " 页找到"
                                    : "找到 " + std::to_string(result.hits.size()) + " 个";
        return line;
    }
    line += "结果不完整";
    for (const PageOutcome& page : result.pages) {
        if (page.status != Outcome::Ok) {
            line += ", 第 " + std::to_string(page.page) + " 页: " + ReasonText(page.reason);
            break;
        }
    }
    return line;
}

}  // namespace jdrank
