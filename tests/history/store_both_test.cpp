// The same store tests against the SQLite file and a PostgreSQL database of a server the test
// starts itself: both stores give the same results.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "history/store_factory.h"
#include "platform/charset/charset.h"
#include "support/postgres_server.h"
#include "support/temp_dir.h"

namespace jdrank::history {
namespace {

RunRecord FullRun() {
    return {.startedAt = 1714526400123,
            .finishedAt = 1714526460456,
            .keyword = "苹果6s",
            .shop = "Qarvo数码专营店",
            .pagesAsked = 3,
            .stopOnHit = true,
            .complete = true,
            .pages = {{1, "ok", "", 2, 60}, {2, "blocked", "登录页", 3, 0}},
            .items = {{.rank = 1,
                       .page = 1,
                       .position = 1,
                       .ad = true,
                       .hit = true,
                       .shop = "Qarvo数码专营店",
                       .shopId = "1001",
                       .shopStatus = "ok",
                       .price = "99.00",
                       .name = "广告, \"新\" 款'; DROP TABLE runs; --",
                       .link = "/1.html"},
                      {.rank = 2,
                       .page = 1,
                       .position = 2,
                       .organicRank = 1,
                       .shop = "别家",
                       .shopStatus = "ok",
                       .price = "10",
                       .name = "b",
                       .link = "/2.html"},
                      {.rank = 61,
                       .page = 2,
                       .position = 1,
                       .organicRank = 59,
                       .hit = true,
                       .shop = "Qarvo数码专营店",
                       .shopStatus = "failed",
                       .price = "120.5",
                       .name = "c",
                       .link = "/61.html"}}};
}

RunRecord PairRun(UnixMs at, bool complete, std::optional<int> rank,
                  const std::string& keyword = "k") {
    RunRecord run{.startedAt = at,
                  .finishedAt = at + 1000,
                  .keyword = keyword,
                  .shop = "s",
                  .pagesAsked = 2,
                  .complete = complete};
    if (rank)
        run.items.push_back(
            {.rank = *rank, .page = 1, .position = *rank, .organicRank = *rank, .hit = true});
    return run;
}

enum class Engine { Sqlite, Postgres };

class StoreBothTest : public ::testing::TestWithParam<Engine> {
  protected:
    // A fresh store of the engine under test; a missing PostgreSQL server fails the test.
    std::unique_ptr<Store> Fresh() {
        std::string db;
        if (GetParam() == Engine::Sqlite) {
            db = (dir_ / "history.sqlite").string();
        } else {
            auto& server = test::SharedPostgres();
            EXPECT_EQ(server.Problem(), "");
            if (!server.Problem().empty())
                return nullptr;
            db = server.AddressWithPassword(server.CreateDatabase());
        }
        auto store = OpenStore(db);
        EXPECT_TRUE(store.ok()) << store.error();
        return store ? std::move(store.value()) : nullptr;
    }

    test::TempDir dir_;
};

TEST_P(StoreBothTest, ARunComesBackWithEveryFieldAndItsSummary) {
    auto store = Fresh();
    ASSERT_TRUE(store);
    const auto id = store->Record(FullRun());
    ASSERT_TRUE(id.ok()) << id.error();
    const auto run = store->Run(id.value());
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run.value(), FullRun());
    EXPECT_FALSE(store->Run(id.value() + 100).ok());
    const auto runs = store->Runs();
    ASSERT_TRUE(runs.ok()) << runs.error();
    ASSERT_EQ(runs->size(), 1u);
    EXPECT_EQ(runs->front(), (RunSummary{.id = id.value(),
                                         .startedAt = 1714526400123,
                                         .finishedAt = 1714526460456,
                                         .keyword = "苹果6s",
                                         .shop = "Qarvo数码专营店",
                                         .pagesAsked = 3,
                                         .complete = true,
                                         .bestRank = 1,
                                         .bestOrganicRank = 59,
                                         .hits = 2}));
    EXPECT_EQ(store->RunCount().value(), 1);
}

TEST_P(StoreBothTest, TimesKeepTheirMillisecondsEvenBeforeNineteenSeventy) {
    auto store = Fresh();
    ASSERT_TRUE(store);
    for (UnixMs at : {UnixMs{-86400001}, UnixMs{0}, UnixMs{1}, UnixMs{4102444800999}}) {
        const auto id = store->Record(PairRun(at, true, 3));
        ASSERT_TRUE(id.ok()) << id.error();
        EXPECT_EQ(store->Run(id.value())->startedAt, at);
        EXPECT_EQ(store->Run(id.value())->finishedAt, at + 1000);
    }
}

TEST_P(StoreBothTest, RunsAreFilteredByPairAndListedOldestFirst) {
    auto store = Fresh();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Record(PairRun(3000, true, 5)).ok());
    ASSERT_TRUE(store->Record(PairRun(1000, false, std::nullopt)).ok());
    ASSERT_TRUE(store->Record(PairRun(2000, true, 1, "other")).ok());
    const auto all = store->Runs();
    ASSERT_TRUE(all.ok()) << all.error();
    ASSERT_EQ(all->size(), 3u);
    EXPECT_EQ(all->at(0).startedAt, 1000);
    EXPECT_EQ(all->at(1).keyword, "other");
    EXPECT_EQ(all->at(2).bestRank, 5);
    EXPECT_EQ(store->Runs({.keyword = "k"})->size(), 2u);
    EXPECT_EQ(store->Runs({.keyword = "k", .shop = "s"})->size(), 2u);
    EXPECT_EQ(store->Runs({.shop = "none"})->size(), 0u);
    EXPECT_EQ(store->Runs({.keyword = "k' OR '1'='1"})->size(), 0u);
}

