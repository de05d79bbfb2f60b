#pragma once

#include <string>

namespace jdrank {

// Where the search pages and the item pages are fetched from: "host" or "host:port", maybe
// after "http://" or "https://" (without one: https, or http for a loopback host).
struct SiteHosts {
    std::string searchHost = "search.jd.com";
    std::string itemHost = "item.jd.com";
};

}  // namespace jdrank
