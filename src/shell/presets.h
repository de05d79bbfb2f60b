#pragma once

#include <string_view>

// The texts a fresh window starts with; the command line takes the same as its defaults.
namespace jdrank::presets {

inline constexpr std::string_view kKeyword = "苹果6s";
inline constexpr std::string_view kShop = "Qarvo数码专营店";
inline constexpr std::string_view kPages = "10";
inline constexpr std::string_view kPriceLow = "100";
inline constexpr std::string_view kPriceHigh = "200";
inline constexpr bool kStopOnHit = true;
inline constexpr std::string_view kCookieFile = "";
inline constexpr std::string_view kTimeoutSeconds = "30";
inline constexpr std::string_view kShopId = "";  // blank: the shop is matched by its name
inline constexpr std::string_view kSku = "";     // blank: every product of the shop

}  // namespace jdrank::presets
