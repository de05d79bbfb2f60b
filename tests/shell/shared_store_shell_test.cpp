// The window's shell over a shared PostgreSQL store (a server the test starts itself): its
// history tab shows what the workers recorded, its 全部运行 takes part in the workers' claims,
// and the 设置 page's store address changes the store without ever keeping a password.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "demosite/demo_site.h"
#include "history/pg_db.h"
#include "history/store_factory.h"
#include "platform/ini/ini_profile.h"
#include "platform/process/child_process.h"
#include "platform/text/utf8_path.h"
#include "shell/panel_fields.h"
#include "shell/settings_file.h"
#include "shell/shell.h"
#include "shell/store_control.h"
#include "support/postgres_server.h"
#include "support/temp_dir.h"
#include "workflow/claim_loop.h"
#include "workflow/data_folder.h"

namespace jdrank {
namespace {

using namespace std::chrono_literals;

// Each test gets its own database on one shared PostgreSQL server, a store opened on it for
// seeding and checking, a running demo site and an empty program folder; SetUp stops at the first
// step that fails.
class SharedStoreShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An empty problem means the shared server started.
        ASSERT_EQ(server().Problem(), "");
        database_ = server().CreateDatabase();
        // The address the window is given holds no password: libpq takes it from here.
        ::setenv("PGPASSWORD", server().Password().c_str(), 1);
        auto opened = history::OpenSharedStore(Db());
        ASSERT_TRUE(opened.ok()) << opened.error();
        store_ = std::move(opened.value());
        ASSERT_TRUE(site_.Start());
    }
    void TearDown() override { ::unsetenv("PGPASSWORD"); }

    static test::PostgresServer& server() { return test::SharedPostgres(); }
    // The address of this test's database, without a password.
    std::string Db() const { return server().Address(database_); }

    std::unique_ptr<Shell> MakeShell(std::optional<std::filesystem::path> store,
                                     std::chrono::milliseconds pause = 1ms) {
        // Search and item hosts both point at the demo site; handing the database address as
        // historyFile makes the shell record into the shared store, while a file path gives it a
        // local file.
        return std::make_unique<Shell>(ShellOptions{.hosts = {site_.Host(), site_.Host()},
                                                    .programFolder = program_.path(),
                                                    .historyFile = std::move(store),
                                                    .watchPause = pause});
    }
    static void WaitIdle(Shell& shell) {
        // Polls every 10 ms for at most 12000 rounds, about two minutes, then asserts the watch
        // list has stopped and waits up to a minute for the last search.
        for (int i = 0; i < 12000 && shell.WatchListRunning(); ++i)
            std::this_thread::sleep_for(10ms);
        ASSERT_FALSE(shell.WatchListRunning());
        shell.Search().WaitDone(60s);
    }
    // Runs one query on a fresh connection and returns the first column of its first row; on any
    // failure it records a test failure and returns -1, which no count can equal.
    std::int64_t Number(const std::string& sql) {
        auto db = history::PgConnection::Open(Db());
        // The conditional keeps one Result type whether opening or querying failed.
        auto rows = db ? db->Query(sql) : history::Result<history::PgRows>::Fail(db.error());
        EXPECT_TRUE(rows.ok()) << rows.error();
        return rows ? rows->Int(0, 0) : -1;
    }
    static std::string Log(Shell& shell) { return shell.Ui().EditText(ui::EditField::Log); }

    std::string database_;
    std::unique_ptr<history::SharedStore> store_;
    demo::DemoSite site_;
    test::TempDir program_;
};

