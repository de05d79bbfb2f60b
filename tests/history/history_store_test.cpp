/*
 * Tests the SQLite-backed HistoryStore against a real file in a temporary folder. The areas
 * covered are opening and refusing files, recording a run and reading it back both whole and as a
 * summary, filtering runs, editing the watch list and its overview, CSV export, repairing text
 * that is not UTF-8, the file's application id, and waiting for another writer's lock. Each test
 * reaches the store through the fixture's OpenStore, which opens history.sqlite in a TempDir of
 * its own, so tests share no state. Some tests open a second plain Database connection on the same
 * file to write or query behind the store's back.
 */
#include "history/history_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "history/csv.h"
#include "history/history_csv.h"
#include "history/history_export.h"
#include "history/history_schema.h"
#include "history/sqlite_db.h"
#include "platform/charset/charset.h"
#include "support/temp_dir.h"

namespace jdrank::history {
namespace {

// A run with every RunRecord field set. It has Chinese text, an item name holding a comma and
// double quotes, and three items: an ad hit at rank 1, a non-hit at rank 2, and a hit at rank 61
// with organicRank 59. Tests compare what the store returns against a fresh call to this function.
RunRecord FullRun() {
    return {.startedAt = 1714526400123,
            .finishedAt = 1714526460456,
            .keyword = "苹果6s",
            .shop = "Qarvo数码专营店",
            .pagesAsked = 3,
            .stopOnHit = true,
            .complete = true,
            .source = "browser",
            .region = "19-1601-3633-0",
            .browser = "Chrome/156.0.7444.59",
            .loggedIn = true,
            .pages = {{1, "ok", "", 2, 60}, {2, "ok", "", 3, 60}},
            .items = {{.rank = 1,
                       .page = 1,
                       .position = 1,
                       .ad = true,
                       .hit = true,
                       .shop = "Qarvo数码专营店",
                       .shopId = "1001",
                       .shopStatus = "ok",
                       .price = "99.00",
                       .name = "广告, \"新\" 款",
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
                       .shopStatus = "ok",
                       .price = "120.5",
                       .name = "c",
                       .link = "/61.html"}}};
}

// A run of keyword "k" and shop "s" that starts at `at` and finishes 1000 ms later. Given a rank,
// it holds one hit item whose rank, position and organicRank all equal that rank, so its summary's
// bestRank is that number. Given nullopt, it has no items and so no hits.
RunRecord PairRun(UnixMs at, bool complete, std::optional<int> rank) {
    RunRecord run{.startedAt = at,
                  .finishedAt = at + 1000,
                  .keyword = "k",
                  .shop = "s",
                  .pagesAsked = 2,
                  .complete = complete};
    // The item's shop and other text fields are left at their defaults; only the hit flag and the
    // three numbers matter to these tests.
    if (rank)
        run.items.push_back(
            {.rank = *rank, .page = 1, .position = *rank, .organicRank = *rank, .hit = true});
    return run;
}

class HistoryStoreTest : public ::testing::Test {
  protected:
    // Uses EXPECT_TRUE rather than ASSERT_TRUE because gtest's ASSERT macros can only be used in
    // functions returning void.
    HistoryStore OpenStore() {
        auto store = HistoryStore::Open((dir_ / "history.sqlite").string());
        EXPECT_TRUE(store.ok()) << store.error();
        return std::move(store.value());
    }

