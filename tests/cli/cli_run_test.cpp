#include "cli_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "demosite/demo_catalogue.h"
#include "platform/charset/charset.h"
#include "support/empty_search_pages.h"
#include "support/raw_http_server.h"
#include "support/temp_dir.h"

namespace jdrank::cli {
namespace {

struct CliResult {
    int status;
    std::string out;
    std::string err;
};

CliResult RunWith(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = RunCli(args, out, err, false);
    return {status, out.str(), err.str()};
}

std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

TEST(CliRunTest, JsonReportOfADemoSearch) {
    const CliResult run = RunWith({"--demo", "--pages", "2", "--no-stop", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::ordered_json::parse(run.out);
    EXPECT_EQ(Keys(report), (std::vector<std::string>{
                                "keyword", "shop", "pages", "stopOnHit", "pagesScanned", "complete",
                                "source", "region", "browser", "loggedIn", "coolDownUntil",
                                "pageResults", "startedAt", "finishedAt", "items", "hits", "log"}));
    EXPECT_EQ(report["complete"], true);
    // The demo's plain pages name no region and no browser; no profile rests.
    EXPECT_TRUE(report["region"].is_null());
    EXPECT_TRUE(report["coolDownUntil"].is_null());
    EXPECT_EQ(report["source"], "http");  // the demo's plain pages, without --source
    ASSERT_EQ(report["pageResults"].size(), 2u);
    EXPECT_EQ(report["pageResults"][1],
              nlohmann::ordered_json::parse(
                  R"({"page": 2, "status": "ok", "reason": "", "attempts": 2, "products": 60})"));
    EXPECT_EQ(report["keyword"], "苹果6s");
    EXPECT_EQ(report["pages"], 2);
    EXPECT_EQ(report["stopOnHit"], false);
    EXPECT_EQ(report["pagesScanned"], 2);
    ASSERT_EQ(report["items"].size(), 120u);
    EXPECT_EQ(Keys(report["items"][60]),
              (std::vector<std::string>{"index", "name", "price", "shopId", "shop", "link",
                                        "position", "shopStatus", "ad"}));
    EXPECT_EQ(report["items"][60]["index"], "61");
    EXPECT_EQ(report["items"][60]["position"], "1");
    ASSERT_FALSE(report["hits"].empty());
    EXPECT_EQ(report["hits"].size() + 1, report["log"].size());  // the summary line last
    for (const auto& hit : report["hits"]) {
        EXPECT_EQ(Keys(hit),
                  (std::vector<std::string>{"index", "name", "price", "shopId", "shop", "link",
                                            "rank", "note", "ad", "organicRank"}));
        EXPECT_EQ(hit["shop"], "Qarvo数码专营店");
        const std::string link = hit["link"];
        EXPECT_EQ(hit["shopId"], demo::ShopIdOfProduct(link.substr(0, link.find('.'))));
        if (hit["ad"] == true)
            EXPECT_TRUE(hit["organicRank"].is_null());
        else
            EXPECT_LE(hit["organicRank"], std::stoi(hit["rank"].get<std::string>()));
    }
    EXPECT_NE(run.err.find("任务完成"), std::string::npos);
}

TEST(CliRunTest, ReportLinesOnStdoutStatusTextsOnStderr) {
    const CliResult run = RunWith({"--demo", "--pages", "1", "--no-stop"});
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.out.find(" 找到:Qarvo数码专营店(Qarvo数码专营店) 排名:"), std::string::npos);
    EXPECT_NE(
        run.out.find(
            "\n任务完成: 页面成功 1, 失败 0, 被拦截 0; 店铺查询失败 0, 被拦截 0, 未查询 0。找到 "),
        std::string::npos);
    EXPECT_EQ(run.out.find('\r'), std::string::npos);
    EXPECT_TRUE(run.err.starts_with(
        "正在获取第 1 页数据...\n成功获取第 1 页数据,正在分析数据...\n任务完成: "))
        << run.err;
}

TEST(CliRunTest, SaveWritesTheFilteredHitsInTheSaveFormat) {
    const auto all = nlohmann::json::parse(
        RunWith({"--demo", "--pages", "1", "--no-stop", "--json"}).out)["hits"];
    ASSERT_GE(all.size(), 2u);
    const std::string price = all[0]["price"];

    test::TempDir dir;
    const auto file = dir / "hits.txt";
    const CliResult run = RunWith({"--demo", "--pages", "1", "--no-stop", "--save", file.string(),
                                   "--price-min", price, "--price-max", price});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = platform::Gb18030ToUtf8(test::ReadFileBytes(file));
    const std::string header = "商品名称|商品价格|商品链接|商品排名|店铺ID|店铺名称|备注";
    const std::string line = std::string(all[0]["name"]) + "|" + price + "|" +
                             std::string(all[0]["link"]) + "|" + std::string(all[0]["rank"]) + "|" +
                             std::string(all[0]["shopId"]) + "|Qarvo数码专营店|" +
                             std::string(all[0]["note"]);
    EXPECT_EQ(text.substr(0, header.size() + 2 + line.size()), header + "\r\n" + line);
    EXPECT_NE(text.back(), '\n');
}

TEST(CliRunTest, BadUsageExitsWithTwoAndNoReport) {
    const CliResult run = RunWith({"--pages"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find("--pages"), std::string::npos);
}

TEST(CliRunTest, AUsageErrorIsOneEscapedLineThenTheHintOnALineOfItsOwn) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--pages", "0"}, "页数必须是 1 到 100 之间的整数 (--pages 0)"},
        {{"--pages", "\x1b]0;owned\x07"},
         "页数必须是 1 到 100 之间的整数 (--pages \\x1B]0;owned\\x07)"},
        {{"--bogus\nline"}, "unknown argument: --bogus\\x0Aline"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(message);
        const CliResult run = RunWith(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "jdrank-cli: " + message + "\n(see jdrank-cli --help)\n");
    }
}

// The lines of a text, without their line breaks.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

TEST(CliRunTest, WithPriceBoundsOnlyAHitInTheRangeStopsTheSearchAndEveryHitIsRecorded) {
    test::TempDir dir;
    const std::string db = (dir / "history.sqlite").string();
    const std::vector<std::string> bounds = {"--demo", "--price-min", "550", "--price-max", "600"};
    auto args = bounds;
    args.insert(args.end(), {"--json", "--db", db});
    const CliResult run = RunWith(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    ASSERT_EQ(report["hits"].size(), 1u);
    EXPECT_EQ(report["hits"][0]["rank"], "262");
    EXPECT_EQ(report["pagesScanned"], 5);
    EXPECT_EQ(report["log"].back(),
              "任务完成: 页面成功 5, 失败 0, 被拦截 0; 店铺查询失败 0, 被拦截 0, 未查询 0。"
              "找到 1 个 (价格范围内)");
    // The history keeps the hits outside the range too.
    const auto runs = nlohmann::json::parse(RunWith({"--history", "--json", "--db", db}).out);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_GT(runs[0]["hits"], 1);

    args = bounds;
    args.insert(args.end(), {"--no-stop", "--pages", "8"});
    const std::vector<std::string> lines = LinesOf(RunWith(args).out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find(" 排名:262 "), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(" 排名:385 "), std::string::npos) << lines[1];
    EXPECT_TRUE(lines[2].ends_with("。找到 2 个 (价格范围内)")) << lines[2];
}

TEST(CliRunTest, TheJsonLogHoldsTheReportLinesAsStdoutShowsThem) {
    const std::vector<std::string> args = {"--demo", "--pages", "3", "--no-stop"};
    auto json = args;
    json.push_back("--json");
    const auto report = nlohmann::json::parse(RunWith(json).out);
    const std::vector<std::string> lines = LinesOf(RunWith(args).out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(report["log"].get<std::vector<std::string>>(), lines);
}

TEST(CliRunTest, TextsFromOutsideArePrintedEscapedWherevertheyAppear) {
    // A keyword and a shop that set the terminal's title, ring its bell and hide a C1 control.
    const std::string keyword = "苹果\x1b]0;owned\x07";
    const std::string shop =
        "店\xc2\x9b"
        "2J\x7f";
    const std::string shownKeyword = "苹果\\x1B]0;owned\\x07";
    const std::string shownShop = "店\\u009B2J\\x7F";
    test::TempDir dir;
    const auto batch = dir / "watch.csv";
    std::ofstream(batch, std::ios::binary) << keyword << "," << shop << ",1\n";
    const std::string db = (dir / "history.sqlite").string();
    const auto hasRawControls = [](const std::string& text) {
        return std::any_of(text.begin(), text.end(),
                           [](char c) { return c == '\x1b' || c == '\x07' || c == '\x7f'; }) ||
               text.find("\xc2\x9b") != std::string::npos;
    };

    const CliResult batchRun = RunWith({"--demo", "--batch", batch.string(), "--db", db});
    const CliResult csv = RunWith({"--history", "--db", db});
    const CliResult json = RunWith({"--history", "--json", "--db", db});
    const CliResult search =
        RunWith({"--demo", "--pages", "1", "--keyword", keyword, "--shop", shop, "--json"});
    for (const CliResult* run : {&batchRun, &csv, &json, &search}) {
        EXPECT_FALSE(hasRawControls(run->out)) << run->out;
        EXPECT_FALSE(hasRawControls(run->err)) << run->err;
    }
    EXPECT_NE(batchRun.err.find("第 1/1 组: " + shownKeyword + " / " + shownShop + "\n"),
              std::string::npos)
        << batchRun.err;
    for (const CliResult* run : {&batchRun, &csv})
        EXPECT_NE(run->out.find("," + shownKeyword + "," + shownShop + ",1,"), std::string::npos)
            << run->out;
    // The JSON documents stay the same documents.
    const auto runs = nlohmann::json::parse(json.out);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]["keyword"], keyword);
    EXPECT_EQ(runs[0]["shop"], shop);
    const auto report = nlohmann::json::parse(search.out);
    EXPECT_EQ(report["keyword"], keyword);
    EXPECT_EQ(report["shop"], shop);
}

TEST(CliRunTest, UnwritableSaveFileIsReported) {
    test::TempDir dir;
    const CliResult run =
        RunWith({"--demo", "--pages", "1", "--save", (dir / "missing" / "hits.txt").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("数据保存失败"), std::string::npos);
}

// Today's script-built search page read over plain HTTP: never "not found".
TEST(CliRunTest, ScriptShellIsAFailedPageNeverNotFound) {
    test::RawHttpServer server(
        [](const std::string&) { return test::HtmlResponse(test::ScriptShellPage("苹果6s")); });
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    const CliResult run =
        RunWith({"--search-host", host, "--item-host", host, "--keyword", "苹果6s", "--shop",
                 "Qarvo数码专营店", "--pages", "1", "--json"});
    EXPECT_EQ(run.status, 3) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["pageResults"][0]["status"], "failed");
    EXPECT_EQ(report["pageResults"][0]["reason"], "needs-browser");
    EXPECT_FALSE(report["complete"].get<bool>());
    EXPECT_EQ(run.out.find("未在前"), std::string::npos);
    EXPECT_NE(run.err.find("浏览器模式"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace jdrank::cli
