#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "search/pair_text.h"
#include "search/search_request.h"
#include "web/cookie.h"

namespace jdrank::workflow {

// The fields a user fills in for a search, in the order they are checked.
enum class InputField {
    Keyword,
    WantedShop,
    ShopId,
    Sku,
    Pages,
    Prices,
    Timeout,
    Region,
    Pace,
    CookieFile
};

// One message per rule: the window shows it in a box, the command line prints it. None shows a
// cookie value.
inline constexpr std::string_view kEmptyKeyword = kBlankKeyword;
inline constexpr std::string_view kEmptyShop = kBlankShop;
inline constexpr std::string_view kBadShopId = jdrank::kBadShopId;
inline constexpr std::string_view kBadSku = jdrank::kBadSku;
inline constexpr std::string_view kBadPages = "页数必须是 1 到 100 之间的整数";
inline constexpr std::string_view kBadPrices = "价格范围必须是数字，且最低价不能高于最高价";
inline constexpr std::string_view kBadTimeout = "超时必须是 1 到 600 之间的整数(秒)";
inline constexpr std::string_view kBadRegion = jdrank::kBadRegion;
inline constexpr std::string_view kBadPace = "翻页间隔必须是 0 到 600 之间的秒数";
inline constexpr std::string_view kBadCookieFile =
    "无法读取 Cookie 文件，或文件中没有本网站的 Cookie";
inline constexpr std::string_view kCookieFileTooLarge = "Cookie 文件大于 1 MB，未读取";

inline constexpr int kMinTimeoutSeconds = 1;
inline constexpr int kMaxTimeoutSeconds = 600;
inline constexpr double kMaxPaceSeconds = 600;
// The pause between result pages when none is given: a reader's on the site's own hosts, none
// on loopback (the demo) and on other hosts (mirrors and stand-ins).
inline constexpr std::chrono::milliseconds kSitePace{4000};

// Which field broke which rule.
struct InputProblem {
    InputField field;
    std::string_view message;
};

// A checked value, or the rule it broke.
template <typename T>
using Checked = std::variant<T, InputProblem>;

// A search's inputs as the user typed them. Blanks around a number are allowed.
struct SearchInputs {
    std::string keyword{};
    std::string wantedShop{};
    std::string shopId{};  // blank: the shop is matched by its name
    std::string sku{};     // blank: every product of the shop is a hit
    std::string pages{};
    bool stopOnHit = true;
    std::string priceLow{};        // blank: no lower bound
    std::string priceHigh{};       // blank: no upper bound
    std::string timeoutSeconds{};  // a whole number of seconds
    std::string cookieFile{};      // blank: no cookies
    SiteHosts hosts{};
    std::string region{};  // blank: the one the site chooses
    std::string pace{};    // seconds between result pages; blank: the hosts' default
};

// The rules, one per field: keyword and shop hold more than blanks (kept without the blanks at
// their ends);
// pages is a whole number from 1 to 100; prices are plain finite numbers, a blank side open, the
// low one not above the high one; the time-out is a whole number of seconds from 1 to 600; a
// named cookie file can be read and holds a cookie for the hosts.
Checked<std::string> CheckKeyword(std::string_view text);
Checked<std::string> CheckWantedShop(std::string_view text);
// A shop id or a product number: blank (not used) or digits, blanks around them dropped.
Checked<std::string> CheckShopId(std::string_view text);
Checked<std::string> CheckSku(std::string_view text);
Checked<int> CheckPages(std::string_view text);
Checked<PriceRange> CheckPrices(std::string_view low, std::string_view high);
Checked<std::chrono::milliseconds> CheckTimeout(std::string_view seconds);
// The region is blank or "P-C-D-T" as the site writes it; the pace is blank (the default for the
// hosts) or a plain number of seconds from 0 to 600.
Checked<std::string> CheckRegion(std::string_view text);
Checked<std::chrono::milliseconds> CheckPace(std::string_view seconds, const SiteHosts& hosts);
Checked<std::optional<std::vector<Cookie>>> CheckCookieFile(std::string_view path,
                                                            const SiteHosts& hosts);

// The search the inputs describe, or the first rule they break in field order.
Checked<SearchRequest> BuildSearchRequest(const SearchInputs& inputs);

}  // namespace jdrank::workflow
