/*
 * Runs the command-line front end end to end through RunCli, mostly against the built-in demo
 * site, and checks what it prints. The JSON report is checked for its keys, their order and its
 * numbers. The other tests cover the text report on stdout with status lines on stderr, the
 * GB18030 save file, usage errors with their escaping and hint line, and the help text. They also
 * cover login refusal without a window, lookup by shop id and SKU, price bounds against history,
 * escaping of outside text, and a search page built only by script. Tests that need files or a
 * history database make them in a TempDir.
 */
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

// status is RunCli's return value; out and err hold what it wrote to its two streams.
struct CliResult {
    int status;
    std::string out;
    std::string err;
};

// RunWith captures both streams as strings, so each test can search or parse them after the run.
CliResult RunWith(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = RunCli(args, out, err, false);
    return {status, out.str(), err.str()};
}

// Keys come from ordered_json, so they are listed in the order the report wrote them, which lets
// the tests check field order.
std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

TEST(CliRunTest, JsonReportOfADemoSearch) {
    // Two pages with --no-stop means both pages are scanned whatever is found.
    const CliResult run = RunWith({"--demo", "--pages", "2", "--no-stop", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::ordered_json::parse(run.out);
    // The report's top-level keys must match this list exactly, in this order.
    EXPECT_EQ(Keys(report),
              (std::vector<std::string>{"keyword", "shop", "shopId", "sku", "pages", "stopOnHit",
                                        "pagesScanned", "complete", "source", "region", "browser",
                                        "loggedIn", "coolDownUntil", "pageResults", "startedAt",
                                        "finishedAt", "items", "hits", "log"}));
    EXPECT_EQ(report["complete"], true);
    // The demo's plain pages name no region and no browser; no profile rests.
    EXPECT_TRUE(report["region"].is_null());
    EXPECT_TRUE(report["coolDownUntil"].is_null());
    EXPECT_EQ(report["source"], "http");  // the demo's plain pages, without --source
    ASSERT_EQ(report["pageResults"].size(), 2u);
    // The second page's result is compared as a whole object: page 2, ok, 2 attempts, 60 products.
    EXPECT_EQ(report["pageResults"][1],
              nlohmann::ordered_json::parse(
                  R"({"page": 2, "status": "ok", "reason": "", "attempts": 2, "products": 60})"));
    EXPECT_EQ(report["keyword"], "苹果6s");
    EXPECT_EQ(report["pages"], 2);
    EXPECT_EQ(report["stopOnHit"], false);
    EXPECT_EQ(report["pagesScanned"], 2);
    // Two pages of 60 products make 120 items.
    ASSERT_EQ(report["items"].size(), 120u);
    // Item 60 is the first item of page 2.
    EXPECT_EQ(Keys(report["items"][60]),
              (std::vector<std::string>{"index", "name", "price", "shopId", "shop", "link", "url",
                                        "sku", "position", "shopStatus", "ad"}));
    // Numbers are numbers; the full address stands beside the link.
    const auto& item = report["items"][60];
    // index counts from 1 across the run (array slot 60 gives 61), while position restarts on each
    // page (1).
    EXPECT_EQ(item["index"], 61);
    EXPECT_EQ(item["position"], 1);
    EXPECT_TRUE(item["price"].is_number()) << item["price"];
    const std::string link = item["link"];
    EXPECT_TRUE(item["url"].get<std::string>().starts_with("http://127.0.0.1:")) << item["url"];
    EXPECT_TRUE(item["url"].get<std::string>().ends_with("/" + link)) << item["url"];
    // The sku is the link up to its first dot, so a link such as 123.html gives 123.
    EXPECT_EQ(item["sku"], link.substr(0, link.find('.')));
    ASSERT_FALSE(report["hits"].empty());
    // The log holds one line per hit and then the summary.
    EXPECT_EQ(report["hits"].size() + 1, report["log"].size());  // the summary line last
    for (const auto& hit : report["hits"]) {
        EXPECT_EQ(Keys(hit),
                  (std::vector<std::string>{"index", "name", "price", "shopId", "shop", "link",
                                            "url", "sku", "rank", "note", "ad", "organicRank"}));
        EXPECT_EQ(hit["shop"], "Qarvo数码专营店");
        const std::string link = hit["link"];
        EXPECT_EQ(hit["shopId"], demo::ShopIdOfProduct(link.substr(0, link.find('.'))));
        // An ad has no organic rank; any other hit's organic rank is never larger than its overall
        // rank.
        if (hit["ad"] == true)
            EXPECT_TRUE(hit["organicRank"].is_null());
        else
            EXPECT_LE(hit["organicRank"], hit["rank"]);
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
    // stdout must use plain line breaks without carriage returns.
    EXPECT_EQ(run.out.find('\r'), std::string::npos);
    // stderr must begin with the fetch, analysis and completion lines, in that order.
    EXPECT_TRUE(run.err.starts_with(
        "正在获取第 1 页数据...\n成功获取第 1 页数据,正在分析数据...\n任务完成: "))
        << run.err;
}

TEST(CliRunTest, SaveWritesTheFilteredHitsInTheSaveFormat) {
    // A first run supplies the hits whose fields the save file is compared against.
    const auto all = nlohmann::json::parse(
        RunWith({"--demo", "--pages", "1", "--no-stop", "--json"}).out)["hits"];
    ASSERT_GE(all.size(), 2u);
    char printed[32];
    // The price is printed with two decimals and used as both bounds, so only hits at exactly that
    // price pass the filter.
    std::snprintf(printed, sizeof printed, "%.2f", all[0]["price"].get<double>());
    const std::string price = printed;  // the demo shows two decimals

    test::TempDir dir;
    const auto file = dir / "hits.txt";
    const CliResult run = RunWith({"--demo", "--pages", "1", "--no-stop", "--save", file.string(),
                                   "--price-min", price, "--price-max", price});
    ASSERT_EQ(run.status, 0) << run.err;
    // The save file is read as raw bytes and converted from GB18030 before comparison.
    const std::string text = platform::Gb18030ToUtf8(test::ReadFileBytes(file));
    const std::string header = "商品名称|商品价格|商品链接|商品排名|店铺ID|店铺名称|备注";
    // The expected first row is the first hit's fields joined by vertical bars, with the shop name
    // written out.
    const std::string line = std::string(all[0]["name"]) + "|" + price + "|" +
                             std::string(all[0]["link"]) + "|" + all[0]["rank"].dump() + "|" +
                             std::string(all[0]["shopId"]) + "|Qarvo数码专营店|" +
                             std::string(all[0]["note"]);
    // Only the header, a CRLF and the first row are compared, since other hits at the same price
    // may follow.
    EXPECT_EQ(text.substr(0, header.size() + 2 + line.size()), header + "\r\n" + line);
    // The file ends without a trailing line break.
    EXPECT_NE(text.back(), '\n');
}

TEST(CliRunTest, BadUsageExitsWithTwoAndNoReport) {
    // --pages with no value is bad usage.
    const CliResult run = RunWith({"--pages"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find("--pages"), std::string::npos);
}

TEST(CliRunTest, AUsageErrorIsOneEscapedLineThenTheHintOnALineOfItsOwn) {
    // Control bytes in a value appear as \xNN escapes, so the newline in "--bogus\nline" shows as
    // \x0A and the message stays on one line.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--pages", "0"}, "页数必须是 1 到 100 之间的整数 (--pages 0)"},
        {{"--pages", "\x1b]0;owned\x07"},
         "页数必须是 1 到 100 之间的整数 (--pages \\x1B]0;owned\\x07)"},
        {{"--bogus\nline"}, "未知参数: --bogus\\x0Aline"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(message);
        const CliResult run = RunWith(args);
        EXPECT_EQ(run.status, 2);
        // stderr holds exactly the prefixed message, then the hint on its own line.
        EXPECT_EQ(run.err, "jdrank-cli: " + message + "\n(参见 jdrank-cli --help)\n");
    }
}

// The lines of a text, without their line breaks.
std::vector<std::string> LinesOf(const std::string& text) {
    // getline drops each line break and keeps empty lines, and a last line without a break is
    // still returned.
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Whether a text holds a Chinese character (U+4E00 to U+9FFF: lead bytes E4 to E9).
bool HasChinese(const std::string& text) {
    // Only lead bytes are checked: any byte from E4 to E9 counts as a Chinese character.
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0xE4 && byte <= 0xE9;
    });
}

// Every line of the help and every usage message is Chinese; option names stay as they are.
TEST(CliRunTest, HelpAndUsageMessagesAreChinese) {
    const CliResult help = RunWith({"--help"});
    ASSERT_EQ(help.status, 0);
    // Empty lines of the help are skipped; every other line needs a Chinese character.
    for (const std::string& line : LinesOf(help.out)) {
        if (!line.empty()) {
            EXPECT_TRUE(HasChinese(line)) << line;
        }
    }
    // Each option must be listed with two spaces before it and one after.
    for (const std::string option : {"--keyword", "--shop", "--pages", "--batch", "--login"})
        EXPECT_NE(help.out.find("  " + option + " "), std::string::npos) << option;
    // These cover bad values, conflicting options, blank texts and missing files. Each needs only
    // a nonzero status, because some end with 1 rather than 2.
    const std::vector<std::vector<std::string>> usage = {
        {"--pages"},
        {"--bogus"},
        {"--json=yes"},
        {"--save", ""},
        {"--search-host", "ftp://x"},
        {"--pause", "-1"},
        {"--alert-drop", "0"},
        {"--alert-webhook", "http://example.com/hook"},
        {"--source", "ftp"},
        {"--demo-fault", "login-page"},
        {"--demo", "--demo-fault", "nothing"},
        {"--demo", "--search-host", "example.com"},
        {"--keyword", "   "},
        {"--shop", "\t"},
        {"--competitors"},
        {"--history", "--db", "/no/such/history.sqlite"},
        {"--demo", "--batch", "/no/such/batch.csv"},
        {"--demo", "--browser", "/no/such/browser", "--source", "browser"},
    };
    for (const auto& args : usage) {
        const CliResult run = RunWith(args);
        EXPECT_NE(run.status, 0) << args[0];
        EXPECT_TRUE(run.err.starts_with("jdrank-cli: ")) << run.err;
        for (const std::string& line : LinesOf(run.err)) {
            EXPECT_TRUE(HasChinese(line)) << line;
        }
    }
}

// A login needs a window: without one it says so at once instead of waiting minutes.
TEST(CliRunTest, LoginWithoutAWindowSaysSoAtOnce) {
    // A program that is never started: the login must refuse before it would be.
    test::TempDir dir;
    // The file is executable so it passes as a browser; the run must end before starting it.
    const auto program = dir / "browser.exe";
    std::ofstream(program) << "never run\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::string browser = program.string();
    // --headless together with --login is refused with status 1.
    const CliResult run = RunWith({"--login", "--demo", "--headless", "--browser", browser});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("--login 无法显示浏览器窗口"), std::string::npos) << run.err;
#ifndef _WIN32
    // Without DISPLAY and WAYLAND_DISPLAY no window can be shown, so the login is refused the same
    // way; DISPLAY is restored only if it was set.
    const char* display = std::getenv("DISPLAY");
    const std::string kept = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const CliResult bare = RunWith({"--login", "--demo", "--browser", browser});
    if (display)
        setenv("DISPLAY", kept.c_str(), 1);
    EXPECT_EQ(bare.status, 1);
    EXPECT_NE(bare.err.find("--login 无法显示浏览器窗口"), std::string::npos) << bare.err;
#endif
}

// The shop found by its id alone (the name given matches nothing), and one product followed by
// its number: its row is the only hit.
TEST(CliRunTest, ShopIdAndSkuFindTheDemoShopAndOneProduct) {
    // A first run supplies the demo shop's id and a second hit's SKU.
    const auto all =
        nlohmann::json::parse(RunWith({"--demo", "--pages", "1", "--no-stop", "--json"}).out);
    ASSERT_GE(all["hits"].size(), 2u);
    const std::string shopId = all["hits"][0]["shopId"];
    // The shop name matches nothing and the id is padded with spaces, yet the same hits are found,
    // all under that id.
    const CliResult byId = RunWith({"--demo", "--pages", "1", "--no-stop", "--json", "--shop",
                                    "无此店", "--shop-id", " " + shopId + " "});
    ASSERT_EQ(byId.status, 0) << byId.err;
    const auto found = nlohmann::json::parse(byId.out);
    EXPECT_EQ(found["shopId"], shopId);
    EXPECT_EQ(found["hits"].size(), all["hits"].size());
    for (const auto& hit : found["hits"])
        EXPECT_EQ(hit["shopId"], shopId);

    const auto& second = all["hits"][1];
    const std::string sku = second["sku"];
    // --sku narrows the hits to that one product, whose fields must match the earlier run.
    const CliResult bySku =
        RunWith({"--demo", "--pages", "1", "--no-stop", "--json", "--sku", sku});
    ASSERT_EQ(bySku.status, 0) << bySku.err;
    const auto one = nlohmann::json::parse(bySku.out);
    ASSERT_EQ(one["hits"].size(), 1u);
    for (const char* key : {"rank", "price", "ad", "organicRank", "link", "note"})
        EXPECT_EQ(one["hits"][0][key], second[key]) << key;

    // A value that is not all digits, such as 12a, is bad usage with status 2.
    for (const auto& [option, message] : {std::pair{"--sku", "商品编号 (SKU) 必须是数字"},
                                          std::pair{"--shop-id", "店铺 ID 必须是数字"}}) {
        const CliResult bad = RunWith({"--demo", option, "12a"});
        EXPECT_EQ(bad.status, 2);
        EXPECT_NE(bad.err.find(message), std::string::npos) << bad.err;
    }
}

// The shop name loses the blanks at its ends, as the keyword does: the demo shop is found.
TEST(CliRunTest, AShopNameWithBlanksAroundFindsTheShop) {
    // Blanks and a tab around the shop name and keyword are dropped before the search, and the
    // report shows the trimmed texts.
    const CliResult run = RunWith({"--demo", "--pages", "1", "--shop", " Qarvo数码专营店 ",
                                   "--keyword", "\t苹果6s ", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["shop"], "Qarvo数码专营店");
    EXPECT_EQ(report["keyword"], "苹果6s");
    EXPECT_FALSE(report["hits"].empty());
}

TEST(CliRunTest, WithPriceBoundsOnlyAHitInTheRangeStopsTheSearchAndEveryHitIsRecorded) {
    test::TempDir dir;
    const std::string db = (dir / "history.sqlite").string();
    // The bounds 550 to 600 admit only some of the demo's products.
    const std::vector<std::string> bounds = {"--demo", "--price-min", "550", "--price-max", "600"};
    auto args = bounds;
    args.insert(args.end(), {"--json", "--db", db});
    const CliResult run = RunWith(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    // Stopping on a hit, the one in-range hit at rank 262 ends the search on page 5, since 4 × 60
    // = 240 < 262 ≤ 300.
    ASSERT_EQ(report["hits"].size(), 1u);
    EXPECT_EQ(report["hits"][0]["rank"], 262);
    EXPECT_EQ(report["pagesScanned"], 5);
    EXPECT_EQ(report["log"].back(),
              "任务完成: 页面成功 5, 失败 0, 被拦截 0; 店铺查询失败 0, 被拦截 0, 未查询 0。"
              "找到 1 个 (价格范围内)");
    // The history keeps the hits outside the range too.
    const auto runs = nlohmann::json::parse(RunWith({"--history", "--json", "--db", db}).out);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_GT(runs[0]["hits"], 1);
    EXPECT_EQ(runs[0]["source"], "http");  // each recorded run says where its pages came from

    args = bounds;
    // Without stopping, 8 pages also reach rank 385 on page 7 (360 < 385 ≤ 420). The output is
    // then two hit lines and the summary.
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
    // The JSON log must equal, line for line, what the plain run prints on stdout.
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
    // Raw output is recognised by ESC, BEL or DEL bytes, or by the two-byte C1 sequence.
    const auto hasRawControls = [](const std::string& text) {
        return std::any_of(text.begin(), text.end(),
                           [](char c) { return c == '\x1b' || c == '\x07' || c == '\x7f'; }) ||
               text.find("\xc2\x9b") != std::string::npos;
    };

    // The texts pass through four paths: a batch run, the history as CSV, the history as JSON, and
    // a single search.
    const CliResult batchRun = RunWith({"--demo", "--batch", batch.string(), "--db", db});
    const CliResult csv = RunWith({"--history", "--db", db});
    const CliResult json = RunWith({"--history", "--json", "--db", db});
    const CliResult search =
        RunWith({"--demo", "--pages", "1", "--keyword", keyword, "--shop", shop, "--json"});
    for (const CliResult* run : {&batchRun, &csv, &json, &search}) {
        EXPECT_FALSE(hasRawControls(run->out)) << run->out;
        EXPECT_FALSE(hasRawControls(run->err)) << run->err;
    }
    // The batch's progress line on stderr shows both texts escaped.
    EXPECT_NE(batchRun.err.find("第 1/1 组: " + shownKeyword + " / " + shownShop + "\n"),
              std::string::npos)
        << batchRun.err;
    // The batch's line and the history's CSV row both carry the escaped keyword and shop.
    for (const CliResult* run : {&batchRun, &csv})
        EXPECT_NE(run->out.find("," + shownKeyword + "," + shownShop + ",1,"), std::string::npos)
            << run->out;
    // The JSON documents stay the same documents.
    const auto runs = nlohmann::json::parse(json.out);
    ASSERT_EQ(runs.size(), 1u);
    // The JSON documents keep the texts unchanged; JSON's own escaping already keeps the raw bytes
    // out.
    EXPECT_EQ(runs[0]["keyword"], keyword);
    EXPECT_EQ(runs[0]["shop"], shop);
    const auto report = nlohmann::json::parse(search.out);
    EXPECT_EQ(report["keyword"], keyword);
    EXPECT_EQ(report["shop"], shop);
}

TEST(CliRunTest, UnwritableSaveFileIsReported) {
    test::TempDir dir;
    // The save file's folder does not exist, so saving fails with status 1 and a save-failure
    // message.
    const CliResult run =
        RunWith({"--demo", "--pages", "1", "--save", (dir / "missing" / "hits.txt").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("数据保存失败"), std::string::npos);
}

// Today's script-built search page read over plain HTTP: never "not found".
TEST(CliRunTest, ScriptShellIsAFailedPageNeverNotFound) {
    // Every request, search or item, gets the page built only by script.
    test::RawHttpServer server(
        [](const std::string&) { return test::HtmlResponse(test::ScriptShellPage("苹果6s")); });
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    const CliResult run =
        RunWith({"--search-host", host, "--item-host", host, "--keyword", "苹果6s", "--shop",
                 "Qarvo数码专营店", "--pages", "1", "--json"});
    // Such a page ends as failed with reason needs-browser and status 3. No not-found line is
    // printed, and stderr points to browser mode.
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
