// Workers' claims on the shared store's watch list, and what the PostgreSQL store refuses, on a
// server the test starts itself.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "history/pg_db.h"
#include "history/postgres_store.h"
#include "history/store_factory.h"
#include "support/postgres_server.h"

namespace jdrank::history {
namespace {

using namespace std::chrono_literals;

// Fixture: each test gets a fresh database on the shared server, so one test's watch list and runs
// are never seen by another.
class ClaimsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An empty Problem() means the shared server is usable; otherwise the test stops before
        // any database is created.
        ASSERT_EQ(server().Problem(), "");
        database_ = server().CreateDatabase();
        // CreateDatabase returns the new database's name, so an empty name means creation failed.
        ASSERT_FALSE(database_.empty());
    }
    static test::PostgresServer& server() { return test::SharedPostgres(); }
    // The address carries the password, so stores and PgConnection connect without PGPASSWORD or a
    // password file.
    std::string Address() const { return server().AddressWithPassword(database_); }

    // Returns a store on the test database, or nullptr after a non-fatal failure, so callers check
    // the pointer with ASSERT_TRUE.
    std::unique_ptr<SharedStore> Open() {
        auto store = OpenSharedStore(Address());
        EXPECT_TRUE(store.ok()) << store.error();
        return store ? std::move(store.value()) : nullptr;
    }
    // One number the administrator's query gives.
    std::int64_t Number(const std::string& sql) {
        // Uses its own connection rather than a store, so the query reads the tables directly; any
        // failure is recorded and yields -1, otherwise the first row's first column.
        auto db = PgConnection::Open(Address());
        EXPECT_TRUE(db.ok()) << db.error();
        // A failed connection's error is carried into a failed Result so the next expectation
        // prints it.
        auto rows = db ? db->Query(sql) : Result<PgRows>::Fail(db.error());
        EXPECT_TRUE(rows.ok()) << rows.error();
        return rows ? rows->Int(0, 0) : -1;
    }

    std::string database_;
};

// A complete run for `pair` with fixed start and finish times (1000 and 2000 ms), so tests can
// compare what the store gives back.
RunRecord RunOf(const WatchPair& pair) {
    return {.startedAt = 1000,
            .finishedAt = 2000,
            .keyword = pair.keyword,
            .shop = pair.shop,
            .shopId = pair.shopId,
            .sku = pair.sku,
            .pagesAsked = pair.pages,
            .complete = true,
            .region = pair.region};
}

// Four workers, each with its own connection, drain 40 due pairs at the same time; the test passes
// only if every watch id is counted exactly once and the store holds 40 runs.
TEST_F(ClaimsTest, WorkersClaimingTogetherRunEachDuePairOnce) {
    auto store = Open();
    ASSERT_TRUE(store);
    constexpr int kPairs = 40;
    for (int i = 0; i < kPairs; ++i)
        ASSERT_TRUE(store->AddWatch({"词" + std::to_string(i), "店", 1}).value());
    std::mutex mutex;
    // Guarded by `mutex` because all four workers update it.
    std::map<std::int64_t, int> runsOf;  // watch id → runs finished
    // Atomic so workers can count failures without the mutex; any failure fails the test after
    // join.
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&, w] {
            // A separate store per worker makes the claims race across connections rather than
            // share one.
            auto own = OpenSharedStore(Address());
            if (!own) {
                ++failures;
                return;
            }
            for (;;) {
                // A 60 s lease outlasts the test, so no claim can lapse and be handed to a second
                // worker.
                auto claim = own.value()->ClaimNext("w" + std::to_string(w), 60s);
                if (!claim) {
                    ++failures;
                    return;
                }
                // An empty optional means nothing is due, which is how every worker's loop ends.
                if (!claim.value())
                    return;
                // Every worker passes "w" as the recorded worker, hence the later distinct-worker
                // count of 1.
                if (!own.value()->Finish(**claim, RunOf((*claim)->pair), "w").ok())
                    ++failures;
                // The claim is counted even when Finish fails, so a pair claimed twice still shows
                // as 2 runs.
                std::lock_guard lock(mutex);
                ++runsOf[(*claim)->watchId];
            }
        });
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(failures.load(), 0);
    // One entry per pair shows every pair was claimed; the loop below shows none was claimed
    // twice.
    EXPECT_EQ(runsOf.size(), static_cast<std::size_t>(kPairs));
    for (const auto& [id, runs] : runsOf)
        EXPECT_EQ(runs, 1) << "pair " << id;
    EXPECT_EQ(store->RunCount().value(), kPairs);
    EXPECT_EQ(Number("SELECT count(DISTINCT worker) FROM jdrank.runs"), 1);
    // Run once: nothing is due again without a repeat.
    EXPECT_EQ(store->NextDue().value(), std::nullopt);
}

