#include "web/cookie.h"

#include <algorithm>

#include "web/url_helpers.h"

namespace jdrank {

namespace {

bool IsIpAddress(std::string_view host) {
    return host.starts_with('[') || std::all_of(host.begin(), host.end(), [](char c) {
               return c == '.' || (c >= '0' && c <= '9');
           });
}

// The request path without its query or fragment.
std::string RequestPath(std::string_view url) {
    std::string path = UrlPath(url);
    path.erase(std::min(path.find_first_of("?#"), path.size()));
    return path;
}

// A cookie of `cookiePath` goes to `requestPath` when it is the same path or a sub-path of it.
bool PathCovers(std::string_view cookiePath, std::string_view requestPath) {
    if (!requestPath.starts_with(cookiePath))
        return false;
    return requestPath.size() == cookiePath.size() || cookiePath.ends_with('/') ||
           requestPath[cookiePath.size()] == '/';
}

}  // namespace

bool CookieDomainCovers(const Cookie& cookie, std::string_view host) {
    if (cookie.domain.empty())
        return false;
    if (host == cookie.domain)
        return true;
    return !cookie.hostOnly && !IsIpAddress(host) && host.size() > cookie.domain.size() &&
           host.ends_with(cookie.domain) && host[host.size() - cookie.domain.size() - 1] == '.';
}

bool CookieGoesTo(const Cookie& cookie, std::string_view url) {
    if (cookie.secure && !IsSecureUrl(url))
        return false;
    if (cookie.port != 0 && UrlPort(url) != cookie.port)
        return false;
    return CookieDomainCovers(cookie, UrlHost(url)) && PathCovers(cookie.path, RequestPath(url));
}

}  // namespace jdrank
