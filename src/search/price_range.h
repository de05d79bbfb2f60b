#pragma once

#include <optional>
#include <string_view>

namespace jdrank {

// The prices a search reports hits for, both bounds inclusive; a missing bound is open.
struct PriceRange {
    std::optional<double> min{};
    std::optional<double> max{};

    // True when either bound is set.
    bool Bounded() const { return min.has_value() || max.has_value(); }
    // True when the price text (as a list shows it; no number counts as 0) lies within.
    bool Contains(std::string_view price) const;
};

}  // namespace jdrank
