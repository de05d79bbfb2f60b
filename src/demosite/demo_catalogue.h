#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace jdrank::demo {

inline constexpr int kProductsPerHalfPage = 30;
inline constexpr std::string_view kDemoShop = "Qarvo数码专营店";

// One product of the demo shop site.
struct DemoProduct {
    std::string id;          // digits; its item page is "/<id>.html"
    std::string nameMarkup;  // the name as the search page writes it (font tags, blanks)
    std::string name;        // the name as the item list shows it
    std::string price;       // "199.00"
    std::string shop;        // empty for a self-operated product
    std::string shopId;      // digits, one per shop; self-operated products share one of their own
    bool ad = false;         // a paid placement (about 9 of the 60 products of a page)
};

// The products of one half page for a keyword: the same every time.
std::vector<DemoProduct> HalfPageProducts(std::string_view keyword, long long halfPage);

// The products of one half page in the keyword's `run`-th search (1-based) when ranks move
// from run to run: the first run's are HalfPageProducts; each later run shuffles the 60
// products of each page, the same way for the same seed, run, keyword and page. The ad places
// stay where they are.
std::vector<DemoProduct> MovedHalfPageProducts(std::string_view keyword, long long halfPage,
                                               int run, unsigned long long seed);

// The region the demo site serves when the browser names none (Beijing), and the products of
// one half page for a keyword in delivery region `region` ("P-C-D-T"): those of
// HalfPageProducts in the home region (or none named), else the page's 60 products in an order
// of the region's own, the same every time.
inline constexpr std::string_view kDemoHomeRegion = "1-72-2799-0";
std::vector<DemoProduct> RegionalHalfPageProducts(std::string_view keyword, long long halfPage,
                                                  std::string_view region);

// The shop selling the product with this id (empty for self-operated), read from the id.
std::string ShopOfProduct(std::string_view id);

// The id of the shop selling the product with this id, read from the id; empty when none.
std::string ShopIdOfProduct(std::string_view id);

// The shop name a tile shows for the product: its shop, or 京东自营 for a self-operated one.
std::string TileShopName(const DemoProduct& product);

// A number derived from a text, stable across runs and platforms (FNV-1a).
unsigned long long StableHash(std::string_view text);

}  // namespace jdrank::demo
