#include "web/cookie_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace jdrank {
namespace {

const std::vector<std::string> kHosts = {"search.jd.com", "item.jd.com:8080"};

// The cookies as "name=value" entries, "; "-joined.
std::optional<std::string> Entries(const std::optional<std::vector<Cookie>>& cookies) {
    if (!cookies)
        return std::nullopt;
    std::string joined;
    for (const Cookie& cookie : *cookies)
        joined += (joined.empty() ? "" : "; ") + cookie.name + "=" + cookie.value;
    return joined;
}

struct CookieCase {
    const char* name;
    std::string text;
    std::optional<std::string> cookies;
};

TEST(CookieFileTest, BothFormatsGiveTheCookiesForTheSite) {
    const CookieCase cases[] = {
        {"netscape: the site's domains only",
         "# Netscape HTTP Cookie File\n"
         "\n"
         ".jd.com\tTRUE\t/\tFALSE\t0\tthor\tABC\r\n"
         "#HttpOnly_search.jd.com\tFALSE\t/\tTRUE\t0\tpin\tx\n"
         "ITEM.JD.COM\tFALSE\t/\tFALSE\t0\tlang\tzh\n"
         "# .jd.com\tTRUE\t/\tFALSE\t0\tcommented\tout\n"
         ".example.com\tTRUE\t/\tFALSE\t0\tother\tsite\n"
         "notjd.com\tTRUE\t/\tFALSE\t0\tlookalike\tsite\n"
         "d.com\tTRUE\t/\tFALSE\t0\tsuffix\tonly\n"
         "jd.com\tFALSE\t/\tFALSE\t0\thostonly\tparent\n",
         "thor=ABC; pin=x; lang=zh"},
        {"netscape: no cookie for the site", ".example.com\tTRUE\t/\tFALSE\t0\ta\tb\n",
         std::nullopt},
        {"one line, a cookie for each host", "  thor=ABC; __jda=1.2.3 ;pin=x;;novalue;=anon\r\n",
         "thor=ABC; thor=ABC; __jda=1.2.3; __jda=1.2.3; pin=x; pin=x"},
        {"empty", "", std::nullopt},
        {"comments only", "# Netscape HTTP Cookie File\n#\n", std::nullopt},
        // Found by the cookie file fuzz target: a CR inside a line went into the Cookie header.
        {"control bytes", "a=1; b=x\ry; c=3\n", "a=1; a=1; c=3; c=3"},
        {"control bytes in a netscape value",
         ".jd.com\tTRUE\t/\tFALSE\t0\tbad\tx\ry\n.jd.com\tTRUE\t/\tFALSE\t0\tgood\t1\n", "good=1"},
        // Found by the fuzz target too: a ";" in a cookies.txt value made a second entry.
        {"semicolon in a netscape value",
         ".jd.com\tTRUE\t/\tFALSE\t0\tbad\tx; admin\n.jd.com\tTRUE\t/\tFALSE\t0\tgood\t1\n",
         "good=1"},
        {"only control bytes", std::string("a=\0b\n", 5), std::nullopt},
    };
    for (const CookieCase& c : cases)
        EXPECT_EQ(Entries(ParseCookieFile(c.text, kHosts)), c.cookies) << c.name;
}

// Each cookie keeps the rules its line gives: domain, sub-domains, path, Secure; a one-line
// cookie goes to each configured host (its port when named) over https, or to loopback.
TEST(CookieFileTest, EachCookieKeepsItsScope) {
    const std::string netscape =
        ".jd.com\tTRUE\t/\tTRUE\t0\tthor\tA\n"
        "item.jd.com\tFALSE\t/cart\tFALSE\t0\tcart\tB\n";
    EXPECT_EQ(
        ParseCookieFile(netscape, kHosts),
        (std::vector<Cookie>{
            {.name = "thor", .value = "A", .domain = "jd.com", .hostOnly = false, .secure = true},
            {.name = "cart", .value = "B", .domain = "item.jd.com", .path = "/cart"}}));
    EXPECT_EQ(ParseCookieFile("s=1", {"search.jd.com", "127.0.0.1:8080", "http://mirror.example",
                                      "https://127.0.0.1:8443"}),
              (std::vector<Cookie>{
                  {.name = "s", .value = "1", .domain = "search.jd.com", .secure = true},
                  {.name = "s", .value = "1", .domain = "127.0.0.1", .port = 8080},
                  {.name = "s", .value = "1", .domain = "mirror.example", .secure = true},
                  {.name = "s", .value = "1", .domain = "127.0.0.1", .port = 8443}}));
}

// A host setting that names no host takes no cookie: every cookie has a domain to go to.
TEST(CookieFileTest, HostSettingsWithoutAHostTakeNoCookie) {
    EXPECT_EQ(ParseCookieFile("thor=ABC", {"", ":8080"}), std::nullopt);
    const auto cookies = ParseCookieFile("thor=ABC", {"", "search.jd.com"});
    ASSERT_TRUE(cookies);
    ASSERT_EQ(cookies->size(), 1u);
    EXPECT_EQ(cookies->front().domain, "search.jd.com");
    // A cookies.txt line without a name is left out too.
    EXPECT_EQ(ParseCookieFile(".jd.com\tTRUE\t/\tFALSE\t0\t\tvalue\n", {"search.jd.com"}),
              std::nullopt);
}

TEST(CookieFileTest, OnlyARegularFileIsRead) {
    test::TempDir dir;
    std::ofstream(dir / "cookies.txt", std::ios::binary) << "a=1\n";
    EXPECT_EQ(ReadCookieFileBytes(dir / "cookies.txt").bytes, "a=1\n");
    EXPECT_EQ(ReadCookieFileBytes(dir / "missing.txt").problem, platform::FileProblem::Missing);
    EXPECT_EQ(ReadCookieFileBytes(dir.path()).problem, platform::FileProblem::NotRegular);
}

}  // namespace
}  // namespace jdrank
