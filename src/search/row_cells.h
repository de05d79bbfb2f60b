#pragma once

#include <string>
#include <vector>

#include "search/search_rows.h"

namespace jdrank {

// The columns of the two result lists; the one place that knows which cell holds which field.
namespace item_column {
inline constexpr int kIndex = 0, kName = 1, kPrice = 2, kShopId = 3, kShop = 4, kLink = 5,
                     kPosition = 6, kCount = 7;
}
namespace hit_column {
inline constexpr int kIndex = 0, kName = 1, kPrice = 2, kShopId = 3, kShop = 4, kLink = 5,
                     kRank = 6, kNote = 7, kCount = 8;
}

using Cells = std::vector<std::string>;

Cells ItemCells(const ItemRow& row);
// Cells that do not hold a number give 0; missing cells give empty fields.
ItemRow ItemRowFromCells(const Cells& cells);

Cells HitCells(const HitRow& row);
HitRow HitRowFromCells(const Cells& cells);

// A number as a cell shows it: 0 (no number) is an empty cell.
std::string NumberCell(int number);

// The report line of a hit, as the log box shows it (without a line break).
std::string HitReportLine(const ItemRow& item, const std::string& wantedShop);

// The hit row's note: page + "页,位置:" + position.
std::string HitNote(int page, int position);

}  // namespace jdrank
