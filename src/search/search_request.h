#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "web/cookie.h"

#include "search/price_range.h"
#include "site/site_hosts.h"

namespace jdrank {

// One search as the user asked for it, fixed when it starts: the window captures it at the
// click, the command line builds it from its options.
struct SearchRequest {
    std::string keyword{};
    std::string wantedShop{};  // an empty name matches no shop
    // Instead of the name: the shop's id as the result page gives it, or one product's number
    // (SKU), whose row alone is the hit. Empty: not used.
    std::string wantedShopId{};
    std::string wantedSku{};
    int pages = 0;           // result pages 1 to `pages`; 0 or less scans nothing
    bool stopOnHit = false;  // no further page once a hit in the price range has been recorded
    // The hits the user asked to see: only these stop the search and count in its summary; the
    // result keeps every hit.
    PriceRange priceRange{};
    SiteHosts hosts{};
    // A logged-in session's cookies, each sent where its own rules allow. Never shown, logged
    // or stored.
    std::optional<std::vector<Cookie>> cookies{};
    // Bounds each request as a whole and the time without a byte arriving.
    std::chrono::milliseconds timeout{std::chrono::seconds(30)};
    // The first pause after a rate limit or verification page; each further one doubles, with
    // ±50 % jitter, for about a minute in all.
    std::chrono::milliseconds rateLimitPause{std::chrono::seconds(5)};
    // The delivery region asked for ("P-C-D-T"); empty: the one the site chooses.
    std::string region{};
    // The pause between result pages, jittered by ±50 %; zero: none.
    std::chrono::milliseconds pace{0};
};

// The page counts a search accepts.
inline constexpr int kMinPages = 1;
inline constexpr int kMaxPages = 100;

}  // namespace jdrank
