#pragma once

#include <string>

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

}  // namespace jdrank
