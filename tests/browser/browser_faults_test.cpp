// The browser source against pages and browsers that fight back: stops, deadlines, hostile
// scripts, crashes, cookies' flags and profiles that must not be used.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "browser/browser.h"
#include "browser/browser_page_source.h"
#include "browser_processes.h"
#include "demosite/demo_catalogue.h"
#include "demosite/demo_site.h"
#include "hostile_site.h"
#include "search/rank_search.h"
#include "support/search_hooks.h"
#include "support/temp_dir.h"
#include "web/cookie_file.h"

namespace jdrank::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kChromium = "/usr/bin/chromium";
constexpr const char* kKeyword = "苹果6s";

// The demo's products of page `page`, as rows of that page.
std::vector<std::string> PageSkus(int page) {
    std::vector<std::string> skus;
    for (long long half : {2LL * page - 1, 2LL * page}) {
        for (const demo::DemoProduct& p : demo::HalfPageProducts(kKeyword, half))
            skus.push_back(p.id + ".html");
    }
    return skus;
}

std::vector<std::string> Links(const SearchResult& result, int page) {
    std::vector<std::string> links;
    for (const ItemRow& row : result.items) {
        if (row.page == page)
            links.push_back(row.link);
    }
    return links;
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds most) {
    const auto end = Clock::now() + most;
    while (!condition()) {
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class BrowserFaultTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kChromium)) << "the browser tests need " << kChromium;
        before = LiveBrowserProcesses();
    }
    void TearDown() override {
        EXPECT_EQ(BrowserProcessesLeft(before), std::set<long>{}) << "browser processes left";
    }

    SearchRequest Request(const std::string& host, int pages, std::chrono::milliseconds timeout,
                          std::optional<std::vector<Cookie>> cookies = std::nullopt) {
        return {.keyword = kKeyword,
                .wantedShop = std::string(demo::kDemoShop),
                .pages = pages,
                .stopOnHit = false,
                .hosts = {host, host},
                .cookies = std::move(cookies),
                .timeout = timeout,
                .rateLimitPause = 10ms};
    }

    void UseProfile(const std::filesystem::path& profile, const std::string& program = kChromium,
                    bool headless = true) {
        engine.SetPageSources(browser::BrowserPageSources(
            {.program = program, .profile = profile, .headless = headless}));
    }

    SearchResult Search(const SearchRequest& request) {
        EXPECT_TRUE(engine.Start(request));
        EXPECT_TRUE(engine.WaitDone(180s));
        return engine.Result();
    }

    TempDir folder;
    PageHook hook;
    RankSearch engine{&hook, nullptr,
                      browser::BrowserPageSources(
                          {.program = kChromium, .profile = folder / "p", .headless = true})};
    std::set<long> before;
};

// A stop ends every wait of the browser source: a host that never answers, a page whose alert()
// stays open, a page whose script never ends, a browser that never answers. Each would hold the
// search for the full time-out (two minutes here) if a wait did not watch the stop.
TEST_F(BrowserFaultTest, AStopEndsEveryWaitOfTheBrowser) {
    demo::DemoSite stalled(demo::DemoMarkup::ScriptBuilt);
    ASSERT_TRUE(stalled.Start());
    stalled.SetFault(demo::DemoFault::Stall);
    HostileSite alert(Hostile::Alert);
    HostileSite loop(Hostile::Loop);
    // A "browser" that reads its commands and answers none.
    const auto mute = folder / "mute-browser";
    std::ofstream(mute) << "#!/bin/sh\nexec cat <&3 >/dev/null\n";
    std::filesystem::permissions(mute, std::filesystem::perms::owner_all);

    struct StopCase {
        const char* name;
        std::string host;
        std::string program;
        std::function<bool()> busy;  // the search is waiting where the case wants it
    };
    const StopCase cases[] = {
        {"stalled host", stalled.Host(), kChromium, [&] { return !stalled.Requests().empty(); }},
        {"alert open", alert.Host(), kChromium, [&] { return alert.Requests("/Search") > 0; }},
        {"endless script", loop.Host(), kChromium, [&] { return loop.Requests("/Search") > 0; }},
        {"mute browser", stalled.Host(), mute.string(), [] { return true; }},
    };
    int n = 0;
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        UseProfile(folder / ("stop" + std::to_string(++n)), c.program);
        ASSERT_TRUE(engine.Start(Request(c.host, 3, 120s)));
        ASSERT_TRUE(WaitFor(c.busy, 60s));
        std::this_thread::sleep_for(1s);  // well inside the wait
        engine.Cancel();
        ASSERT_TRUE(engine.WaitDone(8s)) << "the stop did not end the search";
        const SearchResult result = engine.Result();
        EXPECT_TRUE(result.stopped);
        ASSERT_EQ(result.pages.size(), 1u);
        EXPECT_EQ(result.pages[0].reason, "stopped");
    }
}

