/*
 * Tests SummaryLine, which turns a search result into one line: a lead word (任务完成, 已停止 or 结果不完整),
 * counts of page and shop-lookup outcomes, then the hit count, a not-found note or what makes the
 * result incomplete. The helpers build results holding only the fields each case needs.
 * ThroughBrowser sets the source to browser, which changes the login advice and adds "(浏览器)" after
 * a named page reason.
 */
#include "search/search_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jdrank {
namespace {

// A page counts as received only when its status is Ok.
PageOutcome Page(int number, Outcome status, std::string reason = "") {
    return {.page = number,
            .received = status == Outcome::Ok,
            .status = status,
            .reason = std::move(reason)};
}

// Builds a row whose shop lookup ended with the given status and reason.
ItemRow Item(int index, Outcome status, std::string reason = "", std::string price = "100") {
    return {.index = index,
            .price = std::move(price),
            .shopStatus = status,
            .shopReason = std::move(reason)};
}

HitRow Hit(int rank, std::string price) {
    return {.price = std::move(price), .rank = rank};
}

int Occurrences(const std::string& text, const std::string& word) {
    int count = 0;
    // The search resumes one byte after each match's start, so overlapping matches count: "aa"
    // occurs twice in "aaa".
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

SearchResult ThroughBrowser(SearchResult result) {
    result.source = "browser";
    return result;
}

struct SummaryCase {
    const char* name;
    SearchResult result;
    std::string summary;
};

SearchResult Result(int pagesAsked, std::vector<PageOutcome> pages, std::vector<ItemRow> items,
                    bool stopped = false) {
    // pagesAsked becomes the N of "未在前 N 页找到" and "只扫描了 x/N 页"; stopped selects the 已停止 lead.
    return {.request = {.pages = pagesAsked},
            .items = std::move(items),
            .pages = std::move(pages),
            .stopped = stopped};
}

SearchResult WithHits(SearchResult result, std::vector<HitRow> hits, PriceRange range = {},
                      bool stopOnHit = false) {
    // By default there is no price range and no stop at a hit.
    result.hits = std::move(hits);
    result.request.priceRange = range;
    result.request.stopOnHit = stopOnHit;
    return result;
}

const auto kOk = Outcome::Ok;
const auto kFailed = Outcome::Failed;
const auto kBlocked = Outcome::Blocked;
const auto kSkipped = Outcome::Skipped;

TEST(SearchSummaryTest, CountsEachOutcomeApartAndNamesWhyAResultIsIncomplete) {
    // The cases fix these rules: skipped lookups count under 未查询 and alone leave a finished search
    // complete; a stopped search leads with 已停止 and adds 结果不完整 after the counts; at most one page
    // and one lookup are named, the first in order, page before lookup; range bounds are inclusive
    // and prices compare as numbers, so "550" and "600.00" count and "99" does not; a stop at a
    // hit outside the range reports pages scanned of pages asked.
    const SummaryCase cases[] = {
        {"complete without a hit", Result(2, {Page(1, kOk), Page(2, kOk)}, {Item(1, kOk)}),
         "任务完成: 页面成功 2, 失败 0, 被拦截 0; 店铺查询失败 0, 被拦截 0, 未查询 0。"
         "未在前 2 页找到"},
        {"complete with hits",
         WithHits(Result(1, {Page(1, kOk)}, {Item(1, kOk), Item(2, kOk)}),
                  {Hit(1, "99"), Hit(2, "120")}),
         "任务完成: 页面成功 1, 失败 0, 被拦截 0; 店铺查询失败 0, 被拦截 0, 未查询 0。找到 2 个"},
        {"stopped: the lookups not run are not failures",
         Result(3, {Page(1, kOk)}, {Item(1, kOk), Item(2, kSkipped), Item(3, kSkipped)}, true),
         "已停止: 页面成功 1, 失败 0, 被拦截 0; 店铺查询失败 0, 被拦截 0, 未查询 2。结果不完整"},
        {"stopped after a failed page",
         Result(3, {Page(1, kOk), Page(2, kFailed, "timeout")}, {Item(1, kOk)}, true),
         "已停止: 页面成功 1, 失败 1, 被拦截 0; 店铺查询失败 0, 被拦截 0, 未查询 0。结果不完整, "
         "第 2 页: 超时"},
        {"a failed lookup names its reason",
         Result(1, {Page(1, kOk)}, {Item(1, kOk), Item(2, kFailed, "http-500")}),
         "结果不完整: 页面成功 1, 失败 0, 被拦截 0; 店铺查询失败 1, 被拦截 0, 未查询 0。"
         "排名 2 的店铺查询失败: 服务器错误 500"},
        {"a blocked lookup is not a failed one",
         Result(1, {Page(1, kOk)}, {Item(1, kBlocked, "verify"), Item(2, kBlocked, "verify")}),
         "结果不完整: 页面成功 1, 失败 0, 被拦截 0; 店铺查询失败 0, 被拦截 2, 未查询 0。"
         "排名 1 的店铺查询被拦截: 网站要求验证"},
        {"a blocked page and a failed lookup",
         Result(2, {Page(1, kOk), Page(2, kBlocked, "login")},
                {Item(1, kOk), Item(2, kFailed, "timeout")}),
         "结果不完整: 页面成功 1, 失败 0, 被拦截 1; 店铺查询失败 1, 被拦截 0, 未查询 0。"
         "第 2 页: 需要登录，请用已登录的 Cookie 文件重试, 排名 2 的店铺查询失败: 超时"},
        {"a browser that went away shows words, not its code",
         ThroughBrowser(Result(2, {Page(1, kFailed, "browser-exited"), Page(2, kBlocked, "login")},
                               {Item(1, kOk)})),
         "结果不完整: 页面成功 0, 失败 1, 被拦截 1; 店铺查询失败 0, 被拦截 0, 未查询 0。"
         "第 1 页: 浏览器已退出 (浏览器)"},
        {"a login block read through the browser points at 登录京东",
         ThroughBrowser(Result(1, {Page(1, kBlocked, "login")}, {})),
         "结果不完整: 页面成功 0, 失败 0, 被拦截 1; 店铺查询失败 0, 被拦截 0, 未查询 0。"
         "第 1 页: 需要登录，请用「登录京东」(或 jdrank-cli --login) 登录后重试 (浏览器)"},
        {"hits in the price range are counted",
         WithHits(Result(1, {Page(1, kOk)}, {Item(1, kOk), Item(2, kOk), Item(3, kOk)}),
                  {Hit(1, "99"), Hit(2, "550"), Hit(3, "600.00")}, {.min = 550, .max = 600}),
         "任务完成: 页面成功 1, 失败 0, 被拦截 0; 店铺查询失败 0, 被拦截 0, 未查询 0。"
         "找到 2 个 (价格范围内)"},
        {"no hit in the price range",
         WithHits(Result(1, {Page(1, kOk)}, {Item(1, kOk)}), {Hit(1, "99")}, {.min = 550}),
         "任务完成: 页面成功 1, 失败 0, 被拦截 0; 店铺查询失败 0, 被拦截 0, 未查询 0。"
         "未在前 1 页找到 (价格范围内)"},
        {"a stop at a hit in the range is complete",
         WithHits(Result(3, {Page(1, kOk)}, {Item(1, kOk)}), {Hit(1, "560")},
                  {.min = 550, .max = 600}, true),
         "任务完成: 页面成功 1, 失败 0, 被拦截 0; 店铺查询失败 0, 被拦截 0, 未查询 0。"
         "找到 1 个 (价格范围内)"},
        {"a stop at a hit outside the range is not",
         WithHits(Result(3, {Page(1, kOk)}, {Item(1, kOk)}), {Hit(1, "99")},
                  {.min = 550, .max = 600}, true),
         "结果不完整: 页面成功 1, 失败 0, 被拦截 0; 店铺查询失败 0, 被拦截 0, 未查询 0。"
         "只扫描了 1/3 页"},
    };
    for (const SummaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = SummaryLine(c.result);
        EXPECT_EQ(line, c.summary);
        // 结果不完整 may appear as the lead or after 已停止, never twice.
        EXPECT_LE(Occurrences(line, "结果不完整"), 1);
    }
}

}  // namespace
}  // namespace jdrank
