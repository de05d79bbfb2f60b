#include "search/shop_groups.h"

#include <gtest/gtest.h>

namespace jdrank {
namespace {

using Settlement = ShopGroups::Settlement;

void ExpectSettled(const Settlement& settled, std::optional<int> next, std::vector<int> sameShop) {
    EXPECT_EQ(settled.next, next);
    EXPECT_EQ(settled.sameShop, sameShop);
}

// One lookup per shop id at a time; a failure goes on through the next waiting row, or through
// the next row listed once none waits; a name reaches every row of the shop.
TEST(ShopGroupsTest, AShopsRowsShareOneLookupAndItsName) {
    {
        SCOPED_TRACE("the next row waits for the failing lookup");
        ShopGroups groups;
        EXPECT_TRUE(groups.Join("77", 0));
        EXPECT_FALSE(groups.Join("77", 1));
        EXPECT_FALSE(groups.Join("77", 2));
        ExpectSettled(groups.Settle("77", 0, Outcome::Failed, false), 1, {});
        ExpectSettled(groups.Settle("77", 1, Outcome::Ok, false), std::nullopt, {0, 2});
    }
    {
        SCOPED_TRACE("the next row is listed after the lookup failed");
        ShopGroups groups;
        EXPECT_TRUE(groups.Join("77", 0));
        ExpectSettled(groups.Settle("77", 0, Outcome::Failed, false), std::nullopt, {});
        EXPECT_TRUE(groups.Join("77", 1));
        EXPECT_FALSE(groups.Join("77", 2));
        ExpectSettled(groups.Settle("77", 1, Outcome::Ok, false), std::nullopt, {0, 2});
    }
    {
        SCOPED_TRACE("a block reaches the waiting rows; a later name reaches them all");
        ShopGroups groups;
        EXPECT_TRUE(groups.Join("77", 0));
        EXPECT_FALSE(groups.Join("77", 1));
        ExpectSettled(groups.Settle("77", 0, Outcome::Blocked, false), std::nullopt, {1});
        EXPECT_TRUE(groups.Join("77", 2));
        ExpectSettled(groups.Settle("77", 2, Outcome::Ok, false), std::nullopt, {0, 1});
    }
    {
        SCOPED_TRACE("a stopped search leaves the waiting rows waiting");
        ShopGroups groups;
        EXPECT_TRUE(groups.Join("77", 0));
        EXPECT_FALSE(groups.Join("77", 1));
        ExpectSettled(groups.Settle("77", 0, Outcome::Failed, true), std::nullopt, {});
        ExpectSettled(groups.Settle("77", 0, Outcome::Skipped, true), std::nullopt, {});
    }
    {
        SCOPED_TRACE("shops apart");
        ShopGroups groups;
        EXPECT_TRUE(groups.Join("77", 0));
        EXPECT_TRUE(groups.Join("88", 1));
        ExpectSettled(groups.Settle("88", 1, Outcome::Ok, false), std::nullopt, {});
    }
}

}  // namespace
}  // namespace jdrank
