#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "web/cookie.h"

namespace jdrank {

// The cookies of one session: those the user gave, and those the site sets on the way. Each
// goes only where its domain, port, path and Secure flag allow. A cookie a host sets without a
// Domain attribute goes back to that host and port only: unlike RFC 6265, which ignores ports,
// two ports of one host are two servers here (on loopback they are different programs).
//
// The jar is bounded: at most kMaxCookies cookies and kMaxBytes of names and values. Past a
// bound the oldest cookie the site set goes first; the user's own cookies (and the site's
// replacements of them) stay. Not thread-safe.
class CookieJar {
  public:
    static constexpr std::size_t kMaxCookies = 150;
    static constexpr std::size_t kMaxBytes = 16 * 1024;

    // The user's cookies, as many as the bounds take, in order.
    explicit CookieJar(const std::vector<Cookie>& userCookies = {});

    // Keeps, replaces or removes cookies as the Set-Cookie lines of the response header block
    // to a request to `url` say.
    void Receive(std::string_view url, std::string_view headerBlock,
                 std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

    // The Cookie header value for a request to `url`: "name=value; …", longer paths first;
    // empty when no cookie goes there.
    std::string HeaderFor(std::string_view url) const;

    std::size_t Size() const { return entries_.size(); }
    std::size_t Bytes() const { return bytes_; }

  private:
    struct Entry {
        Cookie cookie;
        bool user;  // the user's own (or the site's replacement of one): never pushed out
    };
    // Adds or replaces the cookie of the same name, domain, port and path, then keeps to the
    // bounds.
    void Put(Cookie cookie, bool user);
    void Remove(const Cookie& cookie);
    // Pushes out the oldest cookies the site set until the bounds hold.
    void Trim();
    bool Fits() const { return entries_.size() <= kMaxCookies && bytes_ <= kMaxBytes; }

    std::vector<Entry> entries_;  // oldest first
    std::size_t bytes_ = 0;
};

}  // namespace jdrank