TEST_F(SharedStoreShellTest, TheHistoryTabShowsTheWorkersRunsAndTheWindowRecordsIntoTheStore) {
    ASSERT_TRUE(store_->AddWatch({"苹果6s", "Qarvo数码专营店", 1}).ok());
    // The seeded pair is claimed and finished under another worker's name, so the history tab
    // starts with one run the window did not make.
    const auto claim = store_->ClaimNext("机器甲:/profile", 60s);
    ASSERT_TRUE(claim.ok() && claim.value());
    ASSERT_TRUE(store_
                    ->Finish(**claim,
                             {.startedAt = 1000,
                              .finishedAt = 2000,
                              .keyword = "苹果6s",
                              .shop = "Qarvo数码专营店",
                              .pagesAsked = 1,
                              .complete = true,
                              .items = {{.rank = 4, .page = 1, .position = 4, .hit = true}}},
                             "机器甲:/profile")
                    .ok());

    // Given the database address, the shell's history reads the same store the workers write.
    const auto shell = MakeShell(std::filesystem::path(Db()));
    auto& history = shell->History();
    EXPECT_EQ(history.Problem(), "");
    ASSERT_TRUE(history.Refresh().ok());
    ASSERT_EQ(history.Rows().size(), 1u);
    ASSERT_TRUE(history.Rows()[0].latest);
    EXPECT_EQ(history.Rows()[0].latest->bestRank, 4);

    // 全部运行 makes the pair due again and records into the same store, as this window's run.
    ASSERT_TRUE(shell->RunWatchList());
    WaitIdle(*shell);
    // Two runs: the seeded one and the window's own.
    EXPECT_EQ(store_->RunCount().value(), 2);
    // The window's worker name comes from its browser profile folder, which lets its runs be
    // counted apart from the seeded worker's.
    const std::string window = workflow::WorkerName(shell->Browser().ProfileFolder());
    EXPECT_EQ(Number("SELECT count(*) FROM jdrank.runs WHERE worker = '" + window + "'"), 1);
    // No claim is left held once the window's run has finished.
    EXPECT_EQ(Number("SELECT count(*) FROM jdrank.watch WHERE claimed_by IS NOT NULL"), 0);
    EXPECT_TRUE(shell->EndOfProgram());
}

TEST_F(SharedStoreShellTest, TheWindowAndAWorkerShareTheDuePairsAndNoneRunsTwice) {
    for (int i = 1; i <= 6; ++i)
        ASSERT_TRUE(store_->AddWatch({"词" + std::to_string(i), "Qarvo数码专营店", 1}).ok());
    std::string error;
    // Starts the command-line tool as a one-pass worker on the demo site with a 20-second lease, a
    // 0.3 s pause and its own profile folder; the password reaches the child only through its
    // environment.
    const auto worker = platform::ChildProcess::Start(
        JDRANK_CLI,
        {"--worker", "--once", "--demo", "--db", Db(), "--lease", "20", "--pause", "0.3",
         "--profile", platform::Utf8FromPath(program_.path() / "worker")},
        error, {{"PGPASSWORD", server().Password()}});
    ASSERT_TRUE(worker) << error;
    // The window joins once the worker has its first pair.
    const std::string byWorker =
        "(SELECT count(*) FROM jdrank.watch WHERE claimed_by LIKE "
        "'%/worker') + (SELECT count(*) FROM jdrank.runs WHERE worker "
        "LIKE '%/worker')";
    // Waits up to 60 s for the worker to take its first pair before the window joins.
    for (int i = 0; i < 6000 && Number("SELECT " + byWorker) == 0; ++i)
        std::this_thread::sleep_for(10ms);
    const auto shell = MakeShell(std::filesystem::path(Db()), 300ms);
    ASSERT_TRUE(shell->History().Refresh().ok());
    ASSERT_TRUE(shell->RunWatchList());
    WaitIdle(*shell);
    ASSERT_TRUE(worker->WaitExit(120s));

    // Six runs over six distinct pairs: between them, the window and the worker ran each pair
    // exactly once.
    EXPECT_EQ(Number("SELECT count(*) FROM jdrank.runs"), 6);
    EXPECT_EQ(Number("SELECT count(DISTINCT watch_id) FROM jdrank.runs"), 6);
    const std::string window = workflow::WorkerName(shell->Browser().ProfileFolder());
    EXPECT_GE(Number("SELECT count(*) FROM jdrank.runs WHERE worker = '" + window + "'"), 1);
    EXPECT_GE(Number("SELECT count(*) FROM jdrank.runs WHERE worker LIKE '%/worker'"), 1);
    EXPECT_EQ(Number("SELECT count(*) FROM jdrank.watch WHERE claimed_by IS NOT NULL"), 0);
    // The log reports the runs this machine made.
    EXPECT_NE(Log(*shell).find("本机运行了"), std::string::npos) << Log(*shell);
    EXPECT_TRUE(shell->EndOfProgram());
}

