#include "demosite/demo_markup.h"

#include <array>
#include <utility>

namespace jdrank::demo {

namespace {

constexpr std::array<std::pair<DemoMarkup, std::string_view>, 10> kNames = {{
    {DemoMarkup::Classic, "classic"},
    {DemoMarkup::HalfWidthYen, "half-width-yen"},
    {DemoMarkup::PromoWithoutLineFeed, "promo-without-line-feed"},
    {DemoMarkup::EbookLinks, "ebook-links"},
    {DemoMarkup::AdTiles, "ad-tiles"},
    {DemoMarkup::ByteOrderMark, "byte-order-mark"},
    {DemoMarkup::ShopNameBlock, "shop-name-block"},
    {DemoMarkup::GlobalPurchase, "global-purchase"},
    {DemoMarkup::Utf8ItemPages, "utf8-item-pages"},
    {DemoMarkup::Mixed, "mixed"},
}};

}  // namespace

std::string_view MarkupName(DemoMarkup markup) {
    for (const auto& [value, name] : kNames) {
        if (value == markup)
            return name;
    }
    return {};
}

}  // namespace jdrank::demo
