#pragma once

#include <string>
#include <string_view>

namespace jdrank {

// The one rule for a keyword and a shop name, wherever they enter (search boxes, options, the
// watch-list dialog, batch and import lines): blanks at both ends are dropped (spaces, tabs, line
// ends and the ideographic space U+3000), and a text of blanks only is refused with these words.
inline constexpr std::string_view kBlankKeyword = "关键词不能为空";
inline constexpr std::string_view kBlankShop = "店铺名称不能为空";

// `text` without the blanks at its ends.
std::string TrimmedPairText(std::string_view text);

}  // namespace jdrank
