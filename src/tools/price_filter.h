#pragma once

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

}  // namespace jdrank
