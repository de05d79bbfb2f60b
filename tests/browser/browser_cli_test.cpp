#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "browser_processes.h"
#include "cli_run.h"
#include "demosite/demo_catalogue.h"
#include "demosite/demo_site.h"
#include "support/temp_dir.h"

namespace jdrank::test {
namespace {

struct CliRun {
    int status = 0;
    std::string out;
    std::string err;
};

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
    std::ofstream(folder / "cookies.txt") << "thor=" << secret << "; pt_key=" << secret << "2\n";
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
    for (long long half = 1; half <= 6; ++half) {
        for (const demo::DemoProduct& p : demo::HalfPageProducts("苹果6s", half))
            expected.push_back(std::to_string(++index) + "|" + p.name + "|" + p.price + "|" +
                               demo::TileShopName(p) + "|" + p.shopId + "|" + p.id + ".html|" +
                               (p.ad ? "ad" : ""));
    }
    for (const auto& item : report["items"])
        read.push_back(item["index"].get<std::string>() + "|" + item["name"].get<std::string>() +
                       "|" + item["price"].get<std::string>() + "|" +
                       item["shop"].get<std::string>() + "|" + item["shopId"].get<std::string>() +
                       "|" + item["link"].get<std::string>() + "|" +
                       (item["ad"].get<bool>() ? "ad" : ""));
    EXPECT_EQ(read, expected);
    EXPECT_FALSE(report["hits"].empty());
    for (const std::string& request : site.Requests())
        EXPECT_FALSE(request.ends_with(".html")) << "an item page was asked for: " << request;
    EXPECT_EQ(run.out.find("s3cr3t"), std::string::npos);
    EXPECT_EQ(run.err.find("s3cr3t"), std::string::npos);
    EXPECT_EQ(BrowserProcessesLeft(before), std::set<long>{});
}

// Why the browser did not start is said on the error output, not only in the JSON report.
TEST(BrowserCliTest, WhyTheBrowserDidNotStartIsSaidOnTheErrorOutput) {
    demo::DemoSite site(demo::DemoMarkup::ScriptBuilt);
    ASSERT_TRUE(site.Start());
    TempDir folder;
    std::ofstream(folder / "profile") << "a file, not a folder";
    const CliRun run = RunCliWith({"--source", "browser", "--headless", "--search-host",
                                   site.Host(), "--item-host", site.Host(), "--keyword", "苹果6s",
                                   "--shop", std::string(demo::kDemoShop), "--pages", "2",
                                   "--profile", (folder / "profile").string()});
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("浏览器未能启动"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("不是文件夹"), std::string::npos) << run.err;
}

TEST(BrowserCliTest, ABrowserPathThatDoesNotExistIsAUsageError) {
    const CliRun run = RunCliWith({"--source", "browser", "--browser", "/nonexistent/chromium"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--browser"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace jdrank::test
