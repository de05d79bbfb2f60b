/*
 * Tests CookieJar, which takes cookies from the Set-Cookie lines of a response head through
 * Receive and builds the Cookie header for a request address through HeaderFor. A jar can also be
 * seeded with Cookie values, the user's own, which eviction never removes. The cases cover scope
 * by host, Domain, port, scheme and path, expiry, refusal of malformed or oversized cookies,
 * replacement and removal by name, the count and byte bounds, and the HTTP date reader used for
 * Expires.
 */
#include "web/cookie_jar.h"

#include <gtest/gtest.h>

#include "web/set_cookie.h"

namespace jdrank {
namespace {

using namespace std::chrono_literals;

// Builds a complete response head with one Set-Cookie line per value, in order, the form Receive
// reads.
std::string SetCookies(std::initializer_list<std::string_view> values) {
    std::string block = "HTTP/1.1 200 OK\r\n";
    for (const auto value : values)
        block += "Set-Cookie: " + std::string(value) + "\r\n";
    return block + "Content-Length: 0\r\n\r\n";
}

// One cookie set by a response to `setBy`, then the header a request to each address gets.
struct ScopeCase {
    std::string_view label;
    std::string_view setBy;
    std::string_view setCookie;
    // Each address is paired with the exact Cookie header expected there, empty when no cookie
    // applies.
    std::vector<std::pair<std::string_view, std::string_view>> sentTo;  // address, header
};

TEST(CookieJarTest, ASetCookieGoesOnlyWhereItsRulesAllow) {
    // A cookie without Domain is host-only: it goes back to that host and, on loopback, that port
    // only. Without Path the default is the request's folder, so a cookie set from /cart/add
    // reaches /cart/list but not /. Path matching stops at segment boundaries, so /cart does not
    // cover /cartoon. Max-Age wins over Expires even when it comes second, so the 1970 date is
    // ignored.
    const ScopeCase cases[] = {
        {"host-only: that host and port only",
         "http://127.0.0.1:8080/a",
         "a=1",
         {{"http://127.0.0.1:8080/", "a=1"},
          {"http://127.0.0.1:8081/", ""},
          {"http://localhost:8080/", ""}}},
        {"host-only on the site: not its sub-domains or its parent",
         "https://item.jd.com/1.html",
         "a=1",
         {{"https://item.jd.com/2.html", "a=1"},
          {"https://search.jd.com/", ""},
          {"https://x.item.jd.com/", ""},
          {"https://jd.com/", ""}}},
        {"a Domain covers its sub-domains on any port",
         "https://item.jd.com/1.html",
         "a=1; Domain=.jd.com",
         {{"https://search.jd.com/", "a=1"},
          {"https://search.jd.com:8443/", "a=1"},
          {"https://jd.com/", "a=1"},
          {"https://notjd.com/", ""}}},
        {"a Domain that does not cover the host is refused",
         "https://item.jd.com/1.html",
         "a=1; Domain=search.jd.com",
         {{"https://search.jd.com/", ""}, {"https://item.jd.com/", ""}}},
        {"a top-level Domain is refused",
         "https://item.jd.com/",
         "a=1; Domain=com",
         {{"https://item.jd.com/", ""}}},
        {"an IP address has no sub-domains",
         "http://127.0.0.1:8080/",
         "a=1; Domain=0.0.1",
         {{"http://127.0.0.1:8080/", ""}}},
        {"Secure: never over http",
         "https://search.jd.com/",
         "a=1; Secure",
         {{"https://search.jd.com/", "a=1"}, {"http://search.jd.com:443/", ""}}},
        {"Secure set over http is refused",
         "http://127.0.0.1:8080/",
         "a=1; Secure",
         {{"http://127.0.0.1:8080/", ""}}},
        {"Path: that path and below",
         "https://item.jd.com/",
         "a=1; Path=/cart",
         {{"https://item.jd.com/cart", "a=1"},
          {"https://item.jd.com/cart/x?y=1", "a=1"},
          {"https://item.jd.com/cartoon", ""},
          {"https://item.jd.com/", ""}}},
        {"no Path: the request's folder",
         "https://item.jd.com/cart/add?x=1",
         "a=1",
         {{"https://item.jd.com/cart/list", "a=1"}, {"https://item.jd.com/", ""}}},
        {"expired at once",
         "https://item.jd.com/",
         "a=1; Max-Age=0",
         {{"https://item.jd.com/", ""}}},
        {"expired in the past",
         "https://item.jd.com/",
         "a=1; Expires=Thu, 01-Jan-1970 00:00:01 GMT",
         {{"https://item.jd.com/", ""}}},
        {"Max-Age before Expires",
         "https://item.jd.com/",
         "a=1; Expires=Thu, 01 Jan 1970 00:00:01 GMT; Max-Age=60",
         {{"https://item.jd.com/", "a=1"}}},
        {"a control byte is refused",
         "https://item.jd.com/",
         "a=1\x01",
         {{"https://item.jd.com/", ""}}},
        {"no name is refused", "https://item.jd.com/", "=1", {{"https://item.jd.com/", ""}}},
    };
    for (const ScopeCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh jar per case keeps one case's cookie out of the next case's headers.
        CookieJar jar;
        jar.Receive(c.setBy, SetCookies({c.setCookie}));
        for (const auto& [address, header] : c.sentTo)
            EXPECT_EQ(jar.HeaderFor(address), header) << address;
    }
}

TEST(CookieJarTest, TheUsersCookiesGoWhereTheirRulesAllow) {
    const CookieJar jar({
        {.name = "thor", .value = "1", .domain = "jd.com", .hostOnly = false, .secure = true},
        {.name = "item", .value = "2", .domain = "item.jd.com"},
        {.name = "cart", .value = "3", .domain = "item.jd.com", .path = "/cart"},
        {.name = "local", .value = "4", .domain = "127.0.0.1", .port = 8080},
    });
    // Secure thor is left out over http, and the loopback cookie needs port 8080. When several
    // apply, the longer path comes first, then the rest in the order given, so /cart/1 gets
    // "cart=3; thor=1; item=2".
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"https://search.jd.com/Search?keyword=x", "thor=1"},
        {"http://search.jd.com/Search?keyword=x", ""},
        {"https://item.jd.com/1.html", "thor=1; item=2"},
        {"https://item.jd.com/cart/1", "cart=3; thor=1; item=2"},
        {"http://item.jd.com/1.html", "item=2"},
        {"http://127.0.0.1:8080/", "local=4"},
        {"http://127.0.0.1:8081/", ""},
        {"https://evil.example/", ""},
    };
    for (const auto& [address, header] : cases)
        EXPECT_EQ(jar.HeaderFor(address), header) << address;
}

