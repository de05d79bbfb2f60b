/*
 * Builds the demo catalogue from hashes alone, so the same keyword and half page always give the
 * same products. Each product's FNV-1a hash picks its shop, brand, kind, model and price, and the
 * shop slot is appended to the id as its last digit, which ShopOfProduct and ShopIdOfProduct read
 * back. The moved and regional forms join a half page with its partner, shuffle the 60 with a
 * seeded generator and cut out the asked half.
 */
#include "demosite/demo_catalogue.h"

#include <array>
#include <cstdio>

namespace jdrank::demo {

namespace {

// The shops of the demo site; the id's last digit names one (0: self-operated).
constexpr std::array<std::string_view, 5> kShops = {"", "Qarvo数码专营店", "星河电子旗舰店",
                                                    "蓝湾手机配件专卖店", "北辰数码官方旗舰店"};
// Parallel to kShops: slot i's shop id is kShopIds[i].
constexpr std::array<std::string_view, 5> kShopIds = {"1000000127", "10183547", "10093266",
                                                      "10265811", "10047329"};
constexpr std::array<std::string_view, 6> kBrands = {"Apple", "绿联", "倍思",
                                                     "品胜",  "公牛", "飞利浦"};
constexpr std::array<std::string_view, 6> kKinds = {"手机壳", "钢化膜",   "数据线",
                                                    "充电器", "蓝牙耳机", "移动电源"};

// Shop slot from a hash: about one product in ten sells in the demo shop, a quarter are
// self-operated, the rest spread over the other shops.
int ShopSlot(unsigned long long hash) {
    // Slots by hash % 40: 0-3 the demo shop (slot 1), 4-13 self-operated (slot 0), 14-39 over
    // slots 2-4; e.g. roll 20 gives 2 + 20 % 3 = 4.
    const int roll = static_cast<int>(hash % 40);
    if (roll < 4)
        return 1;
    if (roll < 14)
        return 0;
    return 2 + roll % 3;
}

std::string Price(unsigned long long hash) {
    char text[32];
    // Whole part 9 to 598, cents 00 or 90; e.g. hash 91 gives 9 + 13 = 22 and (7 % 2) * 90 = 90,
    // so "22.90".
    std::snprintf(text, sizeof text, "%llu.%02llu", 9 + (hash / 7) % 590, (hash / 13) % 2 * 90);
    return text;
}

}  // namespace

unsigned long long StableHash(std::string_view text) {
    unsigned long long hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::vector<DemoProduct> HalfPageProducts(std::string_view keyword, long long halfPage) {
    std::vector<DemoProduct> products;
    for (int index = 0; index < kProductsPerHalfPage; ++index) {
        const unsigned long long hash = StableHash(
            std::string(keyword) + "#" + std::to_string(halfPage) + "#" + std::to_string(index));
        const int shop = ShopSlot(hash);
        DemoProduct product;
        // Nine digits from 100000000 to 999999999, then the shop slot; e.g. hash % 900000000 = 5
        // with slot 1 gives "1000000051".
        product.id = std::to_string(100000000 + hash % 900000000) + std::to_string(shop);
        const std::string brand(kBrands[hash % kBrands.size()]);
        const std::string kind(kKinds[(hash >> 8) % kKinds.size()]);
        const std::string model = "X" + std::to_string((hash >> 16) % 90 + 10);
        product.nameMarkup = brand + " <font class=\"skcolor_ljg\">" + std::string(keyword) +
                             "</font> " + kind + " " + model;
        product.name = brand + " " + std::string(keyword) + " " + kind + " " + model;
        if (index % 8 == 3)
            product.nameMarkup += "\t ";  // the site leaves blanks after some names
        product.price = Price(hash);
        product.shop = kShops[shop];
        product.shopId = kShopIds[shop];
        // Ads fall where (index + 3 * halfPage) % 7 == 0: indexes 4, 11, 18, 25 of half page 1 and
        // 1, 8, 15, 22, 29 of half page 2, nine on the visible page.
        product.ad = (index + 3 * halfPage) % 7 == 0;
        products.push_back(std::move(product));
    }
    return products;
}

std::vector<DemoProduct> MovedHalfPageProducts(std::string_view keyword, long long halfPage,
                                               int run, unsigned long long seed) {
    if (run <= 1 || halfPage < 1)
        return HalfPageProducts(keyword, halfPage);
    // The odd half of the visible page: half page 4 is paired with 3 and 4.
    const long long first = halfPage % 2 == 1 ? halfPage : halfPage - 1;
    std::vector<DemoProduct> page = HalfPageProducts(keyword, first);
    for (DemoProduct& product : HalfPageProducts(keyword, first + 1))
        page.push_back(std::move(product));
    // Fisher-Yates over a splitmix64 sequence: the same order on every platform.
    unsigned long long state = StableHash(std::to_string(seed) + "#" + std::to_string(run) + "#" +
                                          std::string(keyword) + "#" + std::to_string(first));
    const auto next = [&state] {
        unsigned long long z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    // Both halves of a page seed the state alike (seed, run, keyword, first), so they draw the
    // same order and between them hold each of the 60 products once.
    for (std::size_t i = page.size() - 1; i > 0; --i)
        std::swap(page[i], page[next() % (i + 1)]);
    const std::size_t offset = halfPage == first ? 0 : kProductsPerHalfPage;
    std::vector<DemoProduct> half(
        page.begin() + static_cast<std::ptrdiff_t>(offset),
        page.begin() + static_cast<std::ptrdiff_t>(offset) + kProductsPerHalfPage);
    // Ad flags are set again by position, so the ad places match HalfPageProducts while the
    // products under them move.
    for (int index = 0; index < kProductsPerHalfPage; ++index)
        half[static_cast<std::size_t>(index)].ad = (index + 3 * halfPage) % 7 == 0;
    return half;
}

std::vector<DemoProduct> RegionalHalfPageProducts(std::string_view keyword, long long halfPage,
                                                  std::string_view region) {
    if (region.empty() || region == kDemoHomeRegion)
        return HalfPageProducts(keyword, halfPage);
    // Another region reads as a second run seeded by the region's hash, so each region keeps one
    // fixed order.
    return MovedHalfPageProducts(keyword, halfPage, 2, StableHash(region));
}

std::string ShopOfProduct(std::string_view id) {
    // Only a last digit 0 to 4 names a slot; digit 0 gives the self-operated slot's empty name.
    if (id.empty() || id.back() < '0' || id.back() > '4')
        return {};
    return std::string(kShops[id.back() - '0']);
}

std::string ShopIdOfProduct(std::string_view id) {
    if (id.empty() || id.back() < '0' || id.back() > '4')
        return {};
    return std::string(kShopIds[id.back() - '0']);
}

std::string TileShopName(const DemoProduct& product) {
    return product.shop.empty() ? "京东自营" : product.shop;
}

}  // namespace jdrank::demo