TEST_F(SharedStoreShellTest, APairAnotherWorkerHoldsIsSkippedAndSaid) {
    ASSERT_TRUE(store_->AddWatch({"苹果6s", "Qarvo数码专营店", 1}).ok());
    ASSERT_TRUE(store_->AddWatch({"华为", "Qarvo数码专营店", 1}).ok());
    // Another worker holds the first pair before the window starts, with a 60 s lease.
    const auto held = store_->ClaimNext("机器乙:/profile", 60s);
    ASSERT_TRUE(held.ok() && held.value());
    ASSERT_EQ(held.value()->pair.keyword, "苹果6s");

    const auto shell = MakeShell(std::filesystem::path(Db()));
    ASSERT_TRUE(shell->History().Refresh().ok());
    ASSERT_TRUE(shell->RunWatchList());
    WaitIdle(*shell);
    // The skip message names the pair and the holder's worker name.
    EXPECT_NE(
        Log(*shell).find("已被其他工作进程领取，跳过：苹果6s / Qarvo数码专营店（机器乙:/profile）"),
        std::string::npos)
        << Log(*shell);
    const auto runs = store_->Runs();
    ASSERT_TRUE(runs.ok());
    // Only the unheld pair ran.
    ASSERT_EQ(runs.value().size(), 1u);
    EXPECT_EQ(runs.value()[0].keyword, "华为");
    // The other worker's claim stands.
    EXPECT_TRUE(store_->Renew(**held, 60s).value());
    EXPECT_TRUE(shell->EndOfProgram());
}

