#include "cli_history.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli_run.h"
#include "demosite/demo_site.h"
#include "history/batch_file.h"
#include "history/history_store.h"
#include "history/sqlite_db.h"
#include "platform/process/process.h"
#include "search/rank_search.h"
#include "support/temp_dir.h"

#include <thread>

#ifdef __linux__
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace jdrank::cli {
namespace {

constexpr std::string_view kHeader =
    "time,keyword,shop,pages,complete,bestRank,bestOrganicRank,hits,region,browser,loggedIn,shopId,"
    "sku,worker";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

class CliHistoryTest : public ::testing::Test {
  protected:
    std::string Db() const { return (dir_ / "history.sqlite").string(); }

    std::string WriteBatch(const std::string& text) const {
        const auto path = dir_ / "batch.csv";
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    int Run(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        const int status = RunCli(args, out, err, false);
        out_ = out.str();
        err_ = err.str();
        return status;
    }

    // A search that finds the wanted shop at rank 4 (organic 3) unless the keyword is "miss",
    // and is incomplete when the keyword is "broken".
    static SearchResult FakeSearch(const SearchRequest& request) {
        SearchResult result;
        result.request = request;
        result.startedAt = std::chrono::system_clock::now();
        result.complete = request.keyword != "broken";
        result.items = {
            {.index = 4, .shop = request.wantedShop, .position = 4, .page = 1, .organicRank = 3}};
        if (request.keyword != "miss")
            result.hits = {{.index = 1, .shop = request.wantedShop, .rank = 4, .organicRank = 3}};
        return result;
    }

    test::TempDir dir_;
    std::string out_, err_;
};

TEST_F(CliHistoryTest, BatchExitStatusSaysWhetherEverySearchWasComplete) {
    const std::pair<std::string, int> cases[] = {
        {"a,s\nmiss,s\nc,s\n", 0},
        {"a,s\nbroken,s\nc,s\n", 3},
    };
    for (const auto& [text, status] : cases) {
        CliOptions options;
        options.batchFile = WriteBatch(text);
        options.db = Db();
        options.pauseSeconds = 0;
        std::ostringstream out, err;
        EXPECT_EQ(RunBatch(options, {}, FakeSearch, out, err), status) << text << err.str();
        const auto lines = Lines(out.str());
        ASSERT_EQ(lines.size(), 4u) << out.str();
        EXPECT_EQ(lines[0], kHeader);
    }
    auto store = history::HistoryStore::Open(Db());
    ASSERT_TRUE(store.ok());
    EXPECT_EQ(store->WatchList()->size(), 4u);  // a, miss, c, broken
    EXPECT_EQ(store->Runs()->size(), 6u);
}

TEST_F(CliHistoryTest, HistoryHasTheHeaderAndEmptyRanksWithoutAHit) {
    CliOptions options;
    options.batchFile = WriteBatch("keyword,shop\nhit,s,2\nmiss,s\n");
    options.db = Db();
    options.pauseSeconds = 0;
    std::ostringstream out, err;
    ASSERT_EQ(RunBatch(options, {}, FakeSearch, out, err), 0) << err.str();

    ASSERT_EQ(Run({"--history", "--db", Db()}), 0) << err_;
    auto lines = Lines(out_);
    ASSERT_EQ(lines.size(), 3u) << out_;
    EXPECT_EQ(lines[0], kHeader);
    EXPECT_TRUE(lines[1].ends_with(",hit,s,2,true,4,3,1,,,,,,")) << lines[1];
    EXPECT_TRUE(lines[2].ends_with(",miss,s,10,true,,,0,,,,,,")) << lines[2];

    ASSERT_EQ(Run({"--history", "--db", Db(), "--keyword", "miss", "--json"}), 0) << err_;
    const auto runs = nlohmann::ordered_json::parse(out_);
    ASSERT_EQ(runs.size(), 1u);
    std::vector<std::string> keys;
    for (const auto& item : runs[0].items())
        keys.push_back(item.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"time", "keyword", "shop", "pages", "complete", "bestRank",
                                        "bestOrganicRank", "hits", "source", "region", "browser",
                                        "loggedIn", "shopId", "sku", "worker"}));
    EXPECT_TRUE(runs[0]["worker"].is_null());
    EXPECT_TRUE(runs[0]["bestRank"].is_null());
    EXPECT_TRUE(runs[0]["bestOrganicRank"].is_null());
    EXPECT_EQ(runs[0]["complete"], true);
    EXPECT_EQ(runs[0]["hits"], 0);
}

// A batch line's own region, shop id and SKU go into its search, its run and its watched pair; a
// line without a region searches in the options' region.
TEST_F(CliHistoryTest, BatchLinesCarryTheirRegionShopIdAndSku) {
    CliOptions options;
    options.batchFile = WriteBatch("k,s,2,19-1601-3633-0,1001,100012\nk,s,2\nk,s,2,bad-region\n");
    options.db = Db();
    options.pauseSeconds = 0;
    std::vector<SearchRequest> asked;
    const auto search = [&asked](const SearchRequest& request) {
        asked.push_back(request);
        SearchResult result = FakeSearch(request);
        result.context.region = request.region;  // the site used the region asked for
        return result;
    };
    SearchRequest base;
    base.region = "1-72-2799-0";
    std::ostringstream out, err;
    // The refused line is named; the others run, and the exit status says a line was left out.
    EXPECT_EQ(RunBatch(options, base, search, out, err), 3) << err.str();
    EXPECT_NE(err.str().find("第 3 行: 配送地区必须是"), std::string::npos) << err.str();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].region, "19-1601-3633-0");
    EXPECT_EQ(asked[0].wantedShopId, "1001");
    EXPECT_EQ(asked[0].wantedSku, "100012");
    EXPECT_EQ(asked[1].region, "1-72-2799-0");
    EXPECT_EQ(asked[1].wantedShopId, "");

    ASSERT_EQ(Run({"--history", "--db", Db()}), 0) << err_;
    const auto lines = Lines(out_);
    ASSERT_EQ(lines.size(), 3u) << out_;
    EXPECT_TRUE(lines[1].ends_with(",19-1601-3633-0,,,1001,100012,")) << lines[1];
    EXPECT_TRUE(lines[2].ends_with(",1-72-2799-0,,,,,")) << lines[2];
    ASSERT_EQ(Run({"--history", "--db", Db(), "--sku", "100012", "--json"}), 0) << err_;
    const auto runs = nlohmann::ordered_json::parse(out_);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]["shopId"], "1001");
    EXPECT_EQ(runs[0]["sku"], "100012");

    auto store = history::HistoryStore::Open(Db());
    ASSERT_TRUE(store.ok());
    const auto list = store->WatchList();
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(list->at(0).pair,
              (history::WatchPair{"k", "s", 2, "19-1601-3633-0", "1001", "100012"}));
    EXPECT_EQ(list->at(1).pair, (history::WatchPair{"k", "s", 2}));
}

