#include "search/search_summary.h"

#include <algorithm>
#include <string_view>
#include <utility>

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
    // The codes stay in JSON and the history file; people read these words.
    static constexpr std::pair<std::string_view, std::string_view> kWords[] = {
        {"login", "需要登录，请用已登录的 Cookie 文件重试"},
        {"verify", "网站要求验证"},
        {"rate-limited", "访问频繁，被网站限制"},
        {"match-limit", "部分商品超出正则匹配上限，未能读取"},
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