    // A fresh folder for each test, so every OpenStore call in one test reaches the same file.
    test::TempDir dir_;
};

// The ofstream in its own scope creates a zero-byte file and closes it. The store must treat that
// file as new, write the schema, and find it again on the second open.
TEST_F(HistoryStoreTest, AnEmptyFileGetsTheSchemaAndReopens) {
    { std::ofstream(dir_ / "history.sqlite"); }
    {
        // Scoped so this connection is closed before the file is opened again.
        HistoryStore store = OpenStore();
        ASSERT_TRUE(store.Runs().ok());
        EXPECT_TRUE(store.Runs()->empty());
    }
    HistoryStore again = OpenStore();
    ASSERT_TRUE(again.Record(FullRun()).ok());
    EXPECT_EQ(again.Runs()->size(), 1u);
}

// Three paths that cannot be used: a file inside a missing folder, a text file, and the temporary
// folder itself. Each must fail with the same opening message.
TEST_F(HistoryStoreTest, UnusableFilesGiveAMessage) {
    { std::ofstream(dir_ / "text.sqlite") << "this is not a database file at all, just text\n"; }
    for (const auto& path : {dir_ / "missing" / "h.sqlite", dir_ / "text.sqlite", dir_.path()}) {
        const auto store = HistoryStore::Open(path.string());
        ASSERT_FALSE(store.ok()) << path;
        EXPECT_NE(store.error().find("无法打开历史记录文件"), std::string::npos);
    }
}

// Record returns the new run's id. Run(id) must give back a RunRecord equal field by field to the
// one recorded.
TEST_F(HistoryStoreTest, ARunComesBackWithEveryField) {
    HistoryStore store = OpenStore();
    const auto id = store.Record(FullRun());
    ASSERT_TRUE(id.ok()) << id.error();
    const auto run = store.Run(id.value());
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run.value(), FullRun());

    const auto runs = store.Runs();
    ASSERT_EQ(runs->size(), 1u);
    const RunSummary& summary = runs->front();
    EXPECT_EQ(summary.startedAt, 1714526400123);
    EXPECT_TRUE(summary.complete);
    EXPECT_EQ(summary.bestRank, 1);          // the ad
    EXPECT_EQ(summary.bestOrganicRank, 59);  // the first hit that is not an ad
    // Both items marked hit are counted, the ad included; the non-hit item at rank 2 is not.
    EXPECT_EQ(summary.hits, 2);
    EXPECT_EQ(summary.region, "19-1601-3633-0");
    EXPECT_EQ(summary.browser, "Chrome/156.0.7444.59");
    EXPECT_EQ(summary.loggedIn, true);
}

// With complete false and no items, the page list still comes back unchanged, including the
// blocked page with its reason and attempt count.
TEST_F(HistoryStoreTest, AnIncompleteRunKeepsItsPageStatusesAndNoRank) {
    HistoryStore store = OpenStore();
    RunRecord run = PairRun(1000, false, std::nullopt);
    run.pages = {{1, "ok", "", 2, 60}, {2, "blocked", "login", 1, 0}};
    const auto id = store.Record(run);
    ASSERT_TRUE(id.ok());
    EXPECT_EQ(store.Run(id.value())->pages, run.pages);
    const auto summary = store.Runs()->front();
    EXPECT_FALSE(summary.complete);
    EXPECT_EQ(summary.bestRank, std::nullopt);
    EXPECT_EQ(summary.hits, 0);
}

// Recorded in the order 3000, 500, 1000, so the expected order shows that listing follows
// startedAt, not insertion.
TEST_F(HistoryStoreTest, RunsAreFilteredByPairAndListedOldestFirst) {
    HistoryStore store = OpenStore();
    RunRecord other = PairRun(500, true, 3);
    other.shop = "other";
    for (const RunRecord& run : {PairRun(3000, true, 5), other, PairRun(1000, true, 7)})
        ASSERT_TRUE(store.Record(run).ok());
    // Two filter fields set: only runs matching both keyword and shop, which excludes the run of
    // shop "other".
    const auto pair = store.Runs({.keyword = "k", .shop = "s"});
    ASSERT_EQ(pair->size(), 2u);
    EXPECT_EQ((*pair)[0].startedAt, 1000);
    EXPECT_EQ((*pair)[1].startedAt, 3000);
    EXPECT_EQ(store.Runs({.shop = "other"})->size(), 1u);
    // "other" still has keyword "k", so filtering by keyword alone finds all three runs.
    EXPECT_EQ(store.Runs({.keyword = "k"})->size(), 3u);
    // Unfiltered, the run of "other" at 500 is the earliest and comes first.
    EXPECT_EQ(store.Runs()->front().shop, "other");
}

TEST_F(HistoryStoreTest, WatchListEditing) {
    HistoryStore store = OpenStore();
    // Watch returns the id of the pair's row.
    const auto first = store.Watch({"k1", "s1", 3});
    const auto second = store.Watch({"k2", "s2", 5});
    ASSERT_TRUE(first.ok() && second.ok());
    // The same pair again changes its pages, not the list's length.
    EXPECT_EQ(store.Watch({"k1", "s1", 7}).value(), first.value());
    // Changing both keyword and pages of the second entry to a pair not yet listed is accepted.
    ASSERT_TRUE(store.EditWatch(second.value(), {"k2b", "s2", 4}).ok());
    EXPECT_FALSE(store.EditWatch(second.value(), {"k1", "s1", 4}).ok());  // already listed

    auto list = store.WatchList();
    ASSERT_EQ(list->size(), 2u);
    // The first entry keeps its place and id, with pages 7 from the repeated Watch call.
    EXPECT_EQ((*list)[0].pair, (WatchPair{"k1", "s1", 7}));
    EXPECT_EQ((*list)[1].pair, (WatchPair{"k2b", "s2", 4}));

    // Unwatch removes by id, leaving only the edited second entry.
    ASSERT_TRUE(store.Unwatch(first.value()).ok());
    list = store.WatchList();
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->front().id, second.value());
}