TEST_F(CliHistoryTest, HistoryOfAMissingFileSaysSoAndCreatesNothing) {
    const std::string db = (dir_ / "none.sqlite").string();
    for (const bool json : {false, true}) {
        std::vector<std::string> args = {"--history", "--db", db};
        if (json)
            args.push_back("--json");
        EXPECT_EQ(Run(args), 1);
        EXPECT_EQ(out_, "");
        EXPECT_NE(err_.find("历史记录文件不存在: " + db), std::string::npos) << err_;
    }
    EXPECT_FALSE(std::filesystem::exists(db));
}

// Runs `work` on a thread that obeys file modes even when the tests run as root: on Linux, a
// thread without the capabilities that override them.
void WithoutFileModeOverride(const std::function<void()>& work) {
    std::thread thread([&work] {
#ifdef __linux__
        if (geteuid() == 0) {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct data[2] = {};
            ASSERT_EQ(syscall(SYS_capget, &header, data), 0);
            for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
                data[0].effective &= ~(1u << cap);
            ASSERT_EQ(syscall(SYS_capset, &header, data), 0);
        }
#endif
        work();
    });
    thread.join();
}

// Reading the history needs no write access: --history and --competitors read a file the user
// may only read, whether it keeps a write-ahead log or (as a copied file may) a rollback journal.
TEST_F(CliHistoryTest, HistoryAndCompetitorsReadAFileTheUserMayOnlyRead) {
    namespace fs = std::filesystem;
    for (const std::string journal : {"WAL", "DELETE"}) {
        SCOPED_TRACE(journal);
        fs::remove(Db());
        CliOptions options;
        options.batchFile = WriteBatch("hit,s\nmiss,s\n");
        options.db = Db();
        options.pauseSeconds = 0;
        std::ostringstream out, err;
        ASSERT_EQ(RunBatch(options, {}, FakeSearch, out, err), 0) << err.str();
        {
            auto db = history::Database::Open(Db());
            ASSERT_TRUE(db.ok());
            ASSERT_TRUE(db->Execute("PRAGMA journal_mode = " + journal).ok());
        }
        fs::permissions(Db(),
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        struct Case {
            std::vector<std::string> args;
            std::size_t lines;
        };
        const Case cases[] = {
            {{"--history", "--db", Db()}, 3},
            {{"--competitors", "--keyword", "hit", "--db", Db()}, 2},
        };
        WithoutFileModeOverride([&] {
#ifndef _WIN32
            // Wine, run as root, lets a read-only file be written: the check holds on POSIX only.
            EXPECT_FALSE(std::ofstream(Db(), std::ios::app).is_open());  // the file is read-only
#endif
            for (const Case& c : cases) {
                SCOPED_TRACE(c.args[0]);
                EXPECT_EQ(Run(c.args), 0) << err_;
                EXPECT_EQ(Lines(out_).size(), c.lines) << out_;
            }
        });
        fs::permissions(Db(), fs::perms::owner_read | fs::perms::owner_write);
    }
}

// A search or batch whose run could not be recorded ends with exit status 1, whatever the
// searches found, so that an unattended run raises its alert.
TEST_F(CliHistoryTest, ARunThatCouldNotBeRecordedExitsOne) {
    const std::string missing = (dir_ / "no such folder" / "h.sqlite").string();
    for (const std::string text : {"a,s\nmiss,s\n", "a,s\nbroken,s\n"}) {
        CliOptions options;
        options.batchFile = WriteBatch(text);
        options.db = missing;
        options.pauseSeconds = 0;
        std::ostringstream out, err;
        EXPECT_EQ(RunBatch(options, {}, FakeSearch, out, err), 1) << text;
        EXPECT_NE(err.str().find("搜索不会被记录"), std::string::npos) << err.str();
        EXPECT_EQ(Lines(out.str()).size(), 3u);  // the searches ran and are reported
    }
    EXPECT_EQ(Run({"--demo", "--pages", "1", "--db", missing}), 1) << err_;
    EXPECT_NE(err_.find("搜索未能记录"), std::string::npos) << err_;
    EXPECT_FALSE(out_.empty());  // the report is printed all the same
}

// A batch saved as GBK by a spreadsheet program searches and records the same pairs as the
// UTF-8 file would; a store holding broken text from elsewhere still prints as JSON.
TEST_F(CliHistoryTest, AGbkBatchIsReadAndTheHistoryAlwaysPrints) {
    CliOptions options;
    options.batchFile = WriteBatch("\xC6\xBB\xB9\xFB,\xB5\xEA,2\r\n");  // 苹果,店 in GBK
    options.db = Db();
    options.pauseSeconds = 0;
    std::ostringstream out, err;
    ASSERT_EQ(RunBatch(options, {}, FakeSearch, out, err), 0) << err.str();
    EXPECT_NE(out.str().find(",苹果,店,2,true,4,3,1"), std::string::npos) << out.str();
    {
        auto store = history::HistoryStore::Open(Db());
        ASSERT_TRUE(store.ok());
        EXPECT_EQ(store->WatchList()->front().pair.keyword, "苹果");
        auto raw = history::Database::Open(Db());
        ASSERT_TRUE(raw.ok());
        ASSERT_TRUE(raw->Execute("UPDATE runs SET shop = CAST(X'B5EA' AS TEXT)").ok());
    }
    ASSERT_EQ(Run({"--history", "--db", Db(), "--json"}), 0) << err_;
    const auto runs = nlohmann::json::parse(out_);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]["keyword"], "苹果");
    EXPECT_EQ(runs[0]["shop"], "\uFFFD\uFFFD");
}

