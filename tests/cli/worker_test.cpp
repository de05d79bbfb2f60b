// jdrank-cli workers over a shared PostgreSQL store of a server the test starts itself: several
// at once, one killed mid-run, one stopped with Ctrl-C.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>
#include <tuple>

#include "browser/cool_down.h"
#include "history/pg_db.h"
#include "history/store_factory.h"
#include "support/postgres_server.h"
#include "support/temp_dir.h"

extern char** environ;

namespace jdrank::cli {
namespace {

using namespace std::chrono_literals;

// jdrank-cli started with arguments, its output and errors going to files of its own.
class Cli {
  public:
    // Starts JDRANK_CLI with the given arguments, sending its standard output to name.out and its
    // errors to name.err in the folder. If posix_spawn fails, pid_ stays -1. Reusing a name
    // truncates that name's earlier files.
    Cli(const std::filesystem::path& folder, const std::string& name,
        const std::vector<std::string>& args)
        : out_(folder / (name + ".out")), err_(folder / (name + ".err")) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptors 1 and 2 are opened in the child only. O_TRUNC gives a rerun under the same
        // name empty files.
        posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        // argv[0] is the program path itself. argv holds pointers into the strings of `all`, so
        // `all` must not change size before posix_spawn has copied them.
        std::vector<std::string> all{JDRANK_CLI};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        // The test's own environment is passed on, so every child inherits the PGPASSWORD that
        // SetUp sets.
        if (posix_spawn(&pid_, JDRANK_CLI, &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // A child still running when the test ends, for example after a failed ASSERT, is killed and
    // reaped, so no worker outlives its test or keeps holding a claim.
    ~Cli() {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            Wait();
        }
    }
    std::string Out() const { return Read(out_); }
    std::string Err() const { return Read(err_); }
    // Waits until the errors hold `piece` (up to `most`); false when they never did.
    bool WaitForErr(const std::string& piece, std::chrono::seconds most = 60s) const {
        for (auto end = std::chrono::steady_clock::now() + most;
             std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(50ms))
            if (Err().find(piece) != std::string::npos)
                return true;
        return false;
    }
    void Signal(int signal) const { kill(pid_, signal); }
    // The exit status; -1 when killed by a signal.
    int Wait() {
        // The status is cached, so calling Wait again, or from the destructor, never calls waitpid
        // a second time for the same child.
        if (!status_) {
            int status = 0;
            waitpid(pid_, &status, 0);
            // A child ended by a signal gives -1, which no exit code can be. The SIGKILLed victim
            // below is told apart this way.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return *status_;
    }

  private:
    // Reads the file as it is now. Output of a child that is still running may be incomplete.
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::filesystem::path out_, err_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

class WorkerTest : public ::testing::Test {
  protected:
    // Every test gets a database of its own on the shared server. The password goes into the
    // process environment because the children are spawned with it.
    void SetUp() override {
        ASSERT_EQ(server().Problem(), "");
        database_ = server().CreateDatabase();
        ASSERT_FALSE(database_.empty());
        // The children take the password from the environment; the address holds none.
        ::setenv("PGPASSWORD", server().Password().c_str(), 1);
    }
    void TearDown() override { ::unsetenv("PGPASSWORD"); }
    static test::PostgresServer& server() { return test::SharedPostgres(); }
    std::string Db() const { return server().Address(database_); }

    // Opens its own connection with the password in the address and returns the first column of
    // the first row. If the connection or the query fails, it records a failure and returns -1.
    std::int64_t Number(const std::string& sql) {
        auto db = history::PgConnection::Open(server().AddressWithPassword(database_));
        auto rows = db ? db->Query(sql) : history::Result<history::PgRows>::Fail(db.error());
        EXPECT_TRUE(rows.ok()) << rows.error();
        return rows ? rows->Int(0, 0) : -1;
    }
    // A worker of the demo site with a profile folder (and so a name) of its own.
    std::unique_ptr<Cli> Worker(const std::string& name, std::vector<std::string> extra = {}) {
        // Each worker's profile folder is dir_/name. The history's worker field ends in this path,
        // which is how the runs are traced back to the worker by name below.
        std::vector<std::string> args{"--worker",
                                      "--once",
                                      "--demo",
                                      "--db",
                                      Db(),
                                      "--lease",
                                      "20",
                                      "--pause",
                                      "0.3",
                                      "--profile",
                                      (dir_ / name).string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return std::make_unique<Cli>(dir_.path(), name, args);
    }
    // Writes `pairs` headerless lines such as "词1,店1,2" and "词2,店2,2". It then imports them and
    // checks that the reported count of added pairs matches.
    void Import(int pairs) {
        std::ofstream file(dir_ / "pairs.csv");
        for (int i = 1; i <= pairs; ++i)
            file << "词" << i << ",店" << i << ",2\n";
        file.close();
        Cli import(dir_.path(), "import",
                   {"--db", Db(), "--watch-import", (dir_ / "pairs.csv").string()});
        ASSERT_EQ(import.Wait(), 0) << import.Err();
        EXPECT_NE(import.Out().find("已加入监控列表 " + std::to_string(pairs) + " 组"),
                  std::string::npos)
            << import.Out();
    }

    test::TempDir dir_;
    std::string database_;
};

// 12 pairs: the victim claims one and stalls, while first and second share the other 11. Once the
// victim is killed, its pair is held until its lease ends and then goes to fourth, so every
// keyword has exactly one run.
TEST_F(WorkerTest, AKilledWorkersPairIsRunAfterItsLeaseAndEveryPairRunsOnce) {
    Import(12);
    // The victim's site never answers, so it is killed in the middle of a search, its claim
    // held.
    auto victim = Worker("victim", {"--demo-fault", "stall", "--timeout", "600"});
    ASSERT_TRUE(victim->WaitForErr("已领取")) << victim->Err();
    auto first = Worker("first");
    auto second = Worker("second");
    std::this_thread::sleep_for(2s);
    victim->Signal(SIGKILL);
    EXPECT_EQ(victim->Wait(), -1);
    EXPECT_EQ(first->Wait(), 0) << first->Err();
    EXPECT_EQ(second->Wait(), 0) << second->Err();
    // The killed victim never released its claim: its row still names it and its lease is still in
    // the future.
    EXPECT_EQ(Number("SELECT count(*) FROM jdrank.watch WHERE claimed_by LIKE '%victim' AND "
                     "lease_until > now()"),
              1);
    EXPECT_EQ(Number("SELECT count(*) FROM jdrank.runs"), 11);

    // Until the lease runs out nobody takes the pair; then a fourth worker does.
    auto early = Worker("early");
    // It starts while the victim's lease still holds, finds no free pair, and ends with status 0
    // and no new run.
    EXPECT_EQ(early->Wait(), 0) << early->Err();
    EXPECT_EQ(Number("SELECT count(*) FROM jdrank.runs"), 11);
    // Waits at most 300 × 100ms = 30s for every lease to run out before starting fourth.
    for (int i = 0; i < 300 && Number("SELECT count(*) FROM jdrank.watch WHERE lease_until > "
                                      "now()") > 0;
         ++i)
        std::this_thread::sleep_for(100ms);
    auto fourth = Worker("fourth");
    EXPECT_EQ(fourth->Wait(), 0) << fourth->Err();

    Cli history(dir_.path(), "history", {"--history", "--json", "--db", Db()});
    ASSERT_EQ(history.Wait(), 0) << history.Err();
    const auto runs = nlohmann::json::parse(history.Out());
    std::map<std::string, int> runsOf;
    std::map<std::string, int> runsBy;  // each run names the worker that read it
    for (const auto& run : runs) {
        EXPECT_TRUE(run["complete"].get<bool>()) << run.dump();
        ++runsOf[run["keyword"].get<std::string>()];
        const std::string worker = run["worker"].get<std::string>();
        // Only the last path component of the worker is kept, so the keys are the profile names
        // "first", "second" and so on.
        ++runsBy[worker.substr(worker.find_last_of("/\\") + 1)];
    }
    EXPECT_EQ(runsBy["fourth"], 1);
    EXPECT_EQ(runsBy["victim"], 0);
    // 11 = 12 pairs less the victim's, which fourth ran.
    EXPECT_EQ(runsBy["first"] + runsBy["second"] + runsBy["early"], 11);
    EXPECT_EQ(runsOf.size(), 12u);
    for (const auto& [keyword, count] : runsOf)
        EXPECT_EQ(count, 1) << keyword;
    EXPECT_EQ(Number("SELECT count(*) FROM jdrank.runs WHERE worker LIKE '%fourth'"), 1);
    EXPECT_EQ(Number("SELECT count(*) FROM jdrank.runs WHERE worker LIKE '%victim'"), 0);
    // The CSV names it in its last column.
    Cli csv(dir_.path(), "csv", {"--history", "--db", Db()});
    ASSERT_EQ(csv.Wait(), 0) << csv.Err();
    EXPECT_TRUE(csv.Out().starts_with("time,") &&
                csv.Out().find(",loggedIn,shopId,sku,worker\n") != std::string::npos)
        << csv.Out();
    // The fourth's CSV row ends with its full profile path, because worker is the last column.
    EXPECT_NE(csv.Out().find((dir_ / "fourth").string() + "\n"), std::string::npos) << csv.Out();
}

// SIGINT during a stalled search gives exit status 3. The claim is released (lease_until becomes
// NULL) and no run is stored.
TEST_F(WorkerTest, CtrlCStopsTheSearchAndReleasesTheClaim) {
    Import(1);
    auto worker = Worker("stopped", {"--demo-fault", "stall", "--timeout", "600"});
    ASSERT_TRUE(worker->WaitForErr("已领取")) << worker->Err();
    EXPECT_EQ(Number("SELECT count(*) FROM jdrank.watch WHERE lease_until > now()"), 1);
    worker->Signal(SIGINT);
    EXPECT_EQ(worker->Wait(), 3) << worker->Err();
    EXPECT_NE(worker->Err().find("任务已释放"), std::string::npos) << worker->Err();
    EXPECT_EQ(Number("SELECT count(*) FROM jdrank.watch WHERE lease_until IS NULL"), 1);
    EXPECT_EQ(Number("SELECT count(*) FROM jdrank.runs"), 0);
}

// A worker whose browser profile rests after a block claims nothing and says until when; the
// pairs stay free for the other workers.
TEST_F(WorkerTest, AWorkerWhoseProfileRestsClaimsNothing) {
    Import(2);
    const std::filesystem::path profile = dir_ / "resting";
    // The cool-down file sits next to the CLI binary, where the spawned worker looks it up. The
    // profile gets a rest of one hour from now.
    browser::CoolDowns rests(
        browser::CoolDownFileIn(std::filesystem::path(JDRANK_CLI).parent_path()));
    ASSERT_TRUE(rests.Start(profile, std::chrono::system_clock::now() + 1h));
    auto worker = Worker("resting", {"--source", "browser", "--headless"});
    const int status = worker->Wait();
    // The rest is ended right after the worker exits and before any expectation, so it does not
    // outlive the test.
    rests.End(profile);
    EXPECT_EQ(status, 3) << worker->Err();
    EXPECT_NE(worker->Err().find("浏览器配置冷却中，"), std::string::npos) << worker->Err();
    EXPECT_NE(worker->Err().find("暂不领取任务"), std::string::npos) << worker->Err();
    EXPECT_EQ(worker->Err().find("已领取"), std::string::npos) << worker->Err();
    EXPECT_EQ(Number("SELECT count(*) FROM jdrank.watch WHERE claimed_by IS NOT NULL"), 0);
    EXPECT_EQ(Number("SELECT count(*) FROM jdrank.runs"), 0);
}

TEST_F(WorkerTest, WorkersNeedASharedStoreAndNeverPrintThePassword) {
    Cli file(dir_.path(), "file", {"--worker", "--demo", "--db", (dir_ / "h.sqlite").string()});
    EXPECT_EQ(file.Wait(), 2);
    EXPECT_NE(file.Err().find("postgresql://"), std::string::npos) << file.Err();

    // A table of its own in the database makes the store not belong to jdrank. Each of the three
    // commands is then expected to exit with 1 and never echo the password given in the address.
    ASSERT_TRUE(server().Run(database_, "CREATE TABLE notes (text text);"));
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--watch-list"},
                                                 {"--worker", "--once", "--demo"},
                                                 {"--history"}}) {
        std::vector<std::string> all = args;
        all.push_back("--db");
        all.push_back(server().AddressWithPassword(database_));
        Cli refused(dir_.path(), "refused", all);
        EXPECT_EQ(refused.Wait(), 1) << refused.Err();
        EXPECT_NE(refused.Err().find("不属于 jdrank"), std::string::npos) << refused.Err();
        EXPECT_EQ(refused.Err().find(server().Password()), std::string::npos) << refused.Err();
        EXPECT_EQ(refused.Out().find(server().Password()), std::string::npos);
    }
}

// The watch list commands against either store.
class WatchCommandsTest : public ::testing::TestWithParam<bool> {
  protected:
    // false gives a SQLite file in the test folder. true creates a fresh Postgres database on
    // every call, so the test calls it only once.
    std::string Db() {
        if (!GetParam())
            return (dir_ / "history.sqlite").string();
        auto& server = test::SharedPostgres();
        EXPECT_EQ(server.Problem(), "");
        return server.AddressWithPassword(server.CreateDatabase());
    }
    // Runs jdrank-cli to its end: exit status, output, errors.
    std::tuple<int, std::string, std::string> Run(std::vector<std::string> args) {
        // runs_ gives each run its own pair of output files, so one run's output never truncates
        // another's that is still being read.
        Cli cli(dir_.path(), "cli" + std::to_string(runs_++), args);
        const int status = cli.Wait();
        return {status, cli.Out(), cli.Err()};
    }
    test::TempDir dir_;
    int runs_ = 0;
};

TEST_P(WatchCommandsTest, ImportListRemoveAndRepeat) {
    const std::string db = Db();
    // a.csv has a header line and two pairs. The second pair's keyword is quoted because it holds
    // a comma, and it has no pages, so it is listed later with 10.
    std::ofstream(dir_ / "a.csv")
        << "keyword,shop,pages\n苹果6s,Qarvo数码专营店,3\n\"手机, 大屏\",某店\n";
    // In b.csv, 苹果6s with 9 pages counts as already listed and keeps its 3. The 耳机 pair with
    // region, shop id and SKU is a different pair from the plain one, which gives 2 added and 1
    // already listed.
    std::ofstream(dir_ / "b.csv")
        << "苹果6s,Qarvo数码专营店,9\n耳机,某店,2\n耳机,某店,2,19-1601-3633-0,1001,100012\n";
    auto [status, out, err] = Run({"--db", db, "--watch-import", (dir_ / "a.csv").string()});
    ASSERT_EQ(status, 0) << err;
    EXPECT_EQ(out, "已加入监控列表 2 组，已在列表中 0 组\n");
    std::tie(status, out, err) = Run({"--db", db, "--watch-import", (dir_ / "b.csv").string()});
    EXPECT_EQ(out, "已加入监控列表 2 组，已在列表中 1 组\n");  // the listed pair keeps 3 pages
    std::tie(status, out, err) = Run({"--db", db, "--watch-list"});
    EXPECT_EQ(
        out,
        "关键字,店铺,页数,配送地区,店铺ID,SKU\n苹果6s,Qarvo数码专营店,3,,,\n\"手机, 大屏\",某店,"
        "10,,,\n耳机,某店,2,,,\n耳机,某店,2,19-1601-3633-0,1001,100012\n");
    // A pair with its own region, shop id and SKU is named with them.
    std::tie(status, out, err) = Run({"--db", db, "--watch-remove", "耳机,某店", "--region",
                                      "19-1601-3633-0", "--shop-id", "1001", "--sku", "100012"});
    EXPECT_EQ(status, 0) << err;
    std::tie(status, out, err) = Run({"--db", db, "--watch-remove", "\"手机, 大屏\",某店"});
    EXPECT_EQ(status, 0) << err;
    // No pair 手机,某店 is on the list, so the remove fails with status 1.
    std::tie(status, out, err) = Run({"--db", db, "--watch-remove", "手机,某店"});
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("监控列表中没有"), std::string::npos) << err;
    std::tie(status, out, err) = Run({"--db", db, "--watch-list", "--json"});
    EXPECT_EQ(nlohmann::json::parse(out),
              nlohmann::json::parse(R"([{"keyword":"苹果6s","shop":"Qarvo数码专营店","pages":3,
                                         "region":"","shopId":"","sku":""},
                                        {"keyword":"耳机","shop":"某店","pages":2,
                                         "region":"","shopId":"","sku":""}])"));
    std::tie(status, out, err) = Run({"--db", db, "--repeat-hours", "12"});
    EXPECT_EQ(status, 0) << err;
    auto store = history::OpenStore(db);
    ASSERT_TRUE(store.ok()) << store.error();
    EXPECT_EQ(store.value()->Setting(history::kRepeatHoursSetting).value(), "12");
    // A CSV that does not exist gives status 2.
    std::tie(status, out, err) = Run({"--db", db, "--watch-import", (dir_ / "none.csv").string()});
    EXPECT_EQ(status, 2);
}

// The store kind names each instance, as Postgres or Sqlite.
INSTANTIATE_TEST_SUITE_P(Stores, WatchCommandsTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Postgres" : "Sqlite"; });

}  // namespace
}  // namespace jdrank::cli