TEST_F(HistoryStoreTest, OverviewComparesTheLatestRunWithThePreviousCompleteOne) {
    HistoryStore store = OpenStore();
    ASSERT_TRUE(store.Watch({"k", "s", 2}).ok());
    ASSERT_TRUE(store.Watch({"never", "run", 2}).ok());
    // 8, then an incomplete run at 2 that must be skipped, then 5: up by 3 from 8.
    for (const RunRecord& run :
         {PairRun(1000, true, 8), PairRun(2000, false, 2), PairRun(3000, true, 5)})
        ASSERT_TRUE(store.Record(run).ok());
    // One WatchStatus per watched pair, in watch-list order, including pairs that never ran.
    const auto overview = store.WatchOverview();
    ASSERT_TRUE(overview.ok()) << overview.error();
    ASSERT_EQ(overview->size(), 2u);
    const WatchStatus& watched = (*overview)[0];
    ASSERT_TRUE(watched.latest && watched.previousComplete);
    EXPECT_EQ(watched.latest->startedAt, 3000);
    EXPECT_EQ(watched.previousComplete->startedAt, 1000);
    // Both changes are ↑3 because PairRun gives every item the same rank and organicRank.
    EXPECT_EQ(watched.change, "↑3");
    EXPECT_EQ(watched.organicChange, "↑3");
    // The pair ("never", "run") has no runs, so it has no latest run and an empty change.
    EXPECT_FALSE((*overview)[1].latest);
    EXPECT_EQ((*overview)[1].change, "");
}

// The writer and the reader are two HistoryStore connections on the same file. After each Record
// the reader must already count every committed run: i + 1 runs after step i.
TEST_F(HistoryStoreTest, AReaderSeesCommittedRunsWhileAnotherConnectionWrites) {
    HistoryStore writer = OpenStore();
    HistoryStore reader = OpenStore();
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(writer.Record(PairRun(i, true, i + 1)).ok());
        const auto runs = reader.Runs({.keyword = "k", .shop = "s"});
        ASSERT_TRUE(runs.ok()) << runs.error();
        EXPECT_EQ(runs->size(), static_cast<std::size_t>(i + 1));
    }
}

