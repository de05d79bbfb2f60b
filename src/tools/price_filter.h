#pragma once

#include <mutex>
#include <string_view>

#include "platform/ui/ui_model.h"

namespace jdrank {

// Prices this close to a bound count as on it.
inline constexpr double kPriceTolerance = 0.0000001;
// The hit list's price column.
inline constexpr int kPriceColumn = 2;

// True when low - tolerance <= price <= high + tolerance: both bounds are inclusive.
bool PriceInRange(double price, double low, double high);

// 按钮2: deletes, in place, every hit row whose price (column 2) lies outside the bounds typed
// into 编辑框5 and 编辑框6; texts without a number count as 0. Holds the list lock throughout,
// so a lookup task never has its hit row moved between inserting it and filling its cells.
// Returns the number of rows deleted.
int FilterByPrice(ui::ListModel& hitList, std::string_view lowText, std::string_view highText,
                  std::recursive_mutex& listLock);

}  // namespace jdrank
