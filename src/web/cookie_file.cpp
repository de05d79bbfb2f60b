#include "web/cookie_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/text/ascii_text.h"
#include "web/site_address.h"
#include "web/text_util.h"
#include "web/url_helpers.h"

namespace jdrank {

namespace {

constexpr std::string_view kHttpOnlyPrefix = "#HttpOnly_";

// A Cookie header carries no control byte: a CR or NUL inside an entry would break the request.
bool HasControlByte(std::string_view entry) {
    for (const char c : entry) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return true;
    }
    return false;
}

bool IsNetscapeLine(std::string_view line) {
    return text::Split(line, "\t").size() == 7;
}

// The cookie of a cookies.txt line; nullopt when its name or value holds a ";" (it would add
// other cookies to the header) or a control byte, or it has no name or no domain.
std::optional<Cookie> NetscapeCookie(const std::vector<std::string_view>& fields, bool httpOnly) {
    Cookie cookie{.name = std::string(fields[5]), .value = std::string(fields[6])};
    const std::string entry = cookie.name + "=" + cookie.value;
    if (entry.find(';') != std::string::npos || HasControlByte(entry))
        return std::nullopt;
    std::string_view domain = fields[0];
    const bool subDomains = domain.starts_with('.') || fields[1] == "TRUE";
    while (domain.starts_with('.'))
        domain.remove_prefix(1);
    cookie.domain = platform::ascii::ToLower(domain);
    cookie.hostOnly = !subDomains;
    cookie.path = fields[2].starts_with('/') ? std::string(fields[2]) : "/";
    cookie.secure = fields[3] == "TRUE";
    cookie.httpOnly = httpOnly;
    if (cookie.name.empty() || cookie.domain.empty())
        return std::nullopt;
    return cookie;
}

// One cookie of a "name=value; name2=value2" line for a host setting: that host only (that
// port when the setting names one), over https unless the host is loopback.
Cookie LineCookie(std::string_view entry, std::string_view hostSetting) {
    const std::string address = SiteAddress(hostSetting, "/");
    const std::string host = UrlHost(address);
    const auto equals = entry.find('=');
    return {.name = CookieName(entry),
            .value = std::string(platform::ascii::Trim(entry.substr(equals + 1))),
            .domain = host,
            .hostOnly = true,
            .port = UrlHost(address, true) == host ? 0 : UrlPort(address),
            .path = "/",
            .secure = !IsLoopbackHost(host)};
}

}  // namespace

std::optional<std::vector<Cookie>> ParseCookieFile(std::string_view fileText,
                                                   const std::vector<std::string>& hosts) {
    std::vector<std::string> hostNames;
    for (const std::string& host : hosts)
        hostNames.push_back(UrlHost(SiteAddress(host, "/")));
    std::vector<Cookie> cookies;
    bool netscape = false;
    for (std::string_view line : text::Split(fileText, "\n")) {
        line = platform::ascii::Trim(line.ends_with('\r') ? line.substr(0, line.size() - 1) : line);
        const bool httpOnly = line.starts_with(kHttpOnlyPrefix);
        if (httpOnly)
            line.remove_prefix(kHttpOnlyPrefix.size());
        else if (line.empty() || line.starts_with('#'))
            continue;
        if (IsNetscapeLine(line)) {
            netscape = true;
            const auto cookie = NetscapeCookie(text::Split(line, "\t"), httpOnly);
            const bool forTheSite =
                cookie && std::any_of(hostNames.begin(), hostNames.end(), [&](const auto& host) {
                    return CookieDomainCovers(*cookie, host);
                });
            if (forTheSite)
                cookies.push_back(*cookie);
        } else if (!netscape && line.find('=') != std::string_view::npos) {
            for (std::string_view entry : text::Split(line, ";")) {
                entry = platform::ascii::Trim(entry);
                if (entry.find('=') == std::string_view::npos || CookieName(entry).empty() ||
                    HasControlByte(entry))
                    continue;
                std::vector<Cookie> perHost;
                for (const std::string& host : hosts) {
                    Cookie cookie = LineCookie(entry, host);
                    if (cookie.domain.empty())
                        continue;  // a host setting that names no host takes no cookie
                    if (std::find(perHost.begin(), perHost.end(), cookie) == perHost.end())
                        perHost.push_back(std::move(cookie));
                }
                cookies.insert(cookies.end(), perHost.begin(), perHost.end());
            }
        }
    }
    if (cookies.empty())
        return std::nullopt;
    return cookies;
}

platform::FileBytes ReadCookieFileBytes(const std::filesystem::path& path) {
    return platform::ReadBoundedFile(path, kMaxCookieFileBytes);
}

}  // namespace jdrank
