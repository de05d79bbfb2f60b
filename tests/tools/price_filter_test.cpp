#include "tools/price_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jdrank {
namespace {

class PriceFilterTest : public ::testing::Test {
  protected:
    // Fills the hit list with one row per price; column 1 names the row after its price.
    void Fill(const std::vector<std::string>& prices) {
        ui_.HitList().Clear();
        for (const auto& price : prices) {
            const int row = ui_.HitList().AppendRow();
            ui_.HitList().SetCell(row, 0, std::to_string(row + 1));
            ui_.HitList().SetCell(row, 1, "item " + price);
            ui_.HitList().SetCell(row, kPriceColumn, price);
        }
    }
    std::vector<std::string> Prices() const {
        std::vector<std::string> prices;
        for (const auto& row : ui_.HitList().Rows())
            prices.push_back(row[kPriceColumn]);
        return prices;
    }

    ui::UiModel ui_;
    std::recursive_mutex lock_;
};

TEST_F(PriceFilterTest, KeepsExactlyTheRowsWithinTheInclusiveBounds) {
    using PriceList = std::vector<std::string>;
    struct Case {
        std::string low, high;
        PriceList prices, kept;
    };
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
        Fill(c.prices);
        const auto removed = FilterByPrice(ui_.HitList(), c.low, c.high, lock_);
        EXPECT_EQ(Prices(), c.kept) << c.low << ".." << c.high;
        EXPECT_EQ(removed, static_cast<int>(c.prices.size() - c.kept.size()));
    }
}

TEST_F(PriceFilterTest, KeepsRowOrderAndTextsAndASecondRunDeletesNothing) {
    Fill({"120", "50", "180"});
    FilterByPrice(ui_.HitList(), "100", "200", lock_);
    const auto rows = ui_.HitList().Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "1");
    EXPECT_EQ(rows[1][0], "3");  // not renumbered
    EXPECT_EQ(rows[1][1], "item 180");
    EXPECT_EQ(FilterByPrice(ui_.HitList(), "100", "200", lock_), 0);
    EXPECT_EQ(ui_.HitList().RowCount(), 2);
}

}  // namespace
}  // namespace jdrank