TEST_F(CliHistoryTest, KeywordsThatLookLikeFormulasAreTextInTheCsv) {
    CliOptions options;
    options.batchFile = WriteBatch("\"=HYPERLINK(\"\"http://x\"\")\",@shop\n-k,+s\n");
    options.db = Db();
    options.pauseSeconds = 0;
    std::ostringstream out, err;
    ASSERT_EQ(RunBatch(options, {}, FakeSearch, out, err), 0) << err.str();
    ASSERT_EQ(Run({"--history", "--db", Db()}), 0) << err_;
    EXPECT_NE(out_.find(",\"'=HYPERLINK(\"\"http://x\"\")\",'@shop,"), std::string::npos) << out_;
    EXPECT_NE(out_.find(",'-k,'+s,"), std::string::npos) << out_;
}

// Files that are no batch: refused with a message and exit status 2, nothing searched.
TEST_F(CliHistoryTest, BatchFilesThatAreNoBatchAreRefused) {
    std::filesystem::create_directory(dir_ / "folder");
    const std::pair<std::string, std::string> cases[] = {
        {(dir_ / "folder").string(), "不是普通文件"},
#ifndef _WIN32
        {"/dev/zero", "不是普通文件"},
#endif
        {WriteBatch(""), "没有 关键词,店铺 行"},
        {WriteBatch("keyword,shop\n\n"), "没有 关键词,店铺 行"},
    };
    for (const auto& [file, message] : cases) {
        SCOPED_TRACE(file);
        CliOptions options;
        options.batchFile = file;
        options.db = Db();
        std::ostringstream out, err;
        int searches = 0;
        const auto search = [&searches](const SearchRequest& request) {
            ++searches;
            return FakeSearch(request);
        };
        EXPECT_EQ(RunBatch(options, {}, search, out, err), 2);
        EXPECT_NE(err.str().find(message), std::string::npos) << err.str();
        EXPECT_EQ(searches, 0);
    }
    {
        std::ofstream big(dir_ / "big.csv", std::ios::binary);
        big.seekp(static_cast<std::streamoff>(history::kMaxBatchFileBytes));
        big << "k,s\n";
    }
    CliOptions options;
    options.batchFile = (dir_ / "big.csv").string();
    std::ostringstream out, err;
    EXPECT_EQ(RunBatch(options, {}, FakeSearch, out, err), 2);
    EXPECT_NE(err.str().find("大于 16 MB"), std::string::npos) << err.str();
}

