#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace jdrank {

// What today's script-built search page carries in place of product tiles: the name of the
// page script's application. The list itself comes from a signed request that only a browser
// running that script can make.
inline constexpr std::string_view kScriptSearchApp = "search-pc-java";
// The site's own notice on a search with no results at all.
inline constexpr std::string_view kNoResultsNotice = "没有找到与";

// Why a result page that came with the site's marker yielded no product: "needs-browser" for the
// script-built shell, "no-products" for anything else that is not the site's "no results" page;
// nullopt for that page, which is a true "not found".
std::optional<std::string> EmptyPageReason(std::string_view pageText);

}  // namespace jdrank
