#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace jdrank::demo {

// Site-wide faults the demo site can show, as the shop site shows them.
enum class DemoFault {
    None,
    Login,        // search pages: 302 to the login host (passport.jd.com) with a ReturnUrl
    LoginPage,    // search pages: 200 with the login page (京东, a password form, 请登录)
    RateLimit,    // search pages: 429 with "访问频繁，请稍后再试"
    Verify,       // search pages: 403 with a captcha page (京东验证, 安全验证)
    ServerError,  // every page: 500 with an error page that still says 京东
    Stall,      // every request: accepted, never answered (until the site stops or the fault ends)
    HalfPage,   // the second half of every search page (even half pages): 500
    ItemError,  // item pages: 500 with an error page that says 京东 and names no shop
    SoftBlock,  // search pages: 200 with the soft-block notice inside the page (访问频繁)
    List403,    // script-built search: the list request answers 403 with an empty body
    List605,    // script-built search: the list request "needs to authenticate" (code 605)
    // script-built search: the address's `page` counts visible pages (page=N shows halves 2N-1
    // and 2N), as its pager's addresses do
    VisiblePages,
    // Script-built search: the list request answers 605 to a browser that shows automation
    // signs (navigator.webdriver set, or "Headless" in its agent), as the site does.
    AutomationCheck,
    // Search pages: a result page asked less than kTooFastInterval after the previous one gets
    // the soft-block notice, as the site answers a burst.
    TooFast,
};

inline constexpr std::chrono::milliseconds kTooFastInterval{1000};

std::string_view FaultName(DemoFault fault);  // "none", "login", "login-page", …
std::optional<DemoFault> FaultNamed(std::string_view name);
// Every fault but None, in declaration order (for a usage text).
std::span<const DemoFault> AllFaults();

// How the site answers a request under a fault, unless it answers normally.
struct FaultAnswer {
    int status = 200;
    std::string body{};      // UTF-8
    std::string location{};  // a Location header, when not empty
    bool stall = false;      // no answer at all
};

// The answer to a request under `fault`: for a search half page (`halfPage`) or an item page
// (nullopt), whose full address is `url`. Nullopt when the page is served normally.
std::optional<FaultAnswer> AnswerUnderFault(DemoFault fault, std::optional<long long> halfPage,
                                            std::string_view url);

// The answer to a list request of the script-built search under `fault`; nullopt when it is
// served normally.
std::optional<FaultAnswer> ListAnswerUnderFault(DemoFault fault);

// The soft-block page (200 with the notice inside the page).
FaultAnswer SoftBlockAnswer();

inline constexpr std::string_view kLoginAddress =
    "https://passport.jd.com/new/login.aspx?ReturnUrl=";

}  // namespace jdrank::demo
