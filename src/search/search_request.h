#pragma once

#include <string>

namespace jdrank {

// Where the search pages and the item pages are fetched from: "host" or "host:port".
struct SiteHosts {
    std::string searchHost = "search.jd.com";
    std::string itemHost = "item.jd.com";
};

// One search as the user asked for it, fixed when it starts: the window captures it at the
// click, the command line builds it from its options.
struct SearchRequest {
    std::string keyword{};
    std::string wantedShop{};  // an empty name matches no shop
    int pages = 0;             // result pages 1 to `pages`; 0 or less scans nothing
    bool stopOnHit = false;    // no further page once a hit has been recorded
    SiteHosts hosts{};
};

}  // namespace jdrank
