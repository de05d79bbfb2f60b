#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace jdrank {

// One product as a search result page lists it, its texts cleaned for the item list.
struct ProductEntry {
    std::string name;   // tags, tabs and surrounding blanks removed
    std::string price;  // without the yen sign
    std::string link;   // the item page's path after "//itemHost/", up to the first "#"
};

// The products of a decoded search page (both halves joined), in page order. The page is cut
// into product blocks, each starting at a price ("<em>￥</em>" or "<em>¥</em>") or at a
// "gl-item" tile; a block yields one product when it holds a price, a name and a link to an
// item page on `itemHost`, and nothing otherwise, so fields of two products are never paired.
std::vector<ProductEntry> ParseSearchPage(std::string_view pageText, std::string_view itemHost);

}  // namespace jdrank
