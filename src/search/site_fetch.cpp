/*
 * Makes one GET to the site and follows redirects by hand. For each hop it asks the jar for that
 * URL's cookies, fetches with automatic redirects off, stores the cookies the response sets, and
 * then sorts the response into blocked, redirect, failure or ok. CookiesFor and Keep reach the jar
 * only under the mutex, so concurrent Get calls share one jar.
 */
#include "search/site_fetch.h"

#include "site/block_signs.h"
#include "web/fetch.h"
#include "web/url_helpers.h"

namespace jdrank {

namespace {

constexpr int kMaxSiteRedirects = 5;

bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

SiteResponse Failure(std::string reason, bool timedOut = false) {
    return {.outcome = Outcome::Failed, .reason = std::move(reason), .timedOut = timedOut};
}

}  // namespace

SiteResponse SiteSession::Get(const std::string& address) {
    std::string url = address;
    // Up to kMaxSiteRedirects + 1 = 6 fetches: the first plus five redirects. A sixth redirect
    // ends in "too-many-redirects".
    for (int redirects = 0; redirects <= kMaxSiteRedirects; ++redirects) {
        // Checked before each hop, so a stop that comes between redirects makes no further
        // request.
        if (stop_ != nullptr && stop_->load())
            return Failure("stopped");
        WebOptions options;
        options.cookies = CookiesFor(url);
        // Redirects are not followed by Fetch, so the host rule below runs on each hop and the jar
        // picks cookies for each URL.
        options.noRedirect = true;
        options.timeout = timeout_;
        options.cancel = stop_;
        WebResponse response = Fetch(url, options);
        if (!response.ok()) {
            const bool timedOut = response.transport == TransportError::Timeout;
            return Failure(std::string(TransportErrorName(response.transport)), timedOut);
        }
        // Cookies are kept before the block test, so those set by a blocked or redirecting
        // response still reach the jar.
        Keep(url, response.headers);
        const std::string& target = response.location;  // of a redirect not followed
        // The block test sees the status, the target that was not followed and the body before any
        // redirect rule, so a block outranks them.
        if (auto reason = site::BlockReason(response.status, target, response.body))
            return {.outcome = Outcome::Blocked, .reason = *reason};
        if (IsRedirect(response.status)) {
            // Only within the requested host (http to https included, never back): the session
            // never leaves it, and the jar decides which cookies go along.
            if (target.empty() || UrlHost(target) != UrlHost(url))
                return Failure("redirect");
            // Only a secure source is checked, so http to https passes and https to http fails.
            if (IsSecureUrl(url) && !IsSecureUrl(target))
                return Failure("downgrade");
            url = target;
            continue;
        }
        // Any other status fails with its number, for example 404 gives "http-404", as does a 3xx
        // that IsRedirect does not list.
        if (response.status < 200 || response.status > 299)
            return Failure("http-" + std::to_string(response.status));
        return {.outcome = Outcome::Ok,
                .body = std::move(response.body),
                .headers = std::move(response.headers)};
    }
    return Failure("too-many-redirects");
}

std::string SiteSession::CookiesFor(const std::string& url) const {
    std::lock_guard lock(mutex_);
    return jar_.HeaderFor(url);
}

void SiteSession::Keep(const std::string& url, const std::string& headers) {
    std::lock_guard lock(mutex_);
    jar_.Receive(url, headers);
}

}  // namespace jdrank
