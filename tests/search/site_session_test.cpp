// The cookies a search's session sends to a pair of loopback hosts: each goes only where its
// rules allow, whoever set it, and the jar stays bounded against a site that keeps setting new
// ones.
#include "search/site_fetch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "support/raw_http_server.h"

namespace jdrank::test {
namespace {

std::string HostOf(const RawHttpServer& server, std::string_view name = "127.0.0.1") {
    return std::string(name) + ":" + std::to_string(server.port());
}

// The value of the Cookie header of a request; empty without one.
std::string CookieHeader(const std::string& request) {
    const auto at = request.find("\r\nCookie: ");
    if (at == std::string::npos)
        return {};
    const auto start = at + 10;
    return request.substr(start, request.find("\r\n", start) - start);
}

std::string Page(const std::string& headers = "") {
    return "HTTP/1.1 200 OK\r\n" + headers + "Content-Length: 6\r\n\r\n京东";
}

// Answers every request with a page that sets `setCookie` (when not empty).
RawHttpServer::Handler Setting(std::string setCookie) {
    return [setCookie](const std::string&) {
        return Page(setCookie.empty() ? "" : "Set-Cookie: " + setCookie + "\r\n");
    };
}

TEST(SiteSessionTest, CookiesGoOnlyWhereTheirRulesAllow) {
    RawHttpServer search(Setting("s=1"));
    RawHttpServer item(Setting("i=2"));
    // The search host by address, the item host by name: a cookies.txt domain can tell them apart.
    const std::string searchUrl = "http://" + HostOf(search) + "/Search";
    const std::string itemUrl = "http://" + HostOf(item, "localhost") + "/1.html";
    SiteSession session(
        std::vector<Cookie>{
            {.name = "forItem", .value = "a", .domain = "localhost"},
            {.name = "forSearch", .value = "b", .domain = "127.0.0.1"},
            {.name = "secure", .value = "c", .domain = "127.0.0.1", .secure = true},
        },
        std::chrono::seconds(10));
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(session.Get(searchUrl).outcome, Outcome::Ok);
        EXPECT_EQ(session.Get(itemUrl).outcome, Outcome::Ok);
    }
    const auto searchRequests = search.requests();
    const auto itemRequests = item.requests();
    ASSERT_EQ(searchRequests.size(), 2u);
    ASSERT_EQ(itemRequests.size(), 2u);
    EXPECT_EQ(CookieHeader(searchRequests[0]), "forSearch=b");
    EXPECT_EQ(CookieHeader(searchRequests[1]), "forSearch=b; s=1");
    EXPECT_EQ(CookieHeader(itemRequests[0]), "forItem=a");
    EXPECT_EQ(CookieHeader(itemRequests[1]), "forItem=a; i=2");
}

// A cookie set by one port of a host does not follow a redirect to another port of it.
TEST(SiteSessionTest, ARedirectToAnotherPortCarriesNoHostCookie) {
    RawHttpServer target(Setting(""));
    const std::string targetUrl = "http://" + HostOf(target) + "/2.html";
    RawHttpServer first([&](const std::string&) {
        return "HTTP/1.1 302 Found\r\nSet-Cookie: first=1\r\nSet-Cookie: shared=2; Domain=127.0.0.1"
               "\r\nLocation: " +
               targetUrl + "\r\nContent-Length: 0\r\n\r\n";
    });
    SiteSession session(std::nullopt, std::chrono::seconds(10));
    EXPECT_EQ(session.Get("http://" + HostOf(first) + "/1.html").outcome, Outcome::Ok);
    ASSERT_EQ(target.requests().size(), 1u);
    // A Domain cookie goes to every port of its host, as RFC 6265 has it.
    EXPECT_EQ(CookieHeader(target.requests()[0]), "shared=2");
}

// A host that sets a new cookie with every answer never grows the Cookie header without end.
TEST(SiteSessionTest, TheJarStaysBounded) {
    std::atomic<int> next{0};
    const std::string big(1000, 'v');
    RawHttpServer server([&](const std::string&) {
        return Page("Set-Cookie: c" + std::to_string(next++) + "=" + big + "\r\n");
    });
    SiteSession session(std::vector<Cookie>{{.name = "login", .value = "x", .domain = "127.0.0.1"}},
                        std::chrono::seconds(10));
    const std::string url = "http://" + HostOf(server) + "/";
    for (int i = 0; i < 60; ++i)
        ASSERT_EQ(session.Get(url).outcome, Outcome::Ok);
    const auto requests = server.requests();
    for (const std::string& request : requests)
        EXPECT_LE(CookieHeader(request).size(), CookieJar::kMaxBytes + 2 * CookieJar::kMaxCookies);
    EXPECT_TRUE(CookieHeader(requests.back()).starts_with("login=x; "));
}

}  // namespace
}  // namespace jdrank::test
