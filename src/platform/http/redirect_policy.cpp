/*
 * Redirect rules shared by the transports. FollowRedirects runs the caller's exchange once per
 * address and checks the stop flag before each one. It records every redirect target in location,
 * then asks DecideRedirect, through MayFollow, whether to go on. Only scheme and host matter
 * there, as each transport's SchemeAndHost reads them.
 */
#include "platform/http/redirect_policy.h"

#include <algorithm>

#include "platform/text/ascii_text.h"

namespace jdrank::platform {

namespace {

// Whether the redirect from `from` to `to` is followed; sets the reason when it is refused.
bool MayFollow(const std::string& from, const std::string& to, const HttpRequest& request,
               HttpResponse& response) {
    // A Stop leaves the error at None, so the caller gets an ok 3xx response with its location to
    // act on; only a Downgrade marks a failure.
    switch (DecideRedirect(from, to, request.stopRedirectHosts)) {
        case RedirectStep::Follow:
            return true;
        case RedirectStep::Downgrade:
            response.error = TransportError::Downgrade;
            return false;
        case RedirectStep::Stop:
            break;
    }
    return false;
}

// After 301, 302 and 303 a POST becomes a GET, as browsers do.
bool KeepsPost(long status) {
    return status != 301 && status != 302 && status != 303;
}

bool StopAsked(const HttpRequest& request) {
    return request.cancel != nullptr && request.cancel->load();
}

}  // namespace

// The downgrade test comes first, so a listed host reached over http from https is refused, not
// handed back; an unparsable target has an empty scheme and also counts as leaving https.
RedirectStep DecideRedirect(const std::string& from, const std::string& to,
                            const std::vector<std::string>& stopHosts) {
    const auto target = SchemeAndHost(to);
    const auto& toHost = target.second;  // a plain name: lambdas may not capture bindings in C++20
    if (SchemeAndHost(from).first == "https" && target.first != "https")
        return RedirectStep::Downgrade;
    const bool stop = std::any_of(stopHosts.begin(), stopHosts.end(), [&](const std::string& host) {
        return ascii::EqualsNoCase(toHost, host);
    });
    return stop ? RedirectStep::Stop : RedirectStep::Follow;
}

HttpResponse Stopped(const std::string& url) {
    HttpResponse response;
    response.error = TransportError::Cancelled;
    response.finalUrl = url;
    return response;
}

HttpResponse FollowRedirects(const HttpRequest& request, const Exchange& exchange) {
    HttpResponse response;
    std::string url = request.url;
    bool post = request.post;
    for (int redirects = 0;; ++redirects) {
        if (StopAsked(request)) {
            response = Stopped(url);
            break;
        }
        std::string target;
        response = exchange(url, post, target);
        if (!response.ok() || target.empty())
            break;
        response.location = target;
        if (!request.followRedirects || !MayFollow(url, target, request, response))
            break;
        // Checked only once a redirect would be followed: with kMaxRedirects at 10, counts 0 to 9
        // follow ten redirects and the eleventh target ends the loop.
        if (redirects == kMaxRedirects) {
            response.error = TransportError::TooManyRedirects;
            break;
        }
        url = target;
        // Once turned into a GET a request stays one; a 307 or 308 keeps a POST.
        post = post && KeepsPost(response.status);
    }
    if (!response.ok())
        response.body.clear();
    return response;
}

}  // namespace jdrank::platform
