/*
 * Reads the scheme and host of an absolute address with WinHTTP's URL cracker, both lower-cased,
 * for the redirect rules.
 */
#include <windows.h>

#include <winhttp.h>

#include "platform/http/redirect_policy.h"
#include "platform/text/ascii_text.h"
#include "platform/text/wide_text.h"

namespace jdrank::platform {

std::pair<std::string, std::string> SchemeAndHost(const std::string& url) {
    const auto wide = WideFromUtf8(url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwSchemeLength = parts.dwHostNameLength = static_cast<DWORD>(-1);
    // When cracking fails the scheme is the text before "://" and the host is empty, so https to
    // ftp still reads as leaving https.
    if (!WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts)) {
        // WinHTTP knows only http and https; any other scheme still counts.
        const auto colon = url.find("://");
        return {colon == std::string::npos ? std::string() : ascii::ToLower(url.substr(0, colon)),
                {}};
    }
    auto host = ascii::ToLower(Utf8FromWide({parts.lpszHostName, parts.dwHostNameLength}));
    // An IPv6 host gains brackets unless it already has them, giving the bracketed form the
    // declaration promises.
    if (host.find(':') != std::string::npos && !host.starts_with('['))
        host = "[" + host + "]";
    return {ascii::ToLower(Utf8FromWide({parts.lpszScheme, parts.dwSchemeLength})), host};
}

}  // namespace jdrank::platform
