#include <windows.h>

#include <winhttp.h>

#include <algorithm>
#include <utility>

#include "platform/http/redirect_policy.h"
#include "platform/text/ascii_text.h"
#include "platform/text/wide_text.h"

namespace jdrank::platform {

namespace {

// The scheme and host of an absolute URL, lower-case (an IPv6 host in brackets); empty parts
// when it does not parse.
std::pair<std::string, std::string> SchemeAndHost(const std::string& url) {
    const auto wide = WideFromUtf8(url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwSchemeLength = parts.dwHostNameLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts)) {
        // WinHTTP knows only http and https; any other scheme still counts.
        const auto colon = url.find("://");
        return {colon == std::string::npos ? std::string() : ascii::ToLower(url.substr(0, colon)),
                {}};
    }
    auto host = ascii::ToLower(Utf8FromWide({parts.lpszHostName, parts.dwHostNameLength}));
    if (host.find(':') != std::string::npos && !host.starts_with('['))
        host = "[" + host + "]";
    return {ascii::ToLower(Utf8FromWide({parts.lpszScheme, parts.dwSchemeLength})), host};
}

}  // namespace

RedirectStep DecideRedirect(const std::string& from, const std::string& to,
                            const std::vector<std::string>& stopHosts) {
    const auto target = SchemeAndHost(to);
    const auto& toHost = target.second;
    if (SchemeAndHost(from).first == "https" && target.first != "https")
        return RedirectStep::Downgrade;
    const bool stop = std::any_of(stopHosts.begin(), stopHosts.end(), [&](const std::string& host) {
        return ascii::EqualsNoCase(toHost, host);
    });
    return stop ? RedirectStep::Stop : RedirectStep::Follow;
}

}  // namespace jdrank::platform
