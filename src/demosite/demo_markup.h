#pragma once

#include <string>
#include <string_view>

namespace jdrank::demo {

// The markups the demo site can serve, as the shop site has served them over the years.
enum class DemoMarkup {
    Classic,               // "<em>￥</em>", promo line ends "</i>" + LF, shop link of class "name"
    HalfWidthYen,          // raw server pages: "<em>¥</em>"
    PromoWithoutLineFeed,  // promo lines end "</i> </a>" on the same line
    EbookLinks,            // e-books linking to //e.jd.com/ between the products
    AdTiles,               // ad tiles sharing the "gl-item" class between the products
    ByteOrderMark,         // each half page begins with a BOM
    ShopNameBlock,         // item pages: <div class="name"><a … title="SHOP" clstag="…">
    GlobalPurchase,        // item pages: <div class="shopName"> … <a …>SHOP</a>, no title
    Utf8ItemPages,         // item pages in UTF-8, declared in the header or in a <meta> tag
    Tiles2024,             // tiles as a browser fills them in: the ad flag, the "curr-shop" link
    ShopIdOnly,            // raw server tiles: an empty <div class="p-shop" data-shopid="N">
    Mixed,                 // all of the above mixed product by product (the tile forms half page
                           // by half page), CR LF and LF mixed
    ScriptBuilt,           // today's search: a shell whose script asks a JSON list and draws cards;
                           // read through a browser only (so not among kAllMarkups)
};

inline constexpr DemoMarkup kAllMarkups[] = {
    DemoMarkup::Classic,       DemoMarkup::HalfWidthYen,   DemoMarkup::PromoWithoutLineFeed,
    DemoMarkup::EbookLinks,    DemoMarkup::AdTiles,        DemoMarkup::ByteOrderMark,
    DemoMarkup::ShopNameBlock, DemoMarkup::GlobalPurchase, DemoMarkup::Utf8ItemPages,
    DemoMarkup::Tiles2024,     DemoMarkup::ShopIdOnly,     DemoMarkup::Mixed,
};

std::string_view MarkupName(DemoMarkup markup);

// What the tiles of a half page show of their products besides name, price and link: the ad
// flag of the products that are ads, the shop's name (京东自营 for a self-operated product), the
// shop id. Every tile of a half page shows the same.
struct TileFacts {
    bool ad = false;
    bool shop = false;
    bool shopId = false;
    bool operator==(const TileFacts&) const = default;
};
TileFacts TileFactsOf(DemoMarkup markup, long long halfPage);

}  // namespace jdrank::demo