// The store holds one run of pair k/s at rank 4 and FullRun of another pair, so the two exports
// below differ by exactly one row.
TEST_F(HistoryStoreTest, ExportWritesOnePairOrEveryPairWithABom) {
    HistoryStore store = OpenStore();
    ASSERT_TRUE(store.Record(PairRun(1000, true, 4)).ok());
    RunRecord other = FullRun();
    ASSERT_TRUE(store.Record(other).ok());
    // Reads the whole file as raw bytes, so the BOM and the \r\n line ends are checked as written.
    const auto read = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto onePair = dir_ / "one.csv";
    // With a pair given, only that pair's runs are written. The file is the BOM, the header and
    // one row, each line ending in \r\n, so there are two '\n' characters.
    ASSERT_TRUE(ExportHistory(store, WatchPair{"k", "s", 2}, onePair).ok());
    const std::string one = read(onePair);
    EXPECT_TRUE(one.starts_with(std::string(kUtf8Bom) + std::string(kHistoryHeader) + "\r\n"));
    EXPECT_EQ(std::count(one.begin(), one.end(), '\n'), 2) << one;
    // The row ends with k, s, pages 2, complete true, then 4, 4 and 1 from the single hit at rank
    // 4, then empty columns.
    EXPECT_TRUE(one.ends_with(",k,s,2,true,4,4,1,,,,,,\r\n")) << one;

    const auto everyPair = dir_ / "all.csv";
    // nullopt exports every pair. Three line ends mean the header plus two rows, so the comma and
    // quotes in FullRun's item name add no lines.
    ASSERT_TRUE(ExportHistory(store, std::nullopt, everyPair).ok());
    const std::string all = read(everyPair);
    EXPECT_TRUE(all.starts_with(kUtf8Bom));
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 3) << all;

    // A file in a missing folder cannot be created, and the export reports a failure.
    EXPECT_FALSE(ExportHistory(store, std::nullopt, dir_ / "no such folder" / "x.csv").ok());
}

// Runs SQL on the file through a plain connection, as another program would.
void ExecuteOn(const std::filesystem::path& file, const std::string& sql) {
    // Each call opens its own connection, which closes when db goes out of scope, so nothing stays
    // locked between calls.
    auto db = Database::Open(file.string());
    ASSERT_TRUE(db.ok()) << db.error();
    ASSERT_TRUE(db->Execute(sql).ok()) << sql << ": " << db->LastError();
}

// Returns the first column of the first row. It returns -1 when the file cannot be opened, the SQL
// cannot be prepared, or the step fails.
std::int64_t QueryOn(const std::filesystem::path& file, const std::string& sql) {
    auto db = Database::Open(file.string());
    // An open failure becomes a failed Statement result carrying the open error, so the single
    // check below covers both open and prepare.
    auto statement = db ? db->Prepare(sql) : Result<Statement>::Fail(db.error());
    EXPECT_TRUE(statement.ok()) << statement.error();
    if (!statement || !statement->Step().ok())
        return -1;
    return statement->Int(0);
}

