/*
 * Maps each DemoFault to how the demo site answers under it: the fault names, the canned pages
 * (login, rate limit, captcha, error, soft block) and the choice of answer per request.
 * AnswerUnderFault covers search half pages and item pages, ListAnswerUnderFault the JSON list
 * request of the script-built search. A nullopt from either means the request is served normally
 * or the fault is dealt with outside these functions.
 */
#include "demosite/demo_faults.h"

#include <array>
#include <utility>

#include "web/text_encodings.h"

namespace jdrank::demo {

namespace {

// One entry per enumerator, None included; both lookups scan it, so a name is found only when
// spelled exactly as here.
constexpr std::array<std::pair<DemoFault, std::string_view>, 15> kNames = {{
    {DemoFault::None, "none"},
    {DemoFault::Login, "login"},
    {DemoFault::LoginPage, "login-page"},
    {DemoFault::RateLimit, "rate-limit"},
    {DemoFault::Verify, "verify"},
    {DemoFault::ServerError, "server-error"},
    {DemoFault::Stall, "stall"},
    {DemoFault::HalfPage, "half-page"},
    {DemoFault::ItemError, "item-error"},
    {DemoFault::SoftBlock, "soft-block"},
    {DemoFault::List403, "list-403"},
    {DemoFault::List605, "list-605"},
    {DemoFault::VisiblePages, "visible-pages"},
    {DemoFault::AutomationCheck, "automation-check"},
    {DemoFault::TooFast, "too-fast"},
}};

// The order of kNames, without None.
constexpr std::array<DemoFault, 14> kFaults = {
    DemoFault::Login,           DemoFault::LoginPage, DemoFault::RateLimit, DemoFault::Verify,
    DemoFault::ServerError,     DemoFault::Stall,     DemoFault::HalfPage,  DemoFault::ItemError,
    DemoFault::SoftBlock,       DemoFault::List403,   DemoFault::List605,   DemoFault::VisiblePages,
    DemoFault::AutomationCheck, DemoFault::TooFast,
};

// The body of a refused list request: code 605, which the browser side reads as a login block.
constexpr std::string_view kRefusedListAnswer =
    R"({"code":"605","echo":"the request needs to authenticate"})";

constexpr std::string_view kLoginPage =
    "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>京东-欢迎登录</title>\n"
    "</head>\n<body>\n<div class=\"login-form\">\n<div class=\"login-tab\">请登录</div>\n"
    "<form id=\"formlogin\" method=\"post\" action=\"https://passport.jd.com/uc/loginService\">\n"
    "<input id=\"loginname\" type=\"text\" name=\"loginname\" "
    "placeholder=\"邮箱/用户名/登录手机\">\n"
    "<input id=\"nloginpwd\" type=\"password\" name=\"nloginpwd\">\n"
    "<a id=\"loginsubmit\" href=\"javascript:;\">登&nbsp;&nbsp;&nbsp;&nbsp;录</a>\n</form>\n"
    "</div>\n</body>\n</html>\n";

constexpr std::string_view kRateLimitPage =
    "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>京东</title>\n</head>\n"
    "<body>\n<p class=\"tip\">您的访问频繁，请稍后再试</p>\n</body>\n</html>\n";

constexpr std::string_view kVerifyPage =
    "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>京东验证</title>\n</head>\n"
    "<body>\n<div id=\"JDJRV-wrap\">\n<p>请完成安全验证</p>\n"
    "<div class=\"JDJRV-slide-bg\"><img class=\"captcha\" src=\"//iv.demo.invalid/captcha.png\">"
    "</div>\n<p>向右拖动滑块填充拼图</p>\n</div>\n</body>\n</html>\n";

constexpr std::string_view kErrorPage =
    "<!DOCTYPE html>\n<html>\n<head>\n<meta "
    "charset=\"utf-8\">\n<title>京东(JD.COM)-出错了</title>\n"
    "</head>\n<body>\n<div class=\"error\">抱歉，服务器繁忙，请稍后再试</div>\n"
    "<a href=\"//www.jd.com/\">返回京东首页</a>\n</body>\n</html>\n";

constexpr std::string_view kSoftBlockPage =
    "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>京东</title>\n</head>\n"
    "<body>\n<div class=\"_noDataCen_5kd0a\"><p>抱歉由于访问频繁导致无法搜索，请稍后再试！</p>"
    "</div>\n</body>\n</html>\n";

// A page answer: no Location header and no stall.
FaultAnswer Page(int status, std::string_view body) {
    return {.status = status, .body = std::string(body)};
}

}  // namespace

// Empty for a value missing from kNames.
std::string_view FaultName(DemoFault fault) {
    for (const auto& [value, name] : kNames) {
        if (value == fault)
            return name;
    }
    return {};
}

std::optional<DemoFault> FaultNamed(std::string_view name) {
    for (const auto& [value, known] : kNames) {
        if (known == name)
            return value;
    }
    return std::nullopt;
}

std::span<const DemoFault> AllFaults() {
    return kFaults;
}

std::optional<FaultAnswer> AnswerUnderFault(DemoFault fault, std::optional<long long> halfPage,
                                            std::string_view url) {
    // A half page marks a search request; nullopt marks an item page.
    const bool search = halfPage.has_value();
    switch (fault) {
        case DemoFault::Login:
            // The Location is kLoginAddress followed by the full request address, percent-encoded,
            // as its ReturnUrl.
            if (search)
                return FaultAnswer{.status = 302,
                                   .location = std::string(kLoginAddress) + PercentEncode(url)};
            break;
        case DemoFault::LoginPage:
            if (search)
                return Page(200, kLoginPage);
            break;
        case DemoFault::RateLimit:
            if (search)
                return Page(429, kRateLimitPage);
            break;
        case DemoFault::Verify:
            if (search)
                return Page(403, kVerifyPage);
            break;
        case DemoFault::ServerError:
            // Server errors and stalls hit search and item pages alike.
            return Page(500, kErrorPage);
        case DemoFault::Stall:
            // No status or body is sent; the request is held open.
            return FaultAnswer{.stall = true};
        case DemoFault::HalfPage:
            // Only even halves fail: visible page 2 asks halves 3 and 4, and 4 gets the error
            // page.
            if (search && *halfPage % 2 == 0)
                return Page(500, kErrorPage);
            break;
        case DemoFault::ItemError:
            if (!search)
                return Page(500, kErrorPage);
            break;
        case DemoFault::SoftBlock:
            if (search)
                return Page(200, kSoftBlockPage);
            break;
        // These faults act on list requests, page addresses or request timing rather than here;
        // like search-only faults met on an item page, they fall through to nullopt.
        case DemoFault::None:
        case DemoFault::List403:
        case DemoFault::List605:
        case DemoFault::VisiblePages:
        case DemoFault::AutomationCheck:  // answered by the site, which sees the request
        case DemoFault::TooFast:
            break;
    }
    return std::nullopt;
}

FaultAnswer SoftBlockAnswer() {
    return Page(200, kSoftBlockPage);
}

// Only the two list faults and the two site-wide ones touch list requests; a 403 carries an empty
// body, while a 605 comes with status 200 and the refused JSON.
std::optional<FaultAnswer> ListAnswerUnderFault(DemoFault fault) {
    switch (fault) {
        case DemoFault::List403:
            return FaultAnswer{.status = 403};
        case DemoFault::List605:
            return Page(200, kRefusedListAnswer);
        case DemoFault::ServerError:
            return Page(500, kErrorPage);
        case DemoFault::Stall:
            return FaultAnswer{.stall = true};
        default:
            return std::nullopt;
    }
}

}  // namespace jdrank::demo
