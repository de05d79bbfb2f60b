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
                       .position = 7};
    EXPECT_EQ(ItemCells(item),
              (Cells{"67", "手机", "199.00", "1000001", "Qarvo数码专营店", "123.html", "7"}));
    EXPECT_EQ(ItemRowFromCells(ItemCells(item)), item);

    const HitRow hit{.index = 2,
                     .name = "手机",
                     .price = "199.00",
                     .shop = "Qarvo数码专营店",
                     .link = "123.html",
                     .rank = 67,
                     .note = HitNote(2, 7)};
    EXPECT_EQ(HitCells(hit), (Cells{"2", "手机", "199.00", "", "Qarvo数码专营店", "123.html", "67",
                                    "2页,位置:7"}));
    EXPECT_EQ(HitRowFromCells(HitCells(hit)), hit);
}

TEST(RowCells, ShortOrNonNumericCellsGiveEmptyFields) {
    EXPECT_EQ(HitRowFromCells({"x", "a"}), (HitRow{.name = "a"}));
    EXPECT_EQ(HitCells(HitRow{}), Cells(hit_column::kCount));
}

}  // namespace
}  // namespace jdrank
