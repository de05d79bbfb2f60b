#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/http/http_transport.h"

namespace jdrank::platform {

enum class RedirectStep {
    Follow,
    Stop,       // the target's host is one the caller named: the redirect is handed back
    Downgrade,  // from https to anything else: refused
};

// Whether a redirect from the absolute address `from` to the absolute address `to` is followed.
// Host names compare without letter case.
RedirectStep DecideRedirect(const std::string& from, const std::string& to,
                            const std::vector<std::string>& stopHosts);

// The scheme and host of an absolute URL, lower-case (an IPv6 host in brackets); empty parts
// when it does not parse. Each transport reads addresses with its own library.
std::pair<std::string, std::string> SchemeAndHost(const std::string& url);

// The outcome of a request to `url` that its stop flag ended.
HttpResponse Stopped(const std::string& url);

// One exchange to `url` (a POST when `post`), without following a redirect; `redirect` receives
// the absolute target of a 3xx with a Location.
using Exchange =
    std::function<HttpResponse(const std::string& url, bool post, std::string& redirect)>;

// Runs `exchange` from the request's address on, following redirects as the request allows:
// never from https to http, not toward the hosts it names, at most kMaxRedirects, a POST turned
// into a GET after 301, 302 and 303. A set stop flag ends it before the next exchange. The body
// of a response that is not ok is dropped.
HttpResponse FollowRedirects(const HttpRequest& request, const Exchange& exchange);

}  // namespace jdrank::platform
