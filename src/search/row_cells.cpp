#include "search/row_cells.h"

#include <ctime>

#include "search/text_number.h"

namespace jdrank {

namespace {

std::string CellAt(const Cells& cells, int column) {
    return column < static_cast<int>(cells.size()) ? cells[column] : std::string();
}

int NumberAt(const Cells& cells, int column) {
    return TextToCount(CellAt(cells, column));
}

std::string AdCell(bool ad) {
    return ad ? std::string(kAdCell) : std::string();
}

}  // namespace

std::string NumberCell(int number) {
    return number > 0 ? std::to_string(number) : std::string();
}

Cells ItemCells(const ItemRow& row) {
    return {NumberCell(row.index),    row.name,      row.price, row.shopId, row.shop, row.link,
            NumberCell(row.position), AdCell(row.ad)};
}

ItemRow ItemRowFromCells(const Cells& cells) {
    using namespace item_column;
    return {.index = NumberAt(cells, kIndex),
            .name = CellAt(cells, kName),
            .price = CellAt(cells, kPrice),
            .shopId = CellAt(cells, kShopId),
            .shop = CellAt(cells, kShop),
            .link = CellAt(cells, kLink),
            .position = NumberAt(cells, kPosition),
            .ad = CellAt(cells, kAd) == kAdCell};
}

Cells HitCells(const HitRow& row) {
    return {NumberCell(row.index),
            row.name,
            row.price,
            row.shopId,
            row.shop,
            row.link,
            NumberCell(row.rank),
            row.note,
            AdCell(row.ad),
            NumberCell(row.organicRank),
            row.keyword,
            row.time};
}

HitRow HitRowFromCells(const Cells& cells) {
    using namespace hit_column;
    return {.index = NumberAt(cells, kIndex),
            .name = CellAt(cells, kName),
            .price = CellAt(cells, kPrice),
            .shopId = CellAt(cells, kShopId),
            .shop = CellAt(cells, kShop),
            .link = CellAt(cells, kLink),
            .rank = NumberAt(cells, kRank),
            .note = CellAt(cells, kNote),
            .ad = CellAt(cells, kAd) == kAdCell,
            .organicRank = NumberAt(cells, kOrganicRank),
            .keyword = CellAt(cells, kKeyword),
            .time = CellAt(cells, kTime)};
}

std::string HitNote(int page, int position) {
    return std::to_string(page) + "页,位置:" + std::to_string(position);
}

std::string HitReportLine(const ItemRow& item, const std::string& wantedShop) {
    return "在第 " + std::to_string(item.page) + " 页，位置：" + std::to_string(item.position) +
           " 找到:" + item.shop + "(" + wantedShop + ") 排名:" + std::to_string(item.index) +
           (item.ad ? " (广告)" : " 自然排名:" + std::to_string(item.organicRank));
}

std::string TimeCell(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(text, length);
}

}  // namespace jdrank
