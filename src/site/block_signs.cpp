#include "site/block_signs.h"

#include "platform/text/ascii_text.h"
#include "regex/regex_object.h"
#include "web/url_helpers.h"

namespace jdrank::site {

namespace {

bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The page's <title> text; empty when it has none.
std::string_view Title(std::string_view body) {
    const auto open = platform::ascii::FindNoCase(body, "<title");
    if (open == std::string_view::npos)
        return {};
    const auto start = body.find('>', open);
    const auto end = platform::ascii::FindNoCase(body, "</title", open);
    if (start == std::string_view::npos || end == std::string_view::npos || end < start)
        return {};
    return body.substr(start + 1, end - start - 1);
}

// Links of a listed product ("//host/123.html") or of a shop's mall page.
constexpr std::string_view kProductLink =
    R"re(//[^\s"'<>/]+/\d+\.html|//mall\.jd\.com/index-\d+\.html)re";
constexpr std::size_t kBlockPageMaxBytes = 32 * 1024;

bool ShowsProducts(std::string_view body) {
    RegexObject regex;
    return regex.Search(kProductLink, body, kFirstMatchOnly) && regex.MatchCount() > 0;
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace

std::optional<std::string> BlockReason(long status, std::string_view location,
                                       std::string_view body) {
    if (IsRedirect(status) && UrlHost(location) == kLoginHost)
        return "login";
    if (status == 429)
        return "rate-limited";
    const std::string_view title = Title(body);
    // A block page is small; a large page's text holds too much else to be read for signs.
    const std::string_view text = body.size() <= kBlockPageMaxBytes ? body : title;
    std::optional<std::string> reason;
    if (Contains(text, "访问频繁")) {
        reason = "rate-limited";
    } else if (Contains(title, "验证") || platform::ascii::ContainsNoCase(text, "captcha")) {
        reason = "verify";
    } else if (Contains(title, "登录") ||
               platform::ascii::ContainsNoCase(text, "type=\"password\"")) {
        // A search page links to the login host too; only a login form makes a login page.
        reason = "login";
    }
    // Words such as "验证码" or "captcha" also appear in product names; a page that lists a
    // product, or names a shop, is never a block page.
    if (reason && ShowsProducts(body))
        return std::nullopt;
    return reason;
}

std::optional<std::string> BlockOfAddress(std::string_view address) {
    const std::string host = UrlHost(address);
    const std::string path = UrlPath(address);
    if (host == kLoginHost || path.starts_with(kLoginPath))
        return "login";
    if (host == kRiskHost || path.starts_with(kRiskPath))
        return "verify";
    return std::nullopt;
}

}  // namespace jdrank::site