// A 1 s lease and a 1.2 s sleep let the first claim lapse; the second worker then gets the same
// due time, and the first can neither renew nor finish.
TEST_F(ClaimsTest, ALostLeaseLetsAnotherWorkerRunThePairAndTheFirstRecordsNothing) {
    auto first = Open();
    auto second = Open();
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->AddWatch({"k", "s", 2}).ok());
    const auto mine = first->ClaimNext("first", 1s);
    ASSERT_TRUE(mine.ok() && mine.value()) << mine.error();
    // While the first lease holds, the only pair cannot be claimed by anyone else.
    EXPECT_EQ(second->ClaimNext("second", 60s).value(), std::nullopt);  // leased
    // 1200 ms is 200 ms past the 1 s lease.
    std::this_thread::sleep_for(1200ms);
    const auto theirs = second->ClaimNext("second", 60s);
    ASSERT_TRUE(theirs.ok() && theirs.value()) << theirs.error();
    EXPECT_EQ((*theirs)->watchId, (*mine)->watchId);
    EXPECT_EQ((*theirs)->dueAt, (*mine)->dueAt);  // the same due time, served once
    // Renew reports a lost lease as false, not as an error.
    EXPECT_EQ(first->Renew(**mine, 60s).value(), false);
    const auto late = first->Finish(**mine, RunOf((*mine)->pair), "first");
    ASSERT_FALSE(late.ok());
    // The late Finish must fail with the lease message; the run count of 1 below shows it stored
    // nothing.
    EXPECT_NE(late.error().find("租约已失效"), std::string::npos) << late.error();
    ASSERT_TRUE(second->Finish(**theirs, RunOf((*theirs)->pair), "second").ok());
    EXPECT_EQ(first->RunCount().value(), 1);
    EXPECT_EQ(Number("SELECT count(*) FROM jdrank.runs WHERE worker = 'second'"), 1);
}

// Renewal lifts a 1 s lease to 60 s, so after 1.2 s the pair is still held; Release then makes it
// claimable at once with its original due time.
TEST_F(ClaimsTest, ARenewedLeaseKeepsThePairAndAReleasedOneIsDueAtOnce) {
    auto first = Open();
    auto second = Open();
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->AddWatch({"k", "s", 2}).ok());
    const auto mine = first->ClaimNext("first", 1s);
    ASSERT_TRUE(mine.ok() && mine.value());
    ASSERT_EQ(first->Renew(**mine, 60s).value(), true);
    std::this_thread::sleep_for(1200ms);
    // Without the renewal this claim would succeed, since 1.2 s outlasts the original 1 s lease.
    EXPECT_EQ(second->ClaimNext("second", 60s).value(), std::nullopt);
    ASSERT_TRUE(first->Release(**mine).ok());
    const auto theirs = second->ClaimNext("second", 60s);
    ASSERT_TRUE(theirs.ok() && theirs.value());
    EXPECT_EQ((*theirs)->dueAt, (*mine)->dueAt);
    EXPECT_EQ(first->RunCount().value(), 0);  // a released claim records nothing
}

