/*
 * gtest PrintTo overloads, found through the rows' namespace, print item and hit rows as one
 * brace-enclosed line of their fields, so a failed comparison shows readable values.
 */
#pragma once

#include <ostream>

#include "search/search_rows.h"

namespace jdrank {

// Readable rows in test failure messages instead of byte dumps.
inline void PrintTo(const ItemRow& row, std::ostream* out) {
    *out << "{#" << row.index << " p" << row.page << "/" << row.position << " " << row.name << " "
         << row.price << " shop=" << row.shop << " id=" << row.shopId << " ad=" << row.ad
         << " organic=" << row.organicRank << " status=" << OutcomeName(row.shopStatus) << " "
         << row.link << "}";
}

// Hit rows lead with rank and organic rank, then the ad flag, name, shop, note, keyword and time;
// the price is not printed.
inline void PrintTo(const HitRow& row, std::ostream* out) {
    *out << "{#" << row.index << " rank=" << row.rank << " organic=" << row.organicRank
         << " ad=" << row.ad << " " << row.name << " shop=" << row.shop << " id=" << row.shopId
         << " " << row.note << " " << row.keyword << " " << row.time << "}";
}

}  // namespace jdrank
