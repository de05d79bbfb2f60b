/*
 * Builds a full site address from a user's host setting. The scheme is the one the setting names;
 * otherwise it is http for a loopback host and https for any other. SiteHostName strips the scheme
 * and trailing slashes, UrlHost then strips the port, and IsLoopbackHost judges what remains.
 */
#include "web/site_address.h"

#include <algorithm>

#include "platform/text/ascii_text.h"
#include "web/url_helpers.h"

namespace jdrank {

namespace {

constexpr std::string_view kHttp = "http://";
constexpr std::string_view kHttps = "https://";

// The scheme a host setting names ("http://" or "https://"), or empty.
std::string_view NamedScheme(std::string_view hostSetting) {
    for (const std::string_view scheme : {kHttps, kHttp}) {
        if (platform::ascii::StartsWithNoCase(hostSetting, scheme))
            return scheme;
    }
    return {};
}

// A dotted IPv4 address whose first number is 127.
bool IsLoopbackIpv4(std::string_view host) {
    if (!host.starts_with("127.") || std::count(host.begin(), host.end(), '.') != 3)
        return false;
    return std::all_of(host.begin(), host.end(),
                       [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

}  // namespace

std::string SiteHostName(std::string_view hostSetting) {
    hostSetting.remove_prefix(NamedScheme(hostSetting).size());
    while (hostSetting.ends_with('/'))
        hostSetting.remove_suffix(1);
    return std::string(hostSetting);
}

bool IsLoopbackHost(std::string_view host) {
    // The name is lower-cased first, so "LOCALHOST" counts; the caller must already have removed
    // any port.
    const std::string name = platform::ascii::ToLower(host);
    return name == "localhost" || name == "[::1]" || IsLoopbackIpv4(name);
}

bool IsLoopbackSetting(std::string_view hostSetting) {
    return IsLoopbackHost(UrlHost(SiteHostName(hostSetting)));
}

std::string SiteAddress(std::string_view hostSetting, std::string_view path) {
    std::string_view scheme = NamedScheme(hostSetting);
    const std::string host = SiteHostName(hostSetting);
    if (scheme.empty())
        scheme = IsLoopbackHost(UrlHost(host)) ? kHttp : kHttps;
    return std::string(scheme) + host + std::string(path);
}

}  // namespace jdrank
