#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace jdrank {

inline constexpr std::string_view kUnknownShop = "未知名称";

// An item page's body as UTF-8 text, decoded from the charset it declares in the response's
// Content-Type header or in a <meta> tag (GBK when none). `responseHeaders` is the raw header
// block of the response (the last Content-Type line counts, after redirects).
std::string ItemPageText(std::string_view body, std::string_view responseHeaders);

// The shop name an item page names: the shop link's title in the "name" link markup, else in
// the "name" block markup, else the link text in the "shopName" block; empty when none.
std::string ShopNameOnItemPage(std::string_view pageText);

// The shop id an item page names: the N of the "mall.jd.com/index-N.html" link of the first shop
// markup above that has one, else of the first such link on the page; empty when none.
std::string ShopIdOnItemPage(std::string_view pageText);

// Whether an item page shows that the site itself sells the product: a self-operated tag
// (<em class="u-jd">自营</em>) or an element whose whole text is "京东自营".
bool IsSelfOperatedPage(std::string_view pageText);

// The shop cell for an item page: "未知名称" when the text lacks "京东", the shop's name when a
// shop markup names one, "京东自营" when the page shows it is self-operated; nullopt when it
// shows neither (a new markup, a withdrawn product, a cut-off page): the shop is not known.
std::optional<std::string> ShopCellForItemPage(std::string_view pageText);

}  // namespace jdrank
