#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "browser/browser.h"
#include "search/search_request.h"

namespace jdrank::browser {

// True when `cookies` (the protocol's cookie objects) hold a logged-in session for the site:
// one of its session cookies on the site's domain, or on a loopback stand-in's host.
bool HoldsSession(const Json& cookies, const SiteHosts& hosts);

struct LoginOutcome {
    bool loggedIn = false;
    std::string error{};  // why the browser could not be used
};

// Opens the browser in `options` at the site's login page and waits, at most `wait`, until the
// profile holds a session (the seller has logged in) or `stop` says to give up; then closes the
// browser. Cookie values are read by no one but the check.
LoginOutcome Login(const BrowserOptions& options, const SiteHosts& hosts,
                   std::chrono::milliseconds wait, const std::function<bool()>& stop);

// Whether the profile in `options` holds a session for the site: starts the browser without a
// window, reads its cookies, and closes it. The profile must not be in use by another browser.
LoginOutcome CheckSession(const BrowserOptions& options, const SiteHosts& hosts);

}  // namespace jdrank::browser
