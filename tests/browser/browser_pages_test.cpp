// The browser source as a shopper's browser: the signs a page's script can read, and the right
// page reached and verified.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "browser/browser_page_source.h"
#include "browser_processes.h"
#include "demosite/demo_catalogue.h"
#include "demosite/demo_site.h"
#include "hostile_site.h"
#include "platform/process/child_process.h"
#include "search/rank_search.h"
#include "support/search_hooks.h"
#include "support/temp_dir.h"

namespace jdrank::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kChromium = "/usr/bin/chromium";
constexpr const char* kKeyword = "苹果6s";

// An X server of its own for a browser with a window, shown to the browser through $DISPLAY while
// it lives.
class VirtualDisplay {
  public:
    VirtualDisplay() {
        std::string error;
        // -displayfd 4: the server writes its display number to our pipe.
        server_ = platform::ChildProcess::Start(
            "/usr/bin/Xvfb",
            {"-displayfd", "4", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"}, error);
        EXPECT_NE(server_, nullptr) << "the headed cases need Xvfb: " << error;
        if (!server_)
            return;
        std::string number;
        char c = 0;
        while (server_->Read(&c, 1) == 1 && c != '\n')
            number.push_back(c);
        EXPECT_FALSE(number.empty());
        const char* old = std::getenv("DISPLAY");
        old_ = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
    }
    ~VirtualDisplay() {
        if (old_)
            ::setenv("DISPLAY", old_->c_str(), 1);
        else
            ::unsetenv("DISPLAY");
    }

  private:
    std::unique_ptr<platform::ChildProcess> server_;
    std::optional<std::string> old_;
};

// A search context for reading pages one by one.
class Reader : public SearchContext {
  public:
    explicit Reader(SearchRequest request) : request_(std::move(request)) {}
    const SearchRequest& Request() const override { return request_; }
    bool Cancelled() const override { return false; }
    bool PauseUnlessCancelled(std::chrono::milliseconds pause) override {
        std::this_thread::sleep_for(pause);
        return true;
    }
    void LogLine(const std::string&) override {}
    void Status(const std::string&) override {}

  private:
    SearchRequest request_;
};

std::vector<std::string> PageLinks(int page) {
    std::vector<std::string> links;
    for (long long half : {2LL * page - 1, 2LL * page}) {
        for (const demo::DemoProduct& p : demo::HalfPageProducts(kKeyword, half))
            links.push_back(p.id + ".html");
    }
    return links;
}

std::vector<std::string> Links(const SourcePage& page) {
    std::vector<std::string> links;
    for (const ProductEntry& product : page.products)
        links.push_back(product.link);
    return links;
}

class BrowserPagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kChromium)) << "the browser tests need " << kChromium;
        before = LiveBrowserProcesses();
    }
    void TearDown() override {
        EXPECT_EQ(BrowserProcessesLeft(before), std::set<long>{}) << "browser processes left";
    }
    SearchRequest Request(const std::string& host, int pages) {
        return {.keyword = kKeyword,
                .wantedShop = std::string(demo::kDemoShop),
                .pages = pages,
                .hosts = {host, host},
                .timeout = 30s,
                .rateLimitPause = 10ms};
    }

    TempDir folder;
    std::set<long> before;
};

