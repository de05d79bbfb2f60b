#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/raw_http_server.h"

namespace jdrank::test {

// What goes wrong with a request, as the shop site or the network shows it.
enum class Fault {
    None,
    Refused,       // nobody listens on the host
    ResetMidBody,  // part of the body, then a TCP reset
    Http403,       // an error page that still says 京东
    Http404,
    Http500,
    LoginRedirect,   // 302 to the login host
    LoginPage,       // 200 with a login form
    RateLimit,       // 429 with "访问频繁"
    StallAfterHead,  // the head, then no body
    NoAnswer,        // the request is read and never answered
    TooLarge,        // a chunked body past the request's body limit
};

// Where it goes wrong: the first half page of result page 1, or the item page of the first
// product of that half page. A refused connection takes the whole host of that place.
enum class FaultPlace { SearchHalfPage, ItemPage };

// A loopback shop site serving the demo site's pages for kKeyword (Classic markup) with
// one fault at one place. With a required cookie every request without it is redirected to
// the login host.
class FaultSite {
  public:
    static constexpr std::string_view kKeyword = "苹果6s";

    explicit FaultSite(Fault fault = Fault::None, FaultPlace place = FaultPlace::SearchHalfPage);

    void RequireCookie(std::string nameValue) { requiredCookie_ = std::move(nameValue); }

    // "host:port" of each kind of page; the dead host of a refused place.
    std::string SearchHost() const;
    std::string ItemHost() const;

    // The request target the fault is served for.
    const std::string& FaultyTarget() const { return faultyTarget_; }
    // How many requests asked for `target`.
    int RequestCount(const std::string& target) const;
    // Every request received, head and body.
    std::vector<std::string> Requests() const { return server_.requests(); }

  private:
    void Answer(const std::string& request, RawHttpServer::Reply& reply) const;

    Fault fault_;
    FaultPlace place_;
    std::string faultyTarget_;
    std::optional<std::string> requiredCookie_;
    RawHttpServer server_;
};

// A short name of a fault for test names: "ResetMidBody".
std::string_view FaultName(Fault fault);

}  // namespace jdrank::test
