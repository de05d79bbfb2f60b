#pragma once

#include <string>
#include <vector>

#include "history/history_types.h"

namespace jdrank::history {

// The columns of the history tab's watch list, in this order.
namespace watch_column {
inline constexpr int kKeyword = 0;
inline constexpr int kShop = 1;
inline constexpr int kPages = 2;
inline constexpr int kBestRank = 3;
inline constexpr int kChange = 4;
inline constexpr int kBestOrganicRank = 5;
inline constexpr int kOrganicChange = 6;
inline constexpr int kLastRun = 7;
inline constexpr int kComplete = 8;
inline constexpr int kRegion = 9;
inline constexpr int kWorker = 10;
inline constexpr int kCount = 11;
}  // namespace watch_column

// "05-01 09:30": a run's day and time in the local time zone, as the watch list shows it.
std::string DisplayTime(UnixMs time);

// "苹果6s / 某店（配送地区 19-1601-3633-0，店铺ID 1001，SKU 100012）": the pair as people read it,
// with its region, shop id and SKU when it names them.
std::string PairLabel(const WatchPair& pair);

// What a shop cell shows: the shop, with the pair's shop id and SKU when it names them.
std::string ShopCell(const WatchPair& pair);

// A watch list row's cells: the pair (its shop as ShopCell), its latest run's best ranks (empty
// without a hit) with their changes against the previous complete run, the latest run's time and
// "是" / "否" for complete, and the pair's own region, else the delivery region the latest run was
// read in (empty when not known), and the worker that read it (empty when none did); the run
// cells are empty while the pair has no run.
std::vector<std::string> WatchCells(const WatchStatus& status);

}  // namespace jdrank::history
