#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "web/cookie.h"

namespace jdrank {

// What a Set-Cookie header line asks of the jar.
struct SetCookie {
    Cookie cookie;
    bool remove = false;  // expired (Max-Age <= 0, an Expires in the past, or "deleted")
};

// The cookie a "Set-Cookie:" header value sets in reply to a request to the absolute `url`:
// without a Domain attribute only for that host and port, with one for that domain (which must
// cover the host) on any port; the path the Path attribute names, else the request path's
// folder; Secure as it says. Nullopt when the line is to be ignored: no name, a control byte,
// a name and value over 4096 bytes, a Domain that does not cover the host, or a Secure cookie
// set over http.
std::optional<SetCookie> ParseSetCookie(std::string_view value, std::string_view url,
                                        std::chrono::system_clock::time_point now);

// The time of an HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT", also with "-" between the day,
// month and year); nullopt when it does not read as one.
std::optional<std::chrono::system_clock::time_point> ParseHttpDate(std::string_view text);

}  // namespace jdrank
