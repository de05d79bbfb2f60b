#include "search/text_number.h"

#include <gtest/gtest.h>

#include <limits>

namespace jdrank {
namespace {

TEST(TextNumberTest, PageCountsFromEditBoxTexts) {
    const std::pair<std::string_view, int> cases[] = {
        {"3", 3},   {"  12页", 12},
        {"+4", 4},  {"-3", -3},
        {"0", 0},   {"", 0},
        {"abc", 0}, {"2.9", 2},
        {".", 0},   {"99999999999", std::numeric_limits<int>::max()},
    };
    for (const auto& [text, count] : cases)
        EXPECT_EQ(TextToCount(text), count) << text;
}

TEST(TextNumberTest, PricesWithOnePointAndTrailingText) {
    EXPECT_DOUBLE_EQ(TextToNumber(" 199.50元"), 199.5);
    EXPECT_DOUBLE_EQ(TextToNumber("1.2.3"), 1.2);
    EXPECT_DOUBLE_EQ(TextToNumber("-.5"), -0.5);
    EXPECT_DOUBLE_EQ(TextToNumber("价格"), 0.0);
}

}  // namespace
}  // namespace jdrank
