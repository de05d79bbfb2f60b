#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>

#include "search/outcome.h"
#include "web/cookie_jar.h"

namespace jdrank {

// One request to the site and what came of it.
struct SiteResponse {
    Outcome outcome = Outcome::Failed;
    // Why not ok: "login", "verify", "rate-limited", "http-500", "timeout", "refused", ...
    std::string reason{};
    bool timedOut = false;
    std::string body{};
    std::string headers{};  // the final response's raw header block
};

// The requests of one search: each with the search's time-out and the cookies of its jar that
// may go there: those of the user's logged-in session, when given, and those the site sets
// on the way (kept for the rest of the search, bounded). The process-wide store is not used.
// Redirects are followed only within the requested host, so the session never leaves it.
// Once the stop flag is set, a request in flight ends at once and none is made: failed,
// "stopped". Thread-safe.
class SiteSession {
  public:
    SiteSession(const std::optional<std::vector<Cookie>>& cookies,
                std::chrono::milliseconds timeout, const std::atomic<bool>* stop = nullptr)
        : jar_(cookies.value_or(std::vector<Cookie>())), timeout_(timeout), stop_(stop) {}

    // A 2xx response is ok; a block is blocked; anything else failed.
    SiteResponse Get(const std::string& url);

  private:
    std::string CookiesFor(const std::string& url) const;
    void Keep(const std::string& url, const std::string& headers);

    mutable std::mutex mutex_;
    CookieJar jar_;  // guarded by mutex_
    const std::chrono::milliseconds timeout_;
    const std::atomic<bool>* const stop_;  // the search's stop flag; null: none
};

}  // namespace jdrank
