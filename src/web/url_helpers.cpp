/*
 * Splits absolute URLs into host, port and path, extracts text between markers, and merges cookie
 * lists kept as "name=value; ..." strings. UrlHost, UrlPort and UrlPath share WithoutScheme and
 * HostLength, so a URL without a scheme is read as starting with its host.
 */
#include "web/url_helpers.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "platform/text/ascii_text.h"
#include "web/text_util.h"

namespace jdrank {

namespace {

constexpr std::string_view kQuoteMarker = "#引号";
constexpr std::string_view kDeletedSuffix = "=deleted";

std::string ExpandQuoteMarker(std::string_view marker) {
    std::string expanded(marker);
    // Each search restarts just after the inserted '"', so every marker is replaced in turn.
    for (auto pos = expanded.find(kQuoteMarker); pos != std::string::npos;
         pos = expanded.find(kQuoteMarker, pos + 1)) {
        expanded.replace(pos, kQuoteMarker.size(), "\"");
    }
    return expanded;
}

// The URL after its "http://" or "https://" prefix (any letter case), or all of it.
std::string_view WithoutScheme(std::string_view url) {
    for (const std::string_view scheme : {"https://", "http://"}) {
        if (platform::ascii::StartsWithNoCase(url, scheme))
            return url.substr(scheme.size());
    }
    return url;
}

// Length of the host part (with any port) at the front of a scheme-less URL.
std::size_t HostLength(std::string_view rest) {
    // npos (no "/", "?" or "#") is cut down to the whole length: "a.com:81?q" gives 8, and "a.com"
    // gives 5.
    return std::min(rest.find_first_of("/?#"), rest.size());
}

// Where the port's colon may be in "host:port": after the "]" of a bracketed IPv6 address.
std::size_t PortColon(std::string_view hostAndPort) {
    // For "[::1]:8080" the search starts at the "]" at index 4 and finds the colon at 5. A "["
    // with no "]" gives npos, and substr(0, npos) then keeps the whole text.
    const auto from = hostAndPort.starts_with('[') ? hostAndPort.find(']') : 0;
    return from == std::string_view::npos ? from : hostAndPort.find(':', from);
}

std::vector<std::string_view> CookieEntries(std::string_view list) {
    std::vector<std::string_view> entries;
    for (const auto entry : text::Split(list, ";")) {
        if (!entry.empty())
            entries.push_back(entry);
    }
    return entries;
}

void RemoveBlanks(std::string& text) {
    std::erase_if(text, [](char c) { return c == ' ' || c == '\t'; });
}

}  // namespace

std::string TextBetween(std::string_view text, std::string_view left, std::string_view right,
                        std::size_t start, bool ignoreCase) {
    const auto leftMarker = ExpandQuoteMarker(left);
    const auto rightMarker = ExpandQuoteMarker(right);
    const auto from = start > 0 ? start - 1 : 0;
    auto p = text::Find(text, leftMarker, from, ignoreCase);
    if (p == std::string_view::npos)
        return {};
    // The right marker is searched for from the end of the left one, never inside it.
    p += leftMarker.size();
    const auto q = text::Find(text, rightMarker, p, ignoreCase);
    if (q == std::string_view::npos)
        return {};
    return std::string(text.substr(p, q - p));
}

bool IsSecureUrl(std::string_view url) {
    return platform::ascii::StartsWithNoCase(url, "https://");
}

std::string UrlHost(std::string_view url, bool keepPort) {
    const auto rest = WithoutScheme(url);
    auto host = platform::ascii::ToLower(rest.substr(0, HostLength(rest)));
    if (!keepPort)
        host = host.substr(0, PortColon(host));
    return host;
}

int UrlPort(std::string_view url) {
    const auto host = UrlHost(url, true);
    const auto colon = PortColon(host);
    // A colon with no digits after it reads as port 0, because ParseInt gives 0 when there are no
    // digits.
    if (colon != std::string::npos)
        return text::ParseInt(std::string_view(host).substr(colon + 1));
    return IsSecureUrl(url) ? 443 : 80;
}

std::string UrlPath(std::string_view url) {
    const auto rest = WithoutScheme(url);
    const auto path = rest.substr(HostLength(rest));
    if (path.starts_with('/'))
        return std::string(path);
    return "/" + std::string(path);
}

std::string CookieName(std::string_view entry) {
    return std::string(platform::ascii::Trim(entry.substr(0, entry.find('='))));
}

std::string MergeCookies(std::string& cookies, std::string& received) {
    RemoveBlanks(cookies);
    RemoveBlanks(received);
    // Received entries come first and win. With cookies "a=1; b=2" and received "b=3; c=deleted",
    // merged is b=3, c=deleted, a=1; the deleted entry is dropped and cookies becomes "b=3; a=1".
    auto merged = CookieEntries(received);
    std::unordered_set<std::string> newNames;
    for (const auto entry : merged)
        newNames.insert(CookieName(entry));
    for (const auto entry : CookieEntries(cookies)) {
        if (!newNames.contains(CookieName(entry)))
            merged.push_back(entry);
    }
    std::erase_if(merged, [](std::string_view entry) { return entry.ends_with(kDeletedSuffix); });
    // The entries are views into both arguments, so cookies is overwritten only after Join has
    // copied them out.
    cookies = RemoveDuplicateEntries(text::Join(merged, "; "), "; ");
    return cookies;
}

std::string RemoveDuplicateEntries(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> kept;
    std::unordered_set<std::string_view> seen;
    for (const auto part : text::Split(text, separator)) {
        // The first occurrence is kept and later equal entries are dropped; order is otherwise
        // unchanged.
        if (seen.insert(part).second)
            kept.push_back(part);
    }
    return text::Join(kept, separator);
}

}  // namespace jdrank
