/*
 * Maps each Reason to the short code stored with pages, lookups and reports, maps codes back to
 * reasons, and turns either into the words people read. ReasonCode and ReasonOf undo each other
 * except for two open families whose code is only a prefix: any code starting with "http-" reads
 * back as HttpStatus, and any code starting with "net::" as BrowserNet. A code no reason has reads
 * back as Other. ReasonText adds the status number to HTTP codes, and BlockWords gives short names
 * for four block kinds.
 */
#include "search/reason.h"

#include <utility>

namespace jdrank {

namespace {

// Prefixes of the two code families that carry more text after them, such as an HTTP status number
// or the browser's error name.
constexpr std::string_view kHttpPrefix = "http-";
constexpr std::string_view kBrowserNetPrefix = "net::";

}  // namespace

std::string_view ReasonCode(Reason reason) {
    switch (reason) {
        case Reason::None:
            return "";
        case Reason::Login:
            return "login";
        case Reason::Verify:
            return "verify";
        case Reason::RateLimited:
            return "rate-limited";
        case Reason::MatchLimit:
            return "match-limit";
        case Reason::NeedsBrowser:
            return "needs-browser";
        case Reason::NoProducts:
            return "no-products";
        case Reason::Timeout:
            return "timeout";
        case Reason::Refused:
            return "refused";
        case Reason::Stopped:
            return "stopped";
        case Reason::Reset:
            return "reset";
        case Reason::TooLarge:
            return "too-large";
        case Reason::Tls:
            return "tls";
        case Reason::Resolve:
            return "resolve";
        case Reason::Downgrade:
            return "downgrade";
        case Reason::TooManyRedirects:
            return "too-many-redirects";
        case Reason::Redirect:
            return "redirect";
        case Reason::NoMarker:
            return "no-marker";
        case Reason::NoShop:
            return "no-shop";
        case Reason::HttpStatus:
            return kHttpPrefix;
        case Reason::BrowserStart:
            return "browser-start";
        case Reason::BrowserExited:
            return "browser-exited";
        case Reason::BrowserNet:
            return kBrowserNetPrefix;
        case Reason::BrowserCrashed:
            return "browser-crashed";
        case Reason::WrongPage:
            return "wrong-page";
        case Reason::Implausible:
            return "implausible";
        case Reason::ListRefused:
            return "list-refused";
        case Reason::CoolDown:
            return "cool-down";
        case Reason::Other:
            return "other";
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer; it is
    // worded as Other.
    return "other";
}

Reason ReasonOf(std::string_view code) {
    // The two families match by prefix, so "http-503" gives HttpStatus before the table below is
    // consulted.
    if (code.starts_with(kHttpPrefix))
        return Reason::HttpStatus;
    if (code.starts_with(kBrowserNetPrefix))
        return Reason::BrowserNet;
    // Each remaining reason's code is compared whole; when none matches, the code gives Other.
    for (const Reason reason : kAllReasons) {
        if (reason != Reason::HttpStatus && reason != Reason::BrowserNet &&
            ReasonCode(reason) == code)
            return reason;
    }
    return Reason::Other;
}

ReadVia ReadViaOf(std::string_view sourceName) {
    // Only the exact source name "browser" selects the browser advice; any other name gives Http.
    return sourceName == "browser" ? ReadVia::Browser : ReadVia::Http;
}

std::string ReasonWords(Reason reason, ReadVia via) {
    // No entry contains a code, and Login is the only reason whose words depend on via.
    switch (reason) {
        case Reason::None:
            return "";
        case Reason::Login:
            return via == ReadVia::Browser
                       ? "需要登录，请用「登录京东」(或 jdrank-cli --login) 登录后重试"
                       : "需要登录，请用已登录的 Cookie 文件重试";
        case Reason::Verify:
            return "网站要求验证";
        case Reason::RateLimited:
            return "访问频繁，被网站限制";
        case Reason::MatchLimit:
            return "部分商品超出正则匹配上限，未能读取";
        case Reason::NeedsBrowser:
            return "网站的搜索页由浏览器中的脚本生成，请改用浏览器模式 (--source "
                   "browser，或在设置中选择浏览器)";
        case Reason::NoProducts:
            return "页面中没有读到任何商品";
        case Reason::Timeout:
            return "超时";
        case Reason::Refused:
            return "连接被拒绝";
        case Reason::Stopped:
            return "已停止";
        case Reason::Reset:
            return "连接被重置";
        case Reason::TooLarge:
            return "页面过大";
        case Reason::Tls:
            return "安全连接失败";
        case Reason::Resolve:
            return "找不到服务器";
        case Reason::Downgrade:
            return "拒绝从 https 转到 http";
        case Reason::TooManyRedirects:
            return "重定向次数过多";
        case Reason::Redirect:
            return "被转到了别的网站";
        case Reason::NoMarker:
            return "页面不是京东的页面";
        case Reason::NoShop:
            return "商品页上没有店铺信息";
        case Reason::HttpStatus:
            return "服务器拒绝请求";
        case Reason::BrowserStart:
            return "浏览器无法启动";
        case Reason::BrowserExited:
            return "浏览器已退出";
        case Reason::BrowserNet:
            return "浏览器无法打开页面";
        case Reason::BrowserCrashed:
            return "浏览器的页面崩溃了";
        case Reason::WrongPage:
            return "网站显示的不是要读的那一页";
        case Reason::Implausible:
            return "页面上的商品多于一页能有的 60 个，不可信";
        case Reason::ListRefused:
            return "网站拒绝了商品列表请求 (浏览器特征不符)";
        case Reason::CoolDown:
            return "浏览器配置冷却中，未发送请求";
        case Reason::Other:
            return "网络错误";
    }
    // Fallback for a value outside the enumerators, worded the same as Other.
    return "网络错误";
}

std::string ReasonText(std::string_view code, ReadVia via) {
    const Reason reason = ReasonOf(code);
    // Every code that is not an HTTP status goes straight to ReasonWords.
    if (reason != Reason::HttpStatus)
        return ReasonWords(reason, via);
    // The part after "http-": for "http-503" it is "503".
    const std::string_view status = code.substr(kHttpPrefix.size());
    // Only a non-empty, all-digit rest gets its number shown; "http-" alone or "http-abc" falls
    // back to the generic HTTP words.
    const bool digits = !status.empty() && status.find_first_not_of("0123456789") == status.npos;
    if (!digits)
        return ReasonWords(reason, via);
    // A status starting with 5 is worded as a server error, and any other as a refusal. So
    // "http-503" gives the server-error words followed by 503, and "http-403" gives the refusal
    // words followed by 403.
    return (status.starts_with('5') ? "服务器错误 " : "服务器拒绝请求 ") + std::string(status);
}

std::string BlockWords(std::string_view code) {
    // The code is parsed first, so an unknown code, like every reason other than the four named,
    // falls to the generic blocked words.
    switch (ReasonOf(code)) {
        case Reason::Login:
            return "需要登录";
        case Reason::Verify:
            return "需要验证";
        case Reason::RateLimited:
            return "访问频繁";
        case Reason::ListRefused:
            return "列表请求被拒";
        default:
            return "被拦截";
    }
}

}  // namespace jdrank
