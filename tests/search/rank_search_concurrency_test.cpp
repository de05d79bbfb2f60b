#include <gtest/gtest.h>

#include <set>

#include "demo_search_fixture.h"

namespace jdrank::test {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kLostPage = "未知名称";
constexpr std::string_view kSecondShop = "北辰数码官方旗舰店";

struct Overlap {
    std::string label;
    bool firstStopsOnHit;
};

class RankSearchConcurrencyTest : public DemoSearchTest,
                                  public ::testing::WithParamInterface<Overlap> {};

// The first search's item pages never come through, so each of its lookups takes four slow
// requests, writes "未知名称" and, looking for that very name, records a hit. The second search
// starts while they are queued or running: none of them may reach a row or hit of the second.
TEST_P(RankSearchConcurrencyTest, NoRowOfASecondSearchGetsAValueFromTheFirst) {
    site.SetLatency(10ms);
    for (const auto& product : demo::HalfPageProducts("旧关键词", 1))
        site.FailFirst(demo::DemoSite::ItemAddress(product.id), 1000);
    for (const auto& product : demo::HalfPageProducts("旧关键词", 2))
        site.FailFirst(demo::DemoSite::ItemAddress(product.id), 1000);

    ASSERT_TRUE(
        engine.Start(Request("旧关键词", std::string(kLostPage), 1, GetParam().firstStopsOnHit)));
    ASSERT_TRUE(engine.WaitJobDone(60s));
    ASSERT_FALSE(engine.LookupsDone());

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
        EXPECT_EQ(hit.name, expected.at(hit.rank - 1).name);
        ranks.insert(hit.rank);
    }
    EXPECT_EQ(ranks, expectedRanks);
}

INSTANTIATE_TEST_SUITE_P(Overlaps, RankSearchConcurrencyTest,
                         ::testing::Values(Overlap{"RunningPool", false},
                                           Overlap{"StoppingPool", true}),
                         [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace jdrank::test
