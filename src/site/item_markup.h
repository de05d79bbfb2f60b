#pragma once

#include <string_view>

// The markup of the site's item pages: where they name the shop and whether the site sells the
// product itself.
namespace jdrank::site {

// The shop markups of an item page, in the order they are tried, with the group holding the
// shop's name.
struct ShopMarkup {
    std::string_view pattern;
    int group;
};
inline constexpr ShopMarkup kShopMarkups[] = {
    // <a class="name" href="…" target="_blank" title="SHOP">SHOP</a>
    {R"re(<a class="name" href="(.*?)" target="_blank" title="(.*?)">(.*?)</a>)re", 2},
    // <div class="name"><a href="…" target="_blank" title="SHOP" clstag="…">SHOP</a>
    {R"re(<div class="name">\s*<a\b[^>]*?\stitle="([^"]*)")re", 1},
    // <div class="shopName"> … <a href="…" target="_blank">SHOP</a>, without a title
    {R"re(<div class="shopName">(?:(?!</div>)[\s\S])*?<a\b[^>]*>([^<]*)</a>)re", 1},
};

// Signs of a product the site sells itself: the self-operated tag, or an element whose whole
// text says so.
inline constexpr std::string_view kSelfOperatedSign =
    R"re(class="[^"]*\bu-jd\b[^"]*"[^>]*>\s*(?:京东)?自营\s*<|>\s*京东自营\s*<)re";

// The shop's number in a link to its mall page.
inline constexpr std::string_view kItemMallLink = R"re(//mall\.jd\.com/index-(\d+)\.html)re";

}  // namespace jdrank::site
