/*
 * Tests Fetch against a local raw HTTP server whose handlers write bytes by hand, so a test can
 * send partial heads, pause, reset or stream huge bodies. Each test checks fields of the response:
 * transport outcome, status, body, final URL, headers, cookies and redirect location. The cases
 * cover transport failures and deadlines, body size limits, redirect following and its limits,
 * POST after redirects, cookie merging, IPv6 literals, cancellation by a stop flag and the short
 * outcome names. Fetches are timed against kHangLimit, so a hang fails the test rather than
 * blocking it.
 */
#include "web/fetch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/raw_http_server.h"

namespace jdrank {
namespace {

using namespace std::chrono_literals;
using test::RawHttpServer;
using Reply = RawHttpServer::Reply;
using Clock = std::chrono::steady_clock;

// Far above every time-out used here: only a hang comes near it.
constexpr auto kHangLimit = 20s;

// `headers` must end in CRLF itself, since it is pasted straight before Content-Length.
std::string Head(std::size_t length, const std::string& headers = "") {
    return "HTTP/1.1 200 OK\r\n" + headers + "Content-Length: " + std::to_string(length) +
           "\r\n\r\n";
}

std::string Ok(const std::string& body, const std::string& headers = "") {
    return Head(body.size(), headers) + body;
}

// The five-byte body "moved" is what an unfollowed redirect hands back as its body.
std::string Redirect(const std::string& location, int status = 302) {
    return "HTTP/1.1 " + std::to_string(status) + " Moved\r\nLocation: " + location +
           "\r\nContent-Length: 5\r\n\r\nmoved";
}

// The path of a request line: "GET /a HTTP/1.1" gives "/a".
std::string RequestPath(const std::string& request) {
    // For "GET /a HTTP/1.1" the first space is at 3, so start is 4; the next space is at 6, giving
    // the length 2 and "/a".
    const auto start = request.find(' ') + 1;
    return request.substr(start, request.find(' ', start) - start);
}

// Sends `total` bytes of body in 64 KB pieces, stopping when the client goes away.
void StreamBody(Reply& reply, std::size_t total, bool chunked) {
    const std::string piece(64 * 1024, 'b');
    char size[32];
    // The chunk-size line is the piece length in hex, so 65536 gives "10000" followed by CRLF.
    std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
    // A failed Send means the client has closed the connection, so writing stops there instead of
    // pushing the whole 40 MiB.
    for (std::size_t sent = 0; sent < total; sent += piece.size()) {
        if (!reply.Send(chunked ? size + piece + "\r\n" : piece))
            return;
    }
    // The closing zero chunk is sent only when every piece went through.
    if (chunked)
        reply.Send("0\r\n\r\n");
}

// 40 MiB, forty times the 1 MiB cap of the size-limit cases, so the client has to stop reading
// early.
constexpr std::size_t kBigBody = std::size_t{40} << 20;

struct OutcomeCase {
    const char* name;
    RawHttpServer::StreamHandler handler;
    WebOptions options;
    TransportError expected;
};

std::vector<OutcomeCase> OutcomeCases() {
    WebOptions shortTimeout;
    shortTimeout.timeout = 1s;
    WebOptions smallCap;
    smallCap.maxBodyBytes = 1 << 20;
    return {
        {"complete",
         [](const std::string&, Reply& r) { r.Send(Ok("body")); },
         {},
         TransportError::None},
        {"reset mid-body",
         [](const std::string&, Reply& r) {
             // Head(1000) promises 1000 bytes but only 7 arrive before the reset, which must come
             // back as Reset, not as a short success.
             r.Send(Head(1000) + "partial");
             r.Pause(100ms);
             r.Reset();
         },
         {},
         TransportError::Reset},
        {"stall after the head", [](const std::string&, Reply& r) { r.Send(Head(100)); },
         shortTimeout, TransportError::Timeout},
        {"trickle slower than the deadline",
         [](const std::string&, Reply& r) {
             // Each byte arrives within 100 ms, so no single read stalls, yet the whole body would
             // take 10 s; only a deadline on the whole request reports Timeout within the 1 s
             // limit.
             r.Send(Head(100));
             for (int i = 0; i < 100 && r.Send("x"); ++i)
                 r.Pause(100ms);  // never a stall, but 10 s in all
         },
         shortTimeout, TransportError::Timeout},
        {"declared length over the limit",
         [](const std::string&, Reply& r) {
             // The declared length alone exceeds the cap; the body is still streamed and stops
             // when the client drops the connection.
             r.Send(Head(kBigBody));
             StreamBody(r, kBigBody, false);
         },
         smallCap, TransportError::TooLarge},
        {"chunked body over the limit",
         [](const std::string&, Reply& r) {
             // Chunked encoding declares no length in advance, so the cap has to be enforced while
             // the body is counted as it arrives.
             r.Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
             StreamBody(r, kBigBody, true);
         },
         smallCap, TransportError::TooLarge},
    };
}

TEST(FetchTest, EachOutcomeIsReported) {
    for (const auto& c : OutcomeCases()) {
        SCOPED_TRACE(c.name);
        RawHttpServer server(c.handler);
        const auto start = Clock::now();
        const auto response = Fetch(server.url("/x"), c.options);
        // Finishing before kHangLimit shows each failure ended the request instead of waiting on
        // the server.
        EXPECT_LT(Clock::now() - start, kHangLimit);
        EXPECT_EQ(response.transport, c.expected) << TransportErrorName(response.transport);
        EXPECT_EQ(response.ok(), c.expected == TransportError::None);
        // A failed transport returns an empty body, never the part that came before the failure.
        if (!response.ok()) {
            EXPECT_EQ(response.body, "");
        }
    }
}

TEST(FetchTest, CompleteResponseSaysWhatCameBack) {
    RawHttpServer server([](const std::string&) {
        return "HTTP/1.1 403 Forbidden\r\nSet-Cookie: a=1; path=/\r\nContent-Length: 4\r\n\r\nnope";
    });
    const auto response = Fetch(server.url("/p?q=1"));
    // ok() reports transport success, so a 403 still counts as ok, with its status and body.
    EXPECT_TRUE(response.ok());
    EXPECT_EQ(response.status, 403);
    EXPECT_EQ(response.body, "nope");
    EXPECT_EQ(response.finalUrl, server.url("/p?q=1"));
    EXPECT_TRUE(response.headers.starts_with("HTTP/1.1 403 Forbidden\r\n")) << response.headers;
    // receivedCookies keeps only name=value and drops attributes such as path; cookies stays empty
    // because the options gave no cookies.
    EXPECT_EQ(response.receivedCookies, "a=1");
    EXPECT_EQ(response.location, "");
    EXPECT_FALSE(response.cookies.has_value());
}

TEST(FetchTest, NobodyListeningIsRefused) {
    // Port 1 on loopback has no listener here, giving Refused; a URL with no host gives Other.
    EXPECT_EQ(Fetch("http://127.0.0.1:1/").transport, TransportError::Refused);
    EXPECT_EQ(Fetch("http:///nohost").transport, TransportError::Other);
}

TEST(FetchTest, TheRequestsTimeoutBoundsTheWholeRequest) {
    // The default timeout is 30 s; the 1.5 s one below bounds the whole request even though a byte
    // arrives every 100 ms.
    EXPECT_EQ(WebOptions{}.timeout, 30s);
    RawHttpServer server([](const std::string&, Reply& r) {
        r.Send(Head(100));
        for (int i = 0; i < 100 && r.Send("x"); ++i)
            r.Pause(100ms);
    });
    WebOptions options;
    options.timeout = 1500ms;
    const auto start = Clock::now();
    const auto response = Fetch(server.url(), options);
    const auto elapsed = Clock::now() - start;
    EXPECT_EQ(response.transport, TransportError::Timeout);
    EXPECT_LT(elapsed, kHangLimit);
}

// Serves /r/N as a redirect to /r/N-1 and /r/0 as the page.
RawHttpServer::Handler Countdown() {
    return [](const std::string& request) {
        const auto path = RequestPath(request);
        // substr(3) drops "/r/", so "/r/10" gives 10.
        const int n = std::stoi(path.substr(3));
        return n == 0 ? Ok("arrived") : Redirect("/r/" + std::to_string(n - 1));
    };
}

TEST(FetchTest, AtMostTenRedirectsAreFollowed) {
    RawHttpServer server(Countdown());
    // From /r/10 it takes ten redirects to reach /r/0, which is still allowed, and the final page
    // reports no location.
    const auto ten = Fetch(server.url("/r/10"));
    EXPECT_TRUE(ten.ok());
    EXPECT_EQ(ten.body, "arrived");
    EXPECT_EQ(ten.finalUrl, server.url("/r/0"));
    EXPECT_EQ(ten.location, "");

    // From /r/11 the eleventh redirect, to /r/0, is not followed: the 302 and its absolute
    // location come back. Each fetch made 11 requests, /r/10 to /r/0 and /r/11 to /r/1.
    const auto eleven = Fetch(server.url("/r/11"));
    EXPECT_EQ(eleven.transport, TransportError::TooManyRedirects);
    EXPECT_EQ(eleven.status, 302);
    EXPECT_EQ(eleven.location, server.url("/r/0"));
    EXPECT_EQ(server.requests().size(), 11u + 11u);
}

TEST(FetchTest, UnfollowedRedirectComesBackWithItsLocation) {
    const std::string login = "https://passport.jd.com/new/login.aspx?ReturnUrl=x";
    RawHttpServer server([&](const std::string& request) {
        return RequestPath(request) == "/login" ? Redirect(login) : Redirect("/login");
    });
    WebOptions stopAtLogin;
    stopAtLogin.stopRedirectHosts = {"passport.jd.com"};
    // A redirect to a host in stopRedirectHosts is not followed: the redirect itself comes back as
    // ok, with its location and body, and finalUrl is the page that sent it.
    const auto stopped = Fetch(server.url("/item"), stopAtLogin);
    EXPECT_TRUE(stopped.ok());
    EXPECT_EQ(stopped.status, 302);
    EXPECT_EQ(stopped.location, login);
    EXPECT_EQ(stopped.finalUrl, server.url("/login"));
    EXPECT_EQ(stopped.body, "moved");

    WebOptions noRedirect;
    noRedirect.noRedirect = true;
    // noRedirect stops at the first redirect, and its relative Location "/login" is made absolute
    // against the request URL.
    const auto unfollowed = Fetch(server.url("/item"), noRedirect);
    EXPECT_TRUE(unfollowed.ok());
    EXPECT_EQ(unfollowed.location, server.url("/login"));  // made absolute
    // Three requests in all: /item and /login for the first fetch, /item alone for the second.
    EXPECT_EQ(server.requests().size(), 3u);
}

TEST(FetchTest, PostTurnsIntoGetAfter302ButNotAfter307) {
    for (const int status : {302, 307}) {
        SCOPED_TRACE(status);
        RawHttpServer server([status](const std::string& request) {
            return RequestPath(request) == "/form" ? Redirect("/done", status) : Ok("done");
        });
        WebOptions post;
        post.method = HttpMethod::Post;
        post.postBody = "k=v";
        EXPECT_EQ(Fetch(server.url("/form"), post).body, "done");
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 2u);
        // After 302 the follow-up is a GET without body; after 307 the method and the body "k=v"
        // are kept.
        EXPECT_TRUE(requests[1].starts_with(status == 302 ? "GET /done " : "POST /done "))
            << requests[1];
        EXPECT_EQ(requests[1].ends_with("\r\n\r\nk=v"), status == 307);
    }
}

TEST(FetchTest, GivenCookiesComeBackMerged) {
    RawHttpServer server(
        [](const std::string&) { return Ok("x", "Set-Cookie: b=3\r\nSet-Cookie: c=4\r\n"); });
    WebOptions options;
    options.cookies = "a=1; b=2";
    const auto response = Fetch(server.url(), options);
    // Received cookies come first and replace given ones of the same name, so b=2 becomes b=3, and
    // a=1 follows; the request itself carried the given cookies unchanged as its last header.
    EXPECT_EQ(response.cookies, "b=3; c=4; a=1");
    EXPECT_EQ(response.receivedCookies, "b=3; c=4");
    EXPECT_TRUE(server.requests()[0].ends_with("\r\nCookie: a=1; b=2\r\n\r\n"))
        << server.requests()[0];
}

TEST(FetchTest, BracketedIpv6AddressConnects) {
    if (!RawHttpServer::HasIpv6Loopback())
        GTEST_SKIP() << "no IPv6 loopback on this machine";
    RawHttpServer server([](const std::string&) { return Ok("over v6"); },
                         RawHttpServer::Loopback::Ipv6);
    ASSERT_TRUE(server.url().starts_with("http://[::1]:"));
    const auto response = Fetch(server.url("/v6?x=1"));
    EXPECT_TRUE(response.ok()) << TransportErrorName(response.transport);
    EXPECT_EQ(response.body, "over v6");
    ASSERT_EQ(server.requests().size(), 1u);
    // The Host header keeps the brackets around the IPv6 address, and the request line carries
    // path and query.
    EXPECT_TRUE(server.requests()[0].starts_with("GET /v6?x=1 HTTP/1.1\r\nHost: [::1]:"))
        << server.requests()[0];
}

// A stop flag set while the request waits for a server that never answers (or stalls after the
// head) ends it, long before its time-out; a flag set before the call sends nothing.
TEST(FetchTest, StopFlagEndsAWaitingRequest) {
    const struct {
        const char* name;
        RawHttpServer::StreamHandler handler;
        bool setBefore;
    } cases[] = {
        {"no answer", [](const std::string&, Reply& r) { r.Pause(10min); }, false},
        {"stall after the head",
         [](const std::string&, Reply& r) {
             r.Send(Head(100) + "part");
             r.Pause(10min);
         },
         false},
        {"set before the call", [](const std::string&, Reply& r) { r.Send(Ok("body")); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawHttpServer server(c.handler);
        // In the third case the flag starts set, so Fetch has to see it before sending anything.
        std::atomic<bool> stop{c.setBefore};
        WebOptions options;
        // A ten-minute timeout means only the stop flag can end these requests in time for the
        // test.
        options.timeout = 10min;
        options.cancel = &stop;
        std::thread stopper([&] {
            // The stopper waits until the server has received the request, so the flag is set
            // while Fetch is waiting on the answer.
            while (!c.setBefore && server.requests().empty())
                std::this_thread::sleep_for(10ms);
            stop = true;
        });
        const auto response = Fetch(server.url("/x"), options);
        stopper.join();
        EXPECT_EQ(response.transport, TransportError::Cancelled)
            << TransportErrorName(response.transport);
        EXPECT_EQ(response.body, "");
        // The server sees a request exactly when the flag was not set beforehand.
        EXPECT_EQ(server.requests().empty(), c.setBefore);
    }
}

TEST(FetchTest, TransportOutcomesHaveShortNames) {
    // Cancelled is named "stopped", and None has an empty name.
    const std::pair<TransportError, std::string_view> names[] = {
        {TransportError::None, ""},
        {TransportError::Refused, "refused"},
        {TransportError::Timeout, "timeout"},
        {TransportError::Reset, "reset"},
        {TransportError::TooLarge, "too-large"},
        {TransportError::Tls, "tls"},
        {TransportError::Resolve, "resolve"},
        {TransportError::Downgrade, "downgrade"},
        {TransportError::TooManyRedirects, "too-many-redirects"},
        {TransportError::Cancelled, "stopped"},
        {TransportError::Other, "other"},
    };
    for (const auto& [error, name] : names)
        EXPECT_EQ(TransportErrorName(error), name);
}

}  // namespace
}  // namespace jdrank
