/*
 * Tests the price filter: which hit rows KeepHitsInPriceRange keeps and how many it removes for
 * bounds parsed with TextToNumber, and that kept rows keep their order and fields.
 */
#include "tools/price_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/text_number.h"

namespace jdrank {
namespace {

// Rows are numbered from 1 in input order and named after their price, so a kept row can be traced
// back to its input.
std::vector<HitRow> Hits(const std::vector<std::string>& prices) {
    std::vector<HitRow> hits;
    for (const auto& price : prices)
        hits.push_back(
            {.index = static_cast<int>(hits.size()) + 1, .name = "item " + price, .price = price});
    return hits;
}

std::vector<std::string> Prices(const std::vector<HitRow>& hits) {
    std::vector<std::string> prices;
    for (const HitRow& hit : hits)
        prices.push_back(hit.price);
    return prices;
}

TEST(PriceFilterTest, KeepsExactlyTheRowsWithinTheInclusiveBounds) {
    using PriceList = std::vector<std::string>;
    struct Case {
        std::string low, high;
        PriceList prices, kept;
    };
    // The bounds are inclusive. Values within about 1e-7 outside a bound still count as inside,
    // while 2e-7 does not. Reversed bounds keep nothing. Empty bounds parse to 0, and so does text
    // with no leading digits ("abc", "￥150"), so such prices match only a 0..0 range.
    const std::vector<Case> cases = {
        {"100", "200", {"100.00", "99.99", "200.00", "200.01", "150"}, {"100.00", "200.00", "150"}},
        {"100", "200", {"99", "250", "300", "150", "1", "2"}, {"150"}},  // adjacent rows go
        {"100",
         "200",  // the tolerance on both sides
         {"200.00000009", "99.99999991", "200.0000002", "99.9999998"},
         {"200.00000009", "99.99999991"}},
        {"300", "200", {"100", "250", "300"}, {}},  // reversed bounds
        {"", "", {"0", "abc", "0.01", "-1", "5"}, {"0", "abc"}},
        {" 100元", "200.5x", {"200.5", "￥150"}, {"200.5"}},  // trailing text ignored; no digits: 0
        {"100", "200", {}, {}},
    };
    for (const auto& c : cases) {
        std::vector<HitRow> hits = Hits(c.prices);
        // The return value is the number of rows dropped.
        const auto removed = KeepHitsInPriceRange(hits, TextToNumber(c.low), TextToNumber(c.high));
        EXPECT_EQ(Prices(hits), c.kept) << c.low << ".." << c.high;
        EXPECT_EQ(removed, static_cast<int>(c.prices.size() - c.kept.size()));
    }
}

TEST(PriceFilterTest, KeepsRowOrderAndFieldsAndASecondRunDeletesNothing) {
    std::vector<HitRow> hits = Hits({"120", "50", "180"});
    // HitsOutsidePriceRange gives 0-based positions: {1} here is "50", whose index field is 2.
    EXPECT_EQ(HitsOutsidePriceRange(hits, 100, 200), std::vector<int>{1});
    KeepHitsInPriceRange(hits, 100, 200);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].index, 1);
    // Kept rows keep their original index, so the numbering has a gap.
    EXPECT_EQ(hits[1].index, 3);  // not renumbered
    EXPECT_EQ(hits[1].name, "item 180");
    // On already filtered rows the filter removes nothing and returns 0.
    EXPECT_EQ(KeepHitsInPriceRange(hits, 100, 200), 0);
    EXPECT_EQ(hits.size(), 2u);
}

}  // namespace
}  // namespace jdrank