// With the repeat at 6 hours, a finished pair is not claimable at once, and NextDue falls between
// the served due time plus 6 h and now plus 6 h plus 1 s.
TEST_F(ClaimsTest, AFinishedPairIsDueAgainAfterTheRepeatSetting) {
    auto store = Open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->SetSetting(kRepeatHoursSetting, "6").ok());
    ASSERT_TRUE(store->AddWatch({"k", "s", 2}).ok());
    const auto claim = store->ClaimNext("w", 60s);
    ASSERT_TRUE(claim.ok() && claim.value());
    ASSERT_TRUE(store->Finish(**claim, RunOf((*claim)->pair), "w").ok());
    EXPECT_EQ(store->ClaimNext("w", 60s).value(), std::nullopt);
    const auto due = store->NextDue();
    ASSERT_TRUE(due.ok() && due.value());
    // 6 × 3600 × 1000 = 21,600,000 ms.
    const UnixMs sixHours = 6 * 3600 * 1000;
    const UnixMs now = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    EXPECT_GE(*due.value(), (*claim)->dueAt + sixHours);
    // 1000 ms of slack covers the time between Finish and reading the clock.
    EXPECT_LE(*due.value(), now + sixHours + 1000);
}

// Runs of 0, 60 and 5500 items must read back equal to what was written, pages and context
// included, and a second Finish of the same claim must fail.
TEST_F(ClaimsTest, AFinishedRunComesBackWholeWhateverItsSize) {
    auto store = Open();
    ASSERT_TRUE(store);
    // Without pages or items; a demo-sized run; one too large for a single statement's values.
    for (int items : {0, 60, 5500}) {
        // A pair with its own region, shop id and SKU, and a run with its whole context.
        const WatchPair pair{
            "k" + std::to_string(items), "s", 2, "19-1601-3633-0", "1001", "100012"};
        // Each size has its own keyword, so each pass adds a new pair and ClaimNext returns that
        // one.
        ASSERT_TRUE(store->AddWatch(pair).ok());
        RunRecord run = RunOf(pair);
        run.source = "browser";
        run.browser = "Chromium/120";
        run.loggedIn = true;
        // The 0-item run has no pages either, so empty lists must round-trip too.
        if (items > 0)
            run.pages = {{1, "ok", "", 1, items / 2}, {2, "blocked", "登录页", 3, 0}};
        // Every fifth item is an ad without an organic rank, every seventh is the watched shop
        // "s", rank 17 is the hit, and names carry "$1" and quotes, which must come back
        // unchanged.
        for (int rank = 1; rank <= items; ++rank)
            run.items.push_back({.rank = rank,
                                 .page = 1,
                                 .position = rank,
                                 .organicRank = rank % 5 ? std::optional(rank) : std::nullopt,
                                 .ad = rank % 5 == 0,
                                 .hit = rank == 17,
                                 .shop = rank % 7 ? "别家" : "s",
                                 .shopId = std::to_string(rank),
                                 .shopStatus = "ok",
                                 .price = "9.90",
                                 .name = "品 $1 '名' " + std::to_string(rank),
                                 .link = "//item.jd.com/" + std::to_string(rank) + ".html"});
        const auto claim = store->ClaimNext("w", 60s);
        ASSERT_TRUE(claim.ok() && claim.value()) << claim.error();
        EXPECT_EQ((*claim)->pair, pair);
        const auto id = store->Finish(**claim, run, "w");
        ASSERT_TRUE(id.ok()) << id.error();
        const auto back = store->Run(id.value());
        ASSERT_TRUE(back.ok()) << back.error();
        EXPECT_EQ(back.value(), run) << items << " items";
        // The first Finish used up the claim, so finishing it again is refused.
        EXPECT_FALSE(store->Finish(**claim, run, "w").ok()) << "finished twice";
    }
    EXPECT_EQ(store->RunCount().value(), 3);
    // Every stored run has a matching watch row and a non-null due_at.
    EXPECT_EQ(Number("SELECT count(*) FROM jdrank.runs r JOIN jdrank.watch w ON w.id = "
                     "r.watch_id WHERE r.due_at IS NOT NULL"),
              3);
}

