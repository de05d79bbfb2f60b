#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "site/site_hosts.h"
#include "web/cookie.h"

// The delivery region: the site orders and stocks its results by it. A region is written
// "P-C-D-T" (province, city, district, town numbers, e.g. "1-72-2799-0" for Beijing); the site
// keeps it in a cookie with hyphens and sends it with its list request as "area", with
// underscores.
namespace jdrank::site {

inline constexpr std::string_view kRegionCookie = "ipLoc-djd";

// Large cities offered as a choice; any other region may be typed.
struct RegionChoice {
    std::string_view city;
    std::string_view region;
};
inline constexpr RegionChoice kRegionChoices[] = {
    {"北京", "1-72-2799-0"},
    {"上海", "2-2830-51800-0"},
    {"广州", "19-1601-3633-0"},
    {"深圳", "19-1607-3155-0"},
};

// Whether `text` is a region as the site writes it: four numbers joined by "-", each of one to
// six digits, the first not 0 and none with a leading 0 but a lone 0.
bool IsRegion(std::string_view text);

// The region an "area" value names ("19_1601_3633_0" gives "19-1601-3633-0"); nullopt when it
// names none.
std::optional<std::string> RegionOfArea(std::string_view area);

// The area a list request names: its "area" parameter, or the "area" field of the JSON in its
// "body" parameter (in the address, or in a form-encoded request body); nullopt when none.
std::optional<std::string> AreaOfListRequest(std::string_view url, std::string_view postData);

// The region cookie for the site's hosts: on the site's domain (and its sub-domains), or on a
// loopback stand-in's search host.
Cookie RegionCookie(const SiteHosts& hosts, const std::string& region);

}  // namespace jdrank::site
