#include "search/empty_page.h"

namespace jdrank {

std::optional<std::string> EmptyPageReason(std::string_view pageText) {
    if (pageText.find(kScriptSearchApp) != std::string_view::npos)
        return "needs-browser";
    if (pageText.find(kNoResultsNotice) != std::string_view::npos)
        return std::nullopt;
    return "no-products";
}

}  // namespace jdrank
