/*
 * Sorts an empty result page by which site marker its text contains.
 */
#include "search/empty_page.h"

#include "site/markers.h"

namespace jdrank {

std::optional<std::string> EmptyPageReason(std::string_view pageText) {
    // This is checked first, so a page holding both markers gives needs-browser.
    if (pageText.find(site::kScriptSearchApp) != std::string_view::npos)
        return "needs-browser";
    if (pageText.find(site::kNoResultsNotice) != std::string_view::npos)
        return std::nullopt;
    return "no-products";
}

}  // namespace jdrank
