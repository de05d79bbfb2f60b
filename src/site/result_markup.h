#pragma once

#include <string_view>

// The markup of the site's classic (server-built) result pages, as the HTTP source reads them.
namespace jdrank::site {

// Where product blocks begin: a price, or a result tile (ad tiles share the tile class).
inline constexpr std::string_view kBlockStart = R"(<em>[¥￥]</em>|<li\b[^>]*\bgl-item\b)";

// One product inside its block. Where the promo line ends in "</i>" and a line feed the link is
// the first one after it, as the site's classic markup reads; otherwise the first after the name.
// Groups: 1 price, 3 name, 6 item path.
inline constexpr std::string_view kProductHead =
    R"(<em>[¥￥]</em><i>([\s\S]*?)</i></strong>([\s\S]*?)<em>([\s\S]*?)</em>)"
    R"((?:([\s\S]*?)</i>\n)?([\s\S]*?)//)";
inline constexpr std::string_view kProductTail = R"(/([\s\S]*?)#)";

inline constexpr std::string_view kTag = "<(.*?)>";

// What a tile shows besides its product (2019-2024 markups): the ad flag, the p-shop block with
// the shop id of raw server pages, and the shop link of pages a browser has filled in.
inline constexpr std::string_view kAdFlag =
    R"re(<span\b[^>]*\sclass="(?:[^"]*\s)?p-promo-flag(?:\s[^"]*)?"[^>]*>\s*广告\s*</span>)re";
inline constexpr std::string_view kShopBlock =
    R"re(<div\b[^>]*\sclass="(?:[^"]*\s)?p-shop(?:\s[^"]*)?"[^>]*>)re";
inline constexpr std::string_view kShopIdAttribute = R"re(\sdata-shopid="(\d+)")re";
// Groups: 1 the link's attributes, 2 its content.
inline constexpr std::string_view kShopLink =
    R"re(<a\b([^>]*\sclass="(?:[^"]*\s)?curr-shop(?:\s[^"]*)?"[^>]*)>([\s\S]*?)</a>)re";
inline constexpr std::string_view kTitleAttribute = R"re(\stitle="([^"]*)")re";
inline constexpr std::string_view kMallLink =
    R"re(\shref="(?:https?:)?//mall\.jd\.com/index-(\d+)\.html)re";

}  // namespace jdrank::site
