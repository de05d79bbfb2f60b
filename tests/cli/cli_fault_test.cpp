/*
 * Runs the command-line front end through RunCli against a local FaultSite, which injects one
 * fault on either the search page or an item page. Each run checks the exit status, the JSON
 * report and the summary line. RunAgainst builds a one-page search without stopping on a hit, for
 * a shop that is never a hit, and appends each test's extra options. The parameterised suite takes
 * one row per fault and place from kCases. The cookie tests make the site require a session cookie
 * and check three things: a cookie file in either format logs in, its value never reaches the
 * output, and an unusable file is a usage error before any request is sent.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli_run.h"
#include "support/fault_site.h"
#include "support/temp_dir.h"

namespace jdrank::cli {
namespace {

using namespace std::chrono_literals;
using test::Fault;
using test::FaultPlace;
using test::FaultSite;
using Clock = std::chrono::steady_clock;

// Hang detection only.
constexpr auto kHangLimit = 90s;

// A stall costs two time-outs, so the stalls get a short one. The others keep the default: under
// a sanitizer a 32 MB body can take seconds, and it must end as too large, not as a time-out.
std::string TimeoutFor(Fault fault) {
    // The result is passed as the text of the --timeout option.
    return fault == Fault::StallAfterHead || fault == Fault::NoAnswer ? "2" : "30";
}

// status is what RunCli returned; out and err hold what it wrote to its two streams.
struct CliResult {
    int status;
    std::string out;
    std::string err;
};

CliResult RunAgainst(const FaultSite& site, std::vector<std::string> extra = {}) {
    // One page keeps pageResults at exactly one entry, and --no-stop means a hit would not end the
    // run early.
    std::vector<std::string> args = {"--search-host", site.SearchHost(),
                                     "--item-host",   site.ItemHost(),
                                     "--keyword",     std::string(FaultSite::kKeyword),
                                     "--shop",        "未知",
                                     "--pages",       "1",
                                     "--no-stop"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::ostringstream out, err;
    const int status = RunCli(args, out, err, false);
    return {status, out.str(), err.str()};
}

// One page searched with one fault: the exit status and what the JSON report says of it.
struct FaultCase {
    Fault fault;
    FaultPlace place;
    // In the table this is 0 only for the fault-free row, and 3 for every fault on either page.
    int exitStatus;
    std::string pageStatus;
    std::string reason;
    std::string faultyShopStatus;  // of the faulty product's lookup; "" for search faults
};

// Each row is named by its fault followed by OnSearchPage or OnItemPage; no fault appears twice at
// the same place, so the names are distinct.
std::string CaseName(const ::testing::TestParamInfo<FaultCase>& info) {
    return std::string(test::FaultName(info.param.fault)) +
           (info.param.place == FaultPlace::SearchHalfPage ? "OnSearchPage" : "OnItemPage");
}

// Short aliases keep each row of kCases on one line.
constexpr auto Search = FaultPlace::SearchHalfPage;
constexpr auto Item = FaultPlace::ItemPage;

// A search page that stays rate-limited is waited out for about a minute with the command
// line's pauses; the engine's own test covers it.
const FaultCase kCases[] = {
    {Fault::None, Search, 0, "ok", "", ""},
    {Fault::Refused, Search, 3, "failed", "refused", ""},
    {Fault::ResetMidBody, Search, 3, "failed", "reset", ""},
    {Fault::Http403, Search, 3, "failed", "http-403", ""},
    {Fault::Http404, Search, 3, "failed", "http-404", ""},
    {Fault::Http500, Search, 3, "failed", "http-500", ""},
    {Fault::LoginRedirect, Search, 3, "blocked", "login", ""},
    {Fault::LoginPage, Search, 3, "blocked", "login", ""},
    {Fault::StallAfterHead, Search, 3, "failed", "timeout", ""},
    {Fault::NoAnswer, Search, 3, "failed", "timeout", ""},
    {Fault::TooLarge, Search, 3, "failed", "too-large", ""},
    {Fault::Refused, Item, 3, "ok", "", "failed"},
    {Fault::ResetMidBody, Item, 3, "ok", "", "failed"},
    {Fault::Http403, Item, 3, "ok", "", "failed"},
    {Fault::Http404, Item, 3, "ok", "", "failed"},
    {Fault::Http500, Item, 3, "ok", "", "failed"},
    {Fault::LoginRedirect, Item, 3, "ok", "", "blocked"},
    {Fault::LoginPage, Item, 3, "ok", "", "blocked"},
    {Fault::RateLimit, Item, 3, "ok", "", "blocked"},
    {Fault::StallAfterHead, Item, 3, "ok", "", "failed"},
    {Fault::NoAnswer, Item, 3, "ok", "", "failed"},
    {Fault::TooLarge, Item, 3, "ok", "", "failed"},
};

// The fixture adds nothing; each instance gets its FaultCase from kCases through GetParam.
class CliFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(CliFaultTest, ExitStatusAndReportSayWhatHappened) {
    const FaultCase& c = GetParam();
    const FaultSite site(c.fault, c.place);
    const auto start = Clock::now();
    // --json sends the report to stdout so it can be parsed below.
    const CliResult run = RunAgainst(site, {"--json", "--timeout", TimeoutFor(c.fault)});
    // A run that takes longer than kHangLimit fails the test, so a hang shows up as a failure.
    EXPECT_LT(Clock::now() - start, kHangLimit);
    EXPECT_EQ(run.status, c.exitStatus) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    // The report counts as complete exactly when the exit status is 0.
    EXPECT_EQ(report["complete"], c.exitStatus == 0);
    ASSERT_EQ(report["pageResults"].size(), 1u);
    EXPECT_EQ(report["pageResults"][0]["status"], c.pageStatus);
    EXPECT_EQ(report["pageResults"][0]["reason"], c.reason);
    EXPECT_TRUE(report["hits"].empty());  // a placeholder shop is never a hit
    for (const auto& item : report["items"]) {
        // With Refused on the item host, every item is expected to carry the faulty status. For
        // other item faults, only the item whose link, with a leading slash, equals the site's
        // faulty target carries it. Search-page faults leave every item ok.
        const bool faulty =
            c.place == Item &&
            (c.fault == Fault::Refused || "/" + std::string(item["link"]) == site.FaultyTarget());
        EXPECT_EQ(item["shopStatus"], faulty ? c.faultyShopStatus : "ok") << item["link"];
    }
    // stderr carries the completion phrase on success and the incomplete-result phrase otherwise.
    EXPECT_NE(run.err.find(c.exitStatus == 0 ? "任务完成" : "结果不完整"), std::string::npos)
        << run.err;
    // The summary says "结果不完整" once at most; a lookup that was not ok is named with its
    // reason, and a blocked one is not counted as failed.
    const std::string summary = report["log"].back();
    // The search starts at index 1, so the phrase may open the summary but must not appear again
    // after that.
    EXPECT_EQ(summary.find("结果不完整", 1), std::string::npos) << summary;
    if (c.faultyShopStatus == "failed") {
        // A failed lookup is named in the summary together with its reason.
        EXPECT_NE(summary.find("的店铺查询失败: "), std::string::npos) << summary;
    }
    if (c.faultyShopStatus == "blocked") {
        // A blocked lookup leaves the failed count at 0 and is counted under blocked instead.
        EXPECT_NE(summary.find("; 店铺查询失败 0, 被拦截 "), std::string::npos) << summary;
        EXPECT_NE(summary.find("的店铺查询被拦截: "), std::string::npos) << summary;
    }
}

// One test is made per row of kCases, named by CaseName.
INSTANTIATE_TEST_SUITE_P(Faults, CliFaultTest, ::testing::ValuesIn(kCases), CaseName);

// A site that sends every request without the session cookie to the login host.
constexpr std::string_view kSecret = "s3cr3t-Session-Value";

struct CookieFileCase {
    const char* name;
    std::string text;
};

TEST(CliCookieTest, CookieFileInEitherFormatLogsInAndItsValueIsNeverShown) {
    const std::string cookie = "session=" + std::string(kSecret);
    const CookieFileCase cases[] = {
        {"Netscape cookies.txt",
         "# Netscape HTTP Cookie File\n"
         "#HttpOnly_127.0.0.1\tFALSE\t/\tFALSE\t0\tsession\t" +
             std::string(kSecret) +
             "\n"
             ".example.com\tTRUE\t/\tFALSE\t0\tother\tnot-for-this-site\n"},
        {"one line", "theme=dark; " + cookie + "\n"},
    };
    for (const CookieFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh site for each case keeps Requests() to that case's requests alone.
        FaultSite site;
        site.RequireCookie(cookie);
        test::TempDir dir;
        const auto file = dir / "cookies.txt";
        // Binary mode writes the text byte for byte, tabs and line breaks included.
        std::ofstream(file, std::ios::binary) << c.text;
        // Both the JSON and the text report are run against the same site and cookie file.
        for (const bool json : {true, false}) {
            SCOPED_TRACE(json ? "JSON report" : "text report");
            std::vector<std::string> extra = {"--cookie-file", file.string()};
            if (json)
                extra.push_back("--json");
            const CliResult run = RunAgainst(site, extra);
            EXPECT_EQ(run.status, 0) << run.err;
            // The secret must appear in neither stream, whichever report form was asked for.
            EXPECT_EQ(run.out.find(kSecret), std::string::npos);
            EXPECT_EQ(run.err.find(kSecret), std::string::npos);
        }
        // The cookie for the other domain must never be sent with any request to this site.
        for (const std::string& request : site.Requests())
            EXPECT_EQ(request.find("not-for-this-site"), std::string::npos);
    }
}

TEST(CliCookieTest, WithoutTheCookieTheSearchIsBlockedByTheLoginWall) {
    FaultSite site;
    site.RequireCookie("session=" + std::string(kSecret));
    test::TempDir dir;
    const auto wrong = dir / "wrong.txt";
    std::ofstream(wrong, std::ios::binary) << "session=expired\n";
    // The first run has no cookie file and the second has a wrong session value; both must meet
    // the login wall.
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{"--json"},
          std::vector<std::string>{"--json", "--cookie-file", wrong.string()}}) {
        // The trace shows 1 or 2, telling which of the two runs failed.
        SCOPED_TRACE(extra.size());
        const CliResult run = RunAgainst(site, extra);
        EXPECT_EQ(run.status, 3) << run.err;
        const auto report = nlohmann::json::parse(run.out);
        EXPECT_EQ(report["pageResults"][0]["status"], "blocked");
        EXPECT_EQ(report["pageResults"][0]["reason"], "login");
        // In both runs stderr points the user to the cookie file.
        EXPECT_NE(run.err.find("Cookie 文件"), std::string::npos) << run.err;
        // The wrong cookie value is echoed neither on stderr nor in the report.
        EXPECT_EQ(run.err.find("expired"), std::string::npos);
        EXPECT_EQ(run.out.find("expired"), std::string::npos);
    }
}

TEST(CliCookieTest, UnreadableCookieFileOrOneWithoutTheSitesCookiesIsBadUsage) {
    const FaultSite site;
    test::TempDir dir;
    const auto otherSite = dir / "other.txt";
    std::ofstream(otherSite, std::ios::binary)
        << ".example.com\tTRUE\t/\tFALSE\t0\tother\tnot-for-this-site\n";
    // These are three unusable inputs: a path that does not exist, a directory, and a file whose
    // only cookie belongs to another domain.
    for (const auto& file : {dir / "missing.txt", dir.path(), otherSite}) {
        SCOPED_TRACE(file.string());
        const CliResult run = RunAgainst(site, {"--cookie-file", file.string()});
        // Status 2 marks bad usage, and no report is written.
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty());
        // The message names the file's path, but never a cookie value read from it.
        EXPECT_NE(run.err.find(file.string()), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("not-for-this-site"), std::string::npos);
    }
    // Across all three runs the site received no request, so the file is checked before searching.
    EXPECT_TRUE(site.Requests().empty());
}

}  // namespace
}  // namespace jdrank::cli
