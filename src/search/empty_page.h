#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace jdrank {

// Why a result page that came with the site's marker yielded no product: "needs-browser" for the
// script-built shell, "no-products" for anything else that is not the site's "no results" page;
// nullopt for that page, which is a true "not found".
std::optional<std::string> EmptyPageReason(std::string_view pageText);

}  // namespace jdrank
