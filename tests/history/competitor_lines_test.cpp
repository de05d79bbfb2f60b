#include "history/competitor_lines.h"

#include <gtest/gtest.h>

#include "history/history_store.h"
#include "support/temp_dir.h"

namespace jdrank::history {
namespace {

// Products in rank order, one shop each; "我的店" is the wanted shop.
RunRecord MakeRun(UnixMs at, bool complete, const std::vector<std::string>& shops) {
    RunRecord run{.startedAt = at,
                  .finishedAt = at + 1,
                  .keyword = "手机",
                  .shop = "我的店",
                  .pagesAsked = 1,
                  .complete = complete};
    for (std::size_t i = 0; i < shops.size(); ++i) {
        const int rank = static_cast<int>(i) + 1;
        run.items.push_back({.rank = rank,
                             .page = 1,
                             .position = rank,
                             .organicRank = rank,
                             .hit = shops[i] == "我的店",
                             .shop = shops[i],
                             .shopStatus = "ok"});
    }
    return run;
}

// A line as "shop:rank rank - rank" (a run without a rank shows "-"), the wanted one with "*".
std::string Text(const ShopRankLine& line) {
    std::string text = (line.wanted ? "*" : "") + line.shop + ":";
    for (const ChartPoint& point : line.points)
        text += " " + (point.bestRank ? std::to_string(*point.bestRank) : std::string("-"));
    return text;
}

std::vector<std::string> Texts(const std::vector<ShopRankLine>& lines) {
    std::vector<std::string> texts;
    for (const ShopRankLine& line : lines)
        texts.push_back(Text(line));
    return texts;
}

TEST(CompetitorLinesTest, TheTopFiveOfTheLatestCompleteRunBesideTheWantedShop) {
    const std::vector<RunRecord> runs = {
        MakeRun(1, true, {"甲", "我的店", "乙", "丙", "丁", "戊", "己"}),
        // Incomplete: a gap for every shop, even those it listed.
        MakeRun(2, false, {"乙"}),
        // The latest complete run decides the five: 丁, its sixth shop, is left out; 甲's best
        // of its two products counts.
        MakeRun(3, true, {"己", "乙", "甲", "甲", "丙", "戊", "丁", "我的店"}),
        MakeRun(4, false, {}),
    };
    EXPECT_EQ(Texts(CompetitorLines(runs)), (std::vector<std::string>{
                                                "己: 7 - 1 -",
                                                "乙: 3 - 2 -",
                                                "甲: 1 - 3 -",
                                                "丙: 4 - 5 -",
                                                "戊: 6 - 6 -",
                                                "*我的店: 2 - 8 -",
                                            }));
}

TEST(CompetitorLinesTest, FewerShopsTheWantedShopWithoutProductsAndNoCompleteRun) {
    EXPECT_TRUE(CompetitorLines({MakeRun(1, false, {"甲"})}).empty());
    EXPECT_TRUE(CompetitorLines({}).empty());
    const std::vector<RunRecord> runs = {MakeRun(1, true, {"我的店", "甲"}),
                                         MakeRun(2, true, {"甲", "乙"})};
    EXPECT_EQ(Texts(CompetitorLines(runs)),
              (std::vector<std::string>{"甲: 2 1", "乙: - 2", "*我的店: 1 -"}));
    EXPECT_EQ(Texts(CompetitorLines(runs, 1)),
              (std::vector<std::string>{"甲: 2 1", "*我的店: 1 -"}));
}

TEST(CompetitorLinesTest, LoadsTheLastRunsOfThePair) {
    test::TempDir folder;
    auto store = HistoryStore::Open((folder / "h.sqlite").string());
    ASSERT_TRUE(store) << store.error();
    for (int run = 1; run <= 4; ++run)
        ASSERT_TRUE(store->Record(MakeRun(run * 1000, true, {"甲", run % 2 ? "我的店" : "乙"})));
    RunRecord other = MakeRun(5000, true, {"丙"});
    other.shop = "别的店";
    ASSERT_TRUE(store->Record(other));  // another pair of the keyword: not on this chart
    const auto lines = LoadCompetitorLines(*store, "手机", "我的店", 3);
    ASSERT_TRUE(lines) << lines.error();
    EXPECT_EQ(Texts(*lines),
              (std::vector<std::string>{"甲: 1 1 1", "乙: 2 - 2", "*我的店: - 2 -"}));
    EXPECT_EQ(lines->front().points.front().time, 2000);
}

}  // namespace
}  // namespace jdrank::history
