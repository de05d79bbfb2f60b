/*
 * Runs a local HTTP server that answers like the demo site with classic markup but misbehaves on
 * one chosen target. The constructor picks that target from the FaultPlace: the first search half
 * page or the first product's item page. The server hands each request to Answer, which redirects
 * to login when a required cookie is missing, sends the chosen fault on the faulty target, and
 * otherwise serves half pages or item pages. Refused is made by handing out, through SearchHost or
 * ItemHost, a host nobody listens on.
 */
#include "support/fault_site.h"

#include "demosite/demo_catalogue.h"
#include "demosite/demo_pages.h"
#include "demosite/demo_site.h"
#include "platform/http/http_transport.h"

namespace jdrank::test {

namespace {

using namespace std::chrono_literals;
using Reply = RawHttpServer::Reply;

// Nobody listens on port 1 of the loopback address.
constexpr std::string_view kDeadHost = "127.0.0.1:1";

// Sets Content-Length from the body; each extra header must end in CRLF.
std::string Response(std::string_view status, const std::string& body,
                     const std::string& headers = "") {
    return "HTTP/1.1 " + std::string(status) + "\r\n" + headers +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string Page(std::string_view title, std::string_view text) {
    return "<html><head><title>" + std::string(title) + "</title></head><body>" +
           std::string(text) + "</body></html>";
}

// The request target: "GET /a?b HTTP/1.1" gives "/a?b".
std::string Target(const std::string& request) {
    const auto start = request.find(' ') + 1;
    return request.substr(start, request.find(' ', start) - start);
}

bool CarriesCookie(const std::string& request, const std::string& nameValue) {
    // Reads only the first Cookie header; 10 skips the "\r\nCookie: " prefix.
    const auto line = request.find("\r\nCookie: ");
    if (line == std::string::npos)
        return false;
    const std::string cookies =
        request.substr(line + 10, request.find("\r\n", line + 2) - line - 10);
    // Padding with "; " and ";" matches whole pairs. For cookies "a=1; b=2", looking for "b=2"
    // finds "; b=2;", while "b=22" would not match it.
    return ("; " + cookies + ";").find("; " + nameValue + ";") != std::string::npos;
}

void SendTooLarge(Reply& reply) {
    reply.Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
    const std::string piece(256 * 1024, 'x');
    char size[32];
    // Chunked encoding needs each chunk's size in hex.
    std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
    // Sends 256 KiB chunks until more than platform::kDefaultMaxBodyBytes has gone out, and stops
    // early once a send fails, as when the client has closed.
    for (std::size_t sent = 0; sent <= platform::kDefaultMaxBodyBytes; sent += piece.size()) {
        if (!reply.Send(size + piece + "\r\n"))
            return;
    }
    reply.Send("0\r\n\r\n");
}

void SendFault(Fault fault, Reply& reply) {
    const std::string errorPage = Page("京东", "出错了");
    switch (fault) {
        case Fault::ResetMidBody:
            // Promises 100000 bytes, sends a short page, then resets the connection after 20ms, so
            // the body breaks off.
            reply.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + Page("京东", "part"));
            reply.Pause(20ms);
            reply.Reset();
            return;
        case Fault::Http403:
            reply.Send(Response("403 Forbidden", errorPage));
            return;
        case Fault::Http404:
            reply.Send(Response("404 Not Found", errorPage));
            return;
        case Fault::Http500:
            reply.Send(Response("500 Internal Server Error", errorPage));
            return;
        case Fault::LoginRedirect:
            reply.Send(Response("302 Found", "",
                                "Location: " + std::string(demo::kLoginAddress) +
                                    "https%3A%2F%2Fsearch.jd.com%2F\r\n"));
            return;
        case Fault::LoginPage:
            reply.Send(Response(
                "200 OK", Page("京东-欢迎登录", "请登录 <input type=\"password\" name=\"pwd\">")));
            return;
        case Fault::RateLimit:
            reply.Send(Response("429 Too Many Requests", Page("京东", "访问频繁，请稍后再试")));
            return;
        case Fault::StallAfterHead:
            reply.Send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
            return;  // the connection stays open with nothing more on it
        case Fault::NoAnswer:
            // Nothing is sent at all.
            return;
        case Fault::TooLarge:
            SendTooLarge(reply);
            return;
        // Answer never sends None, and Refused comes from the unanswered host, so neither sends
        // anything here.
        case Fault::None:
        case Fault::Refused:
            return;
    }
}

}  // namespace

// The faulty target is the first search half page for kKeyword or the item page of its first
// product; every request goes to Answer.
FaultSite::FaultSite(Fault fault, FaultPlace place)
    : fault_(fault),
      place_(place),
      faultyTarget_(place == FaultPlace::SearchHalfPage
                        ? demo::DemoSite::SearchAddress(kKeyword, 1)
                        : demo::DemoSite::ItemAddress(demo::HalfPageProducts(kKeyword, 1)[0].id)),
      server_([this](const std::string& request, Reply& reply) { Answer(request, reply); }) {}

std::string FaultSite::SearchHost() const {
    // A refused place hands out the dead host, so connecting fails instead of being answered.
    if (fault_ == Fault::Refused && place_ == FaultPlace::SearchHalfPage)
        return std::string(kDeadHost);
    return "127.0.0.1:" + std::to_string(server_.port());
}

std::string FaultSite::ItemHost() const {
    if (fault_ == Fault::Refused && place_ == FaultPlace::ItemPage)
        return std::string(kDeadHost);
    return "127.0.0.1:" + std::to_string(server_.port());
}

// Counts recorded requests whose target matches exactly, query included.
int FaultSite::RequestCount(const std::string& target) const {
    int count = 0;
    for (const std::string& request : server_.requests())
        count += Target(request) == target ? 1 : 0;
    return count;
}

void FaultSite::Answer(const std::string& request, Reply& reply) const {
    const std::string target = Target(request);
    // The cookie check comes first, so while a cookie is required, even the faulty target
    // redirects to login when it is absent.
    if (requiredCookie_ && !CarriesCookie(request, *requiredCookie_)) {
        SendFault(Fault::LoginRedirect, reply);
        return;
    }
    // With Fault::None, the faulty target is served like any other.
    if (target == faultyTarget_ && fault_ != Fault::None) {
        SendFault(fault_, reply);
        return;
    }
    if (target.starts_with("/Search?")) {
        // The half page number follows the last "page="; "/Search?keyword=k&enc=utf-8&page=3"
        // gives 3, and stoll throws when no number follows.
        const long long half = std::stoll(target.substr(target.rfind("page=") + 5));
        reply.Send(Response(
            "200 OK", demo::SearchHalfPage(kKeyword, half, ItemHost(), demo::DemoMarkup::Classic),
            "Content-Type: text/html; charset=utf-8\r\n"));
        return;
    }
    // Any other target is read as an item page: "/100.html" gives id "100".
    const std::string id = target.substr(1, target.find('.') - 1);
    const demo::ItemPageResponse page = demo::ItemPage(id, demo::DemoMarkup::Classic);
    reply.Send(Response("200 OK", page.body, "Content-Type: " + page.contentType + "\r\n"));
}

// Returns each fault's enumerator name as text, and "?" for a value outside the enumeration.
std::string_view FaultName(Fault fault) {
    switch (fault) {
        case Fault::None:
            return "None";
        case Fault::Refused:
            return "Refused";
        case Fault::ResetMidBody:
            return "ResetMidBody";
        case Fault::Http403:
            return "Http403";
        case Fault::Http404:
            return "Http404";
        case Fault::Http500:
            return "Http500";
        case Fault::LoginRedirect:
            return "LoginRedirect";
        case Fault::LoginPage:
            return "LoginPage";
        case Fault::RateLimit:
            return "RateLimit";
        case Fault::StallAfterHead:
            return "StallAfterHead";
        case Fault::NoAnswer:
            return "NoAnswer";
        case Fault::TooLarge:
            return "TooLarge";
    }
    return "?";
}

}  // namespace jdrank::test
