/*
 * Names each DemoMarkup and tells which facts the tiles of a half page show, a rule the page
 * writer and any checker of its pages can share.
 */
#include "demosite/demo_markup.h"

#include <array>
#include <utility>

namespace jdrank::demo {

namespace {

constexpr std::array<std::pair<DemoMarkup, std::string_view>, 13> kNames = {{
    {DemoMarkup::Classic, "classic"},
    {DemoMarkup::HalfWidthYen, "half-width-yen"},
    {DemoMarkup::PromoWithoutLineFeed, "promo-without-line-feed"},
    {DemoMarkup::EbookLinks, "ebook-links"},
    {DemoMarkup::AdTiles, "ad-tiles"},
    {DemoMarkup::ByteOrderMark, "byte-order-mark"},
    {DemoMarkup::ShopNameBlock, "shop-name-block"},
    {DemoMarkup::GlobalPurchase, "global-purchase"},
    {DemoMarkup::Utf8ItemPages, "utf8-item-pages"},
    {DemoMarkup::Tiles2024, "tiles-2024"},
    {DemoMarkup::ShopIdOnly, "shop-id-only"},
    {DemoMarkup::Mixed, "mixed"},
    {DemoMarkup::ScriptBuilt, "script-built"},
}};

}  // namespace

std::string_view MarkupName(DemoMarkup markup) {
    for (const auto& [value, name] : kNames) {
        if (value == markup)
            return name;
    }
    return {};
}

TileFacts TileFactsOf(DemoMarkup markup, long long halfPage) {
    if (markup == DemoMarkup::Mixed) {
        // Mixed rotates tile forms by half page: 1 Classic, 2 Tiles2024, 3 ShopIdOnly, then again;
        // the + 3 keeps a negative half page in 0 to 2.
        const long long form = (halfPage % 3 + 3) % 3;
        markup = form == 2   ? DemoMarkup::Tiles2024
                 : form == 0 ? DemoMarkup::ShopIdOnly
                             : DemoMarkup::Classic;
    }
    // Filled-in tiles and script-built cards show all three facts, raw server tiles only the shop
    // id, older forms none.
    if (markup == DemoMarkup::Tiles2024 || markup == DemoMarkup::ScriptBuilt)
        return {.ad = true, .shop = true, .shopId = true};
    if (markup == DemoMarkup::ShopIdOnly)
        return {.shopId = true};
    return {};
}

}  // namespace jdrank::demo
