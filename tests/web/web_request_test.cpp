/*
 * Drives WebRequest against local servers on the loopback address. It checks the exact bytes sent
 * and what comes back through the optional out-parameters. RawHttpServer answers with canned text
 * and records each request and connection, while HttplibServer runs cpp-httplib routes for
 * redirects, status codes and cookie checks. The cookie store is shared by calls across the
 * process, so each test starts from an empty one. Tests that shorten the stall time-out set it
 * back afterwards.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "platform/http/http_transport.h"
#include "support/raw_http_server.h"
#include "web/web_request.h"

namespace jdrank {
namespace {

using test::RawHttpServer;

// The agent line is sent only when the caller's headers name no agent.
const std::string kAgentLine = "User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)\r\n";
// This block follows the agent line and is written back, without a final CRLF, into the
// request-headers argument when one is passed.
const std::string kDefaultBlock =
    "Accept: */*\r\nAccept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded";

// Content-Length lets the client find where the body ends without waiting for the connection to
// close, which keeps the connection reusable. Each line in headers must already end in CRLF.
std::string Ok(const std::string& body, const std::string& headers = "") {
    return "HTTP/1.1 200 OK\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

// A cpp-httplib server on a free loopback port, its routes set before it starts listening.
class HttplibServer {
  public:
    explicit HttplibServer(const std::function<void(httplib::Server&)>& routes) {
        routes(server_);
        server_.set_keep_alive_max_count(1);  // no idle connection to wait for at stop
        // The system picks the port, which is kept for url().
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits for the listening thread so that the first request in a test is not refused.
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HttplibServer() {
        // stop makes listen_after_bind return, so the join below can finish.
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

class WebRequestTest : public testing::Test {
  protected:
    // The store outlives each call, so without this, cookies set in one test would be sent in the
    // next.
    void SetUp() override { platform::ClearCookieStore(); }

    std::string Host(const RawHttpServer& server) {
        return "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n";
    }
};

TEST_F(WebRequestTest, SendsTheDefaultRequestExactly) {
    RawHttpServer server([](const std::string&) { return Ok("body"); });
    std::string sent;
    // Method 0 sends a GET. The empty sixth argument is filled with the header block sent after
    // the agent line.
    EXPECT_EQ(WebRequest(server.url("/a/b?x=1"), 0, {}, nullptr, nullptr, &sent), "body");
    ASSERT_EQ(server.requests().size(), 1u);
    // The request is compared byte for byte: request line, Host, agent, the default block and a
    // blank line, in that order.
    EXPECT_EQ(server.requests()[0],
              "GET /a/b?x=1 HTTP/1.1\r\n" + Host(server) + kAgentLine + kDefaultBlock + "\r\n\r\n");
    EXPECT_EQ(sent, kDefaultBlock);
}

TEST_F(WebRequestTest, ReusesTheConnection) {
    RawHttpServer server([](const std::string&) { return Ok("body"); });
    EXPECT_EQ(WebRequest(server.url("/1")), "body");
    EXPECT_EQ(WebRequest(server.url("/2")), "body");
    EXPECT_EQ(server.requests().size(), 2u);
    // Both requests share one connection, which the Content-Length from Ok makes possible.
    EXPECT_EQ(server.connectionCount(), 1u);
}

TEST_F(WebRequestTest, CallerHeadersComeFirstAndNameTheAgent) {
    RawHttpServer server([](const std::string&) { return Ok("x"); });
    std::string headers = "user-agent: X\r\nAccept: text/html\r\nX-Empty:";
    // A lower-case user-agent counts as naming the agent, so no default agent line is added. The
    // caller's Accept replaces the default one, the empty-valued header is kept, and the missing
    // defaults follow.
    WebRequest(server.url(), 0, {}, nullptr, nullptr, &headers);
    const std::string block =
        "user-agent: X\r\nAccept: text/html\r\nX-Empty:\r\nAccept-Language: zh-cn\r\n"
        "Content-Type: application/x-www-form-urlencoded";
    EXPECT_EQ(headers, block);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], "GET / HTTP/1.1\r\n" + Host(server) + block + "\r\n\r\n");
}

TEST_F(WebRequestTest, PostsTheBodyWithoutExpect) {
    RawHttpServer server([](const std::string&) { return Ok("posted"); });
    const std::string large(100000, 'z');
    for (const auto& text : {std::string("k=v"), large}) {
        std::string bytes;
        // Method 1 sends a POST. An empty ninth argument comes back holding the body that was
        // sent.
        EXPECT_EQ(
            WebRequest(server.url(), 1, text, nullptr, nullptr, nullptr, nullptr, false, &bytes),
            "posted");
        EXPECT_EQ(bytes, text);
    }
    const std::string binary("a\0b", 3);
    std::string bytes = binary;
    // A non-empty ninth argument is sent in place of the text, its zero byte included.
    WebRequest(server.url(), 1, "ignored", nullptr, nullptr, nullptr, nullptr, false, &bytes);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0], "POST / HTTP/1.1\r\n" + Host(server) + kAgentLine + kDefaultBlock +
                               "\r\nContent-Length: 3\r\n\r\nk=v");
    EXPECT_TRUE(requests[1].ends_with("\r\nContent-Length: 100000\r\n\r\n" + large));
    // Even the 100000-byte body is sent without an Expect header, right after the blank line.
    EXPECT_EQ(requests[1].find("Expect"), std::string::npos);
    EXPECT_TRUE(requests[2].ends_with("\r\n\r\n" + binary));
}

