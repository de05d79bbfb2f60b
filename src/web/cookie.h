#pragma once

#include <string>
#include <string_view>

namespace jdrank {

// One cookie and the rules of where it may go. Its value is a secret: never shown or logged.
struct Cookie {
    std::string name{};
    std::string value{};
    std::string domain{};    // a host name, lower case, without a leading "."
    bool hostOnly = true;    // only to `domain` itself; otherwise to its sub-domains too
    int port = 0;            // only to this port (a cookie a host set for itself); 0: any port
    std::string path = "/";  // only to this path and below
    bool secure = false;     // only over https
    bool httpOnly = false;   // never shown to a page's scripts (a browser keeps it from them)

    bool operator==(const Cookie&) const = default;
};

// Whether a host name (lower case, without a port) lies within a cookie's domain: the same
// name, or for a cookie that is not host-only a sub-domain of it (never of an IP address).
bool CookieDomainCovers(const Cookie& cookie, std::string_view host);

// Whether a cookie goes with a request to the absolute `url`: its domain, port, path and
// Secure flag allow it.
bool CookieGoesTo(const Cookie& cookie, std::string_view url);

}  // namespace jdrank
