#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "site/product_entry.h"

namespace jdrank {

// The products of a decoded search page (both halves joined), in page order. The page is cut
// into product blocks, each starting at a price ("<em>￥</em>" or "<em>¥</em>") or at a
// "gl-item" tile; a block yields one product when it holds a price, a name and a link to an
// item page on `itemHost`, and nothing otherwise, so fields of two products are never paired.
// A link that is empty or holds a control character yields nothing either. The ad flag and the
// shop are read from the product's own tile only: its block, the tile's head before the price and
// what follows up to the next tile or product. Invalid UTF-8 is read as U+FFFD.
std::vector<ProductEntry> ParseSearchPage(std::string_view pageText, std::string_view itemHost);

// The same, and how many product blocks could not be read because the regex engine's match
// limit was reached in them (their products are missing from the list).
struct SearchPageReading {
    std::vector<ProductEntry> products;
    int blocksOverMatchLimit = 0;
};
SearchPageReading ReadSearchPage(std::string_view pageText, std::string_view itemHost);

}  // namespace jdrank
