#pragma once

#include <array>

// What the main window's model holds, named for what it is: its edit boxes and its two result
// lists. The layout table binds each to its control.
namespace jdrank::ui {

// The edit boxes, in control order.
enum class EditField {
    Keyword,
    WantedShop,
    Pages,
    Log,  // the multi-line box of report lines
    PriceLow,
    PriceHigh,
    CookieFile,
    TimeoutSeconds,
    ShopId,  // optional: the shop by the id the result page gives it
    Sku,     // optional: one product to follow
};

inline constexpr std::array<EditField, 10> kEditFields = {
    EditField::Keyword,  EditField::WantedShop, EditField::Pages,      EditField::Log,
    EditField::PriceLow, EditField::PriceHigh,  EditField::CookieFile, EditField::TimeoutSeconds,
    EditField::ShopId,   EditField::Sku};

// The result lists: every product of the search, and the wanted shop's products (the hits).
enum class ListId { Items, Hits };

}  // namespace jdrank::ui
