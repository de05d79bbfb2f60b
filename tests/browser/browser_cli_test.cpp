/*
 * End-to-end tests of the command line with the browser source, run in-process through RunCli
 * against the local demo site. They compare the JSON report row by row with the demo catalogue and
 * check that cookie values reach neither output stream. They check that no browser process
 * outlives a run and how a failed start or a bad region shows in the exit status and message. They
 * also check that the region is used and stored in the history, and that a soft block rests the
 * profile so that nothing is sent or recorded. Each test keeps its profile, cookies and history
 * database in its own temporary folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "browser_processes.h"
#include "cli_run.h"
#include "demosite/demo_catalogue.h"
#include "demosite/demo_script_pages.h"
#include "demosite/demo_site.h"
#include "support/temp_dir.h"

namespace jdrank::test {
namespace {

// A price as the demo shows it: two decimals.
std::string PriceText(double price) {
    char text[32];
    // Turns the report's numeric price back into the catalogue's two-decimal text, so 12.5 becomes
    // "12.50" and compares equal.
    std::snprintf(text, sizeof text, "%.2f", price);
    return text;
}

struct CliRun {
    int status = 0;
    std::string out;
    std::string err;
};

// Runs the command line in-process and captures the exit status and both streams.
CliRun RunCliWith(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = cli::RunCli(args, out, err, false);
    return {status, out.str(), err.str()};
}

TEST(BrowserCliTest, ReadsAScriptBuiltImitationOfTheSiteThroughTheBrowser) {
    demo::DemoSite site(demo::DemoMarkup::ScriptBuilt);
    ASSERT_TRUE(site.Start());
    TempDir folder;
    const std::string secret = "s3cr3t-session-value";
    // Both cookies carry the secret, so the later searches of out and err for "s3cr3t" catch
    // either one leaking.
    std::ofstream(folder / "cookies.txt") << "thor=" << secret << "; pt_key=" << secret << "2\n";
    // Browser processes alive before the run; the last check compares against this set to catch
    // any process the run left.
    const auto before = LiveBrowserProcesses();

    const CliRun run = RunCliWith(
        {"--source", "browser", "--headless", "--search-host", site.Host(), "--item-host",
         site.Host(), "--keyword", "苹果6s", "--shop", std::string(demo::kDemoShop), "--pages", "3",
         "--no-stop", "--json", "--cookie-file", (folder / "cookies.txt").string(), "--profile",
         (folder / "profile").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["source"], "browser");
    EXPECT_EQ(report["complete"], true);
    // Row by row: the demo's products in page order, ads flagged, shops from the list.
    std::vector<std::string> expected;
    std::vector<std::string> read;
    int index = 0;
    // Three result pages are read as six half pages; the index counts on across halves, and
    // whether a product is shown as an ad depends on its half.
    for (long long half = 1; half <= 6; ++half) {
        for (const demo::DemoProduct& p : demo::HalfPageProducts("苹果6s", half))
            expected.push_back(std::to_string(++index) + "|" + p.name + "|" + p.price + "|" +
                               demo::TileShopName(p) + "|" + p.shopId + "|" + p.id + ".html|" +
                               (demo::ShownAsAd(p, half) ? "ad" : ""));
    }
    // Each JSON item is rebuilt in the same pipe-separated form, so one vector comparison checks
    // order, names, prices, shops, links and ad flags together.
    for (const auto& item : report["items"])
        read.push_back(item["index"].dump() + "|" + item["name"].get<std::string>() + "|" +
                       PriceText(item["price"].get<double>()) + "|" +
                       item["shop"].get<std::string>() + "|" + item["shopId"].get<std::string>() +
                       "|" + item["link"].get<std::string>() + "|" +
                       (item["ad"].get<bool>() ? "ad" : ""));
    EXPECT_EQ(read, expected);
    EXPECT_FALSE(report["hits"].empty());
    // All rows come from the result list itself; any request ending in ".html" would mean an item
    // page was fetched.
    for (const std::string& request : site.Requests())
        EXPECT_FALSE(request.ends_with(".html")) << "an item page was asked for: " << request;
    EXPECT_EQ(run.out.find("s3cr3t"), std::string::npos);
    EXPECT_EQ(run.err.find("s3cr3t"), std::string::npos);
    // An empty set: every browser process the run started has ended.
    EXPECT_EQ(BrowserProcessesLeft(before), std::set<long>{});
}

// Why the browser did not start is said on the error output, not only in the JSON report.
TEST(BrowserCliTest, WhyTheBrowserDidNotStartIsSaidOnTheErrorOutput) {
    demo::DemoSite site(demo::DemoMarkup::ScriptBuilt);
    ASSERT_TRUE(site.Start());
    TempDir folder;
    // A file stands where the profile folder should be, so the browser cannot start.
    std::ofstream(folder / "profile") << "a file, not a folder";
    const CliRun run = RunCliWith({"--source", "browser", "--headless", "--search-host",
                                   site.Host(), "--item-host", site.Host(), "--keyword", "苹果6s",
                                   "--shop", std::string(demo::kDemoShop), "--pages", "2",
                                   "--profile", (folder / "profile").string()});
    // Exit status 3 is a search that failed at the browser's start, unlike status 2, which the bad
    // region and the missing browser path give below.
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("浏览器未能启动"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("不是文件夹"), std::string::npos) << run.err;
}

// --region: the site's order for that area is read, and the JSON and the history say the area
// the site used; without it, the one the site chose.
TEST(BrowserCliTest, TheRegionIsReadAndRecorded) {
    demo::DemoSite site(demo::DemoMarkup::ScriptBuilt);
    ASSERT_TRUE(site.Start());
    TempDir folder;
    const std::string db = (folder / "history.sqlite").string();
    // With --region the site must use the area given; without it, the area the demo site chooses
    // on its own.
    const struct {
        std::vector<std::string> region;
        std::string used;
    } cases[] = {{{"--region", "19-1601-3633-0"}, "19-1601-3633-0"}, {{}, "1-72-2799-0"}};
    int profiles = 0;
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--source",
                                         "browser",
                                         "--headless",
                                         "--search-host",
                                         site.Host(),
                                         "--item-host",
                                         site.Host(),
                                         "--keyword",
                                         "苹果6s",
                                         "--shop",
                                         std::string(demo::kDemoShop),
                                         "--pages",
                                         "1",
                                         "--no-stop",
                                         "--json",
                                         "--db",
                                         db,
                                         "--profile",
                                         (folder / ("p" + std::to_string(++profiles))).string()};
        // Each case has a new profile folder (p1, then p2) but shares the one history database.
        args.insert(args.end(), c.region.begin(), c.region.end());
        const CliRun run = RunCliWith(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto report = nlohmann::json::parse(run.out);
        EXPECT_EQ(report["region"], c.used);
        EXPECT_EQ(report["loggedIn"], false);
        EXPECT_TRUE(report["browser"].get<std::string>().find("Chrome/") != std::string::npos);
        // The first row must be the first product of that region's list, which shows that the
        // region changed what the site served.
        EXPECT_EQ(report["items"][0]["link"],
                  demo::RegionalHalfPageProducts("苹果6s", 1, c.used).front().id + ".html");
    }
    const CliRun history = RunCliWith({"--history", "--json", "--db", db});
    ASSERT_EQ(history.status, 0) << history.err;
    const auto runs = nlohmann::json::parse(history.out);
    // The runs are listed in the order the two cases ran.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0]["region"], "19-1601-3633-0");
    EXPECT_EQ(runs[1]["region"], "1-72-2799-0");
    // Without --json the history is printed as comma-separated rows, and the region is one of the
    // fields.
    const CliRun csv = RunCliWith({"--history", "--db", db});
    EXPECT_NE(csv.out.find(",19-1601-3633-0,"), std::string::npos) << csv.out;
    // Underscores instead of dashes break the region rule, giving status 2 before any search.
    EXPECT_EQ(RunCliWith({"--region", "19_1601_3633_0"}).status, 2);
}

// A soft block puts the profile to rest: the next search sends nothing, says until when and
// records nothing; --ignore-cool-down searches anyway.
TEST(BrowserCliTest, ASearchRightAfterASoftBlockSendsNothing) {
    demo::DemoSite site(demo::DemoMarkup::ScriptBuilt);
    ASSERT_TRUE(site.Start());
    TempDir folder;
    const std::vector<std::string> base = {"--source",
                                           "browser",
                                           "--headless",
                                           "--search-host",
                                           site.Host(),
                                           "--item-host",
                                           site.Host(),
                                           "--keyword",
                                           "苹果6s",
                                           "--shop",
                                           std::string(demo::kDemoShop),
                                           "--pages",
                                           "3",
                                           "--no-stop",
                                           "--json",
                                           "--db",
                                           (folder / "h.sqlite").string(),
                                           "--profile",
                                           (folder / "profile").string()};
    // The base arguments come first and the extra ones after them.
    const auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), base.begin(), base.end());
        return RunCliWith(more);
    };
    // The first search meets the soft block, which sets a cool-down end time on the profile.
    site.SetFault(demo::DemoFault::SoftBlock);
    const CliRun blocked = with({});
    EXPECT_EQ(blocked.status, 3);
    const auto blockedReport = nlohmann::json::parse(blocked.out);
    EXPECT_EQ(blockedReport["pageResults"][0]["reason"], "rate-limited");
    EXPECT_FALSE(blockedReport["coolDownUntil"].is_null());
    EXPECT_NE(blocked.err.find("浏览器配置冷却中，"), std::string::npos) << blocked.err;

    site.SetFault(demo::DemoFault::None);
    site.ClearRequests();
    // The fault is cleared, but the profile still rests: no request reaches the site, and the same
    // cool-down end is reported.
    const CliRun resting = with({});
    EXPECT_EQ(resting.status, 3);
    EXPECT_TRUE(site.Requests().empty());
    const auto restingReport = nlohmann::json::parse(resting.out);
    EXPECT_EQ(restingReport["coolDownUntil"], blockedReport["coolDownUntil"]);
    EXPECT_EQ(restingReport["pageResults"][0]["reason"], "cool-down");
    const auto said = resting.err.find("浏览器配置冷却中，");
    ASSERT_NE(said, std::string::npos) << resting.err;
    EXPECT_NE(resting.err.find(" 之后再试", said), std::string::npos) << resting.err;

    // --ignore-cool-down searches despite the rest, and it succeeds because the fault is gone.
    const CliRun anyway = with({"--ignore-cool-down"});
    EXPECT_EQ(anyway.status, 0) << anyway.err;
    // The resting search is no run of the rank: the blocked one and the one that went anyway.
    const auto runs = nlohmann::json::parse(
        RunCliWith({"--history", "--json", "--db", (folder / "h.sqlite").string()}).out);
    // Two runs are stored, the blocked one and the forced one; the resting search sent nothing and
    // left no run.
    EXPECT_EQ(runs.size(), 2u);
}

TEST(BrowserCliTest, ABrowserPathThatDoesNotExistIsAUsageError) {
    // The browser path is checked before any search starts, with status 2 and a message that names
    // the option.
    const CliRun run = RunCliWith({"--source", "browser", "--browser", "/nonexistent/chromium"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--browser"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace jdrank::test
