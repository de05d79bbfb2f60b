#include "browser/browser_page_source.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "browser/browser.h"
#include "browser_processes.h"
#include "demosite/demo_catalogue.h"
#include "demosite/demo_script_pages.h"
#include "demosite/demo_site.h"
#include "search/rank_search.h"
#include "search/search_summary.h"
#include "support/row_printers.h"
#include "support/search_hooks.h"
#include "support/temp_dir.h"
#include "web/cookie_file.h"

namespace jdrank::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kChromium = "/usr/bin/chromium";
constexpr const char* kKeyword = "苹果6s";

// The rows a browser search of the script-built demo lists: the demo's products in page order,
// ads as the list answers flag them.
std::vector<ItemRow> ExpectedRows(int pages, std::string_view region = {}) {
    std::vector<ItemRow> rows;
    int organic = 0;
    for (int page = 1; page <= pages; ++page) {
        int position = 0;
        for (long long half : {2LL * page - 1, 2LL * page}) {
            for (const demo::DemoProduct& p :
                 demo::RegionalHalfPageProducts(kKeyword, half, region)) {
                rows.push_back({.index = static_cast<int>(rows.size()) + 1,
                                .name = p.name,
                                .price = p.price,
                                .shopId = p.shopId,
                                .shop = demo::TileShopName(p),
                                .link = p.id + ".html",
                                .position = ++position,
                                .page = page,
                                .ad = demo::ShownAsAd(p, half),
                                .organicRank = demo::ShownAsAd(p, half) ? 0 : ++organic,
                                .shopStatus = Outcome::Ok});
            }
        }
    }
    return rows;
}

// A search engine reading the script-built demo site through headless Chromium.
class BrowserSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kChromium)) << "the browser tests need " << kChromium;
        ASSERT_TRUE(site.Start());
        before = LiveBrowserProcesses();
    }

    void TearDown() override {
        EXPECT_EQ(BrowserProcessesLeft(before), std::set<long>{}) << "browser processes left";
    }

    SearchResult Search(int pages, std::optional<std::string> cookies = std::nullopt,
                        std::function<void(SearchRequest&)> change = nullptr) {
        SearchRequest request{
            .keyword = kKeyword,
            .wantedShop = std::string(demo::kDemoShop),
            .pages = pages,
            .stopOnHit = false,
            .hosts = {site.Host(), site.Host()},
            .cookies = cookies ? ParseCookieFile(*cookies, {site.Host()}) : std::nullopt,
            .timeout = 30s,
            .rateLimitPause = 10ms};
        if (change)
            change(request);
        EXPECT_TRUE(engine.Start(request));
        EXPECT_TRUE(engine.WaitDone(180s));
        return engine.Result();
    }

    int RequestsStartingWith(std::string_view prefix) const {
        const auto requests = site.Requests();
        return static_cast<int>(std::count_if(requests.begin(), requests.end(), [&](const auto& r) {
            return r.starts_with(prefix);
        }));
    }

    demo::DemoSite site{demo::DemoMarkup::ScriptBuilt};
    TempDir profile;
    PageHook hook;
    RankSearch engine{&hook, nullptr,
                      browser::BrowserPageSources(
                          {.program = kChromium, .profile = profile / "p", .headless = true})};
    std::set<long> before;
};

TEST_F(BrowserSourceTest, ReadsTheScriptBuiltSearchRowByRow) {
    const std::string secret = "s3cr3t-thor-value";
    const SearchResult result = Search(2, "thor=" + secret + "; pt_key=k3y-v4lue");
    ASSERT_EQ(result.pages.size(), 2u);
    for (const PageOutcome& page : result.pages) {
        EXPECT_EQ(page.status, Outcome::Ok) << page.reason;
        EXPECT_EQ(page.products, 60);
    }
    // Rows, ads and organic ranks, every field variant of the answers and the card-only fields.
    EXPECT_EQ(result.items, ExpectedRows(2));
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.source, "browser");
    EXPECT_FALSE(result.hits.empty());
    EXPECT_TRUE(result.summary.ends_with(" (浏览器)")) << result.summary;
    // Both halves of each page: the second one asked for only when scrolled into view. Page 2
    // is reached through the page's own pager, not by its address.
    EXPECT_EQ(RequestsStartingWith("/api?functionId=pc_search_searchWare"), 4);
    EXPECT_EQ(RequestsStartingWith("/Search?"), 1);
    // The list names every shop: no item page is asked for.
    for (const std::string& request : site.Requests())
        EXPECT_FALSE(request.ends_with(".html")) << request;
    // The profile folder is private; the session's values appear nowhere.
    EXPECT_EQ(std::filesystem::status(profile / "p").permissions(),
              std::filesystem::perms::owner_all);
    for (const std::string& line : result.log)
        EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
    for (const std::string& line : hook.Statuses())
        EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
}

