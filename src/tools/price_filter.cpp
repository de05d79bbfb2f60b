/*
 * Filters search hits and price texts against inclusive price bounds, each comparison allowing
 * kPriceTolerance of slack.
 */
#include "tools/price_filter.h"

#include "search/text_number.h"

namespace jdrank {

bool PriceInRange(double price, double low, double high) {
    // Because the comparisons are negated, a NaN price, for which every comparison is false,
    // counts as in range.
    return !(price - high > kPriceTolerance) && !(price - low < -kPriceTolerance);
}

std::vector<int> HitsOutsidePriceRange(const std::vector<HitRow>& hits, double low, double high) {
    std::vector<int> outside;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        if (!PriceInRange(TextToNumber(hits[i].price), low, high))
            outside.push_back(static_cast<int>(i));
    }
    return outside;
}

int KeepHitsInPriceRange(std::vector<HitRow>& hits, double low, double high) {
    const std::vector<int> outside = HitsOutsidePriceRange(hits, low, high);
    // Erasing from the highest index down keeps the lower indices pointing at the same hits.
    for (auto it = outside.rbegin(); it != outside.rend(); ++it)
        hits.erase(hits.begin() + *it);
    return static_cast<int>(outside.size());
}

bool PriceInBounds(std::string_view priceText, const PriceBounds& bounds) {
    const double price = TextToNumber(priceText);
    // An unset side is skipped, so with both sides unset every price passes.
    if (bounds.low && price - *bounds.low < -kPriceTolerance)
        return false;
    return !(bounds.high && price - *bounds.high > kPriceTolerance);
}

}  // namespace jdrank
