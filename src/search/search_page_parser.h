#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace jdrank {

// One product as a search result page lists it, its texts cleaned for the item list.
struct ProductEntry {
    std::string name{};   // tags, tabs and surrounding blanks removed
    std::string price{};  // without the yen sign
    std::string link{};   // the item page's path after "//itemHost/", up to the first "#"
    // What the product's own tile shows besides, where the page's markup shows it:
    bool ad = false;     // the tile carries the ad flag <span class="p-promo-flag">广告</span>
    std::string shop{};  // the "curr-shop" link's title, else its text; references decoded, trimmed
    std::string shopId{};  // the p-shop block's data-shopid, else the shop link's mall index number

    bool operator==(const ProductEntry&) const = default;
};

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
