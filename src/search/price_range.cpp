#include "search/price_range.h"

#include "search/text_number.h"

namespace jdrank {

namespace {

// Prices this close to a bound count as on it.
constexpr double kBoundTolerance = 0.0000001;

}  // namespace

bool PriceRange::Contains(std::string_view price) const {
    const double value = TextToNumber(price);
    return !(min && value - *min < -kBoundTolerance) && !(max && value - *max > kBoundTolerance);
}

}  // namespace jdrank
