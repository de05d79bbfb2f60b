#include "web/cookie_file.h"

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

// A host setting ("host:port", maybe with a scheme) as a host name without the port, lower
// case.
std::string HostName(std::string_view setting) {
    const std::string withPort = SiteHostName(setting);
    std::string_view host = withPort;
    const auto colon = host.rfind(':');
    if (colon != std::string_view::npos && host.find(']') == std::string_view::npos)
        host = host.substr(0, colon);
    return platform::ascii::ToLower(host);
}

// True when a cookie of `domain` goes to `host`: the same name, or a sub-domain of it.
bool DomainCovers(std::string domain, const std::string& host) {
    domain = platform::ascii::ToLower(domain);
    if (domain.starts_with('.'))
        domain.erase(0, 1);
    return !domain.empty() && (host == domain || (host.ends_with(domain) &&
                                                  host[host.size() - domain.size() - 1] == '.'));
}

// A Cookie header carries no control byte: a CR or NUL inside an entry would break the request.
bool HasControlByte(std::string_view entry) {
    for (const char c : entry) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return true;
    }
    return false;
}

// A cookie of a cookies.txt line as a Cookie header entry; nullopt when its name or value
// holds a ";" (it would add other cookies to the list) or a control byte.
std::optional<std::string> NetscapeCookie(std::string_view name, std::string_view value) {
    std::string cookie = std::string(name) + "=" + std::string(value);
    if (cookie.find(';') != std::string::npos || HasControlByte(cookie))
        return std::nullopt;
    return cookie;
}

bool IsNetscapeLine(std::string_view line) {
    return text::Split(line, "\t").size() == 7;
}

}  // namespace

std::optional<std::string> ParseCookieFile(std::string_view fileText,
                                           const std::vector<std::string>& hosts) {
    std::vector<std::string> hostNames;
    for (const std::string& host : hosts)
        hostNames.push_back(HostName(host));
    std::vector<std::string> cookies;
    bool netscape = false;
    for (std::string_view line : text::Split(fileText, "\n")) {
        line = platform::ascii::Trim(line.ends_with('\r') ? line.substr(0, line.size() - 1) : line);
        if (line.starts_with(kHttpOnlyPrefix))
            line.remove_prefix(kHttpOnlyPrefix.size());
        else if (line.empty() || line.starts_with('#'))
            continue;
        if (IsNetscapeLine(line)) {
            netscape = true;
            const auto fields = text::Split(line, "\t");
            const auto cookie = NetscapeCookie(fields[5], fields[6]);
            for (const std::string& host : hostNames) {
                if (cookie && DomainCovers(std::string(fields[0]), host)) {
                    cookies.push_back(*cookie);
                    break;
                }
            }
        } else if (!netscape && line.find('=') != std::string_view::npos) {
            for (std::string_view entry : text::Split(line, ";")) {
                entry = platform::ascii::Trim(entry);
                if (entry.find('=') != std::string_view::npos && !HasControlByte(entry))
                    cookies.emplace_back(entry);
            }
        }
    }
    if (cookies.empty())
        return std::nullopt;
    std::string joined;
    for (const std::string& cookie : cookies)
        joined += (joined.empty() ? "" : "; ") + cookie;
    return joined;
}

std::optional<std::string> ReadCookieFileBytes(const std::filesystem::path& path) {
    std::error_code error;
    // Reading a folder would fail inside the stream; only a regular file is read.
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    std::string bytes;
    if (!file)
        return std::nullopt;
    bytes.assign(std::istreambuf_iterator<char>(file), {});
    return bytes;
}

}  // namespace jdrank
