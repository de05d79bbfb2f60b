/*
 * Parses one Set-Cookie header value into a Cookie for the request URL, and parses the HTTP dates
 * its Expires attribute may hold. ParseSetCookie starts from the first name=value pair and
 * request-derived defaults: the URL host, its explicit port, and the folder of its path. It then
 * applies Domain, Path, Secure, Max-Age and Expires. Anything else, HttpOnly included, is ignored.
 * The result either adds or removes a cookie; CookieJar::Receive uses the `remove` flag to pick
 * between the two.
 */
#include "web/set_cookie.h"

#include <array>
#include <charconv>

#include "platform/text/ascii_text.h"
#include "web/text_util.h"
#include "web/url_helpers.h"

namespace jdrank {

namespace {

constexpr std::size_t kMaxCookieBytes = 4096;
using platform::ascii::EqualsNoCase;
using platform::ascii::Trim;

bool HasControlByte(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return true;
    }
    return false;
}

// The folder of the request path: "/a/b" gives "/a", "/a" and "/" give "/".
std::string DefaultPath(std::string_view url) {
    std::string path = UrlPath(url);
    path.erase(std::min(path.find_first_of("?#"), path.size()));
    const auto slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::optional<long long> Number(std::string_view text) {
    long long value = 0;
    const char* begin = text.data();
    // A leading "+" is skipped, and from_chars accepts a "-" for the signed type. The whole text
    // must be a number: "+5" gives 5, "-1" gives -1, while "5s", "+" and "" give nullopt.
    if (!text.empty() && text.front() == '+')
        ++begin;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || begin == end)
        return std::nullopt;
    return value;
}

// The Domain attribute applied: false when it does not cover the request host.
bool ApplyDomain(Cookie& cookie, std::string_view attribute, const std::string& host) {
    std::string domain = platform::ascii::ToLower(attribute);
    // Lower-casing and stripping every leading dot make ".Example.COM" compare as "example.com".
    while (domain.starts_with('.'))
        domain.erase(0, 1);
    if (domain.empty())
        return true;  // an empty Domain is no Domain
    // A Domain equal to the host keeps the cookie host-only but clears its port, so the cookie
    // goes to every port of that host. For host "a.b.com", Domain ".b.com" gives domain "b.com"
    // with sub-domains. Domain "x.com" is rejected, and so is any sub-domain scope on an IP host.
    Cookie scope{.domain = domain, .hostOnly = domain == host};
    if (!CookieDomainCovers(scope, host))
        return false;
    // A name without a dot (a top-level domain) never takes cookies for all its sub-domains.
    if (!scope.hostOnly && domain.find('.') == std::string::npos)
        return false;
    cookie.domain = domain;
    cookie.hostOnly = scope.hostOnly;
    cookie.port = 0;
    return true;
}

}  // namespace

// With no comma, find returns npos, and npos + 1 wraps to 0, so the whole text is read as the
// date.
std::optional<std::chrono::system_clock::time_point> ParseHttpDate(std::string_view text) {
    // "Wdy, DD Mon YYYY HH:MM:SS GMT": the weekday is skipped, "-" reads as a blank.
    std::string date(text.substr(std::min(text.find(',') + 1, text.size())));
    for (char& c : date) {
        if (c == '-')
            c = ' ';
    }
    // After this step, fields are day, month, year and clock, in that order. Any fields after the
    // fourth, such as "GMT", are ignored.
    const auto fields = text::Split(Trim(date), " ");
    if (fields.size() < 4)
        return std::nullopt;
    constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                          "jul", "aug", "sep", "oct", "nov", "dec"};
    unsigned month = 0;
    // Only the first three letters of the month count, in any case. For example, "November"
    // matches "nov", giving month 10 (zero-based).
    while (month < kMonths.size() && !EqualsNoCase(fields[1].substr(0, 3), kMonths[month]))
        ++month;
    const auto day = Number(fields[0]);
    auto year = Number(fields[2]);
    const auto clock = text::Split(fields[3], ":");
    if (!day || !year || month == kMonths.size() || clock.size() != 3)
        return std::nullopt;
    // Two-digit years pivot at 70: "94" becomes 1994 and "25" becomes 2025.
    if (*year < 100)
        *year += *year < 70 ? 2000 : 1900;
    const auto hours = Number(clock[0]);
    const auto minutes = Number(clock[1]);
    const auto seconds = Number(clock[2]);
    const std::chrono::year_month_day ymd{std::chrono::year(static_cast<int>(*year)),
                                          std::chrono::month(month + 1),
                                          std::chrono::day(static_cast<unsigned>(*day))};
    // ok() rejects impossible dates such as 30 Feb. A seconds value of 60 is let through for a
    // leap second.
    if (!ymd.ok() || !hours || !minutes || !seconds || *hours > 23 || *minutes > 59 ||
        *seconds > 60)
        return std::nullopt;
    return std::chrono::sys_days(ymd) + std::chrono::hours(*hours) +
           std::chrono::minutes(*minutes) + std::chrono::seconds(*seconds);
}

