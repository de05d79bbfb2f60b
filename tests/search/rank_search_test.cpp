/*
 * Tests RankSearch end to end against the demo-site fixture. It covers how rows are numbered
 * across pages, how hits, notes and log lines are built, and how the wanted name is matched. It
 * also covers how half pages and item pages are retried, when failures or a found hit end the
 * search, and how price bounds change stopping and reporting. Most tests call the fixture's
 * Search, which starts the engine and waits, and then compare against ExpectedItemRows.
 * FailureStreak is tested on its own, fed one page record at a time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "search/failure_streak.h"
#include "search/rank_search.h"
#include "search/row_cells.h"

#include "demo_search_fixture.h"

namespace jdrank::test {
namespace {

using namespace std::chrono_literals;

using RankSearchTest = DemoSearchTest;

// A result page is two half pages of 30 products, so 2 pages give 120 rows. index runs from 1 to
// 120 across pages, while position restarts on each page, so the 61st row is position 1 of page 2.
TEST_F(RankSearchTest, RowsCarryOverallIndexAndPagePosition) {
    const SearchResult result = Search("苹果6s", "没有这家店", 2);
    EXPECT_EQ(result.items, ExpectedItemRows("苹果6s", 2));
    ASSERT_EQ(result.items.size(), 120u);
    EXPECT_EQ(result.items[60].index, 61);
    EXPECT_EQ(result.items[60].position, 1);
    EXPECT_TRUE(result.hits.empty());
    EXPECT_TRUE(result.complete);
    // The final status gives page counts, lookup counts and the not-found clause for 2 pages, all
    // zero failures here.
    EXPECT_EQ(hook.Statuses().back(),
              "任务完成: 页面成功 2, 失败 0, 被拦截 0; 店铺查询失败 0, 被拦截 0, 未查询 0。未在前 "
              "2 页找到");
    EXPECT_FALSE(engine.Running());
}

// Expected hits are the rows whose shop equals the demo shop exactly. The note is built from page
// and position, and the log line from page, position, shop, rank and organic rank.
TEST_F(RankSearchTest, HitsCarryRankNoteAndLogLineInRecordingOrder) {
    const SearchResult result = Search("苹果6s", std::string(demo::kDemoShop), 2);
    std::set<std::pair<int, std::string>> expectedHits;
    std::set<std::string> expectedLog;
    for (const ItemRow& row : ExpectedItemRows("苹果6s", 2)) {
        if (row.shop != demo::kDemoShop)
            continue;
        const std::string page = std::to_string(row.page);
        const std::string position = std::to_string(row.position);
        expectedHits.insert({row.index, page + "页,位置:" + position});
        expectedLog.insert("在第 " + page + " 页，位置：" + position + " 找到:" + row.shop + "(" +
                           row.shop + ") 排名:" + std::to_string(row.index) +
                           " 自然排名:" + std::to_string(row.organicRank));
    }
    ASSERT_FALSE(expectedHits.empty());

    std::set<std::pair<int, std::string>> hits;
    // hit.index numbers hits from 1 in result order. hit.rank is the 1-based row index, so
    // items.at(rank - 1) is the row whose name, price, shop id, shop and link the hit must copy.
    for (std::size_t h = 0; h < result.hits.size(); ++h) {
        const HitRow& hit = result.hits[h];
        EXPECT_EQ(hit.index, static_cast<int>(h) + 1);
        const ItemRow& item = result.items.at(hit.rank - 1);
        EXPECT_EQ(std::tie(hit.name, hit.price, hit.shopId, hit.shop, hit.link),
                  std::tie(item.name, item.price, item.shopId, item.shop, item.link));
        hits.insert({hit.rank, hit.note});
    }
    EXPECT_EQ(hits, expectedHits);
    // The hit lines, then the summary line.
    ASSERT_EQ(result.log.size(), result.hits.size() + 1);
    // Compared as sets, so only the content of the hit lines is checked here, not their order.
    EXPECT_EQ(std::set<std::string>(result.log.begin(), result.log.end() - 1), expectedLog);
    EXPECT_EQ(result.log.back(), result.summary);
}

struct WantedCase {
    std::string wanted;
    std::set<std::string> shopsHit;
};

// Matching is a case-sensitive substring test on the shop name. A shared word matches two shops,
// the lowercased full name matches none, the self-operated word matches only the self-operated
// cell, and an empty wanted name matches nothing.
TEST_F(RankSearchTest, WantedNameIsACaseSensitiveSubstringAndEmptyMatchesNothing) {
    const WantedCase cases[] = {
        {"数码", {"Qarvo数码专营店", "北辰数码官方旗舰店"}},
        {"qarvo数码专营店", {}},
        {"自营", {"京东自营"}},
        {"", {}},
    };
    for (const WantedCase& c : cases) {
        SCOPED_TRACE(c.wanted);
        std::set<std::string> shops;
        for (const HitRow& hit : Search("苹果6s", c.wanted, 1).hits)
            shops.insert(hit.shop);
        EXPECT_EQ(shops, c.shopsHit);
    }
}

// Result page N is fetched as half pages 2N-1 and 2N. Each pair is sorted before comparing, since
// both halves of a page are sent together and may arrive in either order.
TEST_F(RankSearchTest, PageThreeIsRequestedAsHalfPagesFiveAndSix) {
    Search("苹果6s", "没有这家店", 3);
    std::vector<std::string> expected;
    for (int half = 1; half <= 6; ++half)
        expected.push_back(demo::DemoSite::SearchAddress("苹果6s", half));
    // The two halves of a page are fetched at once, the pages one after another.
    std::vector<std::string> requests = SearchRequests();
    ASSERT_EQ(requests.size(), 6u);
    for (std::size_t page = 0; page < 3; ++page)
        std::sort(requests.begin() + 2 * page, requests.begin() + 2 * page + 2);
    std::vector<std::string> sortedExpected = expected;
    for (std::size_t page = 0; page < 3; ++page)
        std::sort(sortedExpected.begin() + 2 * page, sortedExpected.begin() + 2 * page + 2);
    EXPECT_EQ(requests, sortedExpected);
}

// The first half never carries the marker, so it is requested 5 times and given up. The page keeps
// the second half's 30 rows, numbered from position 1.
TEST_F(RankSearchTest, HalfPageWithoutMarkerIsRequestedFiveTimes) {
    const std::string first = demo::DemoSite::SearchAddress("苹果6s", 1);
    const std::string second = demo::DemoSite::SearchAddress("苹果6s", 2);
    site.OmitMarkerFirst(first, 100);
    const SearchResult result = Search("苹果6s", "没有这家店", 1);
    EXPECT_EQ(site.RequestCount(first), 5);
    EXPECT_EQ(site.RequestCount(second), 1);
    ASSERT_EQ(result.items.size(), 30u);
    EXPECT_EQ(result.items[0].name, demo::HalfPageProducts("苹果6s", 2)[0].name);
    EXPECT_EQ(result.items[0].position, 1);
    // The half that never came makes the page failed and the search incomplete.
    ASSERT_EQ(result.pages.size(), 1u);
    EXPECT_EQ(result.pages[0].status, Outcome::Failed);
    EXPECT_EQ(result.pages[0].reason, "no-marker");
    // attempts counts every half-page request of the page: 5 for the failing half plus 1 for the
    // other, giving 6.
    EXPECT_EQ(result.pages[0].attempts, 6);
    EXPECT_FALSE(result.complete);
    const auto statuses = hook.Statuses();
    ASSERT_EQ(statuses.size(), 3u);
    EXPECT_EQ(statuses[1], "获取第 1 页数据,失败。原因: 页面不是京东的页面");
    EXPECT_TRUE(statuses[2].starts_with("结果不完整: 页面成功 0, 失败 1, 被拦截 0")) << statuses[2];
}

// Each half gets 503 on every try, and 5 tries per half make the 10 search requests. With both
// halves lost, no row is kept.
TEST_F(RankSearchTest, PageWhoseHalvesBothFailYieldsNoRows) {
    site.FailFirst(demo::DemoSite::SearchAddress("苹果6s", 1), 100);
    site.FailFirst(demo::DemoSite::SearchAddress("苹果6s", 2), 100);
    const SearchResult result = Search("苹果6s", "没有这家店", 1);
    EXPECT_EQ(SearchRequests().size(), 10u);
    EXPECT_TRUE(result.items.empty());
    ASSERT_EQ(result.pages.size(), 1u);
    EXPECT_EQ(result.pages[0].status, Outcome::Failed);
    EXPECT_EQ(result.pages[0].reason, "http-503");
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(hook.Statuses()[1], "获取第 1 页数据,失败。原因: 服务器错误 503");
}

// A site that fails every page the same way ends the search after three pages, said once.
TEST_F(RankSearchTest, ThreePagesInARowFailedForOneReasonEndTheSearch) {
    struct Case {
        demo::DemoFault fault;
        std::string_view line;
    };
    const Case cases[] = {
        {demo::DemoFault::ServerError, "网站连续 3 页服务器错误 500，已停止搜索"},
        {demo::DemoFault::Stall, "网站连续 3 页超时，已停止搜索"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line));
        site.SetFault(c.fault);
        // Ten pages are asked for, but the third failed page with the same reason ends the search.
        // So there are 3 page records, the stop line appears once in the log and once in the
        // statuses, and stopped stays false since nobody cancelled.
        SearchRequest request = Request("苹果6s", "没有这家店", 10, false);
        // The stall fault fails each page by timeout, so this timeout sets how long that case
        // runs.
        request.timeout = 1s;
        ASSERT_TRUE(engine.Start(request));
        ASSERT_TRUE(engine.WaitDone(120s));
        const SearchResult result = engine.Result();
        EXPECT_EQ(result.pages.size(), 3u);
        EXPECT_EQ(std::count(result.log.begin(), result.log.end(), std::string(c.line)), 1);
        const auto statuses = hook.Statuses();
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), std::string(c.line)), 1);
        EXPECT_FALSE(result.complete);
        EXPECT_FALSE(result.stopped);
    }
}

// FailureStreak::Add takes one page record and returns true on the third Failed page in a row with
// the same reason. A change of reason, or an Ok page in between, keeps the search going, and three
// Blocked pages do not end it.
TEST(FailureStreakTest, OnlyThreeFailuresInARowForOneReasonEndTheSearch) {
    struct Case {
        std::string_view label;
        std::vector<std::pair<Outcome, std::string>> pages;
        int endsAt;  // 1-based page that ends the search; 0: none does
    };
    const auto ok = std::pair(Outcome::Ok, std::string());
    const auto timeout = std::pair(Outcome::Failed, std::string("timeout"));
    const auto error = std::pair(Outcome::Failed, std::string("http-500"));
    const Case cases[] = {
        {"three time-outs", {ok, timeout, timeout, timeout, ok}, 4},
        {"reasons change", {timeout, timeout, error, error, timeout, timeout}, 0},
        {"a page between", {error, error, ok, error, error}, 0},
        {"blocks are not failures",
         {{Outcome::Blocked, "verify"}, {Outcome::Blocked, "verify"}, {Outcome::Blocked, "verify"}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label));
        FailureStreak streak;
        int endsAt = 0;
        // Feeding stops once Add returns true, so endsAt holds the first page that ended the
        // search.
        for (std::size_t i = 0; i < c.pages.size() && endsAt == 0; ++i) {
            if (streak.Add({.page = static_cast<int>(i) + 1,
                            .status = c.pages[i].first,
                            .reason = c.pages[i].second}))
                endsAt = static_cast<int>(i) + 1;
        }
        EXPECT_EQ(endsAt, c.endsAt);
    }
}

// An item page is tried at most 4 times. The always-failing page gives up with the unknown name
// and Failed status, the page that lacks its marker for 3 tries succeeds on the 4th, and a good
// page costs one request. The one failed lookup leaves the search incomplete.
TEST_F(RankSearchTest, ItemPageIsRequestedAtMostFourTimes) {
    const auto products = demo::HalfPageProducts("苹果6s", 1);
    const std::string failing = demo::DemoSite::ItemAddress(products[0].id);
    const std::string late = demo::DemoSite::ItemAddress(products[1].id);
    const std::string prompt = demo::DemoSite::ItemAddress(products[2].id);
    site.FailFirst(failing, 100);
    site.OmitMarkerFirst(late, 3);
    const SearchResult result = Search("苹果6s", "没有这家店", 1);
    EXPECT_EQ(site.RequestCount(failing), 4);
    EXPECT_EQ(site.RequestCount(late), 4);
    EXPECT_EQ(site.RequestCount(prompt), 1);
    EXPECT_EQ(result.items[0].shop, "未知名称");
    EXPECT_EQ(result.items[0].shopStatus, Outcome::Failed);
    EXPECT_EQ(result.items[1].shop, ExpectedItemRows("苹果6s", 1)[1].shop);
    EXPECT_EQ(result.items[1].shopStatus, Outcome::Ok);  // the marker came at the fourth try
    EXPECT_FALSE(result.complete);
}

// With stop-at-first-hit, page 1 already holds hits, so only its two halves are fetched out of 3
// pages. Every hit of that page is kept in rank order, and 5 runs check the order does not shift
// with lookup timing.
TEST_F(RankSearchTest, StopAtFirstHitFindsEveryHitOfThatPageAndTheSameEveryTime) {
    std::vector<int> expectedRanks;
    for (const ItemRow& row : ExpectedItemRows("苹果6s", 1))
        if (row.shop == demo::kDemoShop)
            expectedRanks.push_back(row.index);
    ASSERT_FALSE(expectedRanks.empty());
    for (int run = 0; run < 5; ++run) {
        site.ClearRequests();
        const SearchResult result = Search("苹果6s", std::string(demo::kDemoShop), 3, true);
        EXPECT_EQ(SearchRequests().size(), 2u);
        EXPECT_EQ(result.pages.size(), 1u);
        EXPECT_TRUE(result.complete);
        std::vector<int> ranks;
        for (const HitRow& hit : result.hits)
            ranks.push_back(hit.rank);
        EXPECT_EQ(ranks, expectedRanks);  // in rank order
    }
}

// The wanted shop's rows of the first `pages` pages, in rank order.
std::vector<ItemRow> DemoShopRows(int pages) {
    std::vector<ItemRow> rows;
    for (const ItemRow& row : ExpectedItemRows("苹果6s", pages))
        if (row.shop == demo::kDemoShop)
            rows.push_back(row);
    return rows;
}

// Only an in-range hit may stop the search. The target is the first demo-shop row past page 1
// whose price no page-1 hit has, and min and max are both set to that price. So page 1 cannot stop
// the search, and it ends on the target's page.
TEST_F(RankSearchTest, WithPriceBoundsOnlyAHitInRangeStopsTheSearchAndEveryHitIsKept) {
    // The first hit past page 1 whose price no hit of page 1 has.
    const std::vector<ItemRow> rows = DemoShopRows(5);
    const auto firstPageHas = [&](const std::string& price) {
        return std::any_of(rows.begin(), rows.end(),
                           [&](const ItemRow& row) { return row.page == 1 && row.price == price; });
    };
    const auto target = std::find_if(rows.begin(), rows.end(), [&](const ItemRow& row) {
        return row.page > 1 && !firstPageHas(row.price);
    });
    ASSERT_NE(target, rows.end());
    const double price = std::stod(target->price);
    // allRanks holds every demo-shop row up to the target's page, and inRangeRanks holds only
    // those at exactly the target price.
    std::vector<int> allRanks, inRangeRanks;
    for (const ItemRow& row : rows) {
        if (row.page > target->page)
            continue;
        allRanks.push_back(row.index);
        if (row.price == target->price)
            inRangeRanks.push_back(row.index);
    }

    SearchRequest request = Request("苹果6s", std::string(demo::kDemoShop), 5, true);
    request.priceRange = {.min = price, .max = price};
    ASSERT_TRUE(engine.Start(request));
    ASSERT_TRUE(engine.WaitDone(60s));
    const SearchResult result = engine.Result();

    EXPECT_EQ(static_cast<int>(result.pages.size()), target->page);
    std::vector<int> ranks;
    for (const HitRow& hit : result.hits)
        ranks.push_back(hit.rank);
    EXPECT_EQ(ranks, allRanks);  // hits outside the range are kept too
    EXPECT_TRUE(result.complete);
    // The summary counts only the hits in range and marks the count with the price-range note.
    EXPECT_TRUE(result.summary.ends_with("。找到 " + std::to_string(inRangeRanks.size()) +
                                         " 个 (价格范围内)"))
        << result.summary;
    // The log reports the hits in the range only.
    std::vector<std::string> logged(result.log.begin(), result.log.end() - 1);
    ASSERT_EQ(logged.size(), inRangeRanks.size());
    // Each log line must hold the rank of the matching in-range hit, in rank order.
    for (std::size_t i = 0; i < logged.size(); ++i)
        EXPECT_NE(logged[i].find(" 排名:" + std::to_string(inRangeRanks[i]) + " "),
                  std::string::npos)
            << logged[i];
}

// No demo hit falls at or below 0.5, so stop never fires. Both pages are scanned, every hit is
// still listed, and the log holds only the not-found summary.
TEST_F(RankSearchTest, PriceBoundsWithoutAHitInRangeScanEveryPage) {
    SearchRequest request = Request("苹果6s", std::string(demo::kDemoShop), 2, true);
    request.priceRange = {.max = 0.5};
    ASSERT_TRUE(engine.Start(request));
    ASSERT_TRUE(engine.WaitDone(60s));
    const SearchResult result = engine.Result();
    EXPECT_EQ(result.pages.size(), 2u);
    EXPECT_EQ(result.hits.size(), DemoShopRows(2).size());
    EXPECT_TRUE(result.complete);
    EXPECT_TRUE(result.summary.ends_with("。未在前 2 页找到 (价格范围内)")) << result.summary;
    EXPECT_EQ(result.log, std::vector<std::string>{result.summary});
}

TEST_F(RankSearchTest, TheLogListsTheHitsInRankOrderWhateverOrderTheirLookupsEnded) {
    // The last hit's shop is known before the search, so it is found while every other lookup
    // still waits for its slow item page.
    const std::vector<ItemRow> rows = DemoShopRows(1);
    ASSERT_GE(rows.size(), 2u);
    // A cache primed with the last hit's item lets that hit resolve at once, while the others wait
    // 200 ms per item page. The log must still list the hits in rank order, each line built by
    // HitReportLine.
    const auto shops = std::make_shared<ShopCache>();
    shops->RememberItem(site.Host(), rows.back().link, {rows.back().shop, rows.back().shopId});
    site.SetLatency(200ms);
    RankSearch cached(&hook, shops);
    ASSERT_TRUE(cached.Start(Request("苹果6s", std::string(demo::kDemoShop), 1, false)));
    ASSERT_TRUE(cached.WaitDone(60s));
    const SearchResult result = cached.Result();
    ASSERT_EQ(result.hits.size(), rows.size());
    ASSERT_EQ(result.log.size(), rows.size() + 1);
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(result.log[i], HitReportLine(rows[i], std::string(demo::kDemoShop)));
    EXPECT_EQ(result.log.back(), result.summary);
}

// Without stop, all 3 pages are fetched as 6 half pages, even though page 1 already has hits.
TEST_F(RankSearchTest, WithoutStopEveryPageIsScannedWhateverIsFound) {
    const SearchResult result = Search("苹果6s", std::string(demo::kDemoShop), 3, false);
    EXPECT_EQ(SearchRequests().size(), 6u);
    EXPECT_EQ(result.pages.size(), 3u);
}

// A page count of 0 or below sends no request and yields no row.
TEST_F(RankSearchTest, NoPositivePageCountRequestsNothing) {
    for (const int pages : {0, -3}) {
        SCOPED_TRACE(pages);
        const SearchResult result = Search("苹果6s", "Qarvo", pages);
        EXPECT_TRUE(site.Requests().empty());
        EXPECT_TRUE(result.items.empty());
    }
}

// The 50 ms latency keeps the first job running when Start is called again. The refused second job
// sends nothing, so only the first job's 2 half-page requests are seen.
TEST_F(RankSearchTest, StartIsRefusedWhileAJobRuns) {
    site.SetLatency(50ms);
    ASSERT_TRUE(engine.Start(Request("苹果6s", "没有这家店", 1, false)));
    EXPECT_FALSE(engine.Start(Request("苹果6s", "没有这家店", 1, false)));
    ASSERT_TRUE(engine.WaitDone(60s));
    EXPECT_EQ(SearchRequests().size(), 2u);
}

// Each markup variant must produce its expected rows for 2 pages. A fresh engine per variant means
// shops cached under an earlier variant cannot fill rows this variant failed to parse.
TEST_F(RankSearchTest, EveryMarkupVariantListsThePageAndItsShops) {
    for (demo::DemoMarkup markup : demo::kAllMarkups) {
        SCOPED_TRACE(std::string(demo::MarkupName(markup)));
        site.SetMarkup(markup);
        RankSearch fresh;  // no shops remembered from the markup before
        ASSERT_TRUE(fresh.Start(Request("苹果6s", "没有这家店", 2, false)));
        ASSERT_TRUE(fresh.WaitDone(60s));
        EXPECT_EQ(fresh.Result().items, ExpectedItemRows("苹果6s", 2, markup));
    }
}

}  // namespace
}  // namespace jdrank::test
