/*
 * Tests BuildSearchRequest, which turns the texts typed into a search form into either a
 * SearchRequest or an InputProblem naming one field and its message. GoodInputs gives a valid
 * baseline, and each case changes or spoils one or two fields. The tests cover trimming of keyword
 * and shop, the range and form of each number, the region format, pace defaults that depend on the
 * hosts, and cookie files that must exist, be at most 1 MB and hold a cookie for the site.
 */
#include "workflow/search_inputs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "support/temp_dir.h"

namespace jdrank::workflow {
namespace {

// A valid baseline: 10 pages, a 30-second timeout, no price bounds, no cookie file and no hosts.
SearchInputs GoodInputs() {
    return {.keyword = "苹果6s",
            .wantedShop = "Qarvo数码专营店",
            .pages = "10",
            .stopOnHit = false,
            .priceLow = "",
            .priceHigh = "",
            .timeoutSeconds = "30",
            .cookieFile = "",
            .hosts = {}};
}

TEST(SearchInputsTest, GoodInputsMakeTheRequestTheyDescribe) {
    SearchInputs inputs = GoodInputs();
    // Blanks around a number are dropped, so " 3 " gives 3 pages.
    inputs.pages = " 3 ";
    // Only the low bound is given, so the range gets a minimum and no maximum.
    inputs.priceLow = "99.5";
    // 600 seconds is the largest timeout taken; 601 is refused in a later test.
    inputs.timeoutSeconds = "600";
    const auto built = BuildSearchRequest(inputs);
    ASSERT_TRUE(std::holds_alternative<SearchRequest>(built));
    const SearchRequest& request = std::get<SearchRequest>(built);
    EXPECT_EQ(request.keyword, "苹果6s");
    EXPECT_EQ(request.wantedShop, "Qarvo数码专营店");
    EXPECT_EQ(request.pages, 3);
    EXPECT_FALSE(request.stopOnHit);
    EXPECT_EQ(request.priceRange.min, 99.5);
    EXPECT_FALSE(request.priceRange.max);
    EXPECT_EQ(request.timeout, std::chrono::seconds(600));
    // An empty cookie file name leaves the request without cookies.
    EXPECT_FALSE(request.cookies);
}

// Keyword and shop lose the blanks at their ends wherever they are typed; blanks only are refused.
TEST(SearchInputsTest, KeywordAndShopAreTrimmed) {
    // Tabs, carriage returns and line feeds are trimmed as well as spaces, and so is the
    // three-byte sequence in the third case; blanks inside the text are kept.
    const std::pair<std::string, std::string> cases[] = {
        {" Qarvo数码专营店 ", "Qarvo数码专营店"},
        {"\tQarvo数码专营店\r\n", "Qarvo数码专营店"},
        {"\xE3\x80\x80Qarvo 数码\xE3\x80\x80 ", "Qarvo 数码"},
        {"苹果 6s", "苹果 6s"},
    };
    for (const auto& [typed, kept] : cases) {
        SearchInputs inputs = GoodInputs();
        inputs.keyword = typed;
        inputs.wantedShop = typed;
        const auto built = BuildSearchRequest(inputs);
        ASSERT_TRUE(std::holds_alternative<SearchRequest>(built)) << typed;
        EXPECT_EQ(std::get<SearchRequest>(built).keyword, kept);
        EXPECT_EQ(std::get<SearchRequest>(built).wantedShop, kept);
    }
    SearchInputs blank = GoodInputs();
    // A shop made only of blanks counts as empty.
    blank.wantedShop = "\xE3\x80\x80 ";
    const auto built = BuildSearchRequest(blank);
    ASSERT_TRUE(std::holds_alternative<InputProblem>(built));
    EXPECT_EQ(std::get<InputProblem>(built).message, kEmptyShop);
}

// Each rule with inputs that break it; the first field in order that is bad is named.
TEST(SearchInputsTest, EachBadFieldGivesItsOwnMessage) {
    struct Case {
        std::function<void(SearchInputs&)> spoil;
        InputField field;
        std::string_view message;
    };
    // Pages take whole numbers from 1 to 100; prices must parse to finite numbers with the low
    // bound not above the high one, so the out-of-range "1e999" and "nan" fail; the timeout takes
    // whole seconds from 1 to 600.
    const Case cases[] = {
        {[](SearchInputs& i) { i.keyword = ""; }, InputField::Keyword, kEmptyKeyword},
        {[](SearchInputs& i) { i.keyword = " \t "; }, InputField::Keyword, kEmptyKeyword},
        {[](SearchInputs& i) { i.wantedShop = ""; }, InputField::WantedShop, kEmptyShop},
        {[](SearchInputs& i) { i.pages = "0"; }, InputField::Pages, kBadPages},
        {[](SearchInputs& i) { i.pages = "101"; }, InputField::Pages, kBadPages},
        {[](SearchInputs& i) { i.pages = "2.5"; }, InputField::Pages, kBadPages},
        {[](SearchInputs& i) { i.pages = ""; }, InputField::Pages, kBadPages},
        {[](SearchInputs& i) { i.priceLow = "abc"; }, InputField::Prices, kBadPrices},
        {[](SearchInputs& i) { i.priceHigh = "1e999"; }, InputField::Prices, kBadPrices},
        {[](SearchInputs& i) { i.priceHigh = "nan"; }, InputField::Prices, kBadPrices},
        {[](SearchInputs& i) { i.priceLow = "200", i.priceHigh = "100"; }, InputField::Prices,
         kBadPrices},
        {[](SearchInputs& i) { i.timeoutSeconds = "0"; }, InputField::Timeout, kBadTimeout},
        {[](SearchInputs& i) { i.timeoutSeconds = "601"; }, InputField::Timeout, kBadTimeout},
        {[](SearchInputs& i) { i.timeoutSeconds = "1.5"; }, InputField::Timeout, kBadTimeout},
        {[](SearchInputs& i) { i.region = "1_72_2799_0"; }, InputField::Region, kBadRegion},
        {[](SearchInputs& i) { i.region = "1-72-2799"; }, InputField::Region, kBadRegion},
        {[](SearchInputs& i) { i.region = "1-72-2799-0-5"; }, InputField::Region, kBadRegion},
        {[](SearchInputs& i) { i.region = "0-72-2799-0"; }, InputField::Region, kBadRegion},
        {[](SearchInputs& i) { i.region = "1-072-2799-0"; }, InputField::Region, kBadRegion},
        {[](SearchInputs& i) { i.region = "1-72-2799-+0"; }, InputField::Region, kBadRegion},
        {[](SearchInputs& i) { i.region = "1-72-1234567-0"; }, InputField::Region, kBadRegion},
        {[](SearchInputs& i) { i.region = "1-72--0"; }, InputField::Region, kBadRegion},
        {[](SearchInputs& i) { i.pace = "-1"; }, InputField::Pace, kBadPace},
        {[](SearchInputs& i) { i.pace = "601"; }, InputField::Pace, kBadPace},
        {[](SearchInputs& i) { i.pace = "2s"; }, InputField::Pace, kBadPace},
        {[](SearchInputs& i) { i.cookieFile = "/no/such/cookies.txt"; }, InputField::CookieFile,
         kBadCookieFile},
        // Two bad fields: the earlier one is named.
        {[](SearchInputs& i) { i.wantedShop = "", i.pages = "0"; }, InputField::WantedShop,
         kEmptyShop},
    };
    // A region must be four dash-separated decimal parts with no sign, no empty part and no
    // leading zero, and its first part may not be 0; a part of seven digits is refused. Pace is a
    // count of seconds from 0 to 600 with no unit, and a cookie file must exist. Each case starts
    // again from GoodInputs, so only the spoiled fields are bad.
    for (const Case& c : cases) {
        SearchInputs inputs = GoodInputs();
        c.spoil(inputs);
        const auto built = BuildSearchRequest(inputs);
        ASSERT_TRUE(std::holds_alternative<InputProblem>(built)) << c.message;
        EXPECT_EQ(std::get<InputProblem>(built).field, c.field) << c.message;
        EXPECT_EQ(std::get<InputProblem>(built).message, c.message);
    }
}

// The region is kept as typed, blanks around it dropped; the pace is a reader's on the site's own
// hosts unless given, and none elsewhere.
TEST(SearchInputsTest, RegionAndPaceTakeTheirDefaultsByHost) {
    struct Case {
        std::string region;
        std::string pace;
        std::string host;
        std::string wantedRegion;
        std::chrono::milliseconds wantedPace;
    };
    using namespace std::chrono_literals;
    // On the site's search host an empty pace takes kSitePace, and the second case, with a scheme
    // before the host, gets 4000 ms. A typed pace is in seconds and may have a fraction ("0.5"
    // gives 500 ms), and "0" turns pacing off even on the site. Other hosts, a loopback address or
    // another domain, get no pace unless one is typed.
    const Case cases[] = {
        {"", "", "search.jd.com", "", kSitePace},
        {" 19-1601-3633-0 ", "", "https://search.jd.com", "19-1601-3633-0", 4000ms},
        {"1-72-2799-0", "2", "search.jd.com", "1-72-2799-0", 2000ms},
        {"", "0.5", "search.jd.com", "", 500ms},
        {"", "0", "search.jd.com", "", 0ms},
        {"", "", "127.0.0.1:8080", "", 0ms},
        {"", "", "mirror.example", "", 0ms},
        {"", "3", "127.0.0.1:8080", "", 3000ms},
    };
    for (const Case& c : cases) {
        SearchInputs inputs = GoodInputs();
        inputs.region = c.region;
        inputs.pace = c.pace;
        // Both hosts are set to the same value, so the default pace follows this one host.
        inputs.hosts = {c.host, c.host};
        const auto built = BuildSearchRequest(inputs);
        ASSERT_TRUE(std::holds_alternative<SearchRequest>(built)) << c.host << " " << c.pace;
        EXPECT_EQ(std::get<SearchRequest>(built).region, c.wantedRegion);
        EXPECT_EQ(std::get<SearchRequest>(built).pace, c.wantedPace) << c.host << " " << c.pace;
    }
}

TEST(SearchInputsTest, ACookieFileMustHoldACookieForTheHosts) {
    test::TempDir dir;
    const auto write = [&](const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is closed and flushed before its name is
        // returned.
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    };
    SearchInputs inputs = GoodInputs();
    // Lines in the tab-separated cookie format give domain, subdomain flag, path, secure flag,
    // expiry, name and value; a cookie only for another domain is refused.
    inputs.cookieFile = write("other.txt", ".example.com\tTRUE\t/\tTRUE\t0\tk\tv\n");
    EXPECT_TRUE(std::holds_alternative<InputProblem>(BuildSearchRequest(inputs)));
    // A cookie for the site's domain is accepted and loaded as the request's single cookie.
    inputs.cookieFile = write("jd.txt", ".jd.com\tTRUE\t/\tTRUE\t0\tthor\tsecret\n");
    const auto built = BuildSearchRequest(inputs);
    ASSERT_TRUE(std::holds_alternative<SearchRequest>(built));
    ASSERT_TRUE(std::get<SearchRequest>(built).cookies);
    EXPECT_EQ(std::get<SearchRequest>(built).cookies->size(), 1u);
}

// A cookie file is read only up to 1 MB, like the settings and batch files.
TEST(SearchInputsTest, ACookieFileOfMoreThanOneMegabyteIsNotRead) {
    test::TempDir dir;
    const std::string cookie = ".jd.com\tTRUE\t/\tTRUE\t0\tthor\tsecret\n";
    // A file of exactly 1 MiB (1048576 bytes) is read, and one byte more is refused.
    const std::pair<std::size_t, bool> cases[] = {{1024 * 1024, true}, {1024 * 1024 + 1, false}};
    for (const auto& [size, read] : cases) {
        SCOPED_TRACE(size);
        const auto path = dir / ("cookies-" + std::to_string(size) + ".txt");
        // The file is made exactly size bytes long: the cookie line, a line starting with "#", 'x'
        // padding and a final newline; the padding is size minus the cookie line's length minus 2.
        std::string text = cookie + "#";
        text.append(size - text.size() - 1, 'x');
        text += '\n';
        std::ofstream(path, std::ios::binary) << text;
        SearchInputs inputs = GoodInputs();
        inputs.cookieFile = path.string();
        const auto built = BuildSearchRequest(inputs);
        if (read) {
            EXPECT_TRUE(std::holds_alternative<SearchRequest>(built));
        } else {
            ASSERT_TRUE(std::holds_alternative<InputProblem>(built));
            EXPECT_EQ(std::get<InputProblem>(built).message, kCookieFileTooLarge);
        }
    }
}

}  // namespace
}  // namespace jdrank::workflow
