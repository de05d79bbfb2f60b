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
};

inline constexpr std::array<EditField, 8> kEditFields = {
    EditField::Keyword,  EditField::WantedShop, EditField::Pages,      EditField::Log,
    EditField::PriceLow, EditField::PriceHigh,  EditField::CookieFile, EditField::TimeoutSeconds};

// The result lists: every product of the search, and the wanted shop's products (the hits).
enum class ListId { Items, Hits };

}  // namespace jdrank::ui
