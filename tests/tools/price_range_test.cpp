/*
 * Checks PriceRange, which keeps a price text when the number read from its start lies within
 * optional inclusive bounds, and reports whether any bound is set. Each case filters its texts
 * through Contains in input order and compares the survivors.
 */
#include "search/price_range.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace jdrank {
namespace {

// The window's price filter: which price texts a range shows.
TEST(PriceRangeTest, ContainsExactlyThePricesWithinTheInclusiveBounds) {
    using PriceList = std::vector<std::string>;
    // An empty optional leaves that side open. The second case shows a small tolerance:
    // 200.00000009 passes the 200 bound but 200.0000002 does not, and 99.99999991 passes 100 while
    // 99.9999998 does not.
    struct Case {
        std::optional<double> min, max;
        PriceList prices, kept;
    };
    const std::vector<Case> cases = {
        {100, 200, {"100.00", "99.99", "200.00", "200.01", "150"}, {"100.00", "200.00", "150"}},
        {100,
         200,  // the tolerance on both sides
         {"200.00000009", "99.99999991", "200.0000002", "99.9999998"},
         {"200.00000009", "99.99999991"}},
        {300, 200, {"100", "250", "300"}, {}},                            // reversed bounds
        {0, 0, {"0", "abc", "0.01", "-1", "5"}, {"0", "abc"}},            // no digits: 0
        {100, 200.5, {"200.5", "￥150", "150元"}, {"200.5", "150元"}},    // trailing text ignored
        {std::nullopt, 200, {"-5", "200", "201"}, {"-5", "200"}},         // open below
        {100, std::nullopt, {"99", "100", "100000"}, {"100", "100000"}},  // open above
        {std::nullopt, std::nullopt, {"abc", "-1", "100000"}, {"abc", "-1", "100000"}},
    };
    for (const auto& c : cases) {
        const PriceRange range{c.min, c.max};
        PriceList kept;
        for (const auto& price : c.prices) {
            if (range.Contains(price))
                kept.push_back(price);
        }
        EXPECT_EQ(kept, c.kept) << c.min.value_or(-1) << ".." << c.max.value_or(-1);
        // Bounded is true exactly when at least one bound is set, so only the last case, with both
        // sides open, expects false.
        EXPECT_EQ(range.Bounded(), c.min || c.max);
    }
}

}  // namespace
}  // namespace jdrank
