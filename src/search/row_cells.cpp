/*
 * Turns result rows into the text of their table cells, one string per column, and builds the
 * note, report line and time text that hits carry. A switch maps each column number to one field.
 * Numbers of 0 or less show as empty cells, and a column number the switch does not know gives an
 * empty string. ItemCells and HitCells walk the columns from 0 up to their count.
 */
#include "search/row_cells.h"

#include <ctime>

namespace jdrank {

namespace {

std::string AdCell(bool ad) {
    return ad ? std::string(kAdCell) : std::string();
}

}  // namespace

// A rank of 0 means none, as with an ad's organic rank, so it shows as a blank cell.
std::string NumberCell(int number) {
    return number > 0 ? std::to_string(number) : std::string();
}

std::string ItemCell(const ItemRow& row, int column) {
    using namespace item_column;
    switch (column) {
        case kIndex:
            return NumberCell(row.index);
        case kName:
            return row.name;
        case kPrice:
            return row.price;
        case kShopId:
            return row.shopId;
        case kShop:
            return row.shop;
        case kLink:
            return row.link;
        case kPosition:
            return NumberCell(row.position);
        case kAd:
            return AdCell(row.ad);
        default:
            return {};
    }
}

std::string HitCell(const HitRow& row, int column) {
    using namespace hit_column;
    switch (column) {
        case kIndex:
            return NumberCell(row.index);
        case kName:
            return row.name;
        case kPrice:
            return row.price;
        case kShopId:
            return row.shopId;
        case kShop:
            return row.shop;
        case kLink:
            return row.link;
        case kRank:
            return NumberCell(row.rank);
        case kNote:
            return row.note;
        case kAd:
            return AdCell(row.ad);
        case kOrganicRank:
            return NumberCell(row.organicRank);
        case kKeyword:
            return row.keyword;
        case kTime:
            return row.time;
        default:
            return {};
    }
}

Cells ItemCells(const ItemRow& row) {
    Cells cells;
    for (int column = 0; column < item_column::kCount; ++column)
        cells.push_back(ItemCell(row, column));
    return cells;
}

Cells HitCells(const HitRow& row) {
    Cells cells;
    for (int column = 0; column < hit_column::kCount; ++column)
        cells.push_back(HitCell(row, column));
    return cells;
}

// Page 2, position 5 gives "2页,位置:5".
std::string HitNote(int page, int position) {
    return std::to_string(page) + "页,位置:" + std::to_string(position);
}

// An ad shows a tag in place of its organic rank, since ads are given organic rank 0.
std::string HitReportLine(const ItemRow& item, const std::string& wantedShop) {
    return "在第 " + std::to_string(item.page) + " 页，位置：" + std::to_string(item.position) +
           " 找到:" + item.shop + "(" + wantedShop + ") 排名:" + std::to_string(item.index) +
           (item.ad ? " (广告)" : " 自然排名:" + std::to_string(item.organicRank));
}

std::string TimeCell(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
#ifdef _WIN32
    // Both calls fill the local struct instead of a shared static buffer, so threads can format
    // times at the same time. The two platforms take their arguments in opposite order.
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    char text[32];
    // strftime returns 0 when the text does not fit, which gives an empty string. With a
    // four-digit year, the format needs 19 characters, within the 32 available.
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(text, length);
}

}  // namespace jdrank