// Two databases that jdrank did not create, one with an unrelated table and one with schema
// version 99, must each be refused with its message and left with the same tables.
TEST_F(ClaimsTest, DatabasesThatAreNotJdranksAreRefusedUnchanged) {
    struct Case {
        const char* sql;
        const char* message;
    };
    const Case cases[] = {
        {"CREATE TABLE notes (text text);", "不属于 jdrank"},
        {"CREATE SCHEMA jdrank; CREATE TABLE jdrank.schema_version (version integer); INSERT INTO "
         "jdrank.schema_version VALUES (99);",
         "更新版本"},
    };
    for (const Case& c : cases) {
        const std::string database = server().CreateDatabase();
        ASSERT_TRUE(server().Run(database, c.sql));
        // Counts tables outside the system schemas; -1 if the query fails.
        auto tables = [&] {
            auto db = PgConnection::Open(server().AddressWithPassword(database));
            auto rows = db->Query(
                "SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname NOT IN "
                "('pg_catalog', 'information_schema')");
            return rows ? rows->Int(0, 0) : -1;
        };
        const auto before = tables();
        const auto opened = OpenStore(server().AddressWithPassword(database));
        ASSERT_FALSE(opened.ok()) << c.sql;
        EXPECT_NE(opened.error().find(c.message), std::string::npos) << opened.error();
        // An unchanged count shows OpenStore created nothing before refusing.
        EXPECT_EQ(tables(), before) << c.sql;
    }
}

TEST_F(ClaimsTest, ThePasswordIsNeverInAMessageAndMayComeFromTheEnvironment) {
    const std::string password = server().Password();
    // The wrong password contains the real one, so any message that echoed this address would
    // still contain the password and fail the find below.
    const std::string wrong = "postgresql://" + server().User() + ":Wrong" + password +
                              "@127.0.0.1:" + std::to_string(server().Port()) + "/" + database_;
    // The extra table makes the test database one that is not jdrank's, so even the correct
    // address fails and its message can be checked.
    ASSERT_TRUE(server().Run(database_, "CREATE TABLE notes (text text);"));
    for (const std::string& address :
         {server().AddressWithPassword("no_such_database"), wrong, Address()}) {
        const auto opened = OpenStore(address);
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error().find(password), std::string::npos) << opened.error();
        // Each message shows the user info as ***.
        EXPECT_NE(opened.error().find("postgresql://***@127.0.0.1"), std::string::npos)
            << opened.error();
    }
    // Masking runs to the last '@', so a password containing '@' is hidden whole; the query is
    // kept.
    EXPECT_EQ(ShownAddress("postgres://u:p@ss@h:1/d?x=1"), "postgres://***@h:1/d?x=1");
    EXPECT_EQ(ShownAddress("postgresql://h/d"), "postgresql://h/d");
    EXPECT_EQ(ShownAddress("data/history.sqlite"), "data/history.sqlite");
    // A password parameter's value is masked too, whatever its case.
    EXPECT_EQ(ShownAddress("postgresql://h/d?sslmode=require&Password=pw"),
              "postgresql://h/d?sslmode=require&Password=***");
    // A password in the user info or a parameter; a user alone or a path is none.
    for (const auto& [address, has] :
         std::vector<std::pair<std::string, bool>>{{"postgresql://u:pw@h/d", true},
                                                   {"postgres://u:@h/d", true},
                                                   {"postgresql://h/d?password=pw", true},
                                                   {"postgresql://u@h/d?passfile=/p", false},
                                                   {"postgresql://u@h:5432/d", false},
                                                   {"C:\\u:pw@h\\history.sqlite", false}})
        EXPECT_EQ(AddressHasPassword(address), has) << address;

    // Without the password in the address: PGPASSWORD, then a password file.
    const std::string fresh = server().CreateDatabase();
    ::setenv("PGPASSWORD", password.c_str(), 1);
    EXPECT_TRUE(OpenStore(server().Address(fresh)).ok());
    ::unsetenv("PGPASSWORD");
    // With PGPASSWORD unset the same address fails, showing the success above came from the
    // variable.
    EXPECT_FALSE(OpenStore(server().Address(fresh)).ok());
    const auto passfile =
        std::filesystem::temp_directory_path() / ("jdrank-pgpass-" + std::to_string(::getpid()));
    // A line host:port:database:user:password, with * matching any database.
    std::ofstream(passfile) << "127.0.0.1:" << server().Port() << ":*:" << server().User() << ":"
                            << password << "\n";
    // Owner-only modes, because libpq ignores a password file that group or others may read.
    std::filesystem::permissions(
        passfile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ::setenv("PGPASSFILE", passfile.c_str(), 1);
    EXPECT_TRUE(OpenStore(server().Address(fresh)).ok());
    ::unsetenv("PGPASSFILE");
    std::filesystem::remove(passfile);
}

}  // namespace
}  // namespace jdrank::history
