#pragma once

#include <string>
#include <string_view>

namespace jdrank {

// Why a page or a lookup was not ok. Pages, lookups, reports and the history file carry the code
// (`ReasonCode`); people read the words (`ReasonWords`), which never show a code.
enum class Reason {
    None,              // ""
    Login,             // "login": the site asks for a login
    Verify,            // "verify": the site asks for a verification (slider, captcha)
    RateLimited,       // "rate-limited": too many requests
    MatchLimit,        // "match-limit": product blocks the regex engine gave up on
    NeedsBrowser,      // "needs-browser": the page is built by a script in the browser
    NoProducts,        // "no-products"
    Timeout,           // "timeout"
    Refused,           // "refused"
    Stopped,           // "stopped"
    Reset,             // "reset"
    TooLarge,          // "too-large"
    Tls,               // "tls"
    Resolve,           // "resolve"
    Downgrade,         // "downgrade"
    TooManyRedirects,  // "too-many-redirects"
    Redirect,          // "redirect"
    NoMarker,          // "no-marker"
    NoShop,            // "no-shop"
    HttpStatus,        // "http-NNN"
    BrowserStart,      // "browser-start": the browser would not start
    BrowserExited,     // "browser-exited": the browser went away during the search
    BrowserNet,        // "net::ERR_…": the browser could not open the page
    BrowserCrashed,    // "browser-crashed": the page's renderer crashed
    WrongPage,         // "wrong-page": the site showed another page than the one asked for
    Implausible,       // "implausible": more cards than a page can hold
    ListRefused,       // "list-refused": the site refused the list request (605)
    CoolDown,          // "cool-down": nothing sent, the browser profile rests after a block
    Other,             // "other" and any code this build does not know
};

// Every reason, for tables and tests.
inline constexpr Reason kAllReasons[] = {
    Reason::None,         Reason::Login,         Reason::Verify,      Reason::RateLimited,
    Reason::MatchLimit,   Reason::NeedsBrowser,  Reason::NoProducts,  Reason::Timeout,
    Reason::Refused,      Reason::Stopped,       Reason::Reset,       Reason::TooLarge,
    Reason::Tls,          Reason::Resolve,       Reason::Downgrade,   Reason::TooManyRedirects,
    Reason::Redirect,     Reason::NoMarker,      Reason::NoShop,      Reason::HttpStatus,
    Reason::BrowserStart, Reason::BrowserExited, Reason::BrowserNet,  Reason::BrowserCrashed,
    Reason::WrongPage,    Reason::Implausible,   Reason::ListRefused, Reason::CoolDown,
    Reason::Other,
};

// The reason a code names; codes this build does not know are Other.
Reason ReasonOf(std::string_view code);

// The code of a reason ("http-" and "net::" codes carry more: this is their prefix).
std::string_view ReasonCode(Reason reason);

// Where the pages were read: the advice for a login differs.
enum class ReadVia { Http, Browser };
ReadVia ReadViaOf(std::string_view sourceName);

// The reason in words. A login names the way to log in that fits the source.
std::string ReasonWords(Reason reason, ReadVia via = ReadVia::Http);

// A code in words, an HTTP status with its number; never the code itself.
std::string ReasonText(std::string_view code, ReadVia via = ReadVia::Http);

// The short name of a block for alerts and back-off lines: 需要登录, 需要验证, 访问频繁.
std::string BlockWords(std::string_view code);

}  // namespace jdrank