// A product whose shop the list does not name has its item page read in the same browser.
TEST_F(BrowserSourceTest, AnItemPageIsReadInTheBrowser) {
    const demo::DemoProduct product = demo::HalfPageProducts(kKeyword, 1).front();
    {
        browser::BrowserPageSource source(
            {.keyword = kKeyword, .hosts = {site.Host(), site.Host()}, .timeout = 30s},
            {.program = kChromium, .profile = profile / "p", .headless = true});
        const SiteResponse page =
            source.ItemPage("http://" + site.Host() + "/" + product.id + ".html");
        ASSERT_EQ(page.outcome, Outcome::Ok) << page.reason;
        EXPECT_NE(page.body.find("京东"), std::string::npos);
        EXPECT_NE(page.body.find(demo::TileShopName(product)), std::string::npos);
        EXPECT_EQ(RequestsStartingWith("/" + product.id + ".html"), 1);
    }  // the source closes its browser
}

struct BlockCase {
    demo::DemoFault fault;
    const char* reason;
};

TEST_F(BrowserSourceTest, BlocksSeenInTheBrowserEndTheSearch) {
    for (const BlockCase c : {BlockCase{demo::DemoFault::Login, "login"},
                              BlockCase{demo::DemoFault::SoftBlock, "rate-limited"},
                              BlockCase{demo::DemoFault::Verify, "verify"},
                              BlockCase{demo::DemoFault::List403, "rate-limited"},
                              BlockCase{demo::DemoFault::List605, "list-refused"}}) {
        SCOPED_TRACE(std::string(demo::FaultName(c.fault)));
        site.SetFault(c.fault);
        const SearchResult result = Search(3);
        ASSERT_EQ(result.pages.size(), 1u);  // the search ends at the block
        EXPECT_EQ(result.pages[0].status, Outcome::Blocked);
        EXPECT_EQ(result.pages[0].reason, c.reason);
        EXPECT_FALSE(result.complete);
        EXPECT_TRUE(result.items.empty());
        EXPECT_EQ(result.summary.find("未在前"), std::string::npos) << result.summary;
    }
}

// The region asked for goes to the site as its cookie, and the list request's area says which
// one the site used; without one the site's own choice is read. Each case in a fresh profile,
// which keeps the cookie.
TEST_F(BrowserSourceTest, TheRegionIsSetAndTheOneTheSiteUsedIsRead) {
    const struct {
        const char* asked;
        const char* used;
    } cases[] = {{"19-1601-3633-0", "19-1601-3633-0"},
                 {"", "1-72-2799-0"},
                 {"2-2830-51800-0", "2-2830-51800-0"}};
    int profiles = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        engine.SetPageSources(
            browser::BrowserPageSources({.program = kChromium,
                                         .profile = profile / ("r" + std::to_string(++profiles)),
                                         .headless = true}));
        const SearchResult result =
            Search(1, std::nullopt, [&](SearchRequest& r) { r.region = c.asked; });
        ASSERT_TRUE(result.complete);
        EXPECT_EQ(result.items, ExpectedRows(1, c.used));
        EXPECT_EQ(result.context.region, c.used);
        // The reading's context: the browser and its version, and no session in the profile.
        EXPECT_TRUE(result.context.browser.starts_with("Chrome/") ||
                    result.context.browser.starts_with("HeadlessChrome/"))
            << result.context.browser;
        EXPECT_EQ(result.context.loggedIn, false);
        EXPECT_EQ(result.context.coolDownUntil, std::nullopt);
    }
    EXPECT_NE(ExpectedRows(1, "19-1601-3633-0"), ExpectedRows(1));  // the order differs
    // A session's cookie in the profile is told.
    const SearchResult loggedIn = Search(1, "thor=v; pt_key=k");
    EXPECT_EQ(loggedIn.context.loggedIn, true);
}

// The pace keeps result pages apart: with 2 s (±50 %) between them, three pages take at least
// two pauses of a second, and the demo, which soft-blocks a page asked within a second of the
// previous one, lets every page through.
TEST_F(BrowserSourceTest, ThePaceKeepsPageLoadsApart) {
    site.SetFault(demo::DemoFault::TooFast);
    const auto started = std::chrono::steady_clock::now();
    const SearchResult result = Search(3, std::nullopt, [](SearchRequest& r) { r.pace = 2s; });
    EXPECT_GE(std::chrono::steady_clock::now() - started, 2s);
    ASSERT_EQ(result.pages.size(), 3u);
    for (const PageOutcome& page : result.pages)
        EXPECT_EQ(page.status, Outcome::Ok) << page.reason;
    EXPECT_EQ(result.items.size(), 180u);
}

struct RestCase {
    demo::DemoFault fault;
    const char* reason;
    std::optional<std::chrono::minutes> rest;
};

