/*
 * Checks that ItemCells and HitCells turn an item row and a hit row into the text of their list
 * columns, that ItemCell and HitCell give the same text column by column, that HitReportLine ends
 * with either the ad mark or the organic rank, and that empty rows and columns outside the range
 * give empty text.
 */
#include "search/row_cells.h"

#include <gtest/gtest.h>

namespace jdrank {
namespace {

TEST(RowCells, ItemAndHitRowsShowTheirFieldsInTheirListColumns) {
    const ItemRow item{.index = 67,
                       .name = "手机",
                       .price = "199.00",
                       .shopId = "1000001",
                       .shop = "Qarvo数码专营店",
                       .link = "123.html",
                       .position = 7,
                       .ad = true};
    // The ad flag shows as 广告 in the last column, and index 67 and position 7 become decimal text.
    EXPECT_EQ(ItemCells(item), (Cells{"67", "手机", "199.00", "1000001", "Qarvo数码专营店",
                                      "123.html", "7", "广告"}));
    for (int column = 0; column < item_column::kCount; ++column)
        EXPECT_EQ(ItemCell(item, column), ItemCells(item)[column]) << column;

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
    // HitNote(2, 7) reads "2页,位置:7", and the fourth and ninth columns, which this row leaves
    // unset, come out as empty strings.
    EXPECT_EQ(HitCells(hit), (Cells{"2", "手机", "199.00", "", "Qarvo数码专营店", "123.html", "67",
                                    "2页,位置:7", "", "60", "苹果6s", "2026-12-13 18:05:09"}));
    for (int column = 0; column < hit_column::kCount; ++column)
        EXPECT_EQ(HitCell(hit, column), HitCells(hit)[column]) << column;
}

TEST(RowCells, HitReportLineEndsWithTheAdMarkOrTheOrganicRank) {
    // Without the ad flag the line shows "排名:0" from the unset index, then the organic rank 58.
    const ItemRow organic{.shop = "Qarvo数码专营店", .position = 7, .page = 2, .organicRank = 58};
    EXPECT_EQ(HitReportLine(organic, "Qarvo"),
              "在第 2 页，位置：7 找到:Qarvo数码专营店(Qarvo) 排名:0 自然排名:58");
    ItemRow ad = organic;
    ad.index = 67;
    ad.ad = true;
    ad.organicRank = 0;
    // The ad copy sets index 67 and clears the organic rank, so the line ends with the rank and
    // "(广告)".
    EXPECT_EQ(HitReportLine(ad, "Qarvo"),
              "在第 2 页，位置：7 找到:Qarvo数码专营店(Qarvo) 排名:67 (广告)");
}

TEST(RowCells, NoNumberAndColumnsOutOfRangeGiveEmptyCells) {
    // Default rows give kCount empty cells, so a zero number shows as empty text here, although
    // HitReportLine prints it as 0.
    EXPECT_EQ(HitCells(HitRow{}), Cells(hit_column::kCount));
    EXPECT_EQ(ItemCells(ItemRow{}), Cells(item_column::kCount));
    const HitRow hit{.index = 1, .name = "a"};
    // kCount is one past the last column, so both it and -1 fall outside and give "".
    EXPECT_EQ(HitCell(hit, hit_column::kCount), "");
    EXPECT_EQ(HitCell(hit, -1), "");
    EXPECT_EQ(ItemCell(ItemRow{.index = 3}, item_column::kCount), "");
}

}  // namespace
}  // namespace jdrank