TEST_F(HistoryStoreTest, TextThatIsNotUtf8IsStoredAndReadAsValidUtf8) {
    const std::string gbk = "\xC6\xBB\xB9\xFB";  // 苹果 in GBK
    HistoryStore store = OpenStore();
    RunRecord run = FullRun();
    run.keyword = gbk;
    // A lone 0xFF byte in the middle of an item name, which is not valid UTF-8.
    run.items[0].name = "x\xFFy";
    const auto id = store.Record(run);
    ASSERT_TRUE(id.ok()) << id.error();
    // The keyword and the shop of this watch entry are both invalid UTF-8; the shop ends in a lone
    // 0xC0 byte.
    ASSERT_TRUE(store.Watch({gbk + "k", "s\xC0", 1}).ok());
    // Written by another program, or by an older jdrank: read back repaired all the same.
    ExecuteOn(dir_ / "history.sqlite",
              "INSERT INTO runs (started_at, finished_at, keyword, shop, pages_asked, "
              "stop_on_hit, complete, hits) VALUES (9, 9, CAST(X'C6BB' AS TEXT), "
              "CAST(X'FE' AS TEXT), 1, 0, 1, 0)");
    // The listing includes the row inserted behind the store's back, so 2 runs: the store's own
    // and the raw one.
    const auto runs = store.Runs();
    ASSERT_TRUE(runs.ok()) << runs.error();
    ASSERT_EQ(runs->size(), 2u);
    for (const RunSummary& summary : runs.value())
        EXPECT_TRUE(platform::IsValidUtf8(summary.keyword) && platform::IsValidUtf8(summary.shop))
            << summary.keyword;
    // Only the bad byte is replaced by U+FFFD; the characters around it are kept.
    EXPECT_EQ(store.Run(id.value())->items[0].name, "x\uFFFDy");
    const auto watched = store.WatchList();
    ASSERT_TRUE(watched.ok());
    EXPECT_TRUE(platform::IsValidUtf8(watched->front().pair.keyword));
    // The trailing 0xC0 is read back as one U+FFFD after "s".
    EXPECT_EQ(watched->front().pair.shop, "s\uFFFD");
    EXPECT_EQ(QueryOn(dir_ / "history.sqlite",
                      "SELECT count(*) FROM runs WHERE keyword = CAST(X'C6BB' AS TEXT)"),
              1);  // the store wrote no invalid text of its own
}

// A store-created file must carry kApplicationId. A file of the same layout whose id is 0 must
// still be opened, and the id must then be written.
TEST_F(HistoryStoreTest, NewFilesAreMarkedAndUnmarkedJdrankFilesAreAccepted) {
    OpenStore();
    const auto file = dir_ / "history.sqlite";
    EXPECT_EQ(QueryOn(file, "PRAGMA application_id"), kApplicationId);
    // A file of this layout written before files were marked.
    ExecuteOn(file, "PRAGMA application_id = 0");
    // Reopening accepts the file with id 0 and records into it. The next query shows the id set
    // back to kApplicationId.
    HistoryStore store = OpenStore();
    EXPECT_TRUE(store.Record(FullRun()).ok());
    EXPECT_EQ(QueryOn(file, "PRAGMA application_id"), kApplicationId);
}

// A file jdrank must not use is refused with a message and left exactly as it was: no tables,
// no WAL mode, no application id, no migration.
TEST_F(HistoryStoreTest, RefusedFilesAreLeftUnchanged) {
    // Each case pairs SQL that spoils the file with a part of the message the refusal must
    // contain. The cases cover a foreign table with and without a user_version, a foreign
    // application id, two negative versions, and a version higher than the store knows.
    const std::pair<std::string, std::string> cases[] = {
        {"CREATE TABLE notes (text TEXT)", "不是 jdrank 的历史记录文件"},
        {"CREATE TABLE notes (text TEXT); PRAGMA user_version = 1", "不是 jdrank 的历史记录文件"},
        {"PRAGMA application_id = 1; PRAGMA user_version = 1", "不是 jdrank 的历史记录文件"},
        {"PRAGMA user_version = -1", "未知的数据结构版本 -1"},
        {"PRAGMA user_version = -2147483648", "未知的数据结构版本"},
        {"PRAGMA user_version = 99", "由更新版本的 jdrank 写入"},
    };
    for (const auto& [sql, message] : cases) {
        SCOPED_TRACE(sql);
        const auto file = dir_ / "other.sqlite";
        // Each case starts from no file at all.
        std::filesystem::remove(file);
        // Jdrank's own file for the version cases, another program's for the others.
        if (sql.starts_with("PRAGMA user_version")) {
            // For the version cases the store first creates a valid file of its own, so the wrong
            // user_version is the only thing it can object to.
            ASSERT_TRUE(HistoryStore::Open(file.string()).ok());
        }
        // DELETE journal mode keeps every change in the main file and leaves no -wal file. The
        // byte comparison below then covers the whole database, and any -wal file found later
        // would have come from the refused opens.
        ExecuteOn(file, "PRAGMA journal_mode = DELETE; " + sql);
        // A snapshot of the file's bytes before any refused open.
        const std::string before = test::ReadFileBytes(file);
        for (int attempt = 0; attempt < 2; ++attempt) {  // refused again, the same way
            const auto store = HistoryStore::Open(file.string());
            ASSERT_FALSE(store.ok());
            EXPECT_NE(store.error().find(message), std::string::npos) << store.error();
        }
        // Two refused opens must leave the bytes identical, so the store wrote nothing before
        // refusing.
        EXPECT_EQ(test::ReadFileBytes(file), before);
        EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));
    }
}

