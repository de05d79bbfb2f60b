// A history file written by the first schema (every item row holding its texts) is brought up to
// the compact schema in place, with every run read back as it was recorded.
#include <gtest/gtest.h>

#include "history/history_schema.h"
#include "history/history_store.h"
#include "history/sqlite_db.h"
#include "support/temp_dir.h"

namespace jdrank::history {
namespace {

// The first schema and two runs recorded in it: the same products and shops in both runs, one
// product renamed in the second, one item without a shop and one without an organic rank.
constexpr const char* kVersion1File = R"sql(
CREATE TABLE runs (id INTEGER PRIMARY KEY, started_at INTEGER NOT NULL,
    finished_at INTEGER NOT NULL, keyword TEXT NOT NULL, shop TEXT NOT NULL,
    pages_asked INTEGER NOT NULL, stop_on_hit INTEGER NOT NULL, complete INTEGER NOT NULL,
    best_rank INTEGER, best_organic_rank INTEGER, hits INTEGER NOT NULL);
CREATE INDEX runs_by_pair ON runs (keyword, shop, started_at);
CREATE INDEX runs_by_time ON runs (started_at);
CREATE TABLE run_pages (run_id INTEGER NOT NULL REFERENCES runs (id) ON DELETE CASCADE,
    page INTEGER NOT NULL, status TEXT NOT NULL, reason TEXT NOT NULL,
    attempts INTEGER NOT NULL, products INTEGER NOT NULL, PRIMARY KEY (run_id, page)) WITHOUT ROWID;
CREATE TABLE run_items (run_id INTEGER NOT NULL REFERENCES runs (id) ON DELETE CASCADE,
    rank INTEGER NOT NULL, page INTEGER NOT NULL, position INTEGER NOT NULL,
    organic_rank INTEGER, ad INTEGER NOT NULL, hit INTEGER NOT NULL, shop TEXT NOT NULL,
    shop_id TEXT NOT NULL, shop_status TEXT NOT NULL, price TEXT NOT NULL, name TEXT NOT NULL,
    link TEXT NOT NULL, PRIMARY KEY (run_id, rank)) WITHOUT ROWID;
CREATE TABLE watch (id INTEGER PRIMARY KEY, keyword TEXT NOT NULL, shop TEXT NOT NULL,
    pages INTEGER NOT NULL, UNIQUE (keyword, shop));
INSERT INTO runs VALUES (1, 1000, 2000, '苹果6s', 'Qarvo数码专营店', 2, 0, 1, 2, 1, 1);
INSERT INTO runs VALUES (2, 3000, 4000, '苹果6s', 'Qarvo数码专营店', 2, 0, 0, NULL, NULL, 0);
INSERT INTO run_pages VALUES (1, 1, 'ok', '', 1, 3);
INSERT INTO run_pages VALUES (2, 1, 'ok', '', 1, 3), (2, 2, 'blocked', 'login', 2, 0);
INSERT INTO run_items VALUES
    (1, 1, 1, 1, NULL, 1, 0, '别家旗舰店', '77', 'ok', '99.00', '广告 "新" 款', '//item.jd.com/1.html'),
    (1, 2, 1, 2, 1, 0, 1, 'Qarvo数码专营店', '1001', 'ok', '120.5', '手机', '//item.jd.com/2.html'),
    (1, 3, 1, 3, 2, 0, 0, '', '', 'failed', '', '无店铺', '//item.jd.com/3.html');
INSERT INTO run_items VALUES
    (2, 1, 1, 1, 1, 0, 0, 'Qarvo数码专营店', '1001', 'ok', '118', '手机', '//item.jd.com/2.html'),
    (2, 2, 1, 2, NULL, 1, 0, '别家旗舰店', '77', 'ok', '99.00', '广告 新款', '//item.jd.com/1.html'),
    (2, 3, 1, 3, 2, 0, 0, '别家旗舰店', '77', 'ok', '', '无店铺', '//item.jd.com/3.html');
INSERT INTO watch VALUES (1, '苹果6s', 'Qarvo数码专营店', 2);
PRAGMA user_version = 1;
)sql";

// Builds an item the way first-schema rows read back: on page 1, with position equal to rank and
// every text passed in.
ItemRecord Item(int rank, std::optional<int> organic, bool ad, bool hit, std::string shop,
                std::string shopId, std::string status, std::string price, std::string name,
                std::string link) {
    return {.rank = rank,
            .page = 1,
            .position = rank,
            .organicRank = organic,
            .ad = ad,
            .hit = hit,
            .shop = std::move(shop),
            .shopId = std::move(shopId),
            .shopStatus = std::move(status),
            .price = std::move(price),
            .name = std::move(name),
            .link = std::move(link)};
}

// Counts a table's rows by name. count(*) always yields one row, so the first Step must report
// one.
std::int64_t Count(Database& db, const std::string& table) {
    auto statement = db.Prepare("SELECT count(*) FROM " + table);
    EXPECT_TRUE(statement.ok());
    EXPECT_TRUE(statement->Step().value());
    return statement->Int(0);
}

TEST(HistoryMigrationTest, AFirstSchemaFileIsCompactedWithNothingLost) {
    test::TempDir dir;
    const std::string path = (dir / "history.sqlite").string();
    {
        // A raw connection writes the first-schema tables and user_version 1. The block closes it
        // before the store opens the same file.
        auto db = Database::Open(path);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(db->Execute(kVersion1File).ok());
    }
    // Opening the store finds user_version 1 and converts the file to the current schema in place.
    auto store = HistoryStore::Open(path);
    ASSERT_TRUE(store.ok()) << store.error();

    const auto first = store->Run(1);
    ASSERT_TRUE(first.ok()) << first.error();
    EXPECT_EQ(first->keyword, "苹果6s");
    EXPECT_TRUE(first->complete);
    EXPECT_EQ(first->pages, (std::vector<PageRecord>{{1, "ok", "", 1, 3}}));
    // Item 1's NULL organic rank reads back as nullopt. Item 3 keeps its empty shop, empty id and
    // "failed" status.
    EXPECT_EQ(first->items,
              (std::vector<ItemRecord>{Item(1, std::nullopt, true, false, "别家旗舰店", "77", "ok",
                                            "99.00", "广告 \"新\" 款", "//item.jd.com/1.html"),
                                       Item(2, 1, false, true, "Qarvo数码专营店", "1001", "ok",
                                            "120.5", "手机", "//item.jd.com/2.html"),
                                       Item(3, 2, false, false, "", "", "failed", "", "无店铺",
                                            "//item.jd.com/3.html")}));
    // Run 2 was incomplete, with its second page recorded as blocked for "login".
    const auto second = store->Run(2);
    ASSERT_TRUE(second.ok()) << second.error();
    EXPECT_FALSE(second->complete);
    EXPECT_EQ(second->pages.size(), 2u);
    EXPECT_EQ(second->pages[1].reason, "login");
    // In run 2, the link-1 product carries its second name and the link-3 product now belongs to
    // 别家旗舰店. Each reads back as that run recorded it, whatever the other run held.
    EXPECT_EQ(second->items,
              (std::vector<ItemRecord>{Item(1, 1, false, false, "Qarvo数码专营店", "1001", "ok",
                                            "118", "手机", "//item.jd.com/2.html"),
                                       Item(2, std::nullopt, true, false, "别家旗舰店", "77", "ok",
                                            "99.00", "广告 新款", "//item.jd.com/1.html"),
                                       Item(3, 2, false, false, "别家旗舰店", "77", "ok", "",
                                            "无店铺", "//item.jd.com/3.html")}));

    // The front summary is run 1, whose best_rank column held 2.
    const auto runs = store->Runs();
    ASSERT_EQ(runs->size(), 2u);
    EXPECT_EQ(runs->front().bestRank, 2);
    EXPECT_EQ(runs->front().source, "");  // recorded before runs kept their source
    // The single watch row is carried over.
    EXPECT_EQ(store->WatchList()->size(), 1u);

    auto db = Database::Open(path);
    auto version = db->Prepare("PRAGMA user_version");
    ASSERT_TRUE(version->Step().value());
    // The version on file matches kSchemaVersion. Pinning that constant to 5 makes this test fail
    // whenever it changes.
    EXPECT_EQ(version->Int(0), kSchemaVersion);
    EXPECT_EQ(kSchemaVersion, 5);
    // Three shops ('' included) and four products (one renamed) stored once each.
    EXPECT_EQ(Count(db.value(), "shops"), 3);
    // Link 1 is stored twice because its name changed. Link 3 stays one product although its shop
    // changed, and link 2 stays one although its price changed.
    EXPECT_EQ(Count(db.value(), "products"), 4);
    // run_rows holds one row per recorded item: three for each of the two runs.
    EXPECT_EQ(Count(db.value(), "run_rows"), 6);
}

TEST(HistoryMigrationTest, ARunRecordedAfterTheMigrationReusesTheStoredProducts) {
    test::TempDir dir;
    const std::string path = (dir / "history.sqlite").string();
    {
        auto db = Database::Open(path);
        ASSERT_TRUE(db->Execute(kVersion1File).ok());
    }
    auto store = HistoryStore::Open(path);
    ASSERT_TRUE(store.ok()) << store.error();
    // The new run repeats the link-2 product with its name unchanged and a new price. It also adds
    // a shop and a product never seen before.
    RunRecord run{.startedAt = 5000,
                  .finishedAt = 6000,
                  .keyword = "苹果6s",
                  .shop = "Qarvo数码专营店",
                  .pagesAsked = 1,
                  .complete = true,
                  .pages = {{1, "ok", "", 1, 2}},
                  .items = {Item(1, 1, false, true, "Qarvo数码专营店", "1001", "ok", "117", "手机",
                                 "//item.jd.com/2.html"),
                            Item(2, 2, false, false, "新店", "9", "ok", "5", "新品",
                                 "//item.jd.com/9.html")}};
    const auto id = store->Record(run);
    ASSERT_TRUE(id.ok()) << id.error();
    // Reading back gives the run exactly as recorded, price 117 included, even though its product
    // row is shared with the migrated runs.
    EXPECT_EQ(store->Run(id.value()).value(), run);
    auto db = Database::Open(path);
    // Only 新店 and the link-9 product are added. Qarvo数码专营店 and the link-2 product are reused
    // despite the new price.
    EXPECT_EQ(Count(db.value(), "shops"), 4);
    EXPECT_EQ(Count(db.value(), "products"), 5);
}

}  // namespace
}  // namespace jdrank::history