TEST_F(WebRequestTest, ReceivedCookiesAndNormalisedHeaders) {
    RawHttpServer server([](const std::string&) {
        return Ok("x", "Set-Cookie: a=1; path=/\r\nset-cookie: b=2\r\nVary: Set-Cookie\r\n");
    });
    std::string received = "stale";
    std::string headers;
    WebRequest(server.url(), 0, {}, nullptr, &received, nullptr, &headers);
    // Only the name=value of each Set-Cookie is kept, with attributes such as path dropped, and
    // the stale value is replaced. A Vary header naming Set-Cookie is not taken as a cookie.
    EXPECT_EQ(received, "a=1; b=2");
    EXPECT_TRUE(headers.starts_with("HTTP/1.1 200 OK\r\n")) << headers;
    // Header names come back in one spelling, so "set-cookie" appears as "Set-Cookie". The block
    // runs from the status line to the blank line.
    EXPECT_NE(headers.find("\r\nSet-Cookie: a=1; path=/\r\nSet-Cookie: b=2\r\n"), std::string::npos)
        << headers;
    EXPECT_TRUE(headers.ends_with("\r\n\r\n"));
}

TEST_F(WebRequestTest, NoSetCookieGivesNoReceivedCookies) {
    RawHttpServer server([](const std::string&) { return Ok("x"); });
    std::string received = "stale";
    WebRequest(server.url(), 0, {}, nullptr, &received);
    // With no Set-Cookie the received cookies are cleared rather than left as they were.
    EXPECT_EQ(received, "");
}

TEST_F(WebRequestTest, LongHeaderBlockComesBackWhole) {
    // Forty lines of 414 or 415 bytes make 16590 bytes ahead of the Set-Cookie, which must still
    // be read.
    std::string many;
    for (int i = 0; i < 40; ++i)
        many += "X-Filler-" + std::to_string(i) + ": " + std::string(400, 'f') + "\r\n";
    RawHttpServer server(
        [&](const std::string&) { return Ok("x", many + "Set-Cookie: late=1\r\n"); });
    std::string headers;
    std::string received;
    EXPECT_EQ(WebRequest(server.url(), 0, {}, nullptr, &received, nullptr, &headers), "x");
    EXPECT_NE(headers.find(many), std::string::npos);
    EXPECT_EQ(received, "late=1");
}

TEST_F(WebRequestTest, StoreCarriesCookiesBetweenCallsWithoutCookies) {
    RawHttpServer server([](const std::string& request) {
        return request.starts_with("GET /set ") ? Ok("set", "Set-Cookie: sid=42; path=/\r\n")
                                                : Ok("page");
    });
    WebRequest(server.url("/set"));
    WebRequest(server.url("/next"));
    std::string given;  // given, though empty: the store stays out of this call
    WebRequest(server.url("/own"), 0, {}, &given);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    // The first call puts sid into the store and the second sends it. The third, given its own
    // cookie string, sends none and has none written back.
    EXPECT_EQ(requests[0].find("Cookie:"), std::string::npos);
    EXPECT_NE(requests[1].find("\r\nCookie: sid=42\r\n"), std::string::npos) << requests[1];
    EXPECT_EQ(requests[2].find("Cookie:"), std::string::npos) << requests[2];
    EXPECT_EQ(given, "");
}

TEST_F(WebRequestTest, GivenCookiesAreSentMergedAndKeptFromTheStore) {
    RawHttpServer server([](const std::string&) {
        return Ok("x", "Set-Cookie: b=3; path=/\r\nSet-Cookie: c=4\r\n");
    });
    std::string cookies = "a=1; b=2";
    std::string received;
    WebRequest(server.url("/given"), 0, {}, &cookies, &received);
    // Given cookies are merged with the received ones the way MergeCookies merges them, received
    // entries first.
    EXPECT_EQ(cookies, "b=3; c=4; a=1");
    EXPECT_EQ(received, "b=3;c=4");
    WebRequest(server.url("/after"));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].ends_with("\r\nCookie: a=1; b=2\r\n\r\n")) << requests[0];
    // The merged cookies stay with the caller, so the next call finds nothing in the store.
    EXPECT_EQ(requests[1].find("Cookie:"), std::string::npos) << requests[1];
}