// "file:..." and ":memory:" are file names in the current folder, not SQLite URIs or an
// in-memory database: the runs are still there when the file is opened again. On Windows such
// a name may be refused instead.
TEST_F(HistoryStoreTest, NamesThatLookLikeUrisArePaths) {
    // The names below are relative, so the current folder is switched to the temp folder and
    // restored at the end of the loop.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    for (const std::string name : {":memory:", "file:h.sqlite?mode=memory", "file::memory:"}) {
        SCOPED_TRACE(name);
        {
            // The store in this scope is closed before the same name is opened again.
            auto store = HistoryStore::Open(name);
#ifdef _WIN32
            if (!store.ok())
                continue;  // not a file name on Windows (':' and '?' are not allowed): refused
#endif
            ASSERT_TRUE(store.ok()) << store.error();
            ASSERT_TRUE(store->Record(FullRun()).ok());
        }
        auto again = HistoryStore::Open(name);
        ASSERT_TRUE(again.ok()) << again.error();
        // The run recorded through the first store is still there, so the name did not open an
        // in-memory database.
        EXPECT_EQ(again->Runs()->size(), 1u);
        // A file with the literal name now exists in the temp folder.
        EXPECT_TRUE(std::filesystem::exists(dir_ / name));
    }
    std::filesystem::current_path(previous);
}

// Another program holds the write lock for 7 s (longer than SQLite's usual 5 s): the run is
// recorded once it lets go. With a short wait the failure is a message, not a hang.
TEST_F(HistoryStoreTest, ARecordWaitsForAnotherWriterAndFailsWithAMessage) {
    // This store uses the default wait for a lock; the 7 s hold below has to fit within it.
    HistoryStore store = OpenStore();
    auto locker = Database::Open((dir_ / "history.sqlite").string());
    ASSERT_TRUE(locker.ok());
    // BEGIN IMMEDIATE takes the write lock at once and keeps it until COMMIT.
    ASSERT_TRUE(locker->Execute("BEGIN IMMEDIATE").ok());
    // A second store on the same file that waits only 200 ms for a lock.
    auto impatient =
        HistoryStore::Open((dir_ / "history.sqlite").string(), std::chrono::milliseconds(200));
    ASSERT_TRUE(impatient.ok()) << impatient.error();
    // Runs while the lock is still held, so after 200 ms it fails with the recording message
    // instead of blocking.
    const auto refused = impatient->Record(FullRun());
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("无法记录本次搜索"), std::string::npos);

    // Releases the lock from another thread after 7 s while the main thread is blocked in Record.
    std::thread release([&locker] {
        std::this_thread::sleep_for(std::chrono::seconds(7));
        locker->Execute("COMMIT");
    });
    const auto recorded = store.Record(FullRun());
    // Joined before the checks so the commit has finished and locker is not used after the test
    // moves on.
    release.join();
    EXPECT_TRUE(recorded.ok()) << recorded.error();
    // One run, not two: the impatient store's attempt left nothing behind.
    EXPECT_EQ(store.Runs()->size(), 1u);
}

}  // namespace
}  // namespace jdrank::history
