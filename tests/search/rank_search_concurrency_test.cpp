#include <gtest/gtest.h>

#include <set>

#include "demo_search_fixture.h"

namespace jdrank::test {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kLostPage = "未知名称";
constexpr std::string_view kSecondShop = "北辰数码官方旗舰店";

// The first search's item pages never come through, so each of its lookups takes four slow
// requests. It is stopped while they are queued or running, and a second search follows at
// once: none of the first's lookups may reach a row or hit of the second, and the first's
// rows whose lookup never ran say so.
TEST_F(DemoSearchTest, AStoppedSearchLeavesNothingInTheNext) {
    site.SetLatency(10ms);
    for (long long half : {1LL, 2LL})
        for (const auto& product : demo::HalfPageProducts("旧关键词", half))
            site.FailFirst(demo::DemoSite::ItemAddress(product.id), 1000);

    ASSERT_TRUE(engine.Start(Request("旧关键词", std::string(kLostPage), 1, false)));
    while (engine.CurrentProgress().lookupsPosted < 60)
        std::this_thread::sleep_for(1ms);
    engine.Cancel();
    ASSERT_TRUE(engine.WaitDone(60s));
    const SearchResult first = engine.Result();
    EXPECT_TRUE(first.stopped);
    EXPECT_FALSE(first.complete);
    EXPECT_TRUE(first.hits.empty());  // a placeholder never matches
    int skipped = 0;
    for (const ItemRow& row : first.items) {
        EXPECT_NE(row.shop, "等待获取...");
        skipped += row.shopStatus == Outcome::Skipped;
    }
    EXPECT_GT(skipped, 0);
    EXPECT_TRUE(first.summary.starts_with("已停止")) << first.summary;

    const SearchResult result = Search("新关键词", std::string(kSecondShop), 1);
    const std::vector<ItemRow> expected = ExpectedItemRows("新关键词", 1);
    EXPECT_EQ(result.items, expected);
    std::set<int> expectedRanks;
    for (const ItemRow& row : expected) {
        if (row.shop == kSecondShop)
            expectedRanks.insert(row.index);
    }
    std::set<int> ranks;
    for (const HitRow& hit : result.hits) {
        EXPECT_EQ(hit.shop, kSecondShop) << hit.name;
        ranks.insert(hit.rank);
    }
    EXPECT_EQ(ranks, expectedRanks);
}

}  // namespace
}  // namespace jdrank::test