TEST_F(WebRequestTest, RedirectsFollowedUnlessNoRedirect) {
    HttplibServer server([](httplib::Server& s) {
        s.Get("/from", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/to");
            res.set_content("moved", "text/plain");
        });
        s.Get("/to", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Set-Cookie", "r=1");
            res.set_content("arrived", "text/plain");
        });
    });
    std::string headers;
    std::string received;
    EXPECT_EQ(WebRequest(server.url("/from"), 0, {}, nullptr, &received, nullptr, &headers),
              "arrived");
    // When the redirect is followed, the call reports the final response, its headers and its
    // cookie.
    EXPECT_TRUE(headers.starts_with("HTTP/1.1 200")) << headers;
    EXPECT_EQ(received, "r=1");

    // With the eighth argument true, the 302 itself comes back with its body and Location header.
    // received is emptied because that response sets no cookie.
    EXPECT_EQ(WebRequest(server.url("/from"), 0, {}, nullptr, &received, nullptr, &headers, true),
              "moved");
    EXPECT_TRUE(headers.starts_with("HTTP/1.1 302")) << headers;
    EXPECT_NE(headers.find("\r\nLocation: /to\r\n"), std::string::npos) << headers;
    EXPECT_EQ(received, "");
}

TEST_F(WebRequestTest, RedirectToHttpsIsFollowed) {
    // The target speaks no TLS: the handshake stalls, but the connection shows the redirect
    // was followed to https.
    RawHttpServer target([](const std::string&) { return std::string(); });
    const auto location = "https://127.0.0.1:" + std::to_string(target.port()) + "/";
    RawHttpServer origin([&](const std::string&) {
        return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 5\r\n\r\nmoved";
    });
    const auto saved = StallTimeout();
    // One second instead of the default, so the stalled TLS handshake ends the call quickly.
    SetStallTimeout(std::chrono::seconds(1));
    EXPECT_EQ(WebRequest(origin.url(), 0, {}, nullptr, nullptr, nullptr, nullptr, true), "moved");
    EXPECT_EQ(target.connectionCount(), 0u);
    // Not following the redirect leaves the target untouched. Following it opens one connection
    // there, and the failed handshake gives an empty body.
    EXPECT_EQ(WebRequest(origin.url()), "");
    EXPECT_EQ(target.connectionCount(), 1u);
    SetStallTimeout(saved);
}

TEST_F(WebRequestTest, ErrorStatusBodyIsReturned) {
    HttplibServer server([](httplib::Server& s) {
        s.Get("/gone", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("missing", "text/plain");
        });
    });
    // A 404 status still hands back the body the server sent.
    EXPECT_EQ(WebRequest(server.url("/gone")), "missing");
}

TEST_F(WebRequestTest, ProxyReceivesTheRequest) {
    RawHttpServer proxy([](const std::string&) { return Ok("via proxy"); });
    const std::string address = "127.0.0.1:" + std::to_string(proxy.port());
    // The shop name is never looked up: the whole request goes to the proxy, and its request line
    // carries the absolute URL.
    EXPECT_EQ(WebRequest("http://shop.invalid/item", 0, {}, nullptr, nullptr, nullptr, nullptr,
                         false, nullptr, &address),
              "via proxy");
    ASSERT_EQ(proxy.requests().size(), 1u);
    EXPECT_TRUE(proxy.requests()[0].starts_with("GET http://shop.invalid/item HTTP/1.1\r\n"))
        << proxy.requests()[0];
}

TEST_F(WebRequestTest, UnreachableHostGivesEmptyResult) {
    std::string headers = "stale";
    std::string received = "stale";
    // The connection to port 1 fails, so the call returns empty and clears both out-parameters.
    EXPECT_EQ(WebRequest("http://127.0.0.1:1/", 0, {}, nullptr, &received, nullptr, &headers), "");
    EXPECT_EQ(headers, "");
    EXPECT_EQ(received, "");
    // A URL with no host also gives an empty result.
    EXPECT_EQ(WebRequest("http:///nohost"), "");
}

TEST_F(WebRequestTest, StalledServerGivesEmptyResultAfterTheStallTimeout) {
    // The reply promises 100 bytes, sends 7, then stays silent.
    RawHttpServer server([](const std::string&) {
        return std::string("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial");
    });
    const auto saved = StallTimeout();
    SetStallTimeout(std::chrono::seconds(1));
    const auto start = std::chrono::steady_clock::now();
    const auto body = WebRequest(server.url());
    const auto elapsed = std::chrono::steady_clock::now() - start;
    SetStallTimeout(saved);
    // A body cut short by the stall gives an empty result, not the partial text.
    EXPECT_EQ(body, "");
    // Far below the 60 s default: the shortened time-out ended the call.
    EXPECT_LT(elapsed, std::chrono::seconds(30));
}

TEST_F(WebRequestTest, ConcurrentCallsShareTheStore) {
    HttplibServer server([](httplib::Server& s) {
        s.Get("/count", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("Set-Cookie", "seen=1; Path=/");
            res.set_content(req.has_header("Cookie") ? "cookie" : "plain", "text/plain");
        });
    });
    // This first call puts seen=1 into the shared store before any thread starts.
    WebRequest(server.url("/count"));
    std::vector<std::thread> threads;
    std::atomic<int> withCookie{0};
    // Six threads make ten calls each, and all 60 are expected to send the stored cookie. The
    // counter is atomic because the threads add to it at the same time.
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10; ++i)
                withCookie += WebRequest(server.url("/count")) == "cookie";
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(withCookie, 60);
}

}  // namespace
}  // namespace jdrank
