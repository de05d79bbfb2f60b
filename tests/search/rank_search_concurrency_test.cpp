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
// starts while they are queued or running: none of them may reach a row of the second.
TEST_P(RankSearchConcurrencyTest, NoRowOfASecondSearchGetsAValueFromTheFirst) {
    site.SetLatency(10ms);
    for (const auto& product : demo::HalfPageProducts("旧关键词", 1))
        site.FailFirst(demo::DemoSite::ItemAddress(product.id), 1000);
    for (const auto& product : demo::HalfPageProducts("旧关键词", 2))
        site.FailFirst(demo::DemoSite::ItemAddress(product.id), 1000);

    Enter("旧关键词", std::string(kLostPage), "1", GetParam().firstStopsOnHit);
    ASSERT_TRUE(engine.StartRankSearch());
    ASSERT_TRUE(engine.WaitJobDone(60s));
    ASSERT_FALSE(engine.LookupsDone());

    Search("新关键词", std::string(kSecondShop), "1");

    const Rows expected = ExpectedItemRows("新关键词", 1);
    EXPECT_EQ(model.ItemList().Rows(), expected);

    std::set<std::string> secondNames;
    for (const auto& row : expected)
        secondNames.insert(row[1]);
    int secondHits = 0;
    for (const auto& hit : model.HitList().Rows()) {
        const bool fromSecond = secondNames.contains(hit[1]);
        EXPECT_EQ(hit[4], fromSecond ? kSecondShop : kLostPage) << hit[1];
        secondHits += fromSecond;
    }
    int highlighted = 0;
    for (int row = 0; row < static_cast<int>(expected.size()); ++row) {
        const auto paint = colours.PaintFor(model.ItemList(), row, 1);
        const bool red = paint && paint->back == 0x0000FF;
        EXPECT_EQ(red, expected[row][4] == kSecondShop) << row;
        highlighted += red;
    }
    EXPECT_EQ(highlighted, secondHits);
}

INSTANTIATE_TEST_SUITE_P(Overlaps, RankSearchConcurrencyTest,
                         ::testing::Values(Overlap{"RunningPool", false},
                                           Overlap{"StoppingPool", true}),
                         [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace jdrank::test
