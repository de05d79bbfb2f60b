/*
 * Runs WindowBrowser tasks against the script-built demo site with a real headless browser and
 * checks how each task ends. SetUp starts the site, records the browser processes already running,
 * then builds the browser over a temporary program folder. TearDown cancels and joins any task,
 * then expects no browser process beyond that record. Record hands a task a callback that stores
 * its end under the mutex and wakes WaitForEnd, which waits up to two minutes for it.
 */
#include "shell/window_browser.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>

#include "../browser/browser_processes.h"
#include "demosite/demo_script_pages.h"
#include "demosite/demo_site.h"
#include "support/temp_dir.h"

namespace jdrank {
namespace {

using namespace std::chrono_literals;

constexpr const char* kChromium = "/usr/bin/chromium";

// The window's browser over the demo site, with real headless Chromium; each test checks that
// no browser process is left.
class WindowBrowserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A failed ASSERT in SetUp skips the test body, so a machine without the browser fails
        // here instead of timing out later.
        ASSERT_TRUE(std::filesystem::exists(kChromium)) << "the browser tests need " << kChromium;
        ASSERT_TRUE(site_.Start());
        // Taken before the browser is built, so BrowserProcessesLeft in TearDown counts only
        // processes this test started.
        before_ = test::LiveBrowserProcesses();
        browser_ =
            std::make_unique<WindowBrowser>(SiteHosts{site_.Host(), site_.Host()}, program_.path());
        browser_->SetSettings({.source = "browser", .browserPath = kChromium, .headless = true});
    }
    void TearDown() override {
        // browser_ is still null when SetUp stopped early at an assertion, so there is then
        // nothing to cancel or join.
        if (browser_) {
            browser_->Cancel();
            browser_->Join();
        }
        EXPECT_EQ(test::BrowserProcessesLeft(before_), std::set<long>{});
    }
    // The task's end, as its thread reports it.
    WindowBrowser::TaskDone Record() {
        return [this](const BrowserTaskEnd& end) {
            std::lock_guard lock(mutex_);
            end_ = end;
            ended_.notify_all();
        };
    }
    std::optional<BrowserTaskEnd> WaitForEnd() {
        std::unique_lock lock(mutex_);
        // wait_for with a predicate also returns on timeout, so end_ may still be empty; every
        // caller ASSERTs on it.
        ended_.wait_for(lock, 120s, [this] { return end_.has_value(); });
        return end_;
    }

    demo::DemoSite site_{demo::DemoMarkup::ScriptBuilt};
    test::TempDir program_;
    std::unique_ptr<WindowBrowser> browser_;  // made once the site has its port
    std::set<long> before_;
    std::mutex mutex_;
    std::condition_variable ended_;
    std::optional<BrowserTaskEnd> end_;
};

TEST_F(WindowBrowserTest, ALoginCancelledWhileItWaitsEndsNotLoggedInAndClosesItsBrowser) {
    ASSERT_TRUE(browser_->StartLogin(Record(), 5min));
    EXPECT_TRUE(browser_->Busy());
    EXPECT_FALSE(browser_->StartCheck(Record()));  // one task at a time
    RankSearch search;
    EXPECT_EQ(browser_->PrepareSearch(search), std::string(kBrowserBusy));
    // Polls every 50ms, up to 1200 times (60s), until the login page has been requested, so Cancel
    // lands while the task waits on that page rather than before it opened it.
    for (int wait = 0; wait < 1200 && site_.RequestCount(demo::kDemoLoginPath) == 0; ++wait)
        std::this_thread::sleep_for(50ms);
    EXPECT_EQ(site_.RequestCount(demo::kDemoLoginPath), 1);  // the login page is open
    browser_->Cancel();
    const auto end = WaitForEnd();
    ASSERT_TRUE(end);
    EXPECT_TRUE(end->login);
    EXPECT_EQ(end->state, SessionState::LoggedOut);
    EXPECT_EQ(end->error, "");
    EXPECT_FALSE(browser_->Busy());
    // Once the task has ended, PrepareSearch no longer answers kBrowserBusy.
    EXPECT_EQ(browser_->PrepareSearch(search), std::nullopt);
}

TEST_F(WindowBrowserTest, TheCheckReadsTheProfileAndTheProfileFolderIsPrivate) {
    ASSERT_TRUE(browser_->StartCheck(Record()));
    const auto end = WaitForEnd();
    ASSERT_TRUE(end);
    EXPECT_FALSE(end->login);
    EXPECT_EQ(end->state, SessionState::LoggedOut);
    const auto perms = std::filesystem::status(browser_->ProfileFolder()).permissions();
    // Only the bits under perms::all are compared, so the folder must be exactly read, write and
    // execute for its owner and nothing for group or others.
    EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all);
}

TEST_F(WindowBrowserTest, ABrowserThatIsNoProgramEndsTheTaskWithoutABrowser) {
    // The other settings fall back to their defaults; the path names a file that does not exist in
    // the temporary folder.
    browser_->SetSettings({.browserPath = (program_ / "none").string()});
    ASSERT_TRUE(browser_->StartLogin(Record(), 5min));
    const auto end = WaitForEnd();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->state, SessionState::NoBrowser);
    // The error is kNoSuchBrowser followed directly by the path.
    EXPECT_EQ(end->error, std::string(kNoSuchBrowser) + (program_ / "none").string());
}

// Why the profile cannot be used is the task's error (the window's log shows it), and the
// profile is left as it was.
TEST_F(WindowBrowserTest, AProfileThatIsAFileIsRefusedWithTheReason) {
    std::filesystem::create_directories(browser_->ProfileFolder().parent_path());
    // The parent is created first so that a regular file, not a folder, stands where the profile
    // belongs.
    std::ofstream(browser_->ProfileFolder()) << "a file";
    ASSERT_TRUE(browser_->StartLogin(Record(), 5min));
    const auto end = WaitForEnd();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->state, SessionState::Failed);
    EXPECT_NE(end->error.find("不是文件夹"), std::string::npos) << end->error;
    // The refused profile is not removed or replaced.
    EXPECT_TRUE(std::filesystem::is_regular_file(browser_->ProfileFolder()));
}

}  // namespace
}  // namespace jdrank