TEST(CookieJarTest, ASetCookieReplacesOrRemovesItsSlot) {
    CookieJar jar({{.name = "thor", .value = "old", .domain = "jd.com", .hostOnly = false}});
    // The Set-Cookie with the same name and Domain replaces the seeded thor, which keeps its place
    // ahead of the new a.
    jar.Receive("https://item.jd.com/", SetCookies({"thor=new; Domain=jd.com", "a=1"}));
    EXPECT_EQ(jar.HeaderFor("https://item.jd.com/"), "thor=new; a=1");
    // A value of "deleted" removes a, and a negative Max-Age removes thor; Size and Bytes then
    // both fall to zero, so removal also releases the bytes counted.
    jar.Receive("https://item.jd.com/",
                SetCookies({"a=deleted", "thor=x; Domain=jd.com; Max-Age=-1"}));
    EXPECT_EQ(jar.HeaderFor("https://item.jd.com/"), "");
    EXPECT_EQ(jar.Size(), 0u);
    EXPECT_EQ(jar.Bytes(), 0u);
}

// A site that sets a new cookie with every answer: the jar stays within its bounds, the newest
// cookies stay, and the user's own never go.
TEST(CookieJarTest, TheJarIsBounded) {
    // The seeded login cookie is the user's, so the eviction below must keep it.
    CookieJar jar({{.name = "login", .value = "secret", .domain = "127.0.0.1"}});
    const std::string big(1000, 'v');
    for (int i = 0; i < 2000; ++i) {
        const std::string name = "c" + std::to_string(i);
        // Odd-numbered cookies carry 1000 bytes, so the byte bound as well as the count bound
        // forces eviction.
        jar.Receive("http://127.0.0.1:8080/", SetCookies({name + "=" + (i % 2 ? big : "1")}));
        ASSERT_LE(jar.Size(), CookieJar::kMaxCookies);
        ASSERT_LE(jar.Bytes(), CookieJar::kMaxBytes);
    }
    const std::string header = jar.HeaderFor("http://127.0.0.1:8080/");
    // The header can exceed kMaxBytes only by the "; " separators, two bytes per cookie.
    EXPECT_LE(header.size(), CookieJar::kMaxBytes + 2 * CookieJar::kMaxCookies);
    EXPECT_NE(header.find("login=secret"), std::string::npos);
    // After 2000 cookies the newest, c1999, is still there and the first, c0, has been evicted.
    EXPECT_NE(header.find("c1999="), std::string::npos);
    EXPECT_EQ(header.find("c0="), std::string::npos);

    // One cookie over 4096 bytes is refused outright.
    jar.Receive("http://127.0.0.1:8080/", SetCookies({"huge=" + std::string(5000, 'x')}));
    EXPECT_EQ(jar.HeaderFor("http://127.0.0.1:8080/").find("huge="), std::string::npos);
}

TEST(CookieJarTest, HttpDatesRead) {
    using std::chrono::sys_days;
    using namespace std::chrono;
    // The three date forms are read: comma with spaces, comma with dashes, and a full weekday with
    // a two-digit year, where 94 means 1994.
    EXPECT_EQ(ParseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"),
              sys_days(1994y / November / 6) + 8h + 49min + 37s);
    EXPECT_EQ(ParseHttpDate("Thu, 01-Jan-1970 00:00:01 GMT"), sys_days(1970y / 1 / 1) + 1s);
    EXPECT_EQ(ParseHttpDate("Sunday, 06-Nov-94 08:49:37 GMT"),
              sys_days(1994y / November / 6) + 8h + 49min + 37s);
    EXPECT_EQ(ParseHttpDate("tomorrow"), std::nullopt);
    // A date that does not exist, such as 31 February, is refused rather than rolled into March.
    EXPECT_EQ(ParseHttpDate("Sun, 31 Feb 2020 00:00:00 GMT"), std::nullopt);
}

}  // namespace
}  // namespace jdrank
