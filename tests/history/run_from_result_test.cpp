/*
 * Tests RunFromResult, which turns a finished SearchResult into the RunRecord the history store
 * saves. Time points become Unix milliseconds and request fields are copied. Pages and items keep
 * their row fields, with Outcome values turned into lowercase strings, and an item's hit flag is
 * set from the result's hit list.
 */
#include "history/run_from_result.h"

#include <gtest/gtest.h>

namespace jdrank::history {
namespace {

TEST(RunFromResultTest, ItemsKeepTheirRowFieldsAndAreMarkedFromTheHitList) {
    SearchResult result;
    result.request = {.keyword = "k", .wantedShop = "s", .pages = 2, .stopOnHit = true};
    // 5000 ms after the epoch must arrive as startedAt 5000.
    result.startedAt = std::chrono::system_clock::time_point(std::chrono::milliseconds(5000));
    result.finishedAt = std::chrono::system_clock::time_point(std::chrono::milliseconds(7000));
    result.complete = true;
    result.items = {{.index = 1,
                     .name = "a",
                     .shop = "s",
                     .position = 1,
                     .page = 1,
                     .ad = true,
                     .shopStatus = Outcome::Ok},
                    {.index = 2,
                     .name = "b",
                     .shop = "x",
                     .position = 2,
                     .page = 1,
                     .organicRank = 1,
                     .shopStatus = Outcome::Blocked},
                    {.index = 3,
                     .name = "c",
                     .shop = "s",
                     .position = 3,
                     .page = 1,
                     .organicRank = 2,
                     .shopStatus = Outcome::Ok}};
    // The second hit has index 2 but rank 3. The checks expect the third item, of shop "s",
    // marked, and the second item, of shop "x", left unmarked.
    result.hits = {{.index = 1, .shop = "s", .rank = 1, .ad = true},
                   {.index = 2, .shop = "s", .rank = 3, .organicRank = 2}};
    result.pages = {
        {.page = 1, .products = 3, .status = Outcome::Blocked, .reason = "login", .attempts = 2}};

    // The single page is blocked while complete is true; the conversion copies both as given and
    // does not combine them.
    const RunRecord run = RunFromResult(result);
    EXPECT_EQ(run.startedAt, 5000);
    EXPECT_EQ(run.finishedAt, 7000);
    EXPECT_EQ(run.keyword, "k");
    EXPECT_EQ(run.pagesAsked, 2);
    EXPECT_TRUE(run.stopOnHit && run.complete);
    // PageRecord's brace order puts attempts before products: 2 attempts, 3 products, as set at
    // the page above.
    EXPECT_EQ(run.pages, (std::vector<PageRecord>{{1, "blocked", "login", 2, 3}}));
    ASSERT_EQ(run.items.size(), 3u);
    EXPECT_TRUE(run.items[0].hit && run.items[0].ad);
    // The ad item had no organicRank in its row, and none is added.
    EXPECT_EQ(run.items[0].organicRank, std::nullopt);
    EXPECT_FALSE(run.items[1].hit || run.items[1].ad);
    EXPECT_EQ(run.items[1].organicRank, 1);
    // Outcome::Blocked is stored as the string "blocked".
    EXPECT_EQ(run.items[1].shopStatus, "blocked");
    EXPECT_EQ(run.items[0].shopStatus, "ok");
    EXPECT_TRUE(run.items[2].hit);
    EXPECT_EQ(run.items[2].organicRank, 2);
}

}  // namespace
}  // namespace jdrank::history