// A bad line is refused by its number and the other lines still run; blank keywords and shops
// are refused as on the command line, and names lose the blanks at their ends.
TEST_F(CliHistoryTest, BadBatchLinesAreRefusedByLineAndTheOthersRun) {
    const std::string batch =
        WriteBatch("\"  \",Qarvo数码专营店,1\n苹果6s,\" Qarvo数码专营店 \",1\nk,s,0\n");
    EXPECT_EQ(Run({"--demo", "--batch", batch, "--db", Db(), "--pause", "0"}), 3);
    EXPECT_NE(err_.find("第 1 行: 关键词不能为空"), std::string::npos) << err_;
    EXPECT_NE(err_.find("第 3 行: 页数必须是"), std::string::npos) << err_;
    const auto lines = Lines(out_);
    ASSERT_EQ(lines.size(), 2u) << out_ << err_;  // the header and the one good pair
    EXPECT_NE(lines[1].find(",苹果6s,Qarvo数码专营店,1,true,"), std::string::npos) << lines[1];
    EXPECT_EQ(Run({"--demo", "--batch", WriteBatch("k,\n")}), 2);
    EXPECT_NE(err_.find("第 1 行: 店铺名称不能为空"), std::string::npos) << err_;
    EXPECT_EQ(Run({"--demo", "--batch", (dir_ / "absent.csv").string()}), 2);
    EXPECT_NE(err_.find("无法读取批量文件"), std::string::npos) << err_;
}

TEST_F(CliHistoryTest, ABatchOfThreePairsAgainstTheDemoSiteIsRecorded) {
    const std::string batch =
        WriteBatch("苹果6s,Qarvo数码专营店,1\n苹果6s,无此店,1\n\"手机, 大屏\",店,1\n");
    const int status = Run({"--demo", "--batch", batch, "--db", Db(), "--pause", "0"});
    const auto lines = Lines(out_);
    ASSERT_EQ(lines.size(), 4u) << out_ << err_;
    const bool allComplete = out_.find(",1,false,") == std::string::npos;  // pages, complete
    EXPECT_EQ(status, allComplete ? 0 : 3);
    EXPECT_NE(lines[1].find(",苹果6s,Qarvo数码专营店,1,"), std::string::npos) << lines[1];
    EXPECT_TRUE(lines[2].ends_with(",,0,,,false,,,")) << lines[2];  // plain requests, no login
    EXPECT_NE(lines[3].find("\"手机, 大屏\""), std::string::npos) << lines[3];
    EXPECT_NE(err_.find("第 3/3 组"), std::string::npos);

    auto store = history::HistoryStore::Open(Db());
    ASSERT_TRUE(store.ok());
    const auto runs = store->Runs();
    ASSERT_EQ(runs->size(), 3u);
    EXPECT_GT(runs->front().hits, 0);
    EXPECT_EQ(store->Run(runs->front().id)->items.size(), 60u);
}

