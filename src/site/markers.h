#pragma once

#include <string_view>

// Texts by which jdrank knows the site's pages.
namespace jdrank::site {

// Marker of a page that came through: a text without it counts as not received.
inline constexpr std::string_view kSiteMarker = "京东";
// What an item page or a shop cell says of a product the site sells itself.
inline constexpr std::string_view kSelfOperated = "京东自营";

// What today's script-built search page carries in place of product tiles: the name of the
// page script's application. The list itself comes from a signed request that only a browser
// running that script can make.
inline constexpr std::string_view kScriptSearchApp = "search-pc-java";
// The site's own notice on a search with no results at all.
inline constexpr std::string_view kNoResultsNotice = "没有找到与";

}  // namespace jdrank::site
