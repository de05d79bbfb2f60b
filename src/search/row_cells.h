#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "search/search_rows.h"

namespace jdrank {

// The columns of the two result lists; the one place that knows which cell holds which field.
namespace item_column {
inline constexpr int kIndex = 0, kName = 1, kPrice = 2, kShopId = 3, kShop = 4, kLink = 5,
                     kPosition = 6, kAd = 7, kCount = 8;
}
namespace hit_column {
inline constexpr int kIndex = 0, kName = 1, kPrice = 2, kShopId = 3, kShop = 4, kLink = 5,
                     kRank = 6, kNote = 7, kAd = 8, kOrganicRank = 9, kKeyword = 10, kTime = 11,
                     kCount = 12;
}

// The ad cell of a paid placement; other rows leave it empty.
inline constexpr std::string_view kAdCell = "广告";

using Cells = std::vector<std::string>;

// One cell of a row as its list shows it; empty for a column the list does not have.
std::string ItemCell(const ItemRow& row, int column);
std::string HitCell(const HitRow& row, int column);

// Every cell of a row, in column order.
Cells ItemCells(const ItemRow& row);
Cells HitCells(const HitRow& row);

// A number as a cell shows it: 0 (no number) is an empty cell.
std::string NumberCell(int number);

// The report line of a hit, as the log box shows it (without a line break): where it stands,
// then " (广告)" for an ad or " 自然排名:N" for an organic product.
std::string HitReportLine(const ItemRow& item, const std::string& wantedShop);

// A time as the hit list's 时间 cell shows it: local "YYYY-MM-DD HH:MM:SS".
std::string TimeCell(std::chrono::system_clock::time_point time);

// The hit row's note: page + "页,位置:" + position.
std::string HitNote(int page, int position);

}  // namespace jdrank