// The last pair of three is blocked by the demo site's login wall: the batch says so by its exit
// status, the run is recorded as incomplete, and the watch list never calls it not ranked.
TEST_F(CliHistoryTest, ABlockedPairOfABatchIsRecordedIncompleteNotUnranked) {
    demo::DemoSite site(demo::DemoMarkup::Mixed);
    ASSERT_TRUE(site.Start());
    const auto search = [&site](const SearchRequest& request) {
        site.SetFault(request.keyword == "手机" ? demo::DemoFault::Login : demo::DemoFault::None);
        RankSearch engine;
        engine.Start(request);
        engine.WaitDone();
        return engine.Result();
    };
    CliOptions options;
    options.batchFile =
        WriteBatch("苹果6s,Qarvo数码专营店,1\n苹果6s,无此店,1\n手机,Qarvo数码专营店,1\n");
    options.db = Db();
    options.pauseSeconds = 0;
    SearchRequest base{.stopOnHit = true, .hosts = {site.Host(), site.Host()}};
    std::ostringstream out, err;
    EXPECT_EQ(RunBatch(options, base, search, out, err), 3) << err.str();

    auto store = history::HistoryStore::Open(Db());
    ASSERT_TRUE(store.ok());
    const auto overview = store->WatchOverview();
    ASSERT_TRUE(overview.ok());
    ASSERT_EQ(overview->size(), 3u);
    std::map<std::string, history::WatchStatus> byKey;
    for (const auto& status : overview.value())
        byKey[status.entry.pair.keyword + "/" + status.entry.pair.shop] = status;
    const auto& found = byKey.at("苹果6s/Qarvo数码专营店");
    const auto& blocked = byKey.at("手机/Qarvo数码专营店");
    const auto& absent = byKey.at("苹果6s/无此店");
    ASSERT_TRUE(found.latest && blocked.latest && absent.latest);
    EXPECT_TRUE(found.latest->complete);
    EXPECT_EQ(found.change, "新");
    EXPECT_FALSE(blocked.latest->complete);
    EXPECT_EQ(blocked.latest->bestRank, std::nullopt);
    EXPECT_EQ(blocked.change, "");
    EXPECT_EQ(blocked.organicChange, "");
    EXPECT_TRUE(absent.latest->complete);
    EXPECT_EQ(absent.change, "未上榜");
    const auto blockedRun = store->Run(blocked.latest->id);
    ASSERT_TRUE(blockedRun.ok());
    ASSERT_FALSE(blockedRun->pages.empty());
    EXPECT_EQ(blockedRun->pages[0].status, "blocked");
}

// A fault applies to every pair of a batch; a login wall, which every later pair would meet
// too, ends the batch after the first, said once.
TEST_F(CliHistoryTest, DemoFaultsApplyToEveryPairOfABatchAndALoginWallEndsIt) {
    const std::string batch =
        WriteBatch("苹果6s,Qarvo数码专营店,1\n苹果6s,无此店,1\n苹果6s,第三家,1\n");
    struct Case {
        std::string fault;
        std::size_t pairsRun;
        std::string ending;
    };
    const Case cases[] = {
        {"server-error", 3, ""},
        {"login", 1, "网站要求登录，批量任务在第 1/3 组后停止，其余 2 组未运行"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(Run({"--demo", "--demo-fault", c.fault, "--batch", batch, "--db", Db(), "--pause",
                       "0"}),
                  3)
            << err_;
        const auto lines = Lines(out_);
        ASSERT_EQ(lines.size(), c.pairsRun + 1) << out_ << err_;
        for (std::size_t i = 1; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].ends_with(",1,false,,,0,,,false,,,")) << lines[i];
        const auto said = err_.find("网站要求登录");
        EXPECT_EQ(said == std::string::npos, c.ending.empty()) << err_;
        if (!c.ending.empty()) {
            EXPECT_NE(err_.find(c.ending), std::string::npos) << err_;
            EXPECT_EQ(err_.find("网站要求登录", said + 1), std::string::npos) << err_;  // once
        }
    }
}

TEST_F(CliHistoryTest, DemoSearchesAreRecordedOnlyWithDb) {
    CliOptions demo;
    demo.demo = true;
    EXPECT_EQ(HistoryFileFor(demo), std::nullopt);
    demo.db = Db();
    EXPECT_EQ(HistoryFileFor(demo), Db());
    const auto defaultFile = HistoryFileFor(CliOptions{});
    ASSERT_TRUE(defaultFile);
    EXPECT_EQ(std::filesystem::path(*defaultFile),
              platform::ProgramFolder() / "data" / "history.sqlite");
}

}  // namespace
}  // namespace jdrank::cli