std::optional<SetCookie> ParseSetCookie(std::string_view value, std::string_view url,
                                        std::chrono::system_clock::time_point now) {
    const auto parts = text::Split(value, ";");
    const std::string_view pair = parts.empty() ? std::string_view() : parts.front();
    const auto equals = pair.find('=');
    // The control-byte test covers the attributes too, so a bad byte anywhere drops the whole
    // cookie.
    if (equals == std::string_view::npos || HasControlByte(value))
        return std::nullopt;
    const std::string host = UrlHost(url);
    SetCookie set;
    Cookie& cookie = set.cookie;
    cookie.name = Trim(pair.substr(0, equals));
    cookie.value = Trim(pair.substr(equals + 1));
    cookie.domain = host;
    cookie.port = UrlPort(url);
    cookie.path = DefaultPath(url);
    // The 4096-byte limit counts only the name plus the value, the same sum the jar bounds use.
    if (cookie.name.empty() || host.empty() ||
        cookie.name.size() + cookie.value.size() > kMaxCookieBytes)
        return std::nullopt;
    std::optional<std::string_view> domain;
    std::optional<long long> maxAge;
    std::optional<std::chrono::system_clock::time_point> expires;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string_view attribute = parts[i];
        const auto split = attribute.find('=');
        const std::string_view name = Trim(attribute.substr(0, split));
        const std::string_view argument = split == std::string_view::npos
                                              ? std::string_view()
                                              : Trim(attribute.substr(split + 1));
        if (EqualsNoCase(name, "domain")) {
            domain = argument;
        } else if (EqualsNoCase(name, "path")) {
            // A Path without a leading "/" falls back to the request folder. Later attributes
            // overwrite earlier ones of the same name.
            cookie.path = argument.starts_with('/') ? std::string(argument) : DefaultPath(url);
        } else if (EqualsNoCase(name, "secure")) {
            cookie.secure = true;
        } else if (EqualsNoCase(name, "max-age")) {
            if (const auto seconds = Number(argument))
                maxAge = seconds;
        } else if (EqualsNoCase(name, "expires")) {
            if (const auto when = ParseHttpDate(argument))
                expires = when;
        }
    }
    // A Domain that fails to cover the host discards the cookie rather than keeping it host-only.
    if (domain && !ApplyDomain(cookie, *domain, host))
        return std::nullopt;
    // A Secure cookie set over plain http is discarded.
    if (cookie.secure && !IsSecureUrl(url))
        return std::nullopt;
    // Max-Age comes before Expires.
    set.remove = maxAge ? *maxAge <= 0 : expires && *expires <= now;
    // "Max-Age=0" removes the cookie even with a future Expires, and "Max-Age=60" keeps it even
    // with a past Expires. The value "deleted" always removes it.
    set.remove = set.remove || cookie.value == "deleted";
    return set;
}

}  // namespace jdrank
