#pragma once

#include <optional>
#include <string_view>

namespace jdrank {

// A text as a number: leading blanks skipped, an optional sign, decimal digits with at most one
// point; trailing text is ignored and a text without digits gives 0.
double TextToNumber(std::string_view text);

// The same as a page count: the number's integer part, limited to the int range.
int TextToCount(std::string_view text);

// Input checks where the user types: a whole number from `min` to `max`, a page count (a whole
// number from 1 to 100), a price (a plain decimal number); blanks around any of them are allowed.
// nullopt for anything else.
std::optional<int> WholeNumberIn(std::string_view text, int min, int max);
std::optional<int> PageCount(std::string_view text);
std::optional<double> PriceBound(std::string_view text);

}  // namespace jdrank
