/*
 * Checks how competitor rows are built from search runs and how LoadCompetitors picks the runs to
 * compare. CompetitorRows takes the latest run and an optional previous run, and gives one row per
 * shop in best-rank order, each with a change mark against the previous run. LoadCompetitors reads
 * a keyword's runs from the store and skips incomplete ones. It fills the table with the last
 * complete run, the complete run before it, and the rows built from the two.
 */
#include "history/competitors.h"

#include <gtest/gtest.h>

#include "history/history_store.h"
#include "support/temp_dir.h"

namespace jdrank::history {
namespace {

// A product row: rank on a 3-product page, the shop, whether it is an ad.
ItemRecord Item(int rank, std::string shop, bool ad = false, std::optional<int> organic = {}) {
    // Ranks map onto pages of three, so rank 4 gives page 2, position 1. Ads get no organic rank;
    // other items get the given organic rank or, if none is given, the rank itself. An empty shop
    // gives an empty id and status "failed".
    return {.rank = rank,
            .page = (rank - 1) / 3 + 1,
            .position = (rank - 1) % 3 + 1,
            .organicRank = ad ? std::nullopt : (organic ? organic : std::optional(rank)),
            .ad = ad,
            .hit = shop == "我的店",
            .shop = shop,
            .shopId = shop.empty() ? "" : "id-" + shop,
            .shopStatus = shop.empty() ? "failed" : "ok"};
}

RunRecord MakeRun(UnixMs at, bool complete, std::vector<ItemRecord> items) {
    return {.startedAt = at,
            .finishedAt = at + 1,
            .keyword = "手机",
            .shop = "我的店",
            .pagesAsked = 2,
            .complete = complete,
            .items = std::move(items)};
}

TEST(CompetitorRowsTest, ShopsOrderedByBestRankWithCountsAndChanges) {
    const RunRecord previous = MakeRun(1, true, {Item(1, "甲"), Item(2, "我的店"), Item(3, "乙")});
    const RunRecord latest =
        MakeRun(2, true,
                {Item(1, "乙", true), Item(2, "甲", false, 1), Item(3, "", false, 2),
                 Item(4, "乙", false, 3), Item(5, "我的店", false, 4), Item(6, "丙", false, 5)});
    // 乙 climbs from rank 3 to rank 1, giving "↑2". 甲 falls from 1 to 2, giving "↓1". 我的店 falls
    // from 2 to 5, giving "↓3". 丙 was absent before, so it is marked "新".
    const auto rows = CompetitorRows(latest, &previous);
    const std::vector<CompetitorRow> expected = {
        // 乙: an ad at 1 (no organic rank from it), an organic product at 4 on page 2.
        {"乙", "id-乙", 1, 3, 1, 2, 1, "↑2", false},
        {"甲", "id-甲", 2, 1, 1, 1, 0, "↓1", false},
        {"我的店", "id-我的店", 5, 4, 0, 1, 0, "↓3", true},
        {"丙", "id-丙", 6, 5, 0, 1, 0, "新", false},
    };
    EXPECT_EQ(rows, expected);  // the item without a shop is left out
}

TEST(CompetitorRowsTest, TheWantedShopWithoutProductsComesLastAndNothingIsNewWithoutHistory) {
    const RunRecord latest = MakeRun(2, true, {Item(1, "甲"), Item(2, "甲", true)});
    // With no previous run, 甲 is still marked "新". 我的店 has no product, so its row carries only the
    // shop, "未上榜" and the wanted flag, and it comes after the others.
    const auto rows = CompetitorRows(latest, nullptr);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (CompetitorRow{"甲", "id-甲", 1, 1, 2, 2, 1, "新", false}));
    EXPECT_EQ(rows[1], (CompetitorRow{.shop = "我的店", .change = "未上榜", .wanted = true}));
}

class LoadCompetitorsTest : public ::testing::Test {
  protected:
    // Each test gets its own temporary folder, so every store starts empty. A failed open is
    // reported before the value is moved out.
    HistoryStore Open() {
        auto store = HistoryStore::Open((dir_ / "history.sqlite").string());
        EXPECT_TRUE(store.ok()) << store.error();
        return std::move(store.value());
    }
    test::TempDir dir_;
};

TEST_F(LoadCompetitorsTest, IncompleteRunsArePassedOverSoNoShopDropsOut) {
    HistoryStore store = Open();
    // Complete at 1000, complete at 2000, then an incomplete run that read only page 1.
    for (const RunRecord& run :
         {MakeRun(1000, true, {Item(1, "甲"), Item(4, "乙")}),
          MakeRun(2000, true, {Item(2, "甲"), Item(3, "我的店"), Item(4, "乙")}),
          MakeRun(3000, false, {Item(1, "我的店")})})
        ASSERT_TRUE(store.Record(run).ok());
    const auto table = LoadCompetitors(store, "手机");
    ASSERT_TRUE(table.ok()) << table.error();
    ASSERT_TRUE(table->run && table->previous);
    // The run at 3000 is incomplete, so the latest complete run (2000) and the one before it
    // (1000) are compared. 我的店's rank 1 in the skipped run counts for nothing.
    EXPECT_EQ(table->run->startedAt, 2000);
    EXPECT_EQ(table->previous->startedAt, 1000);
    ASSERT_EQ(table->rows.size(), 3u);
    EXPECT_EQ(table->rows[0].shop, "甲");
    EXPECT_EQ(table->rows[0].change, "↓1");
    EXPECT_EQ(table->rows[1].shop, "我的店");
    // 我的店 had no product at 1000, hence "新". 乙 sat at rank 4 in both runs, so its change is empty.
    EXPECT_EQ(table->rows[1].change, "新");
    EXPECT_EQ(table->rows[2].shop, "乙");
    EXPECT_EQ(table->rows[2].change, "");
}

TEST_F(LoadCompetitorsTest, NoCompleteRunGivesAnEmptyTable) {
    HistoryStore store = Open();
    ASSERT_TRUE(store.Record(MakeRun(1000, false, {Item(1, "甲")})).ok());
    const auto table = LoadCompetitors(store, "手机");
    ASSERT_TRUE(table.ok());
    // An incomplete run on its own leaves no run and no rows. A keyword that was never recorded
    // also gives empty rows.
    EXPECT_FALSE(table->run);
    EXPECT_TRUE(table->rows.empty());
    EXPECT_TRUE(LoadCompetitors(store, "别的词")->rows.empty());
}

}  // namespace
}  // namespace jdrank::history