// The time-out caps a page's whole reading: a host that never answers the page fails it at its
// deadline, not after a time-out for each call made for it.
TEST_F(BrowserFaultTest, ThePageDeadlineCapsTheWholeReading) {
    demo::DemoSite stalled(demo::DemoMarkup::ScriptBuilt);
    ASSERT_TRUE(stalled.Start());
    stalled.SetFault(demo::DemoFault::Stall);
    // The browser is started first: its start does not count against the page.
    UseProfile(folder / "deadline");
    const auto timeout = 5s;
    const auto started = Clock::now();
    const SearchResult result = Search(Request(stalled.Host(), 1, timeout));
    const auto took = Clock::now() - started;
    ASSERT_EQ(result.pages.size(), 1u);
    EXPECT_EQ(result.pages[0].status, Outcome::Failed);
    EXPECT_EQ(result.pages[0].reason, "timeout");
    // One time-out and the browser's start and close, not two time-outs.
    EXPECT_LT(took, 2 * timeout)
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
}

struct HostileCase {
    Hostile hostile;
    Outcome status;
    const char* reason;
};

// Pages that fight back: an image that never loads does not hold the reading; a page with more
// cards than a page holds is failed before any lookup; a page that replaces the script helpers
// jdrank would use cannot fake its cards.
TEST_F(BrowserFaultTest, HostilePagesCannotHoldOrFakeTheReading) {
    for (const HostileCase c : {HostileCase{Hostile::StalledPixel, Outcome::Ok, ""},
                                HostileCase{Hostile::ManyCards, Outcome::Failed, "implausible"},
                                HostileCase{Hostile::FakeStringify, Outcome::Ok, ""}}) {
        SCOPED_TRACE(static_cast<int>(c.hostile));
        HostileSite site(c.hostile);
        UseProfile(folder / ("hostile" + std::to_string(static_cast<int>(c.hostile))));
        const SearchResult result = Search(Request(site.Host(), 1, 30s));
        ASSERT_EQ(result.pages.size(), 1u);
        EXPECT_EQ(result.pages[0].status, c.status) << result.pages[0].reason;
        EXPECT_EQ(result.pages[0].reason, c.reason);
        if (c.status == Outcome::Ok)
            EXPECT_EQ(Links(result, 1), PageSkus(1));
        else
            EXPECT_TRUE(result.items.empty());  // no row, no lookup
    }
}

// A renderer that crashes is said at once as a crash, and the browser's crash reports stay in
// jdrank's profile, not in the user's own browser folder.
TEST_F(BrowserFaultTest, ACrashedRendererIsACrashAndItsReportsStayInTheProfile) {
    HostileSite site(Hostile::StalledList);
    const auto profile = folder / "crash";
    const auto home = folder / "home";
    std::filesystem::create_directories(home);
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", home.c_str(), 1);
    UseProfile(profile);
    ASSERT_TRUE(engine.Start(Request(site.Host(), 2, 120s)));
    ASSERT_TRUE(WaitFor([&] { return site.Requests("/api") > 0; }, 60s));
    for (const long pid : ProcessesWith({"--type=renderer", profile.string()}))
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    const bool done = engine.WaitDone(60s);
    ::setenv("HOME", oldHome.c_str(), 1);
    ASSERT_TRUE(done) << "the crash was not noticed";
    const SearchResult result = engine.Result();
    ASSERT_EQ(result.pages.size(), 1u);
    EXPECT_EQ(result.pages[0].reason, "browser-crashed");
    EXPECT_FALSE(std::filesystem::exists(home / ".config" / "chromium"));
    EXPECT_TRUE(std::filesystem::exists(browser::CrashReportFolder(profile)));
}

