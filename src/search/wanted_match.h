#pragma once

#include <string>
#include <string_view>

#include "search/search_rows.h"

namespace jdrank {

struct SearchRequest;

// The product number (SKU) of an item link: the digits of its last path part before ".html"
// ("8016281231.html", "//item.jd.com/100012.html?x" give "8016281231", "100012"); empty when the
// link names none.
std::string SkuOfLink(std::string_view link);

// Whether a row whose shop lookup ended with `status` is a hit of the search. With a wanted
// SKU, the row of that product is the hit; else with a wanted shop id, the rows whose shop id
// (read from the result page) is that id; else the rows whose shop name, looked up fine, holds
// the wanted name.
bool IsWantedRow(const SearchRequest& request, const ItemRow& row, Outcome status);

}  // namespace jdrank