TEST_P(StoreBothTest, WatchListEditing) {
    auto store = Fresh();
    ASSERT_TRUE(store);
    const auto first = store->Watch({"k1", "s1", 3});
    const auto second = store->Watch({"k2", "s2", 5});
    ASSERT_TRUE(first.ok() && second.ok()) << first.error() << second.error();
    EXPECT_EQ(store->Watch({"k1", "s1", 7}).value(), first.value());  // pages updated
    EXPECT_EQ(store->AddWatch({"k1", "s1", 9}).value(), false);       // left as it is
    EXPECT_EQ(store->AddWatch({"k3", "s3", 2}).value(), true);
    EXPECT_FALSE(store->EditWatch(second.value(), {"k1", "s1", 1}).ok());
    EXPECT_TRUE(store->EditWatch(second.value(), {"k2b", "s2", 4}).ok());
    EXPECT_TRUE(store->Unwatch(first.value()).ok());
    const auto list = store->WatchList();
    ASSERT_TRUE(list.ok()) << list.error();
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(list->at(0).pair, (WatchPair{"k2b", "s2", 4}));
    EXPECT_EQ(list->at(1).pair, (WatchPair{"k3", "s3", 2}));
}

TEST_P(StoreBothTest, OverviewComparesTheLatestRunWithThePreviousCompleteOne) {
    auto store = Fresh();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Watch({"k", "s", 2}).ok());
    ASSERT_TRUE(store->Watch({"never", "s", 2}).ok());
    ASSERT_TRUE(store->Record(PairRun(1000, true, 8)).ok());
    ASSERT_TRUE(store->Record(PairRun(2000, false, 2)).ok());
    ASSERT_TRUE(store->Record(PairRun(3000, true, 3)).ok());
    const auto overview = store->WatchOverview();
    ASSERT_TRUE(overview.ok()) << overview.error();
    ASSERT_EQ(overview->size(), 2u);
    const WatchStatus& pair = overview->at(0);
    ASSERT_TRUE(pair.latest && pair.previousComplete);
    EXPECT_EQ(pair.latest->startedAt, 3000);
    EXPECT_EQ(pair.previousComplete->startedAt, 1000);
    EXPECT_EQ(pair.change, "↑5");
    EXPECT_FALSE(overview->at(1).latest);
    EXPECT_EQ(overview->at(1).change, "");
}

TEST_P(StoreBothTest, TextThatIsNotUtf8IsStoredAsValidUtf8) {
    auto store = Fresh();
    ASSERT_TRUE(store);
    RunRecord run = FullRun();
    run.keyword = "\xC6\xBB\xB9\xFB";  // 苹果 in GBK
    run.items[0].name = "x\xFFy";
    const auto id = store->Record(run);
    ASSERT_TRUE(id.ok()) << id.error();
    const auto back = store->Run(id.value());
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_TRUE(platform::IsValidUtf8(back->keyword));
    EXPECT_EQ(back->items[0].name, "x\uFFFDy");
    ASSERT_TRUE(store->Watch({"k", "s\xC0", 1}).ok());
    EXPECT_EQ(store->WatchList()->front().pair.shop, "s\uFFFD");
}

TEST_P(StoreBothTest, SharedSettingsAreKeptByName) {
    auto store = Fresh();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Setting(kRepeatHoursSetting).value(), std::nullopt);
    ASSERT_TRUE(store->SetSetting(kRepeatHoursSetting, "6").ok());
    ASSERT_TRUE(store->SetSetting(kRepeatHoursSetting, "12").ok());
    ASSERT_TRUE(store->SetSetting(kAlertDropSetting, "3").ok());
    EXPECT_EQ(store->Setting(kRepeatHoursSetting).value(), "12");
    EXPECT_EQ(store->Setting(kAlertDropSetting).value(), "3");
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreBothTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) {
                             return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
}  // namespace jdrank::history
