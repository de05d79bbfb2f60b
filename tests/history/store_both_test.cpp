// The same store tests against the SQLite file and a PostgreSQL database of a server the test
// starts itself: both stores give the same results.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "history/alert_dispatch.h"
#include "history/competitors.h"
#include "history/history_schema.h"
#include "history/pair_runs.h"
#include "history/sqlite_db.h"
#include "history/store_factory.h"
#include "history/watch_rows.h"
#ifdef JDRANK_HAVE_POSTGRES
#include "history/pg_db.h"
#include "history/postgres_schema.h"
#endif
#include "platform/charset/charset.h"
#include "support/postgres_server.h"
#include "support/temp_dir.h"

namespace jdrank::history {
namespace {

// Like the SQLite-only FullRun, but it also sets shopId and sku, and includes a blocked page and
// an item with shopStatus "failed". One item name holds a quote and SQL text; it must come back
// unchanged from both engines.
RunRecord FullRun() {
    return {.startedAt = 1714526400123,
            .finishedAt = 1714526460456,
            .keyword = "苹果6s",
            .shop = "Qarvo数码专营店",
            .shopId = "1001",
            .sku = "100012",
            .pagesAsked = 3,
            .stopOnHit = true,
            .complete = true,
            .source = "browser",
            .region = "19-1601-3633-0",
            .browser = "Chromium/120",
            .loggedIn = false,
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

// keyword and region default to "k" and "" so older calls keep working. Giving them places the run
// in another pair or region.
RunRecord PairRun(UnixMs at, bool complete, std::optional<int> rank,
                  const std::string& keyword = "k", const std::string& region = "") {
    RunRecord run{.startedAt = at,
                  .finishedAt = at + 1000,
                  .keyword = keyword,
                  .shop = "s",
                  .pagesAsked = 2,
                  .complete = complete,
                  .region = region};
    if (rank)
        run.items.push_back(
            {.rank = *rank, .page = 1, .position = *rank, .organicRank = *rank, .hit = true});
    return run;
}

// The engine each instantiation of the suite runs against.
enum class Engine { Sqlite, Postgres };

class StoreBothTest : public ::testing::TestWithParam<Engine> {
  protected:
    // The address of a fresh store of the engine under test; empty (and the test failed) when
    // the PostgreSQL server is missing.
    std::string FreshAddress() {
        // SQLite needs only a path inside the test's temp folder.
        if (GetParam() == Engine::Sqlite)
            return (dir_ / "history.sqlite").string();
        // One PostgreSQL server is shared by every test. Each call to CreateDatabase below gives
        // the test a database of its own, so tests do not see each other's rows.
        auto& server = test::SharedPostgres();
        EXPECT_EQ(server.Problem(), "");
        if (!server.Problem().empty())
            return {};
        // The address includes the password so OpenStore can connect without asking for it.
        return server.AddressWithPassword(server.CreateDatabase());
    }

    // A fresh store of the engine under test; a missing PostgreSQL server fails the test.
    std::unique_ptr<Store> Fresh() {
        // OpenStore chooses the engine from the address itself, so the same test body runs against
        // both.
        const std::string db = FreshAddress();
        if (db.empty())
            return nullptr;
        auto store = OpenStore(db);
        EXPECT_TRUE(store.ok()) << store.error();
        // Returns nullptr on failure, so each test stops at its ASSERT_TRUE(store).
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
    // An id 100 above the only run's id names no run, and the lookup fails rather than returning
    // an empty record.
    EXPECT_FALSE(store->Run(id.value() + 100).ok());
    const auto runs = store->Runs();
    ASSERT_TRUE(runs.ok()) << runs.error();
    ASSERT_EQ(runs->size(), 1u);
    // The summary is compared whole. bestRank 1 comes from the ad, bestOrganicRank 59 from the
    // later hit, and hits is 2.
    EXPECT_EQ(runs->front(), (RunSummary{.id = id.value(),
                                         .startedAt = 1714526400123,
                                         .finishedAt = 1714526460456,
                                         .keyword = "苹果6s",
                                         .shop = "Qarvo数码专营店",
                                         .shopId = "1001",
                                         .sku = "100012",
                                         .pagesAsked = 3,
                                         .complete = true,
                                         .bestRank = 1,
                                         .bestOrganicRank = 59,
                                         .hits = 2,
                                         .source = "browser",
                                         .region = "19-1601-3633-0",
                                         .browser = "Chromium/120",
                                         .loggedIn = false}));
    // RunCount agrees with the length of the unfiltered listing.
    EXPECT_EQ(store->RunCount().value(), 1);
}

TEST_P(StoreBothTest, TimesKeepTheirMillisecondsEvenBeforeNineteenSeventy) {
    auto store = Fresh();
    ASSERT_TRUE(store);
    // A value one day and one millisecond before the epoch, the epoch itself, one millisecond
    // after it, and a large value ending in 999 ms. Both engines must give back the exact
    // milliseconds.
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
    // An incomplete run with no rank, started earliest, so it is listed first.
    ASSERT_TRUE(store->Record(PairRun(1000, false, std::nullopt)).ok());
    ASSERT_TRUE(store->Record(PairRun(2000, true, 1, "other")).ok());
    const auto all = store->Runs();
    ASSERT_TRUE(all.ok()) << all.error();
    ASSERT_EQ(all->size(), 3u);
    EXPECT_EQ(all->at(0).startedAt, 1000);
    // The run of keyword "other" at 2000 sits between the two "k" runs.
    EXPECT_EQ(all->at(1).keyword, "other");
    EXPECT_EQ(all->at(2).bestRank, 5);
    EXPECT_EQ(store->Runs({.keyword = "k"})->size(), 2u);
    EXPECT_EQ(store->Runs({.keyword = "k", .shop = "s"})->size(), 2u);
    EXPECT_EQ(store->Runs({.shop = "none"})->size(), 0u);
    // The quote text is matched as a literal keyword, so nothing matches.
    EXPECT_EQ(store->Runs({.keyword = "k' OR '1'='1"})->size(), 0u);
}

TEST_P(StoreBothTest, RunsAreFilteredByShopIdSkuAndRegion) {
    auto store = Fresh();
    ASSERT_TRUE(store);
    // plain has no shop id; byId adds shopId 1001; bySku copies byId, then adds a SKU and moves to
    // the other region.
    RunRecord plain = PairRun(1000, true, 5, "k", "1-72-2799-0");
    RunRecord byId = PairRun(2000, true, 4, "k", "1-72-2799-0");
    byId.shopId = "1001";
    RunRecord bySku = byId;
    bySku.startedAt = 3000;
    bySku.sku = "100012";
    bySku.region = "19-1601-3633-0";
    for (const RunRecord* run : {&plain, &byId, &bySku})
        ASSERT_TRUE(store->Record(*run).ok());
    const auto count = [&store](const RunFilter& filter) {
        const auto runs = store->Runs(filter);
        EXPECT_TRUE(runs.ok()) << runs.error();
        // 99 stands for a failed query, so a failure can never equal an expected count.
        return runs ? runs->size() : 99u;
    };
    EXPECT_EQ(count({.keyword = "k"}), 3u);
    // An empty shopId filter matches only runs with no shop id: plain.
    EXPECT_EQ(count({.shopId = ""}), 1u);
    EXPECT_EQ(count({.shopId = "1001"}), 2u);
    // shopId 1001 matches byId and bySku; adding an empty sku leaves only byId.
    EXPECT_EQ(count({.shopId = "1001", .sku = ""}), 1u);
    EXPECT_EQ(count({.sku = "100012"}), 1u);
    EXPECT_EQ(count({.region = "1-72-2799-0"}), 2u);
    // Every run has a region, so an empty region filter matches none.
    EXPECT_EQ(count({.region = ""}), 0u);
    EXPECT_EQ(count(PairFilter({"k", "s", 2, "", "1001", ""})), 1u);
    EXPECT_EQ(store->Runs({.sku = "100012"})->front().region, "19-1601-3633-0");
}

TEST_P(StoreBothTest, WatchListEditing) {
    auto store = Fresh();
    ASSERT_TRUE(store);
    const auto first = store->Watch({"k1", "s1", 3});
    const auto second = store->Watch({"k2", "s2", 5});
    ASSERT_TRUE(first.ok() && second.ok()) << first.error() << second.error();
    // Watch on a pair already listed updates its pages and returns the same id.
    EXPECT_EQ(store->Watch({"k1", "s1", 7}).value(), first.value());  // pages updated
    // AddWatch returns whether a new entry was added; for a listed pair it returns false and keeps
    // pages 7.
    EXPECT_EQ(store->AddWatch({"k1", "s1", 9}).value(), false);       // left as it is
    EXPECT_EQ(store->AddWatch({"k3", "s3", 2}).value(), true);
    // Refused because first still holds k1/s1.
    EXPECT_FALSE(store->EditWatch(second.value(), {"k1", "s1", 1}).ok());
    EXPECT_TRUE(store->EditWatch(second.value(), {"k2b", "s2", 4}).ok());
    // first is removed only after the refused edit, so that edit still had a pair to collide with.
    EXPECT_TRUE(store->Unwatch(first.value()).ok());
    const auto list = store->WatchList();
    ASSERT_TRUE(list.ok()) << list.error();
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(list->at(0).pair, (WatchPair{"k2b", "s2", 4}));
    // The list holds the edited second entry and the k3 entry added by AddWatch.
    EXPECT_EQ(list->at(1).pair, (WatchPair{"k3", "s3", 2}));
}

// Region, shop id and SKU join keyword and shop in a pair's key: the same keyword and shop in
// Beijing and in Guangzhou, or for one product, are pairs of their own.
TEST_P(StoreBothTest, APairIsKeyedByKeywordShopRegionShopIdAndSku) {
    auto store = Fresh();
    ASSERT_TRUE(store);
    const WatchPair plain{"k", "s", 3};
    const WatchPair beijing{"k", "s", 3, "1-72-2799-0"};
    const WatchPair guangzhou{"k", "s", 3, "19-1601-3633-0"};
    const WatchPair product{"k", "s", 3, "19-1601-3633-0", "1001", "100012"};
    for (const WatchPair& pair : {plain, beijing, guangzhou, product})
        EXPECT_EQ(store->AddWatch(pair).value(), true) << PairLabel(pair);
    // Same key as beijing with other pages: not added.
    EXPECT_EQ(store->AddWatch({"k", "s", 9, "1-72-2799-0"}).value(), false);
    // Same key as product, so this returns product's id and sets its pages to 7.
    const auto id = store->Watch({"k", "s", 7, "19-1601-3633-0", "1001", "100012"});
    ASSERT_TRUE(id.ok()) << id.error();
    // An edit onto another pair's whole key is refused; onto a new region it is taken.
    EXPECT_FALSE(store->EditWatch(id.value(), guangzhou).ok());
    // Accepted: a region of "" with this shop id and SKU is a key not yet listed.
    EXPECT_TRUE(store->EditWatch(id.value(), {"k", "s", 5, "", "1001", "100012"}).ok());
    const auto list = store->WatchList();
    ASSERT_TRUE(list.ok()) << list.error();
    ASSERT_EQ(list->size(), 4u);
    EXPECT_EQ(list->at(0).pair, plain);
    EXPECT_EQ(list->at(1).pair, beijing);
    EXPECT_EQ(list->at(2).pair, guangzhou);
    // The edited entry keeps its place and takes the new pages 5.
    EXPECT_EQ(list->at(3).pair, (WatchPair{"k", "s", 5, "", "1001", "100012"}));
}

TEST_P(StoreBothTest, OverviewComparesTheLatestRunWithThePreviousCompleteOne) {
    auto store = Fresh();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Watch({"k", "s", 2}).ok());
    ASSERT_TRUE(store->Watch({"never", "s", 2}).ok());
    ASSERT_TRUE(store->Record(PairRun(1000, true, 8)).ok());
    ASSERT_TRUE(store->Record(PairRun(2000, false, 2)).ok());
    // The incomplete run at rank 2 is skipped, so 3 is compared with 8: up 5 places, shown as ↑5.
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
    // The pair never ran, so it has no latest run and an empty change.
    EXPECT_EQ(overview->at(1).change, "");
}

// Two regions order their results differently: a run is compared only with the previous complete
// run of its own region (as recorded; an unknown region only with unknown ones), in the watch
// list's change, the alerts and the competitors.
TEST_P(StoreBothTest, RunsAreComparedWithThePreviousRunOfTheirOwnRegion) {
    auto store = Fresh();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Watch({"k", "s", 2}).ok());
    ASSERT_TRUE(store->Watch({"k", "s", 2, "19-1601-3633-0"}).ok());
    constexpr const char* kBeijing = "1-72-2799-0";
    constexpr const char* kGuangzhou = "19-1601-3633-0";
    const struct {
        UnixMs at;
        const char* region;
        int rank;
        // nullopt means no earlier complete run of the same region, which shows as change "新".
        std::optional<UnixMs> previous;  // the run it is compared with
        std::string change;
        std::optional<AlertKind> alert;  // with a drop of 3 places
    } cases[] = {
        {1000, kBeijing, 2, std::nullopt, "新", std::nullopt},
        {2000, kGuangzhou, 9, std::nullopt, "新", std::nullopt},
        {3000, kBeijing, 3, 1000, "↓1", std::nullopt},
        {4000, kGuangzhou, 4, 2000, "↑5", std::nullopt},
        {5000, "", 20, std::nullopt, "新", std::nullopt},
        {6000, kBeijing, 8, 3000, "↓5", AlertKind::Dropped},
        {7000, "", 30, 5000, "↓10", AlertKind::Dropped},
        {8000, kGuangzhou, 5, 4000, "↓1", std::nullopt},
    };
    std::vector<std::string> lines;
    // AlertDispatcher raises an alert when a rank falls by at least dropBy places; each alert's
    // line is collected in lines.
    AlertDispatcher alerts({.dropBy = 3},
                           [&lines](const std::string& line) { lines.push_back(line); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        const RunRecord run = PairRun(c.at, true, c.rank, "k", c.region);
        const auto id = store->Record(run);
        ASSERT_TRUE(id.ok()) << id.error();
        // Called right after each Record, as the dispatcher compares the new run with the one
        // before it.
        const auto alert = alerts.AfterRecorded(*store, run, id.value());
        // Only two cases fall by 3 or more: Beijing 3 → 8, by 5, and unknown region 20 → 30, by
        // 10. Guangzhou 4 → 5 falls by only 1.
        EXPECT_EQ(alert ? std::optional(alert->kind) : std::nullopt, c.alert);
        const auto overview = store->WatchOverview();
        ASSERT_TRUE(overview.ok()) << overview.error();
        // The pair of the default region shows the latest run of any region.
        const WatchStatus& any = overview->at(0);
        ASSERT_TRUE(any.latest);
        EXPECT_EQ(any.latest->startedAt, c.at);
        EXPECT_EQ(
            any.previousComplete ? std::optional(any.previousComplete->startedAt) : std::nullopt,
            c.previous);
        EXPECT_EQ(any.change, c.change);
        // The competitors view picks the same earlier run as the overview.
        const auto competitors = LoadCompetitors(*store, "k");
        ASSERT_TRUE(competitors.ok()) << competitors.error();
        EXPECT_EQ(
            competitors->previous ? std::optional(competitors->previous->startedAt) : std::nullopt,
            c.previous);
    }
    // The pair watched in Guangzhou shows Guangzhou's runs only.
    const auto overview = store->WatchOverview();
    ASSERT_TRUE(overview.ok()) << overview.error();
    // The Guangzhou pair is second in the watch list; its runs are 2000, 4000 and 8000.
    const WatchStatus& guangzhou = overview->at(1);
    ASSERT_TRUE(guangzhou.latest && guangzhou.previousComplete);
    EXPECT_EQ(guangzhou.latest->startedAt, 8000);
    EXPECT_EQ(guangzhou.previousComplete->startedAt, 4000);
    // Two lines, one for each Dropped alert in the cases.
    EXPECT_EQ(lines.size(), 2u);
}

// A store of the previous schema version is brought up to date: its pairs and runs stay, with
// no region, shop id or SKU, and the new key holds.
TEST_P(StoreBothTest, AStoreOfThePreviousVersionIsBroughtUpToDate) {
    // The address is taken without opening a store, so the older schema can be written first.
    const std::string address = FreshAddress();
    ASSERT_FALSE(address.empty());
    if (GetParam() == Engine::Sqlite) {
        auto db = Database::Open(address);
        ASSERT_TRUE(db.ok()) << db.error();
        // Writes the schema one version back, then a watch entry and a run in the older layout,
        // with a region on the run but no shop id or SKU.
        ASSERT_TRUE(PrepareSchema(db.value(), kSchemaVersion - 1).ok());
        ASSERT_TRUE(db->Execute("INSERT INTO watch (keyword, shop, pages) VALUES ('k', 's', 3); "
                                "INSERT INTO runs (started_at, finished_at, keyword, shop, "
                                "pages_asked, stop_on_hit, complete, hits, region) VALUES (1000, "
                                "2000, 'k', 's', 3, 0, 1, 0, '1-72-2799-0')")
                        .ok());
    } else {
#ifdef JDRANK_HAVE_POSTGRES
        auto db = PgConnection::Open(address);
        ASSERT_TRUE(db.ok()) << db.error();
        // The same older store on PostgreSQL, where times are written as timestamps rather than
        // millisecond numbers.
        ASSERT_TRUE(PreparePostgresSchema(db.value(), kPostgresSchemaVersion - 1).ok());
        ASSERT_TRUE(db->Execute("INSERT INTO watch (keyword, shop, pages) VALUES ('k', 's', 3); "
                                "INSERT INTO runs (started_at, finished_at, keyword, shop, "
                                "pages_asked, stop_on_hit, complete, hits, region) VALUES "
                                "(to_timestamp(1), to_timestamp(2), 'k', 's', 3, false, true, 0, "
                                "'1-72-2799-0')")
                        .ok());
#endif
    }
    // Opening brings the schema up to the current version while keeping the existing rows.
    auto store = OpenStore(address);
    ASSERT_TRUE(store.ok()) << store.error();
    const auto list = store.value()->WatchList();
    ASSERT_TRUE(list.ok()) << list.error();
    ASSERT_EQ(list->size(), 1u);
    // The older watch entry reads back with empty region, shop id and SKU.
    EXPECT_EQ(list->front().pair, (WatchPair{"k", "s", 3}));
    const auto runs = store.value()->Runs();
    ASSERT_TRUE(runs.ok()) << runs.error();
    ASSERT_EQ(runs->size(), 1u);
    EXPECT_EQ(runs->front().region, "1-72-2799-0");
    EXPECT_EQ(runs->front().shopId, "");
    EXPECT_EQ(runs->front().sku, "");
    // The migrated key allows a region of its own for the same keyword and shop.
    EXPECT_EQ(store.value()->AddWatch({"k", "s", 3, "1-72-2799-0"}).value(), true);
    // Region-less k/s is already listed from the old row, so it is not added again.
    EXPECT_EQ(store.value()->AddWatch({"k", "s", 4}).value(), false);
    // The region-less pair shows the migrated run as its latest, since it shows runs of any
    // region.
    EXPECT_EQ(store.value()->WatchOverview()->front().latest->startedAt, runs->front().startedAt);
}

// Bad bytes in the keyword and in an item name are stored repaired on both engines.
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
    // The trailing lone 0xC0 comes back as one U+FFFD.
    EXPECT_EQ(store->WatchList()->front().pair.shop, "s\uFFFD");
}

TEST_P(StoreBothTest, SharedSettingsAreKeptByName) {
    auto store = Fresh();
    ASSERT_TRUE(store);
    // A setting never set reads as nullopt, not as an empty string.
    EXPECT_EQ(store->Setting(kRepeatHoursSetting).value(), std::nullopt);
    ASSERT_TRUE(store->SetSetting(kRepeatHoursSetting, "6").ok());
    // A second SetSetting under the same name replaces the value, so "12" is read back.
    ASSERT_TRUE(store->SetSetting(kRepeatHoursSetting, "12").ok());
    ASSERT_TRUE(store->SetSetting(kAlertDropSetting, "3").ok());
    EXPECT_EQ(store->Setting(kRepeatHoursSetting).value(), "12");
    EXPECT_EQ(store->Setting(kAlertDropSetting).value(), "3");
}

// Runs every TEST_P once per engine, named Sqlite or Postgres in the test names.
INSTANTIATE_TEST_SUITE_P(Stores, StoreBothTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) {
                             return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
}  // namespace jdrank::history
