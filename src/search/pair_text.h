#pragma once

#include <string>
#include <string_view>

namespace jdrank {

// The one rule for a keyword and a shop name, wherever they enter (search boxes, options, the
// watch-list dialog, batch and import lines): blanks at both ends are dropped (spaces, tabs, line
// ends and the ideographic space U+3000), and a text of blanks only is refused with these words.
inline constexpr std::string_view kBlankKeyword = "关键词不能为空";
inline constexpr std::string_view kBlankShop = "店铺名称不能为空";

// The rules for a shop id, a product number (blank, or digits) and a delivery region (blank, or
// "P-C-D-T" as the site writes it), wherever they enter (options, the window, batch lines).
inline constexpr std::string_view kBadShopId = "店铺 ID 必须是数字";
inline constexpr std::string_view kBadSku = "商品编号 (SKU) 必须是数字";
inline constexpr std::string_view kBadRegion =
    "配送地区必须是用 - 连接的四个数字 (省-市-区-镇)，例如 1-72-2799-0";

// `text` without the blanks at its ends.
std::string TrimmedPairText(std::string_view text);

}  // namespace jdrank
