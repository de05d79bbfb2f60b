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
#include "demosite/demo_site.h"
#include "search/rank_search.h"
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
std::vector<ItemRow> ExpectedRows(int pages) {
    std::vector<ItemRow> rows;
    int organic = 0;
    for (int page = 1; page <= pages; ++page) {
        int position = 0;
        for (long long half : {2LL * page - 1, 2LL * page}) {
            for (const demo::DemoProduct& p : demo::HalfPageProducts(kKeyword, half)) {
                rows.push_back({.index = static_cast<int>(rows.size()) + 1,
                                .name = p.name,
                                .price = p.price,
                                .shopId = p.shopId,
                                .shop = demo::TileShopName(p),
                                .link = p.id + ".html",
                                .position = ++position,
                                .page = page,
                                .ad = p.ad,
                                .organicRank = p.ad ? 0 : ++organic,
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

    SearchResult Search(int pages, std::optional<std::string> cookies = std::nullopt) {
        SearchRequest request{
            .keyword = kKeyword,
            .wantedShop = std::string(demo::kDemoShop),
            .pages = pages,
            .stopOnHit = false,
            .hosts = {site.Host(), site.Host()},
            .cookies = cookies ? ParseCookieFile(*cookies, {site.Host()}) : std::nullopt,
            .timeout = 30s,
            .rateLimitPause = 10ms};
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
                              BlockCase{demo::DemoFault::List605, "login"}}) {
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