TEST_F(SharedStoreShellTest, StopGivesTheRunningPairBackUnrecorded) {
    ASSERT_TRUE(store_->AddWatch({"苹果6s", "Qarvo数码专营店", 1}).ok());
    site_.SetFault(demo::DemoFault::Stall);  // the search waits until it is stopped
    const auto shell = MakeShell(std::filesystem::path(Db()));
    ASSERT_TRUE(shell->History().Refresh().ok());
    ASSERT_TRUE(shell->RunWatchList());
    // Waits up to 30 s until the window holds a live lease on the pair, so the stop lands
    // mid-search.
    for (int i = 0; i < 3000 && Number("SELECT count(*) FROM jdrank.watch WHERE lease_until > "
                                       "now()") == 0;
         ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(Number("SELECT count(*) FROM jdrank.watch WHERE lease_until > now()"), 1);
    // Stop is clicked while the stalled search still holds the pair.
    shell->Events().stopClicked();
    WaitIdle(*shell);
    EXPECT_NE(Log(*shell).find("任务已释放"), std::string::npos) << Log(*shell);
    // Given back: no holder and already due, so any worker can claim it again at once.
    EXPECT_EQ(Number("SELECT count(*) FROM jdrank.watch WHERE claimed_by IS NULL AND due_at <= "
                     "now()"),
              1);
    // The stopped search records no run.
    EXPECT_EQ(store_->RunCount().value(), 0);
    // The fault is cleared so the site no longer stalls when EndOfProgram runs.
    site_.SetFault(demo::DemoFault::None);
    EXPECT_TRUE(shell->EndOfProgram());
}

TEST_F(SharedStoreShellTest, TheStoreFieldChangesTheStoreKeepsItAndNeverKeepsAPassword) {
    // The shell starts on a local SQLite file, so a change of store can be seen.
    const std::filesystem::path first = program_.path() / "h.sqlite";
    const auto shell = MakeShell(first);
    const std::filesystem::path settings = SettingsPath(program_.path());
    StoreControl control(*shell);
    // Nothing is saved yet, so Restore gives an empty address.
    EXPECT_EQ(control.Restore(), "");

    // A password in the address is refused, whichever way it is written.
    const std::string password = server().Password();
    for (const std::string& typed :
         {" " + server().AddressWithPassword(database_) + " ", Db() + "?password=" + password}) {
        const StoreApplied refused = control.Apply(typed);
        EXPECT_EQ(refused.shown, "");
        EXPECT_FALSE(refused.storeChanged);
        // The refusal is StoreAddressProblem's message, which points to PGPASSWORD.
        EXPECT_EQ(refused.said, StoreAddressProblem(typed));
        EXPECT_NE(refused.said.find("PGPASSWORD"), std::string::npos);
    }
    // A store that cannot be opened is said, and the old one stays.
    const StoreApplied failed = control.Apply("postgresql://nobody@127.0.0.1:1/none");
    EXPECT_FALSE(failed.storeChanged);
    EXPECT_EQ(failed.shown, "");
    EXPECT_NE(failed.said.find("仍使用原来的"), std::string::npos) << failed.said;
    // The history still uses the first file.
    EXPECT_EQ(shell->History().File(), first);

    // A good address: the window records there from the next search on, and it is kept.
    const StoreApplied changed = control.Apply(Db());
    EXPECT_TRUE(changed.storeChanged) << changed.said;
    EXPECT_EQ(changed.shown, Db());
    EXPECT_EQ(shell->History().File(), std::filesystem::path(Db()));
    EXPECT_EQ(shell->History().Problem(), "");
    // Putting the confirmation into the log box brings it under the password check below, since
    // StartSearch saves the log box into the settings file.
    shell->Ui().AppendEditText(ui::EditField::Log, changed.said + "\r\n");
    shell->Ui().SetEditText(ui::EditField::Keyword, "苹果6s");
    shell->Ui().SetEditText(ui::EditField::WantedShop, "Qarvo数码专营店");
    shell->Ui().SetEditText(ui::EditField::Pages, "1");
    ASSERT_TRUE(shell->StartSearch());  // saves the edit boxes, the log box with them
    shell->Search().WaitDone(60s);
    EXPECT_EQ(store_->RunCount().value(), 1);
    // A new StoreControl reads the address back from the settings file.
    EXPECT_EQ(StoreControl(*shell).Restore(), Db());
    // With no store given and false, the saved address is chosen; a given store wins for the
    // session; with true, no store is chosen.
    EXPECT_EQ(ChosenStore(std::nullopt, false, settings), Db());
    EXPECT_EQ(ChosenStore("x.sqlite", false, settings), "x.sqlite");  // --db for the session
    EXPECT_EQ(ChosenStore(std::nullopt, true, settings), std::nullopt);

    // The password is nowhere: not in the settings file (log box included) nor in the log.
    std::ifstream in(settings, std::ios::binary);
    // Read as raw bytes so the password is looked for in the file exactly as written.
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(bytes.find(Db()), std::string::npos);
    EXPECT_EQ(bytes.find(password), std::string::npos);
    EXPECT_EQ(Log(*shell).find(password), std::string::npos);
    // A file edited by hand to hold one is not used.
    ASSERT_TRUE(platform::WriteProfileString(settings, Describe(PanelEdit::StoreAddress).section,
                                             Describe(PanelEdit::StoreAddress).key,
                                             server().AddressWithPassword(database_)));
    // A saved address holding a password is refused on load, giving an empty address.
    EXPECT_EQ(LoadStoreAddress(settings), "");

    // A blank box goes back to the usual file.
    EXPECT_TRUE(control.Apply("  ").storeChanged);
    // The usual file is the history path inside the program folder.
    EXPECT_EQ(shell->History().File(), workflow::HistoryPathIn(program_.path()));
    EXPECT_TRUE(shell->EndOfProgram());
}

}  // namespace
}  // namespace jdrank