// A cookie marked HttpOnly in the cookie file travels with the requests but is not shown to the
// page's scripts; one that is not so marked is.
TEST_F(BrowserFaultTest, CookiesKeepTheirFlagsInTheBrowser) {
    HostileSite site(Hostile::Reporting);
    const auto cookies = ParseCookieFile(
        "#HttpOnly_127.0.0.1\tFALSE\t/\tFALSE\t0\tsid\ts3cr3t-http-only\n"
        "127.0.0.1\tFALSE\t/\tFALSE\t0\tseen\tvisible-value\n",
        {site.Host()});
    ASSERT_TRUE(cookies);
    UseProfile(folder / "cookies");
    const SearchResult result = Search(Request(site.Host(), 1, 30s, cookies));
    ASSERT_EQ(result.pages.size(), 1u);
    const auto sent = site.HeadersOf("/Search");
    ASSERT_FALSE(sent.empty());
    const auto header = sent.front().find("Cookie");
    ASSERT_NE(header, sent.front().end());
    EXPECT_NE(header->second.find("sid=s3cr3t-http-only"), std::string::npos);
    const auto reports = site.Reports();
    ASSERT_FALSE(reports.empty());
    for (const auto& report : reports) {
        const std::string seen = report.value("cookie", "");
        EXPECT_NE(seen.find("seen=visible-value"), std::string::npos) << seen;
        EXPECT_EQ(seen.find("s3cr3t"), std::string::npos) << seen;
    }
}

struct ProfileCase {
    const char* name;
    std::function<std::filesystem::path(const std::filesystem::path&)> make;
    const char* said;  // what the message names
};

// A profile that cannot be used is refused, said on the status line and in the log box, and
// left as it was.
TEST_F(BrowserFaultTest, AProfileThatCannotBeUsedIsRefusedAndSaidWhy) {
    demo::DemoSite site(demo::DemoMarkup::ScriptBuilt);
    ASSERT_TRUE(site.Start());
    std::unique_ptr<browser::Browser> holder;
    const ProfileCase cases[] = {
        {"open to others",
         [](const auto& where) {
             std::filesystem::create_directories(where);
             std::filesystem::permissions(
                 where, std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
             return where;
         },
         "不是私有的"},
        {"a file",
         [](const auto& where) {
             std::ofstream(where) << "not a folder";
             return where;
         },
         "不是文件夹"},
        {"in use",
         [&](const auto& where) {
             std::string error;
             holder = browser::Browser::Launch(
                 {.program = kChromium, .profile = where, .headless = true}, error);
             EXPECT_NE(holder, nullptr) << error;
             return where;
         },
         "正被另一个运行中的浏览器使用"},
    };
    int n = 0;
    for (const ProfileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto profile = c.make(folder / ("profile" + std::to_string(++n)));
        const auto mode = std::filesystem::status(profile).permissions();
        UseProfile(profile);
        const SearchResult result = Search(Request(site.Host(), 1, 30s));
        ASSERT_EQ(result.pages.size(), 1u);
        EXPECT_EQ(result.pages[0].reason, "browser-start");
        const auto said = [&](const std::vector<std::string>& lines) {
            return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.find(c.said) != std::string::npos;
            });
        };
        EXPECT_TRUE(said(hook.Statuses()));
        EXPECT_TRUE(said(result.log));
        EXPECT_EQ(std::filesystem::status(profile).permissions(), mode);
    }
    holder.reset();
}

}  // namespace
}  // namespace jdrank::test