// What a page's script sees of jdrank's browser, with a window and without: no automation flag,
// the same agent without "Headless", Chinese languages, a desktop's screen and window, and a
// scroll made by the mouse wheel.
TEST_F(BrowserPagesTest, APageSeesAShoppersBrowserWithAndWithoutAWindow) {
    std::map<bool, std::string> agents;
    for (const bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "with a window");
        std::optional<VirtualDisplay> display;
        if (!headless)
            display.emplace();
        HostileSite site(Hostile::Reporting);
        PageHook hook;
        RankSearch engine(&hook, nullptr,
                          browser::BrowserPageSources({.program = kChromium,
                                                       .profile = folder / (headless ? "a" : "b"),
                                                       .headless = headless}));
        ASSERT_TRUE(engine.Start(Request(site.Host(), 1)));
        ASSERT_TRUE(engine.WaitDone(120s));
        ASSERT_EQ(engine.Result().pages.at(0).status, Outcome::Ok)
            << engine.Result().pages.at(0).reason;
        const auto reports = site.Reports();
        ASSERT_GE(reports.size(), 2u) << "no report of a wheel turn";
        const nlohmann::json& first = reports.front();
        bool wheel = false;
        for (const auto& report : reports)
            wheel = wheel || report.value("wheel", false);
        const std::string agent = first.value("agent", "");
        agents[headless] = agent;
        const auto languages = first.value("languages", nlohmann::json::array());
        const auto brands = first.value("brands", nlohmann::json::array());
        const auto sent = site.HeadersOf("/Search");
        ASSERT_FALSE(sent.empty());
        const std::string acceptLanguage = sent.front().count("Accept-Language")
                                               ? sent.front().find("Accept-Language")->second
                                               : "";
        const struct {
            const char* sign;
            bool shopper;
        } signs[] = {
            {"navigator.webdriver is false", first.value("webdriver", true) == false},
            {"the agent does not say Headless", agent.find("Headless") == std::string::npos &&
                                                    agent.find("Chrome/") != std::string::npos},
            {"the brands do not say Headless",
             brands.is_array() && !brands.empty() &&
                 brands.dump().find("Headless") == std::string::npos},
            {"the languages are Chinese",
             languages.is_array() && !languages.empty() && languages[0] == "zh-CN"},
            {"the requests ask for Chinese", acceptLanguage.starts_with("zh-CN")},
            {"a desktop's window",
             first.value("innerWidth", 0) >= 1280 && first.value("innerHeight", 0) >= 600},
            {"a desktop's screen",
             first.value("screenWidth", 0) >= 1366 &&
                 first.value("screenWidth", 0) >= first.value("outerWidth", 0)},
            {"scrolled by the mouse wheel", wheel},
        };
        for (const auto& sign : signs)
            EXPECT_TRUE(sign.shopper) << sign.sign << ": " << first.dump();
    }
    EXPECT_EQ(agents[true], agents[false])
        << "the agent without a window is not the agent with one";
}

// Page N is reached from page N-1 through the page's own pager; a site whose addresses count
// visible pages is read through the other address form, kept in the profile; a site that shows
// another page whatever the address fails the page as the wrong one, with no row.
TEST_F(BrowserPagesTest, EachPageIsTheRightOne) {
    demo::DemoSite site(demo::DemoMarkup::ScriptBuilt);
    ASSERT_TRUE(site.Start());
    site.SetFault(demo::DemoFault::VisiblePages);
    const auto profile = folder / "pages";
    {
        Reader reader(Request(site.Host(), 3));
        browser::BrowserPageSource source(
            reader.Request(), {.program = kChromium, .profile = profile, .headless = true});
        // Page 2 first: by its address, the half-page form shows page 3, the other form page 2.
        const SourcePage second = source.ReadPage(reader, 2);
        ASSERT_EQ(second.outcome.status, Outcome::Ok) << second.outcome.reason;
        EXPECT_EQ(Links(second), PageLinks(2));
        EXPECT_EQ(site.Requests().front(), demo::DemoSite::SearchAddress(kKeyword, 3));
        EXPECT_EQ(site.RequestCount(demo::DemoSite::SearchAddress(kKeyword, 2)), 1);
        // Page 3 through the pager: no address opened.
        site.ClearRequests();
        const SourcePage third = source.ReadPage(reader, 3);
        ASSERT_EQ(third.outcome.status, Outcome::Ok) << third.outcome.reason;
        EXPECT_EQ(Links(third), PageLinks(3));
        for (const std::string& request : site.Requests())
            EXPECT_FALSE(request.starts_with("/Search")) << request;
    }
    {
        // The profile keeps the form that worked: page 2 opens with it at once.
        site.ClearRequests();
        Reader reader(Request(site.Host(), 3));
        browser::BrowserPageSource source(
            reader.Request(), {.program = kChromium, .profile = profile, .headless = true});
        const SourcePage second = source.ReadPage(reader, 2);
        ASSERT_EQ(second.outcome.status, Outcome::Ok) << second.outcome.reason;
        EXPECT_EQ(site.Requests().front(), demo::DemoSite::SearchAddress(kKeyword, 2));
    }
    {
        HostileSite firstOnly(Hostile::FirstPageOnly);
        Reader reader(Request(firstOnly.Host(), 3));
        browser::BrowserPageSource source(
            reader.Request(),
            {.program = kChromium, .profile = folder / "first", .headless = true});
        const SourcePage second = source.ReadPage(reader, 2);
        EXPECT_EQ(second.outcome.status, Outcome::Failed);
        EXPECT_EQ(second.outcome.reason, "wrong-page");
        EXPECT_TRUE(second.products.empty());
        EXPECT_EQ(firstOnly.Requests("/Search"), 2);  // both forms, once each
    }
}

}  // namespace
}  // namespace jdrank::test