// A block that calls for it puts the profile to rest at once, without another try; the next
// search through the profile sends nothing until the rest ends, unless told to go anyway.
TEST_F(BrowserSourceTest, ABlockPutsTheProfileToRestAndTheNextSearchSendsNothing) {
    for (const RestCase c : {RestCase{demo::DemoFault::SoftBlock, "rate-limited", 30min},
                             RestCase{demo::DemoFault::Verify, "verify", 120min},
                             RestCase{demo::DemoFault::List403, "rate-limited", 120min},
                             RestCase{demo::DemoFault::List605, "list-refused", 120min},
                             RestCase{demo::DemoFault::Login, "login", std::nullopt}}) {
        SCOPED_TRACE(std::string(demo::FaultName(c.fault)));
        const auto file = profile / "data" / (std::string(demo::FaultName(c.fault)) + ".txt");
        const auto sources = [&](bool ignore) {
            return browser::BrowserPageSources({.program = kChromium,
                                                .profile = profile / "rest",
                                                .headless = true,
                                                .coolDownFile = file,
                                                .ignoreCoolDown = ignore});
        };
        engine.SetPageSources(sources(false));
        site.SetFault(c.fault);
        site.ClearRequests();
        const auto before = std::chrono::system_clock::now();
        const SearchResult blocked = Search(3);
        ASSERT_EQ(blocked.pages.size(), 1u);
        EXPECT_EQ(blocked.pages[0].reason, c.reason);
        EXPECT_EQ(blocked.pages[0].attempts, 1);  // no second try through the profile
        EXPECT_EQ(RequestsStartingWith("/Search?"), 1);
        ASSERT_EQ(blocked.context.coolDownUntil.has_value(), c.rest.has_value());
        if (c.rest) {
            EXPECT_GE(*blocked.context.coolDownUntil, before + *c.rest);
            EXPECT_LE(*blocked.context.coolDownUntil, std::chrono::system_clock::now() + *c.rest);
        }
        // The site answers again; the profile still rests.
        site.SetFault(demo::DemoFault::None);
        site.ClearRequests();
        const SearchResult next = Search(3);
        if (c.rest) {
            EXPECT_TRUE(site.Requests().empty());
            ASSERT_EQ(next.pages.size(), 1u);
            EXPECT_EQ(next.pages[0].reason, "cool-down");
            EXPECT_EQ(next.context.coolDownUntil, blocked.context.coolDownUntil);
            EXPECT_TRUE(SentNothingWhileResting(next));
            EXPECT_FALSE(next.complete);
            engine.SetPageSources(sources(true));
        }
        const SearchResult anyway = Search(2);
        EXPECT_TRUE(anyway.complete) << anyway.summary;
        EXPECT_EQ(anyway.items.size(), 120u);
    }
}

TEST_F(BrowserSourceTest, ABrowserKilledMidSearchFailsTheSearch) {
    site.SetLatency(200ms);
    // After page 1, the browser (this program's child) is killed.
    hook.onPage = [](int page) {
        if (page != 1)
            return;
        for (const long pid : LiveChildren())
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    };
    const SearchResult result = Search(3);
    ASSERT_EQ(result.pages.size(), 2u);
    EXPECT_EQ(result.pages[0].status, Outcome::Ok);
    EXPECT_EQ(result.pages[1].status, Outcome::Failed);
    EXPECT_EQ(result.pages[1].reason, "browser-exited");
    EXPECT_FALSE(result.complete);
}

TEST_F(BrowserSourceTest, ABrowserThatCannotStartFailsTheSearch) {
    engine.SetPageSources(browser::BrowserPageSources(
        {.program = "/nonexistent/chromium", .profile = profile / "p", .headless = true}));
    const SearchResult result = Search(3);
    ASSERT_EQ(result.pages.size(), 1u);
    EXPECT_EQ(result.pages[0].status, Outcome::Failed);
    EXPECT_EQ(result.pages[0].reason, "browser-start");
    EXPECT_FALSE(result.complete);
}

TEST_F(BrowserSourceTest, TheDevToolsClientDrivesARealBrowser) {
    std::string error;
    auto browser = browser::Browser::Launch(
        {.program = kChromium, .profile = profile / "p", .headless = true}, error);
    ASSERT_NE(browser, nullptr) << error;
    const browser::CdpReply version = browser->Call("Browser.getVersion");
    ASSERT_TRUE(version.ok) << version.error;
    EXPECT_NE(version.result.value("product", "").find("Chrom"), std::string::npos);
    const browser::CdpReply unknown = browser->Tab("No.suchMethod");
    EXPECT_FALSE(unknown.ok);
    EXPECT_FALSE(unknown.error.empty());
    browser->Close();
    EXPECT_TRUE(browser->Gone());
}

}  // namespace
}  // namespace jdrank::test
