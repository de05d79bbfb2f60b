#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <ostream>
#include <sstream>
#include <thread>

#include "cli_interrupt.h"
#include "cli_run.h"
#include "history/history_store.h"
#include "history/sqlite_db.h"
#include "support/fault_site.h"
#include "support/temp_dir.h"

namespace jdrank::cli {
namespace {

using namespace std::chrono_literals;

// A stream that keeps what is written (from any thread) and, the first time its text holds a
// given piece, runs an action in the writing thread: a Ctrl-C at a chosen step of a run.
class WatchedText : public std::streambuf {
  public:
    void On(std::string piece, std::function<void()> action) {
        std::lock_guard lock(mutex_);
        triggers_.push_back({std::move(piece), std::move(action)});
    }
    // Passes the text on to stderr too (what a death test's child shows).
    void Echo() { echo_ = true; }
    std::string Text() const {
        std::lock_guard lock(mutex_);
        return text_;
    }

  protected:
    std::streamsize xsputn(const char* data, std::streamsize size) override {
        std::vector<std::function<void()>> due;
        {
            std::lock_guard lock(mutex_);
            text_.append(data, static_cast<std::size_t>(size));
            if (echo_) {
                std::fwrite(data, 1, static_cast<std::size_t>(size), stderr);
                std::fflush(stderr);
            }
            for (Trigger& trigger : triggers_) {
                if (trigger.action && text_.find(trigger.piece) != std::string::npos)
                    due.push_back(std::exchange(trigger.action, nullptr));
            }
        }
        for (const auto& action : due)
            action();
        return size;
    }
    int_type overflow(int_type c) override {
        if (c == traits_type::eof())
            return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        xsputn(&byte, 1);
        return c;
    }

  private:
    struct Trigger {
        std::string piece;
        std::function<void()> action;
    };
    mutable std::mutex mutex_;
    std::string text_;
    std::vector<Trigger> triggers_;
    bool echo_ = false;
};

void CtrlC() {
    std::raise(SIGINT);
}

// A search whose first result page never answers, so it runs until stopped or timed out.
std::vector<std::string> StalledSearch(const test::FaultSite& site) {
    return {"--search-host", site.SearchHost(), "--item-host", site.ItemHost(), "--keyword",
            "苹果6s",        "--pages",         "1",           "--timeout",     "5"};
}

// A termination request (kill, systemctl stop) is a Ctrl-C: the partial report, and the run
// recorded as stopped.
TEST(CliInterruptTest, ACtrlCOrATerminationSaysTheSearchIsStoppingAndEndsItWithItsPartialReport) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
        const test::FaultSite site(test::Fault::NoAnswer);
        test::TempDir dir;
        const std::string db = (dir / "history.sqlite").string();
        WatchedText errText;
        std::ostream err(&errText);
        errText.On("正在获取第 1 页数据...", [signal] { std::raise(signal); });
        std::ostringstream out;
        std::vector<std::string> args = StalledSearch(site);
        args.insert(args.end(), {"--db", db});
        const int status = RunCli(args, out, err, false);
        EXPECT_EQ(status, 3);
        EXPECT_NE(errText.Text().find("\n正在停止...\n"), std::string::npos) << errText.Text();
        EXPECT_TRUE(out.str().starts_with("已停止: ")) << out.str();
        auto store = history::HistoryStore::Open(db);
        ASSERT_TRUE(store.ok()) << store.error();
        const auto runs = store->Runs();
        ASSERT_TRUE(runs.ok());
        ASSERT_EQ(runs->size(), 1u);
        EXPECT_FALSE(runs->front().complete);
    }
}

// A Ctrl-C while the finished search waits for a history file another program has locked ends
// the wait: the search is not recorded, and the message says the wait was stopped.
TEST(CliInterruptTest, ACtrlCEndsTheWaitForALockedHistoryFile) {
    test::TempDir dir;
    const std::string db = (dir / "history.sqlite").string();
    ASSERT_TRUE(history::HistoryStore::Open(db).ok());
    auto holder = history::Database::Open(db);
    ASSERT_TRUE(holder.ok());
    ASSERT_TRUE(holder->Execute("BEGIN EXCLUSIVE").ok());
    WatchedText errText;
    std::ostream err(&errText);
    std::thread user;
    errText.On("任务完成", [&user] {
        user = std::thread([] {
            std::this_thread::sleep_for(500ms);  // into the wait for the lock
            CtrlC();
        });
    });
    std::ostringstream out;
    const int status =
        RunCli({"--demo", "--keyword", "苹果6s", "--pages", "1", "--db", db}, out, err, false);
    user.join();
    EXPECT_EQ(status, 1) << errText.Text();
    EXPECT_NE(errText.Text().find("已停止等待历史文件，本次搜索未记录"), std::string::npos)
        << errText.Text();
    EXPECT_NE(out.str().find("\n任务完成"), std::string::npos) << out.str();  // the report stands
}

TEST(CliInterruptDeathTest, ASecondCtrlCEndsTheProgramAtOnceWithStatus130) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const test::FaultSite site(test::Fault::NoAnswer);
            WatchedText errText;
            errText.Echo();
            std::ostream err(&errText);
            errText.On("正在获取第 1 页数据...", CtrlC);
            errText.On("正在停止...", CtrlC);
            std::ostringstream out;
            const int status = RunCli(StalledSearch(site), out, err, false);
            std::_Exit(status);
        },
        ::testing::ExitedWithCode(kInterruptedExit), "正在停止...");
}

// A batch of `pairs` searches of the demo site.
struct DemoBatch {
    test::TempDir dir;
    std::vector<std::string> Args(int pairs, const std::string& pause) {
        const auto file = dir / "watch.csv";
        std::ofstream batch(file, std::ios::binary);
        for (int i = 0; i < pairs; ++i)
            batch << "苹果6s,店铺" << i << ",1\n";
        return {"--demo",
                "--batch",
                file.string(),
                "--pause",
                pause,
                "--db",
                (dir / "history.sqlite").string()};
    }
};

int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(CliInterruptTest, ACtrlCJustAfterASearchOfABatchEndsTheBatchThoughItDoesNotPause) {
    DemoBatch batch;
    WatchedText errText;
    std::ostream err(&errText);
    // The first search's summary: the Ctrl-C comes as it ends, before the next one starts.
    errText.On("任务完成", CtrlC);
    std::ostringstream out;
    EXPECT_EQ(RunCli(batch.Args(3, "0"), out, err, false), 3) << errText.Text();
    EXPECT_EQ(Lines(out.str()), 2) << out.str();  // the header and the first pair's line
    EXPECT_NE(errText.Text().find("批量搜索在第 1/3 组后停止"), std::string::npos)
        << errText.Text();
}

TEST(CliInterruptTest, ACtrlCDuringABatchsPauseEndsTheBatchWithTheFinishedPairsLines) {
    DemoBatch batch;
    WatchedText errText;
    std::ostream err(&errText);
    std::thread user;
    errText.On("任务完成", [&] {
        user = std::thread([] {
            std::this_thread::sleep_for(300ms);  // into the hour-long pause
            CtrlC();
        });
    });
    std::ostringstream out;
    const int status = RunCli(batch.Args(2, "3600"), out, err, false);
    user.join();
    EXPECT_EQ(status, 3) << errText.Text();
    EXPECT_EQ(Lines(out.str()), 2) << out.str();
    EXPECT_NE(errText.Text().find("批量搜索在第 1/2 组后停止"), std::string::npos)
        << errText.Text();
}

}  // namespace
}  // namespace jdrank::cli
