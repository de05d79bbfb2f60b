#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "search/search_rows.h"

namespace jdrank {

// Prices this close to a bound count as on it.
inline constexpr double kPriceTolerance = 0.0000001;

// True when low - tolerance <= price <= high + tolerance: both bounds are inclusive.
bool PriceInRange(double price, double low, double high);

// The hits whose price lies outside the bounds, as ascending indices; a price text without a
// number counts as 0.
std::vector<int> HitsOutsidePriceRange(const std::vector<HitRow>& hits, double low, double high);

// Deletes the hits outside the bounds; returns how many went.
int KeepHitsInPriceRange(std::vector<HitRow>& hits, double low, double high);

// A price range whose sides may be open: none is no bound on that side.
struct PriceBounds {
    std::optional<double> low;
    std::optional<double> high;
    bool Open() const { return !low && !high; }
};

// True when the price text's number lies within the bounds (inclusive, with the tolerance).
bool PriceInBounds(std::string_view priceText, const PriceBounds& bounds);

}  // namespace jdrank
