#include "search/row_cells.h"

#include <gtest/gtest.h>

namespace jdrank {
namespace {

TEST(RowCells, ItemAndHitRowsRoundTripThroughTheirListCells) {
    const ItemRow item{.index = 67,
                       .name = "手机",
                       .price = "199.00",
                       .shopId = "1000001",
                       .shop = "Qarvo数码专营店",
                       .link = "123.html",
                       .position = 7,
                       .ad = true};
    EXPECT_EQ(ItemCells(item), (Cells{"67", "手机", "199.00", "1000001", "Qarvo数码专营店",
                                      "123.html", "7", "广告"}));
    EXPECT_EQ(ItemRowFromCells(ItemCells(item)), item);

    const HitRow hit{.index = 2,
                     .name = "手机",
                     .price = "199.00",
                     .shop = "Qarvo数码专营店",
                     .link = "123.html",
                     .rank = 67,
                     .note = HitNote(2, 7),
                     .organicRank = 60,
                     .keyword = "苹果6s",
                     .time = "2026-12-13 18:05:09"};
    EXPECT_EQ(HitCells(hit), (Cells{"2", "手机", "199.00", "", "Qarvo数码专营店", "123.html", "67",
                                    "2页,位置:7", "", "60", "苹果6s", "2026-12-13 18:05:09"}));
    EXPECT_EQ(HitRowFromCells(HitCells(hit)), hit);
}

TEST(RowCells, HitReportLineEndsWithTheAdMarkOrTheOrganicRank) {
    const ItemRow organic{.shop = "Qarvo数码专营店", .position = 7, .page = 2, .organicRank = 58};
    EXPECT_EQ(HitReportLine(organic, "Qarvo"),
              "在第 2 页，位置：7 找到:Qarvo数码专营店(Qarvo) 排名:0 自然排名:58");
    ItemRow ad = organic;
    ad.index = 67;
    ad.ad = true;
    ad.organicRank = 0;
    EXPECT_EQ(HitReportLine(ad, "Qarvo"),
              "在第 2 页，位置：7 找到:Qarvo数码专营店(Qarvo) 排名:67 (广告)");
}

TEST(RowCells, ShortOrNonNumericCellsGiveEmptyFields) {
    EXPECT_EQ(HitRowFromCells({"x", "a"}), (HitRow{.name = "a"}));
    EXPECT_EQ(HitCells(HitRow{}), Cells(hit_column::kCount));
}

}  // namespace
}  // namespace jdrank
